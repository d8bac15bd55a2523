#pragma once
#include <filesystem>
#include <string_view>

#include "platform/files/Result.h"

namespace runtime {

// "cannot write FILE: STEP: REASON", the one form of every write error.
Error writeFailure(const std::filesystem::path& file, std::string_view step, int code);

}  // namespace runtime
