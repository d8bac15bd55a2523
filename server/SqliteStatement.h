#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvena {

// One prepared statement. Values reach SQL only through bind(), never through the SQL text.
// Every failure throws DatabaseError with SQLite's own message.
class SqliteStatement {
public:
    // `kept`: the statement lives as long as its connection, and SQLite allocates it accordingly.
    SqliteStatement(sqlite3* db, std::string_view sql, bool kept = false);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1, as in SQL's "?1".
    SqliteStatement& bind(int index, std::string_view text);
    SqliteStatement& bindBlob(int index, std::span<const std::uint8_t> bytes);

    // True while a row is available; false once the statement has run to its end.
    bool step();
    void run();  // steps a statement that returns no rows
    // Ready to run again, with no values bound.
    void reset();

    // Columns are numbered from 0.
    std::string text(int column) const;
    // The text in SQLite's own buffer, valid until the next step or reset.
    std::string_view view(int column) const;
    std::vector<std::uint8_t> blob(int column) const;
    std::int64_t integer(int column) const;

private:
    void check(int code, const char* what) const;

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace tarvena
