// The menu's language switch: every visible text changes at once, without a relaunch, and the
// choice is kept over the device's language through a relaunch and a restart.
#include <gtest/gtest.h>

#include <set>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "platform/draw_list.h"
#include "support/headless_game.h"

namespace {

// Plays the whole game without a screen through an autoplay script and checks the language of the
// texts it draws. At every screenshot command the runner calls back, and this function collects
// the text commands of the current frame into a set, so order and repeats do not matter. After the
// run the sets are compared with the texts expected, and not expected, at that sight.
std::set<std::string> drawnTexts(GameApp& app) {
    engine::DrawList list;
    app.world().buildDrawList(list);
    std::set<std::string> out;
    for (auto& d : list.commands())
        if (d.kind == engine::DrawCommand::Kind::Text) out.insert(d.text);
    return out;
}

TEST(MenuLanguage, TheSwitchChangesEveryTextAtOnceAndTheChoiceOutlivesARelaunchAndARestart) {
    testing_support::TestWorld scratch;
    AppOptions options = testing_support::headlessGameIn(scratch);
    // The device stays English throughout, so Japanese after the relaunch can come only from the
    // stored choice.
    options.deviceLanguage = engine::Language::English;
    GameApp app(options);
    std::string error;
    ASSERT_TRUE(app.prepare(error)) << error;
    app.launch();
    std::map<std::string, std::set<std::string>> seen;
    // Nothing is judged during the run; returning true lets the script go on, and the table below
    // is checked at the end.
    AutoplayRunner runner(app, [&](const std::string& sight, std::string&) {
        seen[sight] = drawnTexts(app);
        return true;
    });
    // The switch is tapped three times, English to Japanese, back, and to Japanese again, so the
    // relaunch and the restart both begin with "ja" stored.
    const char* script = R"(expect scene TitleScene
tap StartBtn
expect scene Game
wait 2
tap ChapterWindow
expect inactive ChapterWindow
tap MenuBtn
expect active MenuWindow
screenshot english
tap LanguageBtn
expect pref LANGUAGE ja
screenshot japanese
tap LanguageBtn
expect pref LANGUAGE en
screenshot english-again
tap LanguageBtn
relaunch
expect scene TitleScene
screenshot title-after-relaunch
tap StartBtn
expect scene Game
wait 2
tap ChapterWindow
tap MenuBtn
tap RetryBtn
tap RetryOK
expect scene TitleScene
expect pref LANGUAGE ja
screenshot title-after-restart
)";
    std::string failure;
    ASSERT_TRUE(runner.run(parseScript(script), failure)) << failure;
    struct Sight {
        const char* name;
        // notShown catches texts left behind in the other language after a switch.
        std::vector<std::string> shown, notShown;
    } sights[] = {
        {"english", {"Language: English", "Back to title", "Sound: on", "Seaside Villa"}, {"言語：日本語"}},
        {"japanese",
         {"言語：日本語", "タイトルへ戻る", "サウンド：オン", "海辺の別荘"},
         {"Back to title", "Seaside Villa"}},
        {"english-again", {"Language: English", "Back to title"}, {"タイトルへ戻る"}},
        {"title-after-relaunch", {"スタート"}, {"Start"}},
        {"title-after-restart", {"スタート"}, {"Start"}},
    };
    for (auto& s : sights) {
        SCOPED_TRACE(s.name);
        // A sight that was never taken gives an empty set here. The notShown checks would then
        // pass, but each row also has a text in shown, and that fails.
        const auto& texts = seen[s.name];
        for (auto& t : s.shown) EXPECT_TRUE(texts.count(t)) << t;
        for (auto& t : s.notShown) EXPECT_FALSE(texts.count(t)) << t;
    }
}

}  // namespace
