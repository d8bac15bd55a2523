#pragma once
#include <ostream>
#include <string_view>

#include "platform/files/Result.h"

namespace tarvena {

// Tells the user why a command failed, in the one form every command uses: one line,
// "tarvena: cannot VERB THING: REASON". Returns `status`, for the command to exit with.
int reportFailure(std::ostream& err, std::string_view message, int status = 1);
inline int reportFailure(std::ostream& err, const runtime::Error& error, int status = 1) {
    return reportFailure(err, error.message, status);
}

}  // namespace tarvena
