/*
 * Wraps one SQLite statement from preparation to release. Values are bound, step() moves through
 * the rows, the column readers look at the current row, and reset() makes the statement ready for
 * another round. SQLite's result codes become exceptions in check().
 */
#include "server/SqliteStatement.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <utility>

#include "server/DatabaseError.h"

namespace tarvena {

// The length is passed along, so `sql` needs no terminating zero. On failure SQLite leaves
// statement_ null, so the throw leaks nothing although the destructor will not run.
SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql, bool kept) : db_(db) {
    check(sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                             kept ? SQLITE_PREPARE_PERSISTENT : 0, &statement_, nullptr),
          "prepare");
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

// The source is left with null, which sqlite3_finalize ignores, so the statement is released once.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer need not outlive this
    // call.
    check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          "bind");
    return *this;
}

SqliteStatement& SqliteStatement::bindBlob(int index, std::span<const std::uint8_t> bytes) {
    // An empty span may carry a null pointer, which SQLite would store as NULL instead of an empty blob.
    static const std::uint8_t none = 0;
    const void* data = bytes.empty() ? &none : bytes.data();
    check(sqlite3_bind_blob64(statement_, index, data, bytes.size(), SQLITE_TRANSIENT), "bind");
    return *this;
}

bool SqliteStatement::step() {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    check(code, "step");
    return false;
}

void SqliteStatement::reset() {
    // The code returned here only repeats the failure of the last step, which step() has already
    // thrown.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

void SqliteStatement::run() {
    while (step()) {
    }
}

std::string SqliteStatement::text(int column) const {
    // The text is fetched before its size, because fetching may convert the value and change its
    // length in bytes.
    const auto* data = sqlite3_column_text(statement_, column);
    const int size = sqlite3_column_bytes(statement_, column);
    if (data == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::vector<std::uint8_t> SqliteStatement::blob(int column) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    if (data == nullptr) return {};
    return std::vector<std::uint8_t>(data, data + size);
}

std::string_view SqliteStatement::view(int column) const {
    const auto* data = sqlite3_column_text(statement_, column);
    // A NULL column reads as empty text.
    if (data == nullptr) return {};
    return {reinterpret_cast<const char*>(data),
            static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

void SqliteStatement::check(int code, const char* what) const {
    // Only SQLITE_OK passes, so step() must sort out its row and done codes before calling this.
    if (code == SQLITE_OK) return;
    throw DatabaseError(fmt::format("cannot {} statement: {}", what, sqlite3_errmsg(db_)));
}

}  // namespace tarvena
