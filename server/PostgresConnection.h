#pragma once
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tarvena {

// The rows of one statement.
class PostgresResult {
public:
    explicit PostgresResult(pg_result* result);
    ~PostgresResult();
    PostgresResult(PostgresResult&& other) noexcept;
    PostgresResult& operator=(PostgresResult&&) = delete;

    int rows() const;
    std::string text(int row, int column) const;
    // The text in the result's own buffer, valid as long as the result.
    std::string_view view(int row, int column) const;
    std::vector<std::uint8_t> bytes(int row, int column) const;  // of a column fetched in binary

private:
    pg_result* result_;
};

// One connection to a PostgreSQL server, used by one thread at a time. Values reach SQL only as
// parameters of statements prepared once per connection. Every failure throws DatabaseError with
// the server's message; the connection's password never appears in one.
class PostgresConnection {
public:
    // A server that takes the connection and then says nothing is given up on after this long
    // (unless the address sets its own connect_timeout).
    static constexpr std::chrono::seconds kConnectTimeout{10};

    // `uri` as libpq takes it: "postgresql://user@host:port/database?...".
    explicit PostgresConnection(const std::string& uri,
                                std::chrono::seconds connectTimeout = kConnectTimeout);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // "database D on H:P as U", for messages: the address without its secrets.
    static std::string describe(const std::string& uri);
    // One line of `message` fit to show: the library's lines joined, and `uri` (which the library
    // may quote) with its password hidden.
    static std::string shown(std::string message, const std::string& uri);

    // For fixed SQL only (schema, transactions).
    void execute(const char* sql);
    // Runs `sql` with `values` as its parameters $1, $2...; the result in binary when `binary`.
    PostgresResult run(std::string_view sql, std::initializer_list<std::span<const char>> values,
                       bool binary = false);
    bool healthy() const;

private:
    // Throws when `raw` is not a successful result.
    PostgresResult checked(pg_result* raw);

    pg_conn* connection_ = nullptr;
    std::string uri_;
    std::unordered_map<std::string, std::string> prepared_;  // SQL text -> statement name
};

// A text or a blob as a statement parameter.
inline std::span<const char> parameter(std::string_view text) {
    return {text.data(), text.size()};
}
inline std::span<const char> parameter(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace tarvena
