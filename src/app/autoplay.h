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
#include <string>
#include <vector>

#include "app/object_query.h"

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
    // and answers false once the window has been closed (or the process asked to quit).
    using Screenshot = std::function<bool(const std::string& file, std::string& error)>;
    using Present = std::function<bool()>;

    AutoplayRunner(GameApp& app, Screenshot screenshot, Present present = {});
    // Runs every line; on the first failure returns false with "line N: <command>: <why>".
    bool run(const std::vector<ScriptLine>& lines, std::string& failure);

private:
    bool execute(const ScriptLine& line, std::string& why);
    bool tap(const std::string& name, std::string& why);
    bool select(const std::string& name, std::string& why);
    bool expect(const ScriptLine& line, std::string& why);
    bool holds(const ScriptLine& line, std::string& why);
    // One frame; false once the window is closed, and every later step does nothing.
    bool step();
    void advance(double seconds);
    // Waits up to `seconds` for the condition, frame by frame; true when it held.
    bool within(double seconds, const std::function<bool()>& condition);

    GameApp& app_;
    Screenshot screenshot_;
    Present present_;
    bool closed_ = false;
    size_t logMark_ = 0;  // where `expect no-log` starts looking
    StatReader stats_;
};
