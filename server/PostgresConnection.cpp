#include "server/PostgresConnection.h"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <algorithm>
#include <utility>

#include "server/DatabaseError.h"

namespace tarvena {

namespace {

// The address as it may be shown: the password of "scheme://user:password@host..." and of a
// "password=" parameter replaced by "***".
std::string withoutPassword(std::string uri) {
    const std::size_t scheme = uri.find("://");
    if (scheme != std::string::npos) {
        const std::size_t hostStart = scheme + 3;
        const std::size_t pathStart = std::min(uri.find_first_of("/?", hostStart), uri.size());
        const std::size_t at = uri.rfind('@', pathStart == uri.size() ? std::string::npos : pathStart);
        if (at != std::string::npos && at >= hostStart) {
            const std::size_t colon = uri.find(':', hostStart);
            if (colon != std::string::npos && colon < at) uri.replace(colon + 1, at - colon - 1, "***");
        }
    }
    for (std::size_t at = uri.find("password="); at != std::string::npos;
         at = uri.find("password=", at + 1)) {
        const std::size_t value = at + 9;
        const std::size_t end = std::min(uri.find_first_of("& ", value), uri.size());
        uri.replace(value, end - value, "***");
    }
    return uri;
}

std::string messageOf(pg_conn* connection, const std::string& uri) {
    return PostgresConnection::shown(PQerrorMessage(connection), uri);
}

}  // namespace

std::string PostgresConnection::shown(std::string message, const std::string& uri) {
    if (!uri.empty()) {
        const std::string hidden = withoutPassword(uri);
        for (std::size_t at = message.find(uri); at != std::string::npos;
             at = message.find(uri, at + hidden.size())) {
            message.replace(at, uri.size(), hidden);
        }
    }
    // libpq ends its messages with a line break and adds hint lines ("\tIs the server running...").
    std::string line;
    bool gap = false;
    for (char c : message) {
        if (c == '\n' || c == '\r' || c == '\t') {
            gap = !line.empty();
            continue;
        }
        if (gap) line += line.back() == '.' || line.back() == ':' ? " " : "; ";
        gap = false;
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

PostgresResult::PostgresResult(pg_result* result) : result_(result) {}

PostgresResult::~PostgresResult() {
    PQclear(result_);
}

// The moved-from result is left with null, on which PQclear does nothing, so the rows are freed
// once.
PostgresResult::PostgresResult(PostgresResult&& other) noexcept
    : result_(std::exchange(other.result_, nullptr)) {}

int PostgresResult::rows() const {
    return PQntuples(result_);
}

// Taking the length from libpq keeps zero bytes inside a value. An SQL NULL has length 0 and reads
// as an empty string.
std::string PostgresResult::text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column),
                       static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

std::string_view PostgresResult::view(int row, int column) const {
    return {PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column))};
}

std::vector<std::uint8_t> PostgresResult::bytes(int row, int column) const {
    const auto* data = reinterpret_cast<const std::uint8_t*>(PQgetvalue(result_, row, column));
    return std::vector<std::uint8_t>(data, data + PQgetlength(result_, row, column));
}

PostgresConnection::PostgresConnection(const std::string& uri, std::chrono::seconds connectTimeout)
    : uri_(uri) {
    // The timeout comes first: what the address itself says comes after it and wins.
    const std::string timeout = std::to_string(connectTimeout.count());
    const char* const keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* const values[] = {timeout.c_str(), uri.c_str(), nullptr};
    connection_ = PQconnectdbParams(keywords, values, 1);
    if (connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK) {
        const std::string message = connection_ != nullptr ? messageOf(connection_, uri_) : "out of memory";
        PQfinish(connection_);
        connection_ = nullptr;
        throw DatabaseError(fmt::format("cannot connect: {}", message));
    }
    // Warnings and notices would go to standard error; the server reports through its own errors.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() {
    PQfinish(connection_);
}

std::string PostgresConnection::describe(const std::string& uri) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
    if (options == nullptr) {
        PQfreemem(error);
        return "a PostgreSQL database (unreadable address)";
    }
    std::string host, port, database, user;
    for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        if (option->val == nullptr) continue;
        const std::string_view keyword = option->keyword;
        if (keyword == "host" || keyword == "hostaddr") host = option->val;
        if (keyword == "port") port = option->val;
        if (keyword == "dbname") database = option->val;
        if (keyword == "user") user = option->val;
    }
    PQconninfoFree(options);
    return fmt::format("PostgreSQL database {} on {}:{}{}{}", database.empty() ? "(default)" : database,
                       host.empty() ? "localhost" : host, port.empty() ? "5432" : port,
                       user.empty() ? "" : " as ", user);
}

void PostgresConnection::execute(const char* sql) {
    checked(PQexec(connection_, sql));
}

PostgresResult PostgresConnection::run(std::string_view sql,
                                       std::initializer_list<std::span<const char>> values, bool binary) {
    auto found = prepared_.find(std::string(sql));
    if (found == prepared_.end()) {
        const std::string name = fmt::format("s{}", prepared_.size() + 1);
        const std::string text(sql);
        checked(PQprepare(connection_, name.c_str(), text.c_str(), static_cast<int>(values.size()), nullptr));
        // Stored only once the server has accepted the statement, so a failed prepare leaves no
        // entry behind. Entries are never removed, which keeps the names s1, s2 and so on
        // distinct.
        found = prepared_.emplace(text, name).first;
    }
    std::vector<const char*> data;
    std::vector<int> lengths;
    // Every value goes in binary: its bytes as they are, with their length, never parsed as SQL.
    const std::vector<int> formats(values.size(), 1);
    for (const auto& value : values) {
        // libpq sends a null pointer as SQL NULL, so an empty value points at this byte with
        // length 0 instead. It is static because the pointer is used after the loop.
        static const char none = 0;
        data.push_back(value.empty() ? &none : value.data());
        lengths.push_back(static_cast<int>(value.size()));
    }
    return checked(PQexecPrepared(connection_, found->second.c_str(), static_cast<int>(values.size()),
                                  data.data(), lengths.data(), formats.data(), binary ? 1 : 0));
}

PostgresResult PostgresConnection::checked(pg_result* raw) {
    PostgresResult result(raw);
    const auto status = PQresultStatus(raw);
    if (raw == nullptr || (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)) {
        throw DatabaseError(messageOf(connection_, uri_));
    }
    return result;
}

bool PostgresConnection::healthy() const {
    return PQstatus(connection_) == CONNECTION_OK;
}

}  // namespace tarvena
