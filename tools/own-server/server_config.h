// The test mode of our server: what it answers to the install report and for the ad panel
// page, and the faults to put in their way, instead of what its store says. Read from a JSON
// file and from the command line.
//
//   {"host": "127.0.0.1", "port": 8080, "down": false,
//    "preset": "jisha", "answer": {...}, "set": {"menu_limit_count": "5"}, "unset": ["tenjin"],
//    "fault": "none", "slowSeconds": 0,
//    "panel": {"fault": "none", "slowSeconds": 0, "title": "...", "text": "...",
//              "link": "https://...", "linkText": "..."}}
//
// Faults: "none", "500" (HTTP 500), "empty" (an empty body), "malformed" (a body that is not
// what the page should be). "down" binds the port without ever accepting, so connections are
// refused. A preset picks a whole answer: "normal", "apply", "jisha", "apply-only",
// "decimal-iriguti".
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "villa-server/panel_page.h"

namespace own_server {

enum class Fault { None, Http500, EmptyBody, MalformedJson };

struct PageConfig {
    Fault fault = Fault::None;
    double slowSeconds = 0;  // the answer leaves this long after the request came in
};

using PanelPage = villa_server::PanelPage;

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    bool down = false;
    std::string appName = "ensarvenna";  // the install report is "/app/" + appName + "/init_android.php"
    nlohmann::json answer = normalAnswer();
    PageConfig install;
    PageConfig panel;
    PanelPage page;

    // Every member a text, every switch on, the game's own limits.
    static nlohmann::json normalAnswer();
};

std::vector<std::string> presetNames();
bool applyPreset(ServerConfig& config, const std::string& name, std::string& error);
bool parseFault(const std::string& text, Fault& out, std::string& error);
const char* faultName(Fault f);

// Applies a JSON config text over `config`; on a mistake says what and where, and `config`
// may be partly changed.
bool applyConfigJson(ServerConfig& config, const std::string& text, std::string& error);

struct ProgramOptions {
    ServerConfig config;
    std::string logFile;  // every request is also appended here
    bool help = false;
};

// villa-server --test-mode [--config FILE] [--host HOST] [--port N] [--down] [--preset NAME]
//            [--set MEMBER=VALUE]... [--unset MEMBER]... [--fault F] [--slow SECONDS]
//            [--panel-fault F] [--panel-slow SECONDS] [--log FILE]
// The config file is read first, whatever its place; the other options apply in order after it.
bool parseArguments(const std::vector<std::string>& args, ProgramOptions& out, std::string& error);
extern const char* const kUsage;

}  // namespace own_server
