#include "platform/error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/atomic_file.h"
#include "platform/http_request.h"
#include "platform/resource_bundle.h"
#include "platform/scene_loader.h"
#include "platform/settings.h"
#include "platform/sqlite_database.h"
#include "platform/text_table.h"
#include "support/test_world.h"
#include "temp_folder.h"

namespace {

using engine::Error;

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(Error, TheMessageReadsWhatWhereAndWhyLeavingOutWhatIsEmpty) {
    const struct {
        Error error;
        const char* message;
    } cases[] = {
        {{"GET", "http://villa.example/", "Connection"}, "GET http://villa.example/: Connection"},
        {{"", "Game: UI", "\"active\" must be true or false"}, "Game: UI: \"active\" must be true or false"},
        {{"settings", "", "must be a JSON object of texts"}, "settings: must be a JSON object of texts"},
        {{"", "", "no HTTP client"}, "no HTTP client"},
        {{"save game", "/data/villa.db", ""}, "save game /data/villa.db"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.message(), c.message);
}

// Every fallible family of the engine names what failed, where, and why, in the same three parts.
TEST(Error, EveryFallibleCallSaysWhatFailedWhereAndWhy) {
    test_support::TempFolder folder;
    const std::string missingBundle = (folder / "bgm").string();
    const std::string cutBundle = (folder / "se").string();
    writeFile(cutBundle, "VBNDL\r\n");
    const std::string corruptSave = (folder / "villa.db").string();
    writeFile(corruptSave, std::string(4096, 'x'));
    const std::string unwritable = (folder / "absent" / "window-size").string();
    testing_support::TestWorld world;
    auto sceneFault = [&](const char* text) {
        engine::BuiltScene built = engine::SceneLoader(*world).build("Game", text);
        return built.errors.empty() ? Error{} : built.errors.front();
    };

    const struct {
        const char* family;
        std::function<Error()> fail;
        std::string what, where, cause;
    } cases[] = {
        {"a missing bundle", [&] { return engine::ResourceBundle::open(missingBundle).error(); }, "resource bundle",
         missingBundle, "does not exist"},
        {"a bundle cut short", [&] { return engine::ResourceBundle::open(cutBundle).error(); }, "resource bundle",
         cutBundle, "is too short for a bundle header (7 bytes)"},
        {"a file written into a missing folder",
         [&] { return engine::writeFileAtomically(unwritable, "360 640\n").error(); }, "cannot create",
         unwritable + ".tmp", "No such file or directory"},
        {"a corrupt save file",
         [&] {
             SqliteDatabase db(corruptSave);
             db.Execute("SELECT count(*) FROM ObjectData");
             return db.LastFailure().error;
         },
         "Execute", corruptSave, "file is not a database"},
        {"an address of another scheme", [] { return engine::checkedGet("ftp://villa.example/HINT.csv", 5).error(); },
         "GET", "ftp://villa.example/HINT.csv", "not an http:// or https:// address"},
        {"a request without time to answer",
         [] { return engine::checkedGet("http://villa.example/HINT.csv", 0).error(); }, "GET",
         "http://villa.example/HINT.csv", "bad timeout 0.000000"},
        {"an error status", [] { return *engine::httpAnswer("http://villa.example/gone", 404, "").error; }, "GET",
         "http://villa.example/gone", "HTTP 404"},
        {"settings torn off", [] { return engine::Settings().loadJson(R"({"DOMAIN": "villa)").error(); }, "settings",
         "at byte 18", "not valid JSON"},
        {"a scene that is not a list of objects", [&] { return sceneFault("[1,2]"); }, "", "Game",
         "expected an object with a list \"objects\""},
        {"a scene that includes a missing file",
         [&] { return sceneFault(R"({"objects":[{"name":"Desk","include":"Drawer"}]})"); }, "", "Game: Desk",
         "included file \"Drawer\" does not exist"},
        {"a text table with a number for a text",
         [] { return engine::TextTable().add(R"({"Close": 3})", "text/menu").error(); }, "text table", "text/menu",
         "\"Close\" has no Japanese text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const Error error = c.fail();
        EXPECT_EQ(error.what, c.what);
        EXPECT_EQ(error.where, c.where);
        EXPECT_EQ(error.cause, c.cause);
    }
}

}  // namespace
