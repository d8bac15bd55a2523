/*
 * Writes the prefixed line and hands the given status back unchanged.
 */
#include "cli/Failure.h"

namespace tarvena {

int reportFailure(std::ostream& err, std::string_view message, int status) {
    err << "tarvena: " << message << "\n";
    return status;
}

}  // namespace tarvena
