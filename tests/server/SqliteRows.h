/*
 * Runs one SQL statement on a connection of its own and returns the result rows as text, one
 * string per column. A failure to open, prepare or step becomes a std::runtime_error, thrown after
 * the connection is closed.
 */
#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvena::testing {

using Row = std::vector<std::string>;

// Reads a catalogue file behind the server's back, with SQLite itself, to see what was really stored.
inline std::vector<Row> sqliteRows(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.string());
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        // Copied first, since the message belongs to the connection about to close.
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(message);
    }
    std::vector<Row> rows;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        Row row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            const auto* text = sqlite3_column_text(statement, column);
            // SQL NULL and empty text both come out as ""; the byte count keeps embedded zeros.
            row.emplace_back(text == nullptr ? "" : reinterpret_cast<const char*>(text),
                             static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
        }
        rows.push_back(std::move(row));
    }
    const std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (code != SQLITE_DONE) throw std::runtime_error(message);
    return rows;
}

}  // namespace tarvena::testing
