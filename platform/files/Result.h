#pragma once
#include <string>
#include <utility>
#include <variant>

namespace runtime {

// Why an operation failed, in words a user can read: "cannot read FILE: REASON" and the like, the
// verb first, then what it was done to, then the reason. `code` is the system's errno when the
// failure came from a system call, 0 otherwise.
struct Error {
    std::string message;
    int code = 0;
};

// The project's one way to report a failure: a value, or the Error that says why there is none.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    explicit operator bool() const { return state_.index() == 0; }
    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

// A result without a value: success, or why not.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    explicit operator bool() const { return !failed_; }
    const Error& error() const { return error_; }

private:
    Error error_;
    bool failed_ = false;
};

}  // namespace runtime
