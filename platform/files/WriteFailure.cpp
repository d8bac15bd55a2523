/*
 * Builds the Error for a failed write, turning an errno value into text and keeping the number in
 * `code`.
 */
#include "platform/files/WriteFailure.h"

#include <fmt/format.h>

#include <system_error>

namespace runtime {

Error writeFailure(const std::filesystem::path& file, std::string_view step, int code) {
    return Error{
        fmt::format("cannot write {}: {}: {}", file.string(), step, std::generic_category().message(code)),
        code};
}

}  // namespace runtime
