// Stands in for the browser opener in tests: records how it was started and does nothing else.
// It writes one file per start into the folder named by TARVENA_OPENER_RECORD, holding its
// parent's process id, the descriptors past standard error it was given open ("5,42"), and then
// each of its arguments, every entry ended by a NUL byte, so an argument comes back byte for
// byte whatever it holds.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    // Looked at first, before this program opens anything of its own.
    std::string inherited;
    for (int fd = 3; fd < 1024; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1) continue;
        if (!inherited.empty()) inherited += ',';
        inherited += std::to_string(fd);
    }
    const char* folder = std::getenv("TARVENA_OPENER_RECORD");
    if (!folder) return 2;
    const std::string file = std::string(folder) + "/" + std::to_string(::getpid()) + ".argv";
    const std::string temporary = file + ".part";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << ::getppid() << '\0' << inherited << '\0';
        for (int i = 0; i < argc; ++i) out << argv[i] << '\0';
        if (!out.flush()) return 3;
    }
    // Whole records only: the test reads the folder while openers may still be running.
    return std::rename(temporary.c_str(), file.c_str()) == 0 ? 0 : 4;
}
