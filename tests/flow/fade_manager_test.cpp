// The fader: darkening over the caller's interval, the one-second brightening, the arrival
// interstitial rule, the image fade and its completion event, the white variant.
#include "flow/fade_manager.h"

#include <gtest/gtest.h>

#include "data/singleton.h"
#include "platform/draw_list.h"
#include "platform/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Drives a FadeManager inside a simulated world and watches it from outside, through its public
// fields, the log, the active scene and the draw list. The fixture registers empty scenes, loads
// TitleScene and takes the singleton; a test then starts a scene change or an image fade and steps
// frames until a condition holds or a set time has passed. A scene change darkens the screen,
// loads the scene and brightens again, with isFading set throughout, and a second request in that
// time is refused. The image tests build on the same fixture and follow one image's alpha and the
// completion event.
constexpr const char* kEmpty = R"({"objects":[]})";

struct FadeManagerTest : ::testing::Test {
    TestWorld w;
    FadeManager* fader = nullptr;

    void SetUp() override {
        // LoadScene can reach these names because they are registered here; a name that is not,
        // such as "Nowhere" further down, is refused.
        for (const char* name : {"TitleScene", "Game", "EndingScene", "SampleScene", "BootScene"})
            w.scenes->files[name] = kEmpty;
        w.load("TitleScene", kEmpty);
        // The loaded scene is empty and holds no fader, so Instance has to supply one itself.
        fader = Singleton<FadeManager>::Instance(*w);
        ASSERT_NE(fader, nullptr);
    }

    // Runs frames until the condition holds; the simulated seconds it took (or -1).
    double secondsUntil(const std::function<bool()>& done, double limit = 10) {
        // Frames count as a sixtieth of a second, so the default limit is 600 frames and a
        // condition met after 90 of them gives 1.5. The condition is tested before the frame runs:
        // one that already holds gives 0, and one met only by the very last frame still gives -1.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (done()) return i / 60.0;
            w.frames(1);
        }
        return -1;
    }

    // A member rather than a local, because overlay() returns a pointer into it. The pointer is
    // good until the list is built again.
    engine::DrawList list;
    // Finds the overlay by its size: the first plain fill covering at least the 640 by 1136
    // screen. The scenes used with it draw no such fill of their own, so nullptr means that no
    // overlay is drawn.
    const engine::DrawCommand* overlay() {
        w->buildDrawList(list);
        for (auto& c : list.commands())
            if (c.kind == engine::DrawCommand::Kind::Fill && c.quad.bounds().w >= 640 && c.quad.bounds().h >= 1136)
                return &c;
        return nullptr;
    }
};

