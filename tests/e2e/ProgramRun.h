#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace e2e {

struct Run {
    int status;
    std::string out;
    std::string err;
};

// Runs the real program; standard error goes to a file so both streams can be checked.
inline Run runProgram(const std::string& args) {
    std::random_device rd;
    auto errFile = std::filesystem::temp_directory_path() / ("tarvena-err-" + std::to_string(rd()));
    std::string cmd = std::string(TARVENA_PROGRAM) + " " + args + " 2>" + errFile.string();
    Run r{};
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream e(errFile);
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    std::filesystem::remove(errFile);
    return r;
}

}  // namespace e2e
