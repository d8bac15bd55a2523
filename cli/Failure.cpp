#include "cli/Failure.h"

#include <fmt/format.h>
#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "cli/StandardOutput.h"
#include "platform/core/Trace.h"

namespace tarvena {

namespace {

// SIGPIPE may be ignored (the disposition is inherited from whoever started the program), so a
// closed pipe can come back as EPIPE: the program then ends as the signal would have ended it.
[[noreturn]] void endAsAClosedPipeEnds() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    std::raise(SIGPIPE);
    std::_Exit(128 + SIGPIPE);
}

}  // namespace

int reportFailure(std::ostream& err, std::string_view message, int status) {
    // Messages carry what the user named (paths, addresses) and what libraries said: nothing in
    // them may break the line or reach the terminal as a control.
    err << "tarvena: " << runtime::Trace::printable(message) << "\n";
    return status;
}

int reportOutputFailure(std::ostream& err, int error, std::string_view what) {
    if (error == EPIPE) endAsAClosedPipeEnds();
    return reportFailure(err, fmt::format("cannot write {}: {}", what, std::strerror(error)));
}

int finishStandardOutput(std::ostream& err, int status) {
    std::cout.flush();
    errno = 0;
    if (std::fflush(stdout) != 0) StandardOutput::failed(errno);
    if (std::ferror(stdout)) StandardOutput::failed(0);
    // A command that failed has said why already, in its one line.
    if (int error = StandardOutput::firstError(); error && status == 0)
        return reportOutputFailure(err, error);
    return status;
}

}  // namespace tarvena
