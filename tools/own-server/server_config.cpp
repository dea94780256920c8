/*
 * Turns command-line options and JSON config texts into the server's settings. parseArguments()
 * goes over the arguments twice: first it applies the --config files through applyConfigJson(),
 * then the remaining options, so an option beats the file wherever it stands. Settings that the
 * input does not mention keep the value they had. On bad input the functions return false with the
 * reason in error, and callers put the option, member or file concerned in front of it.
 */
#include "own-server/server_config.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "villa-server/answer_members.h"

namespace own_server {

namespace {

using nlohmann::json;

bool parseSeconds(const std::string& text, double& out, std::string& error) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the check of end refuses "5s". It
    // does accept "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0) {
        error = "\"" + text + "\" is not a number of seconds";
        return false;
    }
    out = v;
    return true;
}

bool parsePort(const std::string& text, int& out, std::string& error) {
    // Parsing straight into an int lets from_chars report a number too large for it, while 70000
    // parses and fails the range check. 0 is accepted.
    int v = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > 65535) {
        error = "\"" + text + "\" is not a port";
        return false;
    }
    out = v;
    return true;
}

bool readFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// The argument where is the path put in front of messages: "config" for the install settings,
// which stand at the top level, and "config.panel" for the panel's.
bool pageFromJson(PageConfig& page, const json& j, const std::string& where, std::string& error) {
    // The object is const here, and operator[] on a const one must not be given a missing name,
    // hence contains() first.
    if (j.contains("fault")) {
        if (!j["fault"].is_string()) {
            error = where + ".fault: expected a text";
            return false;
        }
        if (!parseFault(j["fault"].get<std::string>(), page.fault, error)) {
            error = where + ".fault: " + error;
            return false;
        }
    }
    if (j.contains("slowSeconds")) {
        const json& s = j["slowSeconds"];
        // The type check has to come first, because get<double>() throws on a text or an object.
        if (!s.is_number() || !std::isfinite(s.get<double>()) || s.get<double>() < 0) {
            error = where + ".slowSeconds: expected a number of seconds";
            return false;
        }
        page.slowSeconds = s.get<double>();
    }
    return true;
}

// A missing member counts as success and leaves out as it was; only a member of another type is an
// error.
bool textMember(const json& j, const char* name, std::string& out, const std::string& where, std::string& error) {
    if (!j.contains(name)) return true;
    if (!j[name].is_string()) {
        error = where + "." + name + ": expected a text";
        return false;
    }
    out = j[name].get<std::string>();
    return true;
}

}  // namespace

json ServerConfig::normalAnswer() { return json(villa_server::initialAnswer()); }

std::vector<std::string> presetNames() { return {"normal", "apply", "jisha", "apply-only", "decimal-iriguti"}; }

// Starts from a fresh normal answer, so changes made to the answer earlier are lost. An unknown
// name leaves the configuration untouched.
bool applyPreset(ServerConfig& config, const std::string& name, std::string& error) {
    json answer = ServerConfig::normalAnswer();
    // Most presets change one member of the normal answer, while apply-only replaces the whole
    // object and so leaves the other members out. The values are texts, "1" and not 1.
    if (name == "apply") answer["apply"] = "1";
    else if (name == "jisha") answer["jisha_webview"] = "1";
    else if (name == "apply-only") answer = {{"apply", "1"}};
    else if (name == "decimal-iriguti") answer["iriguti_limit_secound"] = "30.5";
    else if (name != "normal") {
        error = "unknown preset \"" + name + "\"";
        return false;
    }
    config.answer = std::move(answer);
    return true;
}

// The reverse of faultName(); the two must list the same words. An unknown word leaves out
// unchanged.
bool parseFault(const std::string& text, Fault& out, std::string& error) {
    if (text == "none") out = Fault::None;
    else if (text == "500") out = Fault::Http500;
    else if (text == "empty") out = Fault::EmptyBody;
    else if (text == "malformed") out = Fault::MalformedJson;
    else {
        error = "unknown fault \"" + text + "\" (none, 500, empty, malformed)";
        return false;
    }
    return true;
}

