// The game scene's music: "mainbgm" while the villa window is shut, "mainbgm2" once it is open.
#include <gtest/gtest.h>

#include "data/query_manager.h"
#include "platform/sqlite_database.h"
#include "scene/game.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"
#include "sound/sound_manager.h"
#include "sound_test_support.h"

namespace {

// Runs the game scene over a save once for each stored state of the window and checks which music
// it picks. startGameScene writes the window's row, builds the controllers, connects them to Game
// and then steps a few frames. The choice is checked at two levels: the name the sound manager
// last took as its music, and the clip that is really on the backend's music channel.
struct MusicCase {
    const char* stat;
    const char* music;
};

struct SceneMusicTest : sound_test::SoundTest, ::testing::WithParamInterface<MusicCase> {
    // The lifecycle component of a game scene over a save whose villa window holds `stat`.
    void startGameScene(const std::string& stat) {
        ready();
        SqliteDatabase db(w.folder / kDatabaseFileName);
        db.CreateTable<ObjectDataSource>();
        // Only the window's stat changes between the cases; its name and section stay fixed, so a
        // difference in music can only come from the stat.
        db.Execute("INSERT INTO ObjectDataSource (name, stat, section_data) VALUES (?, ?, 'A')",
                   std::string("a_window_input_box"), stat);
        auto* controllers = w->createObject("Controller");
        auto* query = controllers->addComponent<QueryManager>();
        auto* screens = w->createObject("ScreenController", controllers)->addComponent<ScreenController>();
        auto* windows = w->createObject("UpwinController", controllers)->addComponent<UpwinController>();
        auto* game = w->createObject("Game", controllers)->addComponent<Game>();
        game->queryManager = query->refAs<QueryManager>();
        game->screenController = screens->refAs<ScreenController>();
        game->upwinController = windows->refAs<UpwinController>();
        // The frames come last, so the row and all three references are in place before the scene
        // is stepped.
        w.frames(3);
    }
};

TEST_P(SceneMusicTest, TheShutVillaPlaysMainbgmAndTheOpenOneMainbgm2) {
    startGameScene(GetParam().stat);
    EXPECT_EQ(sound->lastBgm, GetParam().music);
    EXPECT_EQ(audio->clipOn(engine::AudioBackend::musicChannel), GetParam().music);
}

// The stat becomes the end of each test's name, such as NOT_OPEN. These suffixes must be unique
// and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(VillaWindow, SceneMusicTest,
                         ::testing::Values(MusicCase{"NOT_OPEN", "mainbgm"}, MusicCase{"OPEN", "mainbgm2"}),
                         [](const auto& info) { return std::string(info.param.stat); });

}  // namespace
