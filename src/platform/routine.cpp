/*
 * Implements the life of a coroutine-based routine: resuming it, judging whether its wait is over,
 * and freeing its frame. A wait function returns an awaiter holding a relative time; suspending
 * turns that into an absolute deadline in the promise, where ready() and dueIn() read it. step()
 * must store the current clocks before it resumes, because the next wait is measured from them.
 */
#include "platform/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/log.h"
#include "platform/routine_state.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrows the exception being handled to learn its type; it goes no further than the log,
        // so whoever called step() does not see it.
        throw;
    } catch (const std::exception& e) {
        Log::write(std::string("routine ended by an error: ") + e.what());
    } catch (...) {
        Log::write("routine ended by an unknown error");
    }
    finished = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

// Destroying the frame also destroys the routine's locals, and is only allowed while the routine
// is suspended.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::ready(const RoutineClock& clock) const {
    if (done()) return false;
    const RoutineWait& w = handle_.promise().wait;
    // A wait lasts at least until the next frame: one begun in frame 10 is first considered in
    // frame 11, even with zero seconds or a condition that already holds.
    if (clock.frame <= w.frame) return false;
    // Absorbs rounding in a summed clock: ten steps of 0.1 add up to slightly less than 1.0, yet
    // must end a wait of one second.
    constexpr double eps = 1e-9;
    switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame: return true;
        case RoutineWait::Kind::Seconds: return clock.time + eps >= w.deadline;
        case RoutineWait::Kind::RealSeconds: return clock.realTime + eps >= w.deadline;
        case RoutineWait::Kind::Until: return !w.until || w.until();
        case RoutineWait::Kind::SecondsOrUntil: return clock.time + eps >= w.deadline || !w.until || w.until();
    }
    return true;
}

// Converts game time to real time: with a deadline of 12, a clock of 10 and a scale of 0.5, the
// answer is 4 seconds. An overdue wait gives 0.
double Routine::dueIn(const RoutineClock& clock, double timeScale) const {
    if (done()) return kNeverDue;
    const RoutineWait& w = handle_.promise().wait;
    switch (w.kind) {
        case RoutineWait::Kind::Seconds:
            // Game time stands still at a time scale of 0: only a change of scale ends the wait.
            return timeScale > 0 ? std::max(0.0, (w.deadline - clock.time) / timeScale) : kNeverDue;
        case RoutineWait::Kind::RealSeconds: return std::max(0.0, w.deadline - clock.realTime);
        default: return 0;
    }
}

void Routine::step(const RoutineClock& clock) {
    if (done()) return;
    handle_.promise().clock = clock;
    // Cleared before resuming, since the resumed routine stores its next wait here; clearing
    // afterwards would erase it.
    handle_.promise().wait = {};
    handle_.resume();
}

// Makes the wait absolute: waitSeconds(0.5) reached at game time 3.25 gets the deadline 3.75.
void RoutineAwaiter::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    wait.frame = p.clock.frame;
    if (wait.kind == RoutineWait::Kind::Seconds || wait.kind == RoutineWait::Kind::SecondsOrUntil)
        wait.deadline += p.clock.time;
    if (wait.kind == RoutineWait::Kind::RealSeconds) wait.deadline += p.clock.realTime;
    p.wait = std::move(wait);
}

RoutineAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame}}; }
RoutineAwaiter waitSeconds(double s) { return {{RoutineWait::Kind::Seconds, s}}; }
RoutineAwaiter waitRealSeconds(double s) { return {{RoutineWait::Kind::RealSeconds, s}}; }
RoutineAwaiter waitUntil(std::function<bool()> c) {
    RoutineWait w{RoutineWait::Kind::Until};
    w.until = std::move(c);
    return {std::move(w)};
}

RoutineAwaiter waitSecondsOrUntil(double s, std::function<bool()> c) {
    RoutineWait w{RoutineWait::Kind::SecondsOrUntil, s};
    w.until = std::move(c);
    return {std::move(w)};
}

void RoutineHandle::stop() {
    // Only sets a mark, because a routine may stop itself while it is running and its frame must
    // not be destroyed then.
    if (auto s = state_.lock()) s->cancelled = true;
}

bool RoutineHandle::running() const {
    auto s = state_.lock();
    return s && !s->cancelled && !s->routine.done();
}

}  // namespace engine
