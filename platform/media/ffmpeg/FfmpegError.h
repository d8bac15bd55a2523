#pragma once
#include <string>

namespace runtime {

// FFmpeg's words for one of its error codes ("Invalid data found when processing input").
std::string ffmpegError(int code);

}  // namespace runtime
