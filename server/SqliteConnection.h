#pragma once
#include <filesystem>
#include <string_view>

#include "server/SqliteStatement.h"

struct sqlite3;

namespace tarvena {

// One open SQLite file. Throws DatabaseError when the file cannot be opened or is no database.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::filesystem::path& file);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // For fixed SQL only (schema, transactions); anything that carries a value goes through prepare().
    void execute(const char* sql);
    SqliteStatement prepare(std::string_view sql);

private:
    sqlite3* db_ = nullptr;
};

}  // namespace tarvena
