#pragma once
#include <stdexcept>

namespace tarvena {

// Anything SQLite refused: opening the file, preparing, binding or stepping a statement.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tarvena
