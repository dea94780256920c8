// The sound service's single instance and its sound bundles.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "scene/room_feedback.h"
#include "sound/sound_test_support.h"

namespace {

using sound_test::SoundTest;

using ServiceTest = SoundTest;

// Tests the life of the service, one instance per world and kept across scenes, and what it loads
// from its bundles. Once frames run, the service opens "bgm" and "se" and registers their clips,
// logging and skipping an asset it cannot use. Tests that need their own bundles or folder set
// them up before create, so that they are in place when loading begins. The last test does without
// the fixture, and so has neither a shared backend nor a folder.
TEST_F(ServiceTest, ASecondInstanceDestroysItselfAndTheFirstKeepsPlaying) {
    ready();
    sound->playBGM("mainbgm");
    engine::GameObject* other = w->createObject("AnotherSoundManager");
    other->addComponent<SoundManager>();
    // Taken while the object still exists. After the frames below the raw pointer must not be
    // used, whereas this reference can still be tested.
    auto ref = other->ref();
    w.frames(2);
    EXPECT_FALSE(ref) << "the second instance is gone";
    EXPECT_EQ(Singleton<SoundManager>::Instance(*w), sound);
    EXPECT_EQ(audio->clipOn(sound_test::kMusic), "mainbgm");
}

TEST_F(ServiceTest, TheServiceSurvivesASceneChange) {
    ready();
    w.load("Next", R"({"objects":[{"name":"Thing"}]})");
    EXPECT_EQ(Singleton<SoundManager>::existing(*w), sound);
    EXPECT_TRUE(sound->playBGM("mainbgm"));
}

TEST_F(ServiceTest, AServiceOfALaterLaunchStartsFromSilenceAndReloadsTheClips) {
    ready();
    sound->playBGM("mainbgm");
    sound->playSE("long1", 0);
    w.frames(1);
    // A relaunch: a fresh engine on the same device.
    testing_support::TestWorld next;
    // Sharing the backend carries over the channels the first service left playing. The new
    // service must silence them as it is created, since the checks come before any frame of the
    // new world.
    next->services().audio = audio;
    next->services().streamingAssets = w.folder;
    SoundManager* again = Singleton<SoundManager>::Instance(*next);
    EXPECT_EQ(audio->clipOn(sound_test::kMusic), "");
    EXPECT_EQ(audio->clipOn(0), "");
    // The clip lists belong to the service, not to the backend, so the new instance has to load
    // both bundles again.
    for (int i = 0; i < 5000 && !(again->isLoaded("bgm") && again->isLoaded("se")); ++i) {
        next.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(again->playBGM("mainbgm"));
    EXPECT_EQ(audio->clipOn(sound_test::kMusic), "mainbgm");
}

TEST_F(ServiceTest, ABundleIsLoadedOnce) {
    ready();
    sound->loadBGM("bgm");
    sound->loadSE("se");
    w.frames(20);
    EXPECT_EQ(sound->bgmClips.size(), music.size());
    EXPECT_EQ(sound->seClips.size(), effects.size());
    EXPECT_EQ(sound->loadedAssetBundleList, (std::vector<std::string>{"bgm", "se"}));
}

TEST_F(ServiceTest, BadAssetsAreLoggedAndTheRestOfTheBundleLoads) {
    engine::ResourceBundleWriter writer;
    std::string error;
    ASSERT_TRUE(writer.add("good", engine::AssetKind::Audio, sound_test::silentWav(1), &error));
    // This entry is stored intact and fails only when its content is read as a WAV. "damaged" is
    // the reverse: a valid clip whose stored bytes are changed afterwards.
    ASSERT_TRUE(writer.add("garbled", engine::AssetKind::Audio, "RIFF....WAVEjunk", &error));
    ASSERT_TRUE(writer.add("damaged", engine::AssetKind::Audio, sound_test::silentWav(1), &error));
    ASSERT_TRUE(writer.add("notes", engine::AssetKind::Text, "hello", &error));
    // The last byte of "damaged", just before the five of "notes", flipped on the disk.
    std::string bytes = writer.build();
    // One flipped bit is enough for a CRC mismatch. The offset depends on "notes" being the last
    // entry and its text being five bytes long.
    bytes[bytes.size() - 6] = static_cast<char>(bytes[bytes.size() - 6] ^ 0x01);
    std::ofstream(w.folder / "se", std::ios::binary) << bytes;
    // waitLoaded needs both bundles, so a good music bundle is written too. create(false) then
    // avoids overwriting the hand-made files.
    sound_test::writeBundle(w.folder / "bgm", music, 2);
    create(false);
    waitLoaded();
    EXPECT_EQ(sound->seClips, std::vector<std::string>{"good"});
    EXPECT_TRUE(w.logged("the sound \"garbled\" in \"se\" cannot be read"));
    EXPECT_TRUE(w.logged("has a corrupt entry \"damaged\" (CRC mismatch)"));
    EXPECT_TRUE(w.logged("\"notes\" in \"se\" is not a sound"));
}

TEST_F(ServiceTest, BundleNamesThatLeaveTheFolderAreRefused) {
    ready();
    // The names are refused within the call itself, so the loading list is checked without running
    // a frame.
    for (const char* name : {"../se", "sub/bgm", "..", ""}) {
        sound->loadSE(name);
        EXPECT_TRUE(sound->loadingAssetBundleList.empty()) << name;
    }
    EXPECT_TRUE(w.logged("\"../se\" is not the name of a sound bundle"));
}

TEST_F(ServiceTest, TheBuiltSoundBundlesLoadEveryClip) {
    const std::filesystem::path assets = VILLA_ASSETS_DIR;
    if (!std::filesystem::exists(assets / "bgm") || !std::filesystem::exists(assets / "se"))
        GTEST_SKIP() << "the sound bundles have not been built in " << assets;
    w->services().streamingAssets = assets;
    create(false);
    waitLoaded();
    EXPECT_EQ(sound->bgmClips, (std::vector<std::string>{"mainbgm", "mainbgm2"}));
    // Compared as sets, so the order of the effects is left open, while the music list above must
    // match in order. The room_feedback constants tie the bundle to names used in code.
    EXPECT_EQ(
        std::set<std::string>(sound->seClips.begin(), sound->seClips.end()),
        (std::set<std::string>{"decision28", "serif_tap", "keyboard1", "hako_open", "hako_open2", "pura_btn",
                               "woodlock", "kinko_open", "entrance_open", "airplane", room_feedback::WINDOW_OPEN_SE,
                               room_feedback::LOCKED_SE, room_feedback::NOTHING_SE, room_feedback::KEY_TURN_SE}));
    EXPECT_FALSE(w.logged("SoundManager:"));
    EXPECT_TRUE(sound->playBGM("mainbgm"));
    sound->playSE("airplane", 0);
    w.frames(2);
    EXPECT_EQ(audio->clipOn(sound_test::kMusic), "mainbgm");
    EXPECT_EQ(audio->clipOn(0), "airplane");
}

TEST(SoundServiceWithoutAudio, RunsSilentlyOnItsOwnNullBackend) {
    testing_support::TestWorld w;
    SoundManager* sound = Singleton<SoundManager>::Instance(*w);
    ASSERT_NE(sound, nullptr);
    w.frames(2);
    EXPECT_TRUE(w.logged("no audio backend"));
    EXPECT_TRUE(w.logged("no streaming-assets folder"));
    // A request made before the service starts is accepted, but two frames have now run and there
    // is no bundle left to wait for.
    EXPECT_FALSE(sound->playBGM("mainbgm"));
    sound->playSE("decision28", 0);
    sound->MuteOn();
    sound->MuteOff();
    w.frames(2);
}

}  // namespace
