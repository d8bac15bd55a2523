// The picture of a search row, decoded as the app decodes it: the full limits, the row's side and
// a shared budget. Run with large inputs (-max_len=1048576) and the memory limit the app must keep
// (-rss_limit_mb=512): a small file that claims a huge picture must be refused before it costs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/DecodeBudget.h"
#include "platform/image/PictureDecoder.h"

namespace {

constexpr int kRowSide = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static runtime::DecodeBudget budget;
    runtime::PictureLimits limits;
    limits.fitSide = kRowSide;
    limits.budget = &budget;
    // A note is one line of its own, for a picture still decoded.
    bool noted = false;
    limits.note = [&noted](const std::string& line) {
        if (line.empty() || line.find('\n') != std::string::npos) __builtin_trap();
        noted = true;
    };
    const auto decoded = runtime::PictureDecoder::decode(std::span(data, size), limits);
    if (noted && !decoded) __builtin_trap();
    if (decoded) {
        if (!decoded->wellFormed()) __builtin_trap();
        if (std::max(decoded->width, decoded->height) > kRowSide) __builtin_trap();
    } else if (decoded.error().message.empty()) {
        __builtin_trap();
    }
    if (budget.held() != 0) __builtin_trap();
    return 0;
}
