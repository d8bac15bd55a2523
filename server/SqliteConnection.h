#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/SqliteStatement.h"

struct sqlite3;

namespace tarvena {

// One open SQLite file, used by one thread at a time. Throws DatabaseError when the file cannot be
// opened or is no database.
class SqliteConnection {
public:
    explicit SqliteConnection(const std::filesystem::path& file);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // For fixed SQL only (schema, transactions); anything that carries a value goes through prepare().
    void execute(const char* sql);
    SqliteStatement prepare(std::string_view sql);
    // The statement for `sql`, prepared on first use and kept: reset, with no values bound.
    SqliteStatement& cached(std::string_view sql);
    // True when another connection has committed to the file since this one last asked, and the
    // first time it is asked. Its own commits do not count.
    bool othersCommitted();

private:
    sqlite3* db_ = nullptr;
    // Looked up by the SQL's view, so that finding a kept statement copies nothing.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>, TextHash, std::equal_to<>> statements_;
    std::optional<std::int64_t> dataVersion_;
};

}  // namespace tarvena