TEST_F(FadeManagerTest, DarkensOverTheIntervalAndBrightensOverOneSecond) {
    fader->LoadScene("Game", 3);
    EXPECT_EQ(fader->OldScene, "TitleScene");
    EXPECT_TRUE(fader->isFading);

    w.seconds(1.5);
    // Half of the three seconds gives half the alpha. The tolerance of 0.03 is 0.09 seconds of
    // this fade, about five frames.
    EXPECT_NEAR(fader->fadeAlpha, 0.5f, 0.03f);
    const engine::DrawCommand* cover = overlay();
    ASSERT_NE(cover, nullptr) << "the overlay is drawn while fading";
    EXPECT_NEAR(cover->color.a, fader->fadeAlpha, 1e-6);
    EXPECT_EQ(cover->color.r, 0.0f) << "black";

    // Counted from here, so the 1.5 seconds already spent are added before comparing with the
    // interval.
    double rest = secondsUntil([&] { return w->activeSceneName() == "Game"; });
    EXPECT_NEAR(1.5 + rest, 3.0, 0.05) << "the load follows the full darkening";
    EXPECT_EQ(fader->NowScene, "Game");
    EXPECT_TRUE(w.logged("TransSceneTransSceneTransScene"));
    EXPECT_TRUE(w.logged("OnSceneLoadedOnSceneLoaded"));

    // The count starts on the frame that found Game active, so it holds the brightening alone.
    double brighten = secondsUntil([&] { return !fader->isFading; });
    EXPECT_NEAR(brighten, 1.0, 0.05) << "one second, not the three of the darkening";
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(FadeManagerTest, OneChangeAtATimeAndNoTapsUntilItHasEnded) {
    auto* input = w->createObject("Input");
    input->addComponent<engine::EventSystem>();
    // Must outlive the change of scene: the empty scenes have no event system, and inputEnabled is
    // still checked after Game has replaced TitleScene.
    w->dontDestroyOnLoad(input);
    ASSERT_TRUE(w->inputEnabled());

    fader->LoadScene("Game", 1);
    EXPECT_FALSE(w->inputEnabled()) << "from the first darkening";
    w.seconds(0.5);
    // The seat's fade to the ending, and the menu's way to the title tapped during it.
    fader->LoadScene("EndingScene", 1);
    EXPECT_TRUE(w.logged("シーン切り替え中のため EndingScene への切り替えは行いません。"));
    secondsUntil([&] { return w->activeSceneName() == "Game"; });
    EXPECT_FALSE(w->inputEnabled()) << "while the new scene brightens";
    // Asked while Game brightens. The scene has already changed by then, but isFading is still
    // set, so this request is refused as well.
    fader->LoadScene("TitleScene", 1);
    secondsUntil([&] { return !fader->isFading; });
    // Long enough for either refused change, with its one-second darkening, to show itself had it
    // been queued instead of dropped.
    w.seconds(2);
    EXPECT_EQ(w->activeSceneName(), "Game") << "neither later change happened";
    EXPECT_TRUE(w->inputEnabled()) << "taps reach the game again";

    fader->LoadScene("EndingScene", 0.5f);
    secondsUntil([&] { return w->activeSceneName() == "EndingScene"; });
    EXPECT_EQ(w->activeSceneName(), "EndingScene") << "a change after the last one ended goes ahead";
}

TEST_F(FadeManagerTest, TheWhiteVariantIsOneChangeToo) {
    fader->MiniLoadScene("SampleScene", 0.5f);
    // The refusal works across both entry points: a change begun by MiniLoadScene also blocks
    // LoadScene.
    fader->LoadScene("EndingScene", 0.5f);
    secondsUntil([&] { return !fader->isFading; });
    // Twice the refused change's half second, so a queued one would have replaced SampleScene by
    // now.
    w.seconds(1);
    EXPECT_EQ(w->activeSceneName(), "SampleScene");
}

TEST_F(FadeManagerTest, NoArrivalInterstitialAfterTheGamesOwnScenes) {
    for (const char* from : {"TitleScene", "Game", "EndingScene"}) {
        SCOPED_TRACE(from);
        w.load(from, kEmpty);
        // Without this, the messages of the previous round could satisfy or break the log checks
        // of this one.
        w.clearLog();
        fader->LoadScene("SampleScene", 0.2f);
        // Decided in the call itself, before any frame has run, from the scene being left.
        EXPECT_FALSE(fader->isInterstitial);
        secondsUntil([&] { return !fader->isFading; });
        EXPECT_EQ(w->activeSceneName(), "SampleScene");
        EXPECT_TRUE(w.logged("インステ動画再生しません。"));
        // The out-of-stock message must be missing too: the interstitial was not asked for, rather
        // than asked for and not found.
        EXPECT_FALSE(w.logged("インタースティシャル動画在庫なし"));
    }
}

TEST_F(FadeManagerTest, LeavingAnotherSceneAsksForTheInterstitial) {
    w.load("SampleScene", kEmpty);
    fader->LoadScene("Game", 0.2f);
    // SampleScene is not among the three scenes of the test above, so leaving it sets the flag
    // although the target is Game.
    EXPECT_TRUE(fader->isInterstitial);
    EXPECT_EQ(fader->OldScene, "SampleScene");
}

TEST_F(FadeManagerTest, TheSceneLoadedSubscriptionIsOneShot) {
    // The fader listens to sceneLoaded while its own change runs. The count has to come back to
    // this value, or later loads by other code would run its handler again.
    size_t before = w->sceneLoaded.size();
    fader->LoadScene("Game", 0.1f);
    secondsUntil([&] { return !fader->isFading; });
    EXPECT_EQ(w->sceneLoaded.size(), before);
    w.clearLog();
    w->loadScene("EndingScene");
    w.frames(2);
    EXPECT_FALSE(w.logged("OnSceneLoadedOnSceneLoaded")) << "a load that did not go through the fader";
}

TEST_F(FadeManagerTest, ARefusedSceneLiftsTheOverlayAgain) {
    size_t before = w->sceneLoaded.size();
    fader->LoadScene("Nowhere", 0.5f);
    double t = secondsUntil([&] { return !fader->isFading; }, 5);
    // Rules out two results at once: -1, where the fade never ended within five seconds, and 0,
    // where it never began.
    EXPECT_GT(t, 0) << "the player is not left in front of a black screen";
    EXPECT_EQ(w->activeSceneName(), "TitleScene");
    EXPECT_TRUE(w.logged("Nowhere"));
    // No scene arrived to use up the one-shot subscription, so it has to be gone by another way;
    // left behind, it would answer the next unrelated load.
    EXPECT_EQ(w->sceneLoaded.size(), before);
}

TEST_F(FadeManagerTest, ASecondFaderRemovesItself) {
    auto* other = w->createObject("OtherFader");
    other->addComponent<FadeManager>();
    // The newcomer gets one frame to find that the singleton is taken. Its whole object goes, not
    // just the component, and Instance still gives the first fader.
    w.frames(1);
    EXPECT_EQ(w->findRoot("OtherFader"), nullptr);
    EXPECT_EQ(Singleton<FadeManager>::Instance(*w), fader);
}

// Adds an image to fade and a recorder for the completion event. The alpha and the time are copied
// inside the handler, since what counts is their value at the moment of the event; -1 means it has
// not been raised.
struct ImageFadeTest : FadeManagerTest {
    engine::Image* image = nullptr;
    int raised = 0;
    float alphaAtRaise = -1;
    double timeAtRaise = -1;

    void SetUp() override {
        FadeManagerTest::SetUp();
        image = w->createObject("ChapterWindow")->addComponent<engine::Image>();
    }
    void subscribe() {
        fader->CompleteFadeOutHandler.add("test", [this] {
            ++raised;
            alphaAtRaise = image->color.a;
            timeAtRaise = w->time();
        });
    }
};

TEST_F(ImageFadeTest, CompletionIsRaisedOnlyOnceTheImageHasFadedOut) {
    subscribe();
    double start = w->time();
    fader->startRoutine(fader->TransFadeOut(image, 1));
    // Holds straight after the start, before a frame has passed.
    EXPECT_TRUE(fader->isFading);
    w.seconds(0.5);
    EXPECT_NEAR(image->color.a, 0.5f, 0.03f);
    // Brings the total to 0.95 seconds, just short of the end, where the event must still be
    // silent; the next step reaches 1.15.
    w.seconds(0.45);
    EXPECT_EQ(raised, 0);
    w.seconds(0.2);
    ASSERT_EQ(raised, 1);
    EXPECT_LT(alphaAtRaise, 0.02f);
    EXPECT_GE(timeAtRaise - start, 1.0);
    EXPECT_FALSE(fader->isFading);
}

TEST_F(ImageFadeTest, ASubscriberThatStaysIsCalledAgainAtTheNextFade) {
    subscribe();
    fader->FadeOutImage(image, 0.2f);
    w.seconds(0.5);
    // The first fade left the image transparent, so it is made opaque again to give the second one
    // something to fade.
    image->color.a = 1;
    fader->FadeOutImage(image, 0.2f);
    w.seconds(0.5);
    EXPECT_EQ(raised, 2);
}

TEST_F(ImageFadeTest, WithoutSubscribersTheFadeStillEnds) {
    fader->FadeOutImage(image, 0.2f);
    w.seconds(0.5);
    EXPECT_FALSE(fader->isFading);
    EXPECT_LT(image->color.a, 0.1f);
}

TEST_F(ImageFadeTest, AnImageGoneMidwayEndsTheFadeNormally) {
    // A counter of its own instead of subscribe(), whose handler reads the image's colour and
    // would do so here after the image is destroyed.
    int calls = 0;
    fader->CompleteFadeOutHandler.add("test", [&] { ++calls; });
    fader->FadeOutImage(image, 0.5f);
    w.seconds(0.2);
    // At 0.2 of 0.5 seconds the routine loses its target. It must stop touching the image, yet
    // still raise the event once and clear isFading.
    w->destroy(image->gameObject());
    w.seconds(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fader->isFading);
}

TEST_F(FadeManagerTest, WhiteVariantSlidesTheScreenIn) {
    // The slide moves the object at UI/Screen, so this scene has to hold one.
    w.scenes->files["Mini"] = R"({"objects":[{"name":"UI","children":[{"name":"Screen"}]}]})";
    fader->MiniLoadScene("Mini", 0.5f);
    w.seconds(0.25);
    const engine::DrawCommand* cover = overlay();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->color.r, 1.0f) << "white";
    secondsUntil([&] { return w->activeSceneName() == "Mini"; });
    engine::GameObject* screen = w->findPath("UI/Screen");
    ASSERT_NE(screen, nullptr);
    // Right after the load the screen waits more than 500 units below its place; 1.2 seconds later
    // it has arrived at height 0.
    EXPECT_LT(screen->localPosition().y, -500);
    w.seconds(1.2);
    EXPECT_NEAR(screen->localPosition().y, 0, 0.01);
    EXPECT_NEAR(screen->localPosition().z, 10, 0.01);
    EXPECT_FALSE(fader->isFading);
    // Back to black, so the next ordinary change does not darken in white.
    EXPECT_EQ(fader->fadeColor, engine::Color::black());
    EXPECT_TRUE(w.logged("OnSceneLoaded: Mini"));
}

