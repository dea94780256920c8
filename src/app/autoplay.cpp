/*
 * Turns a script into ScriptLines and plays them against the game as nested coroutines. play()
 * takes the lines in order, execute() picks the command by its verb, and the commands let game
 * time pass through step(), which runs one frame and may hand the platform a turn. A command
 * reports failure by returning false with the reason in `why`; play() makes the final message of
 * it and ends the run. Two members are shared by the commands: closed_, which stops further frames
 * once the window is gone, and logMark_, from which `expect no-log` reads the log.
 */
#include "app/autoplay.h"

#include <cmath>
#include <sstream>

#include "app/game_app.h"
#include "app/object_query.h"
#include "app/test_probe.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/scripted_run.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;
// Both limits are simulated seconds, counted in frames by within(): 10 s are 600 frames, however
// long those take in real time.
constexpr double kTapPatience = 10.0;
constexpr double kExpectPatience = 5.0;
// A script waits at most a day of simulated time in one line; longer is a typing slip.
constexpr double kLongestWait = 86400.0;
// A failure quotes its line; a runaway line (a pasted file, say) is cut to this.
constexpr size_t kLongestEcho = 200;

// The whole word must be a number: for "1.5s" strtod stops at the "s", so *end is not 0 and the
// word is refused. An empty word would leave end at the terminator, hence the separate test.
// strtod also reads "inf" and "nan", which isfinite turns away.
bool parseSeconds(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == 0 && std::isfinite(out) && out >= 0 && out <= kLongestWait;
}

// The free text of `expect log TEXT` and `expect no-log TEXT`, spaces inside it kept.
std::string textAfterKind(const ScriptLine& line) {
    // Needs at least two words in args, which holds() checks before it calls this. With the kind
    // alone there would be nothing after it to find, and substr would throw on npos.
    std::string afterKind = line.rest.substr(line.args[0].size());
    return afterKind.substr(afterKind.find_first_not_of(" \t"));
}

// The pointer leads into `entries`, so a caller that reads the entry has to keep the vector alive.
const std::string* firstEntryWith(const std::vector<std::string>& entries, const std::string& text) {
    for (auto& e : entries)
        if (e.find(text) != std::string::npos) return &e;
    return nullptr;
}

std::string echoOf(const std::string& text) {
    if (text.size() <= kLongestEcho) return text;
    return text.substr(0, kLongestEcho) + "...";
}
}  // namespace

std::vector<ScriptLine> parseScript(const std::string& text) {
    std::vector<ScriptLine> out;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // A script saved with Windows line ends leaves a '\r' on each line, which would otherwise
        // become part of the last word or of the log text.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#') continue;
        size_t last = raw.find_last_not_of(" \t");
        ScriptLine line;
        // Blank lines and comments are counted too, so the number in a failure is the one an
        // editor shows.
        line.number = number;
        line.text = raw.substr(first, last - first + 1);
        std::istringstream words(line.text);
        words >> line.verb;
        std::string w;
        while (words >> w) line.args.push_back(w);
        // args lose the spacing between words, rest keeps it: "expect log a  b" gives the args
        // "log", "a", "b" and the rest "log a  b". A verb standing alone leaves rest empty.
        size_t afterVerb = line.text.find_first_of(" \t");
        if (afterVerb != std::string::npos) {
            size_t restStart = line.text.find_first_not_of(" \t", afterVerb);
            if (restStart != std::string::npos) line.rest = line.text.substr(restStart);
        }
        out.push_back(std::move(line));
    }
    return out;
}

AutoplayRunner::AutoplayRunner(GameApp& app, Screenshot screenshot, Present present, TurnDue turnDue)
    : app_(app),
      screenshot_(std::move(screenshot)),
      present_(std::move(present)),
      turnDue_(std::move(turnDue)),
      stats_(app.options().dataDir) {}

bool AutoplayRunner::run(const std::vector<ScriptLine>& lines, std::string& failure) {
    start(lines);
    while (!resume()) {
    }
    failure = failure_;
    return failure_.empty();
}

void AutoplayRunner::start(std::vector<ScriptLine> lines) {
    // The old run goes first: a suspended play() still holds references into lines_, which the
    // next statement replaces.
    running_.reset();
    lines_ = std::move(lines);
    failure_.clear();
}

// The first call after start() creates the run; later ones continue it at the point where it gave
// its turn. A finished run is not started again, the call just answers true.
bool AutoplayRunner::resume() {
    if (!running_) running_.emplace(play());
    else if (turns_.waiting()) turns_.resume();
    return running_->done();
}

AutoplayRunner::Task AutoplayRunner::play() {
    for (auto& line : lines_) {
        std::string why;
        bool passed = co_await execute(line, why);
        // A closed window makes waits end early, so whatever reason the command gave would
        // mislead. The test also catches commands that returned true although the window closed
        // during them.
        if (closed_) why = "the window was closed";
        if (!passed || closed_) {
            failure_ = "line " + std::to_string(line.number) + ": " + echoOf(line.text) + ": " + echoOf(why);
            co_return false;
        }
    }
    co_return true;
}

