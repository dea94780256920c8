/*
 * Reads the command line from left to right into an AppOptions that starts from its defaults, so
 * when an option is repeated the last value wins. Any failure ends the pass with no options and a
 * message in `error`, which main prints before exiting with 1. Rules between options, such as a
 * headless run needing a script, are left to main.
 */
#include "app/options.h"

#include <cstdlib>
#include <string_view>

std::optional<AppOptions> parseOptions(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves the loop's own `i` onto the value, so the next turn starts after it. Whatever
        // follows is taken, even another option: `--script --headless` names a script
        // "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--script") {
            if (!value(v)) return std::nullopt;
            o.script = v;
        } else if (a == "--play-after-script") {
            o.playAfterScript = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            unsigned long n = std::strtoul(v.c_str(), &end, 10);
            // Parsing stops at the first character that is no digit, so "12x" leaves `end` on the
            // "x". Empty text would leave it on the terminator and pass as 0, hence the separate
            // test.
            if (v.empty() || *end) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--ads") {
            if (!value(v)) return std::nullopt;
            o.adsConfig = v;
        } else if (a == "--server") {
            if (!value(o.server)) return std::nullopt;
        } else if (a == "--settings") {
            if (!value(v)) return std::nullopt;
            o.settingsFile = v;
        } else if (a == "--assets") {
            if (!value(v)) return std::nullopt;
            o.assets = v;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            // "800" fills only the width, giving 1 instead of 2, and is refused before the sides
            // are compared.
            if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64) {
                error = "--size needs WIDTHxHEIGHT";
                return std::nullopt;
            }
        } else if (a == "--help" || a == "-h") {
            // Help takes the failure path too, with the usage text as its message.
            error =
                "usage: escape-villa [--headless] [--data-dir DIR] [--script FILE] [--play-after-script]\n"
                "                    [--seed N] [--ads FILE] [--server URL] [--settings FILE] [--assets DIR]\n"
                "                    [--size WxH]";
            return std::nullopt;
        } else {
            error = "unknown argument " + std::string(a);
            return std::nullopt;
        }
    }
    return o;
}
