#pragma once

namespace runtime {

// Stops the libraries printing their own words about outside files on the terminal; what went
// wrong reaches the user through the errors they return, in our messages.
void quietFfmpeg();

}  // namespace runtime