bool AutoplayRunner::frame() {
    // After closing, the game gets no more frames; the frame during which the closing was noticed
    // has still been played.
    if (closed_) return false;
    app_.frame(kFrame);
    if (present_ && !present_()) closed_ = true;
    return !closed_;
}

AutoplayRunner::Task AutoplayRunner::advance(double seconds) {
    // Rounded to the nearest frame: 0.5 s are 30 frames, 0.01 s is one, and 0.005 s is none.
    long frames = std::lround(seconds / kFrame);
    for (long i = 0; i < frames; ++i)
        if (!co_await step()) co_return false;
    co_return true;
}

AutoplayRunner::Task AutoplayRunner::within(double seconds, std::function<bool()> condition) {
    long frames = std::lround(seconds / kFrame);
    // The condition is tested before the first frame and again after the last, so 5 s mean up to
    // 300 frames and 301 tests. A condition that already holds costs no frame.
    for (long i = 0;; ++i) {
        if (condition()) co_return true;
        if (i >= frames || !co_await step()) co_return false;
    }
}

AutoplayRunner::Task AutoplayRunner::execute(const ScriptLine& line, std::string& why) {
    const auto& a = line.args;
    if (line.verb == "tap") {
        // The comma expression sets `why` first and then yields false as the result; the same form
        // is used for the other argument errors.
        if (a.size() != 1) co_return why = "expects one name", false;
        co_return co_await tap(a[0], why);
    }
    if (line.verb == "wait") {
        double s = 0;
        if (a.size() != 1 || !parseSeconds(a[0], s))
            co_return why = "expects a number of seconds from 0 to 86400", false;
        // The answer of advance() can be dropped, because it is false only for a closed window,
        // and play() looks at closed_ itself.
        co_await advance(s);
        co_return true;
    }
    if (line.verb == "expect") co_return co_await expect(line, why);
    if (line.verb == "select") {
        if (a.size() != 1) co_return why = "expects one item name", false;
        co_return co_await select(a[0], why);
    }
    if (line.verb == "background") {
        double s = 0;
        if (a.size() != 1 || !parseSeconds(a[0], s))
            co_return why = "expects a number of seconds from 0 to 86400", false;
        auto& w = app_.world();
        // The order going out is mirrored coming back: focus off, pause on, then pause off, focus
        // on. Between them only the clock service moves on, by s seconds in one jump; no frame is
        // played until the step afterwards.
        w.setFocus(false);
        w.setPaused(true);
        if (w.services().clock) w.services().clock->advance(s);
        w.setPaused(false);
        w.setFocus(true);
        co_await step();
        co_return true;
    }
    if (line.verb == "relaunch") {
        if (!a.empty()) co_return why = "takes no arguments", false;
        // Where the platform throws its process away itself, the script goes on in the next one;
        // this one gives the platform its turns until it goes.
        if (engine::relaunchProcess(line.number))
            for (;;) co_await turns_.give();
        app_.relaunch();
        stats_.reset();
        logMark_ = app_.logSize();
        co_await step();
        co_return true;
    }
    if (line.verb == "screenshot") {
        if (a.size() != 1) co_return why = "expects one file name", false;
        co_return co_await screenshot(a[0], why);
    }
    why = "unknown command";
    co_return false;
}

AutoplayRunner::Task AutoplayRunner::screenshot(const std::string& file, std::string& why) {
    if (!screenshot_) co_return why = "screenshots are not available in this build", false;
    if (!screenshot_(file, why)) co_return false;
    // The platform's own copy (the page's, in a browser) is waited for without playing on.
    engine::startPlatformScreenshot(file);
    std::string error;
    while (engine::platformScreenshotPending(error)) co_await turns_.give();
    if (error.empty()) co_return true;
    why = error;
    co_return false;
}

AutoplayRunner::Task AutoplayRunner::tap(const std::string& name, std::string& why) {
    engine::GameObject* target = nullptr;
    engine::Vec2 at;
    bool ok = co_await within(kTapPatience, [&] {
        // Cleared on each try, so that a pointer found on an earlier frame is not kept after its
        // object has gone. The position is taken in the same test that finds the target, with no
        // frame in between.
        target = nullptr;
        // While input is off (a scene change, a window opening) nothing can be tapped; the
        // look-up of the target can wait for the frame on which it could be.
        if (!app_.world().inputEnabled()) return false;
        target = tapTarget(app_.world(), name);
        if (target) at = centreOf(*target);
        return target != nullptr;
    });
    if (!ok) {
        why = describeTapFailure(app_.world(), name);
        co_return false;
    }
    app_.world().pointerDown(at);
    app_.world().pointerUp(at);
    co_await step();
    co_return true;
}

