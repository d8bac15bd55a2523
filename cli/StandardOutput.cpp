#include "cli/StandardOutput.h"

#include <cerrno>
#include <iostream>

namespace tarvena {

namespace {
int firstFailure = 0;
}

void StandardOutput::install() {
    // Never destroyed: std::cout is flushed at exit after every static object of the program has
    // gone, and must still find its buffer.
    static auto* output = new StandardOutput;
    std::cout.rdbuf(output);
}

int StandardOutput::firstError() {
    return firstFailure;
}

void StandardOutput::failed(int error) {
    if (!firstFailure) firstFailure = error ? error : EIO;
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    errno = 0;
    if (std::fputc(traits_type::to_char_type(c), stdout) == EOF) {
        failed(errno);
        return traits_type::eof();
    }
    return c;
}

std::streamsize StandardOutput::xsputn(const char* s, std::streamsize n) {
    errno = 0;
    const auto written = std::fwrite(s, 1, static_cast<std::size_t>(n), stdout);
    if (written != static_cast<std::size_t>(n)) failed(errno);
    return static_cast<std::streamsize>(written);
}

int StandardOutput::sync() {
    errno = 0;
    if (std::fflush(stdout) != 0) {
        failed(errno);
        return -1;
    }
    return 0;
}

}  // namespace tarvena
