// How the engine's fallible calls (loading, saving, fetching) report a failure: what failed,
// where (a file, an address, a table, a place in a file) and why. Nothing is thrown; the call
// returns the error, and its caller logs it and goes on.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

struct Error {
    std::string what;   // what failed: "resource bundle", "GET", "cannot create", ...
    std::string where;  // the file, address, table or place it acted on
    std::string cause;  // why: the fault found, or the system's own words

    // "what where: cause", the empty parts left out.
    std::string message() const;
};

// A value, or the error that stands in its place.
template <class T>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // The value; only when ok().
    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    // The error; only when not ok().
    const Error& error() const { return std::get<1>(state_); }

private:
    std::variant<T, Error> state_;
};

// Success, or the error of a call that gives no value.
template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

}  // namespace engine