AutoplayRunner::Task AutoplayRunner::select(const std::string& name, std::string& why) {
    // Up to four taps, with the slot looked up anew before each, since the item may have moved.
    // The top of the loop judges the previous tap; the check after the loop judges the fourth.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (focusedItemName(app_.world()) == name) co_return true;
        std::string slotPath;
        if (!co_await within(kExpectPatience, [&] { return !(slotPath = slotOfItem(app_.world(), name)).empty(); })) {
            why = "no slot of the item box holds " + name;
            co_return false;
        }
        // The slot's path in front of the name keeps the tap from landing on an object of the same
        // name elsewhere.
        if (!co_await tap(slotPath + "/" + name, why)) co_return false;
    }
    if (focusedItemName(app_.world()) == name) co_return true;
    why = name + " did not become the focused item";
    co_return false;
}

AutoplayRunner::Task AutoplayRunner::expect(const ScriptLine& line, std::string& why) {
    bool held = co_await holds(line, why);
    // Moved only after holds() has run, because `no-log` reads the old mark. It moves on failure
    // too, and past entries written while the expectation was waited for.
    logMark_ = app_.logSize();
    co_return held;
}

AutoplayRunner::Task AutoplayRunner::holds(const ScriptLine& line, std::string& why) {
    const auto& a = line.args;
    if (a.empty()) co_return why = "expects a kind", false;
    const std::string& kind = a[0];
    auto& app = app_;
    std::function<bool()> cond;
    std::function<std::string()> explain;
    // A known kind with the wrong number of words matches no branch and ends in the "unknown
    // expectation" message, which lists the forms.
    if (kind == "stat" && a.size() == 3) {
        cond = [&] { return stats_.read(a[1]) == a[2]; };
        explain = [&] { return a[1] + " is \"" + stats_.read(a[1]) + "\""; };
    } else if (kind == "scene" && a.size() == 2) {
        cond = [&] { return app.world().activeSceneName() == a[1] && !app.world().sceneLoadPending(); };
        explain = [&] { return "the scene is \"" + app.world().activeSceneName() + "\""; };
    } else if ((kind == "active" || kind == "inactive") && a.size() == 2) {
        bool wantActive = kind == "active";
        // One active object among those found is enough for `active`. `inactive` wants none
        // active, so it also holds when there is no such object; `absent` is the stricter test.
        cond = [&, wantActive] {
            bool any = false;
            for (auto* o : findObjects(app.world(), a[1])) any = any || o->activeInHierarchy();
            return any == wantActive;
        };
        explain = [&, wantActive] {
            return findObjects(app.world(), a[1]).empty() ? "there is no object " + a[1]
                                                          : a[1] + (wantActive ? " stays inactive" : " stays active");
        };
    } else if ((kind == "item" || kind == "no-item") && a.size() == 2) {
        bool want = kind == "item";
        cond = [&, want] { return slotOfItem(app.world(), a[1]).empty() != want; };
        explain = [&, want] {
            return want ? a[1] + " is in no slot" : a[1] + " is in " + slotOfItem(app.world(), a[1]);
        };
    } else if (kind == "pref" && a.size() == 3) {
        cond = [&] { return prefMatches(*app.world().services().prefs, a[1], a[2]); };
        explain = [&] { return a[1] + " is " + prefText(*app.world().services().prefs, a[1]); };
    } else if (kind == "absent" && a.size() == 2) {
        cond = [&] { return findObjects(app.world(), a[1]).empty(); };
        explain = [&] { return "there is an object " + a[1]; };
    } else if (kind == "log" && a.size() >= 2) {
        std::string text = textAfterKind(line);
        // Searches the log from entry 0, not from logMark_, so an entry that an earlier `expect`
        // has already passed still counts.
        cond = [&app, text] { return firstEntryWith(app.logSince(0), text) != nullptr; };
        explain = [text] { return "no log entry contains \"" + text + "\""; };
    } else if (kind == "no-log" && a.size() >= 2) {
        // Whether something did not happen is known at once: nothing to wait for.
        std::string text = textAfterKind(line);
        // Kept in a named variable because `entry` points into it.
        auto since = app.logSince(logMark_);
        if (const std::string* entry = firstEntryWith(since, text))
            co_return why = "the log says \"" + *entry + "\"", false;
        co_return true;
    } else {
        why =
            "unknown expectation (stat NAME WORD, scene NAME, active NAME, inactive NAME, absent NAME, item NAME, "
            "no-item NAME, pref KEY VALUE, log TEXT, no-log TEXT)";
        co_return false;
    }
    if (co_await within(kExpectPatience, cond)) co_return true;
    // Asked only now, so the message describes the state at the end of the wait.
    why = explain();
    co_return false;
}
