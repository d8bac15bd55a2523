#include "cli/Failure.h"

#include "platform/core/Trace.h"

namespace tarvena {

int reportFailure(std::ostream& err, std::string_view message, int status) {
    // Messages carry what the user named (paths, addresses) and what libraries said: nothing in
    // them may break the line or reach the terminal as a control.
    err << "tarvena: " << runtime::Trace::printable(message) << "\n";
    return status;
}

}  // namespace tarvena