TEST_F(FadeManagerTest, DebugPanelShowsTheSceneWhenIdle) {
    fader->DebugMode = true;
    w->buildDrawList(list);
    std::vector<std::string> texts;
    for (auto& c : list.commands())
        if (c.kind == engine::DrawCommand::Kind::Text) texts.push_back(c.text);
    // The whole list is compared, so the order of drawing counts and any further text would fail
    // the test.
    EXPECT_EQ(texts, (std::vector<std::string>{"Fade Manager(Debug Mode)", "Current Scene : TitleScene", "Load Level",
                                               "SampleScene"}));
    fader->LoadScene("Game", 1);
    w.frames(2);
    w->buildDrawList(list);
    for (auto& c : list.commands()) EXPECT_NE(c.text, "Fade Manager(Debug Mode)") << "hidden while fading";
}

#ifndef NDEBUG
// The panel's button loads its scene in a debug build, in front of whatever the scene holds
// there, and only while the panel is up and no change runs.
TEST_F(FadeManagerTest, DebugPanelLoadLevelLoadsItsSceneInADebugBuild) {
    // A scene whose full-screen button would take any tap the panel does not.
    const char* buttonScene = R"({"objects":[{"name":"EventSystem","components":[{"type":"EventSystem"}]},
        {"name":"Cover","stretch":true,"components":[{"type":"Image"},{"type":"Button"}]}]})";
    w.scenes->files["Game"] = buttonScene;
    fader->LoadScene("Game", 0.2f);
    // Both conditions are needed: isFading alone would also be clear before a change, and Game is
    // active before the brightening has ended.
    secondsUntil([&] { return !fader->isFading && w->activeSceneName() == "Game"; });
    ASSERT_EQ(w->activeSceneName(), "Game");
    int coverTaps = 0;
    w->findRoot("Cover")->getComponent<engine::Button>()->addListener([&] { ++coverTaps; });
    // Press and release at one point, then a frame for whatever the tap set off.
    auto tap = [&](engine::Vec2 p) {
        w->pointerDown(p);
        w->pointerUp(p);
        w.frames(1);
    };
    // The origin is the middle of the 640 by 1136 screen with y upwards, so the top left corner is
    // (-320, 568) and this point is (-250, 503).
    const engine::Vec2 loadLevel{20 + 50 - 320, 568 - (55 + 10)};  // the button's centre, from the top-left

    tap(loadLevel);
    EXPECT_EQ(coverTaps, 1) << "no panel, no button";
    EXPECT_FALSE(fader->changingScene());

    fader->DebugMode = true;
    // 120 units to the right is well past the button's half width of 50.
    tap({loadLevel.x + 120, loadLevel.y});
    EXPECT_EQ(coverTaps, 2) << "beside the button the scene takes the tap";
    tap(loadLevel);
    EXPECT_EQ(coverTaps, 2) << "the panel is in front of the scene";
    EXPECT_TRUE(fader->changingScene());
    EXPECT_TRUE(fader->isFading);
    // At least 0 means the scene arrived; a timeout would give -1.
    EXPECT_GE(secondsUntil([&] { return w->activeSceneName() == "SampleScene"; }), 0);
    EXPECT_EQ(fader->OldScene, "Game");
}

// No scene holds the fader: its panel is asked for in the settings.
TEST(FadeManagerDebugPanel, TheSettingsSwitchItOnInADebugBuild) {
    // "0" is tried as well, because the value decides and not the mere presence of the key.
    for (const char* value : {"1", "0"}) {
        SCOPED_TRACE(value);
        // A fresh world for each value, without the fixture, whose SetUp would already have made
        // the fader before the settings were in place.
        TestWorld w;
        auto settings = std::make_shared<engine::Settings>();
        settings->set("DEBUG_FADE_PANEL", value);
        w->services().settings = settings;
        w.load("TitleScene", kEmpty);
        FadeManager* fader = Singleton<FadeManager>::Instance(*w);
        ASSERT_NE(fader, nullptr);
        EXPECT_EQ(fader->DebugMode, std::string(value) == "1");
    }
}
#endif

}  // namespace
