#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/TemporaryFolder.h"

namespace e2e {

struct Run {
    int status;
    std::string out;
    std::string err;
};

// Runs the real program; standard error goes to a file so both streams can be checked. Standard
// output is captured unless `stdoutTo` names where it goes instead.
inline Run runProgram(const std::string& args, const std::string& stdoutTo = {}) {
    TemporaryFolder scratch;
    const auto errFile = scratch.path() / "err";
    std::string cmd = std::string(TARVENA_PROGRAM) + " " + args + " 2>" + errFile.string();
    if (!stdoutTo.empty()) cmd += " >" + stdoutTo;
    Run r{};
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = readBytes(errFile);
    return r;
}

}  // namespace e2e
