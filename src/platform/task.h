// Work that can stop part-way and give its driver a turn, written as straight code: a `Task` is
// a coroutine that runs as soon as it is called, as a function would, and a caller awaits its
// result. Only where the work meets a `TurnPoint` the platform asks for does the whole chain of
// awaiting tasks stop; the caller of the outermost task gets control back, and `resume()`
// goes on from that point. Work that never gives a turn runs straight through at the cost of
// its calls alone.
#pragma once
#include <exception>
#include <optional>
#include <utility>

#include "platform/coroutine.h"

namespace engine {

template <class T>
class Task {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        std::optional<T> value;
        std::exception_ptr error;
        coro::coroutine_handle<> awaiting;  // the task to go on with once this one is done

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            // On to the task that waited for this one, if it stopped to wait: a plain call, not a
            // transfer that replaces this frame, which needs tail calls WebAssembly may lack. The
            // calls nest only until the chain next stops, so they stay a handful deep.
            struct ToAwaiting {
                bool await_ready() noexcept { return false; }
                void await_suspend(Handle done) noexcept {
                    // The waiting task may destroy this frame: nothing of it is touched after.
                    if (auto next = done.promise().awaiting) next.resume();
                }
                void await_resume() noexcept {}
            };
            return ToAwaiting{};
        }
        void return_value(T v) { value = std::move(v); }
        void unhandled_exception() { error = std::current_exception(); }
    };

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { destroy(); }

    bool done() const { return handle_.done(); }
    // The result of a task that is done; what it threw is thrown here.
    T result() {
        auto& promise = handle_.promise();
        if (promise.error) std::rethrow_exception(promise.error);
        return std::move(*promise.value);
    }

    bool await_ready() const noexcept { return done(); }
    void await_suspend(coro::coroutine_handle<> caller) noexcept { handle_.promise().awaiting = caller; }
    T await_resume() { return result(); }

private:
    explicit Task(Handle handle) : handle_(handle) {}
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

// Where a chain of tasks gives its driver a turn.
class TurnPoint {
public:
    // Awaited: stops the chain when `wanted`, else goes straight on; either way the await then
    // answers `answer`.
    template <class T>
    auto give(bool wanted, T answer) {
        struct Turn {
            TurnPoint& point;
            bool wanted;
            T answer;
            bool await_ready() const noexcept { return !wanted; }
            void await_suspend(coro::coroutine_handle<> stopped) noexcept { point.stopped_ = stopped; }
            T await_resume() { return std::move(answer); }
        };
        return Turn{*this, wanted, std::move(answer)};
    }
    // Awaited: always stops the chain.
    auto give() { return give(true, true); }
    // Whether a chain stopped here and waits to go on.
    bool waiting() const { return static_cast<bool>(stopped_); }
    // Goes on where the chain stopped, until it stops again or its outermost task is done.
    void resume() { std::exchange(stopped_, {}).resume(); }

private:
    coro::coroutine_handle<> stopped_;
};

}  // namespace engine
