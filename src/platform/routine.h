// Routines: step-wise work spread over frames, written as C++20 coroutines.
//
//   Routine blink() { co_await waitSeconds(0.5); image->setAlpha(0); co_await nextFrame(); ... }
//
// A routine runs at once up to its first wait when started. The engine resumes it on a later
// frame when its wait is over: after one frame, after a number of seconds of game time, of real
// time, or when a condition holds.
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include "platform/coroutine.h"

namespace engine {

// A due time that never comes: only input or posted work can give the game something to do.
inline constexpr double kNeverDue = std::numeric_limits<double>::infinity();

struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, Until, SecondsOrUntil };
    Kind kind = Kind::None;
    double deadline = 0;  // for Seconds, SecondsOrUntil and RealSeconds, on the matching clock
    long long frame = 0;  // frame in which the wait began
    std::function<bool()> until;
};

// The clocks a routine sees while it runs; the engine fills them in before every resume.
struct RoutineClock {
    double time = 0;
    double realTime = 0;
    long long frame = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineClock clock;
        bool finished = false;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.promise().finished; }
    // Whether the current wait is over at the given clocks.
    bool ready(const RoutineClock& clock) const;
    // How many seconds of real time, at the given clocks and the game's time scale, until the
    // current wait may be over: the time left on a timed wait, 0 for a wait for the next frame
    // or a condition (which is asked every frame), kNeverDue once the routine is done.
    double dueIn(const RoutineClock& clock, double timeScale) const;
    // Runs the routine up to its next wait, whatever the current wait asks for.
    void step(const RoutineClock& clock);

private:
    Handle handle_ = nullptr;
};

struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the next frame.
RoutineAwaiter nextFrame();
// Resumes once this many seconds of game time have passed.
RoutineAwaiter waitSeconds(double seconds);
// Resumes once this many seconds of real time have passed (unaffected by the game's time scale).
RoutineAwaiter waitRealSeconds(double seconds);
// Resumes on the first later frame on which the condition holds. The condition must own
// nothing (capture `this`, references or plain pointers to the routine's own locals): GCC 12
// destroys the temporaries of a co_await expression a second time when a routine is thrown
// away while it waits, so a captured shared_ptr would be released twice.
RoutineAwaiter waitUntil(std::function<bool()> condition);
// Resumes on the first later frame on which the condition holds, or once this many seconds of
// game time have passed, whichever comes first (the condition owns nothing, as for waitUntil).
RoutineAwaiter waitSecondsOrUntil(double seconds, std::function<bool()> condition);

struct RoutineState;
// A handle to a started routine, to stop it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    void stop();
    bool running() const;

private:
    std::weak_ptr<RoutineState> state_;
};

}  // namespace engine
