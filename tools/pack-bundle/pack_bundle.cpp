// pack-bundle OUTPUT [--kind KIND NAME=FILE]... [--dir KIND FOLDER]...
//
// Packs assets into one resource bundle. KIND is text, picture, audio, font or data. --dir adds
// every file of FOLDER in order of file name, named by the file name without its extension.
// Any missing input or repeated name stops the build with a message and no output written.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle_format.h"
#include "platform/resource_bundle_writer.h"

namespace {

constexpr const char* usage =
    "usage: pack-bundle OUTPUT [--kind KIND NAME=FILE]... [--dir KIND FOLDER]...\n"
    "       KIND: text, picture, audio, font, data\n";

int failWith(const std::string& message, int status = 1) {
    std::fprintf(stderr, "pack-bundle: %s\n", message.c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string output = argv[1];
    engine::ResourceBundleWriter writer;
    std::string error;
    for (int i = 2; i < argc; i += 3) {
        const std::string_view option = argv[i];
        if ((option != "--kind" && option != "--dir") || i + 2 >= argc) {
            std::fputs(usage, stderr);
            return failWith("unexpected argument \"" + std::string(option) + "\"", 2);
        }
        std::optional<engine::AssetKind> kind = engine::bundle_format::kindFromName(argv[i + 1]);
        if (!kind) return failWith("unknown kind \"" + std::string(argv[i + 1]) + "\"", 2);
        const std::string operand = argv[i + 2];
        if (option == "--dir") {
            if (!writer.addFolder(*kind, operand, &error)) return failWith(error);
            continue;
        }
        auto equals = operand.find('=');
        if (equals == std::string::npos) return failWith("expected NAME=FILE, got \"" + operand + "\"", 2);
        if (!writer.addFile(operand.substr(0, equals), *kind, operand.substr(equals + 1), &error))
            return failWith(error);
    }
    if (!writer.write(output, &error)) return failWith(error);
    return 0;
}
