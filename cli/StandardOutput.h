#pragma once
#include <cstdio>
#include <streambuf>

namespace tarvena {

// std::cout's writes, passed on to stdout (so they keep their order with the fwrite calls of the
// trace) and remembered when they fail: a failed write's errno is otherwise lost by the time the
// command ends (std::endl flushes, and later calls overwrite errno).
class StandardOutput : public std::streambuf {
public:
    // Puts one in front of std::cout for the rest of the program.
    static void install();
    // errno of the first write to standard output that failed, 0 when none has.
    static int firstError();
    // Records a failed write made to stdout directly.
    static void failed(int error);

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;
};

}  // namespace tarvena