const char* faultName(Fault f) {
    switch (f) {
        case Fault::None: return "none";
        case Fault::Http500: return "500";
        case Fault::EmptyBody: return "empty";
        case Fault::MalformedJson: return "malformed";
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new fault is not handled.
    return "none";
}

bool applyConfigJson(ServerConfig& config, const std::string& text, std::string& error) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {  // bad syntax, or a number out of range
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    if (!j.is_object()) {
        error = "the config must be a JSON object";
        return false;
    }
    // Members are stored as they are checked, so an error further on leaves the earlier ones
    // changed. A caller that gets false should not go on with this configuration.
    if (!textMember(j, "host", config.host, "config", error) ||
        !textMember(j, "appName", config.appName, "config", error))
        return false;
    if (j.contains("port")) {
        if (!j["port"].is_number_integer() || j["port"].get<int>() < 0 || j["port"].get<int>() > 65535) {
            error = "config.port: expected a port number";
            return false;
        }
        config.port = j["port"].get<int>();
    }
    if (j.contains("down")) {
        if (!j["down"].is_boolean()) {
            error = "config.down: expected true or false";
            return false;
        }
        config.down = j["down"].get<bool>();
    }
    // The order of the next four blocks matters, not the order in the file: the preset rebuilds
    // the answer, "answer" replaces it whole, and "set" and "unset" then adjust the result. A
    // preset "apply" with "apply" listed under "unset" ends without that member.
    if (j.contains("preset")) {
        if (!j["preset"].is_string()) {
            error = "config.preset: expected a text";
            return false;
        }
        if (!applyPreset(config, j["preset"].get<std::string>(), error)) {
            error = "config.preset: " + error;
            return false;
        }
    }
    if (j.contains("answer")) {
        if (!j["answer"].is_object()) {
            error = "config.answer: expected an object";
            return false;
        }
        config.answer = j["answer"];
    }
    if (j.contains("set")) {
        if (!j["set"].is_object()) {
            error = "config.set: expected an object";
            return false;
        }
        // Values keep their JSON type here, so a number stays a number, unlike with --set.
        for (auto it = j["set"].begin(); it != j["set"].end(); ++it) config.answer[it.key()] = it.value();
    }
    if (j.contains("unset")) {
        if (!j["unset"].is_array()) {
            error = "config.unset: expected a list of member names";
            return false;
        }
        for (const json& name : j["unset"]) {
            if (!name.is_string()) {
                error = "config.unset: expected a list of member names";
                return false;
            }
            // Removing a member that is not there does nothing and is no error.
            config.answer.erase(name.get<std::string>());
        }
    }
    if (!pageFromJson(config.install, j, "config", error)) return false;
    if (j.contains("panel")) {
        const json& p = j["panel"];
        if (!p.is_object()) {
            error = "config.panel: expected an object";
            return false;
        }
        if (!pageFromJson(config.panel, p, "config.panel", error)) return false;
        // Pairs each JSON name with a pointer to the PanelPage field it fills, so one loop checks
        // and stores all four texts.
        for (auto [name, member] : {std::pair{"title", &PanelPage::title}, std::pair{"text", &PanelPage::text},
                                    std::pair{"link", &PanelPage::link}, std::pair{"linkText", &PanelPage::linkText}})
            if (!textMember(p, name, config.page.*member, "config.panel", error)) return false;
    }
    return true;
}

const char* const kUsage =
    "usage: villa-server --test-mode [--config FILE] [--host HOST] [--port N] [--down] [--preset NAME]\n"
    "                    [--set MEMBER=VALUE]... [--unset MEMBER]... [--fault F] [--slow SECONDS]\n"
    "                    [--panel-fault F] [--panel-slow SECONDS] [--log FILE]\n"
    "  presets: normal, apply, jisha, apply-only, decimal-iriguti\n"
    "  faults:  none, 500, empty, malformed\n";

bool parseArguments(const std::vector<std::string>& args, ProgramOptions& out, std::string& error) {
    // With several --config files, each is applied over the result of those before it.
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--config") {
            std::string text;
            if (i + 1 >= args.size()) {
                error = "--config needs a file";
                return false;
            }
            if (!readFile(args[i + 1], text, error)) return false;
            if (!applyConfigJson(out.config, text, error)) {
                error = args[i + 1] + ": " + error;
                return false;
            }
        }

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a mistake in a later argument is still reported.
            out.help = true;
            continue;
        }
        if (a == "--down") {
            out.config.down = true;
            continue;
        }
        // Whatever gets this far needs a value after it. As the last argument, "--port" is told
        // that it needs a value, and "foo" that it is unexpected.
        if (i + 1 >= args.size()) {
            error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unexpected argument \"" + a + "\"";
            return false;
        }
        // Moves past the value as well, so this loop does not take a value such as "--down" for an
        // option.
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--config") {
            // read above
        } else if (a == "--host") {
            out.config.host = v;
        } else if (a == "--port") {
            ok = parsePort(v, out.config.port, error);
        } else if (a == "--preset") {
            // Rebuilds the answer, so --set and --unset work only when they come after --preset.
            ok = applyPreset(out.config, v, error);
        } else if (a == "--set") {
            // Splits at the first equals sign: "link=a=b" sets link to "a=b", and "link=" sets it
            // to an empty text. The value is stored as a text even when it looks like a number.
            size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set needs MEMBER=VALUE, got \"" + v + "\"";
                return false;
            }
            out.config.answer[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (a == "--unset") {
            out.config.answer.erase(v);
        } else if (a == "--fault") {
            ok = parseFault(v, out.config.install.fault, error);
        } else if (a == "--slow") {
            ok = parseSeconds(v, out.config.install.slowSeconds, error);
        } else if (a == "--panel-fault") {
            ok = parseFault(v, out.config.panel.fault, error);
        } else if (a == "--panel-slow") {
            ok = parseSeconds(v, out.config.panel.slowSeconds, error);
        } else if (a == "--log") {
            out.logFile = v;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
        // The helpers do not know which option they serve, so its name is added here.
        if (!ok) {
            error = a + ": " + error;
            return false;
        }
    }
    return true;
}

}  // namespace own_server
