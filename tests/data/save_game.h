// The whole game, headless, over a save folder a test prepares and inspects: launch it, let
// it boot, play a few lines of script, and read the save with a connection of the test's own.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "data/boot_controller.h"
#include "platform/game_object.h"
#include "platform/ui/text.h"
#include "support/headless_game.h"

namespace save_test {

inline long masterRows(const char* sheet) {
    std::ifstream in(std::filesystem::path(VILLA_SOURCE_DIR) / "content" / "master" / (std::string(sheet) + ".csv"));
    long lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines - 1;
}

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// One answer of SQL run on the save by the test itself; "" when it cannot be read.
inline std::string sqlOn(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* c = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &c, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(st, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(c);
    return out;
}

class SaveGame {
public:
    enum class Outcome { Title, ErrorScreen, Undecided };

    SaveGame() : options_(testing_support::headlessGameIn(scratch_)) {
        std::filesystem::create_directories(options_.dataDir);
    }

    const std::filesystem::path& dir() const { return options_.dataDir; }
    std::filesystem::path db() const { return dir() / kDatabaseFileName; }
    std::filesystem::path prefs() const { return dir() / "preferences.json"; }
    GameApp& app() { return *app_; }

    void launch() {
        app_.reset();
        app_ = std::make_unique<GameApp>(options_);
        std::string error;
        ASSERT_TRUE(app_->prepare(error)) << error;
        app_->launch();
    }
    // Ends the run as a kill would; the connection lets go of the files.
    void quit() { app_.reset(); }

    // Runs frames until the title is entered or the save-error panel shows.
    Outcome boot(double seconds = 12) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            app_->frame(1.0 / 60.0);
            if (app_->world().activeSceneName() == "TitleScene") return Outcome::Title;
            if (panel()) return Outcome::ErrorScreen;
        }
        return Outcome::Undecided;
    }

    // The words on the save-error panel; "" when it is not shown.
    std::string errorWords() {
        engine::GameObject* p = panel();
        engine::GameObject* text = p ? p->findChild("SaveErrorWindow") : nullptr;
        text = text ? text->findChild("SaveErrorText") : nullptr;
        auto* t = text ? text->getComponent<engine::Text>() : nullptr;
        return t ? t->text : std::string();
    }

    // Plays script lines; the failure of the first line that fails, or "".
    std::string play(const std::string& script) {
        AutoplayRunner runner(*app_, {});
        std::string why;
        return runner.run(parseScript(script), why) ? std::string() : why;
    }

    bool logged(const std::string& part) const {
        for (const auto& e : app_->logSince(0))
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    int countLogged(const std::string& part) const {
        int n = 0;
        for (const auto& e : app_->logSince(0))
            if (e.find(part) != std::string::npos) ++n;
        return n;
    }

    long rows(const char* table) const {
        std::string n = sqlOn(db(), std::string("SELECT count(*) FROM ") + table);
        return n.empty() ? -1 : std::stol(n);
    }
    std::string stat(const std::string& name) const {
        return sqlOn(db(), "SELECT stat FROM ObjectDataSource WHERE name = '" + name + "'");
    }
    bool holdsTheMasterRows() const {
        return rows("ObjectDataSource") == masterRows("OBJECTDATA") &&
               rows("ProgressDataSource") == masterRows("PROGRESS");
    }

    // A save of a game under way: seeded by the game itself, then the cork taken and the
    // first of its steps done, as a tap would leave it.
    void makeGameUnderWay() {
        launch();
        ASSERT_EQ(boot(), Outcome::Title);
        quit();
        sqlOn(db(), "UPDATE ObjectDataSource SET stat = 'AVAILABLE' WHERE name = 'item_cork'");
        sqlOn(db(),
              "UPDATE ProgressDataSource SET isclear = 1 WHERE id = (SELECT min(id) FROM ProgressDataSource "
              "WHERE object_name = 'item_cork')");
        ASSERT_EQ(stat("item_cork"), "AVAILABLE");
    }

private:
    engine::GameObject* panel() {
        engine::GameObject* p = app_->world().findRoot("SaveError");
        return p && p->activeInHierarchy() ? p : nullptr;
    }

    testing_support::TestWorld scratch_;
    AppOptions options_;
    std::unique_ptr<GameApp> app_;
};

}  // namespace save_test
