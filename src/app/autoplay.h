// The autoplay runner: plays a script of commands against the game, one command a line.
//
//   tap NAME | wait SECONDS | expect KIND ARGS | select NAME | background SECONDS
//   relaunch | screenshot FILE
//
// `expect` kinds: stat NAME WORD, scene NAME, active NAME, inactive NAME, absent NAME (no such
// object at all), item NAME, no-item NAME, pref KEY VALUE, log TEXT, no-log TEXT (no entry
// containing TEXT since the previous `expect` or relaunch). NAME is an object name or a path
// suffix ("w_b_desk_input_box/input1"). Frames are 1/60 s of simulated time; `wait` takes
// 0 to 86400 seconds.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/object_query.h"
#include "platform/task.h"

class GameApp;

struct ScriptLine {
    int number = 0;
    std::string text;  // the command as written
    std::string verb;
    std::vector<std::string> args;
    std::string rest;  // everything after the verb
};

// Reads a script; blank lines and lines starting with '#' are skipped.
std::vector<ScriptLine> parseScript(const std::string& text);

class AutoplayRunner {
public:
    // `screenshot` renders the current frame to a PNG; `present` shows a frame (windowed runs)
    // and answers false once the window has been closed (or the process asked to quit);
    // `turnDue`, asked after every frame, whether the platform wants a turn before the next.
    using Screenshot = std::function<bool(const std::string& file, std::string& error)>;
    using Present = std::function<bool()>;
    using TurnDue = std::function<bool()>;

    AutoplayRunner(GameApp& app, Screenshot screenshot, Present present = {}, TurnDue turnDue = {});
    // Runs every line, each turn taken handed straight back; on the first failure returns false
    // with "line N: <command>: <why>".
    bool run(const std::vector<ScriptLine>& lines, std::string& failure);

    // The same run driven by the platform: `start` takes the lines, and each `resume` plays on
    // until the run gives a turn or has ended (true then, with `failure()` empty when it passed).
    void start(std::vector<ScriptLine> lines);
    bool resume();
    const std::string& failure() const { return failure_; }

private:
    using Task = engine::Task<bool>;
    Task play();
    Task execute(const ScriptLine& line, std::string& why);
    Task tap(const std::string& name, std::string& why);
    Task select(const std::string& name, std::string& why);
    Task expect(const ScriptLine& line, std::string& why);
    Task holds(const ScriptLine& line, std::string& why);
    Task screenshot(const std::string& file, std::string& why);
    // Awaited: one frame, then the platform's turn if it wants one; false once the window is
    // closed, and every later step does nothing.
    auto step() {
        const bool open = frame();
        return turns_.give(open && turnDue_ && turnDue_(), open);
    }
    bool frame();
    // False when the window was closed on the way.
    Task advance(double seconds);
    // Waits up to `seconds` for the condition, frame by frame; true when it held.
    Task within(double seconds, std::function<bool()> condition);

    GameApp& app_;
    Screenshot screenshot_;
    Present present_;
    TurnDue turnDue_;
    engine::TurnPoint turns_;
    std::vector<ScriptLine> lines_;
    std::optional<Task> running_;
    std::string failure_;
    bool closed_ = false;
    size_t logMark_ = 0;  // where `expect no-log` starts looking
    StatReader stats_;
};
