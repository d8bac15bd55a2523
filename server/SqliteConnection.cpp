#include "server/SqliteConnection.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <mutex>

#include "server/DatabaseError.h"

namespace tarvena {

namespace {

// SQLite counts every allocation under one process-wide lock unless told not to, which makes the
// server's threads queue on it. Only possible before SQLite starts; too late is harmless.
void configureOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_initialize();
    });
}

}  // namespace

SqliteConnection::SqliteConnection(const std::filesystem::path& file) {
    configureOnce();
    const int code =
        sqlite3_open_v2(file.string().c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        sqlite3_close(db_);
        throw DatabaseError(fmt::format("cannot open {}: {}", file.string(), message));
    }
    // Another process (a second server, a test reading rows back) may hold the file for a moment.
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_extended_result_codes(db_, 1);
}

SqliteConnection::~SqliteConnection() {
    statements_.clear();  // finalized before the connection closes
    sqlite3_close(db_);
}

void SqliteConnection::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        DatabaseError error(message != nullptr ? message : sqlite3_errmsg(db_));
        sqlite3_free(message);
        throw error;
    }
}

SqliteStatement SqliteConnection::prepare(std::string_view sql) {
    return SqliteStatement(db_, sql);
}

SqliteStatement& SqliteConnection::cached(std::string_view sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        found =
            statements_.emplace(std::string(sql), std::make_unique<SqliteStatement>(db_, sql, true)).first;
    }
    found->second->reset();
    return *found->second;
}

bool SqliteConnection::othersCommitted() {
    auto& statement = cached("PRAGMA data_version");
    const std::int64_t version = statement.step() ? statement.integer(0) : 0;
    statement.reset();  // ends the read at once
    const bool changed = dataVersion_ != version;
    dataVersion_ = version;
    return changed;
}

}  // namespace tarvena
