#pragma once
#include <chrono>
#include <string>

namespace tarvena {

// A time as HTTP writes it in Last-Modified and Date: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string httpDate(std::chrono::sys_seconds time);

}  // namespace tarvena
