#pragma once
#include <ostream>
#include <string_view>

#include "platform/files/Result.h"

namespace tarvena {

// How every command ends when it fails, so that each says so the same way:
//   one line on standard error, "tarvena: cannot VERB THING: REASON";
//   exit 2 when the command line itself is wrong (a usage error) or the scenario is, and nothing ran;
//   exit 1 for every other failure, among them an input the command line names that cannot be read
//   (a scenario, a picture, a bundle's source, a dataset, a camera's file or device) and an
//   output that cannot be written;
//   a reader of standard output that has gone (a closed pipe, `| head -1`) is no failure: the
//   program ends quietly, killed by SIGPIPE as Unix tools are (the shell's status 141), even when
//   it was started with SIGPIPE ignored.

// Tells the user why a command failed. Returns `status`, for the command to exit with.
int reportFailure(std::ostream& err, std::string_view message, int status = 1);
inline int reportFailure(std::ostream& err, const runtime::Error& error, int status = 1) {
    return reportFailure(err, error.message, status);
}

// A write of `what` to standard output failed with `error` (an errno value): the reason, and 1,
// or the quiet end of a closed pipe.
int reportOutputFailure(std::ostream& err, int error, std::string_view what = "to standard output");

// Ends a command: standard output flushed, and `status` unless it could not be written (then the
// reason and 1, when the command had not failed already).
int finishStandardOutput(std::ostream& err, int status);

}  // namespace tarvena
