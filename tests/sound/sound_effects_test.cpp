// The effect channels of the sound service: the request queue, channels, volumes and play counts.
#include <gtest/gtest.h>

#include "data/main_controller.h"
#include "sound/sound_test_support.h"

namespace {

using sound_test::SoundTest;

using EffectsTest = SoundTest;

// Drives the effect side of the sound service against a backend that records its calls, so checks
// can look at the service's fields and at the channels. playSE puts a name in a queue; each frame
// takes one entry from the front and starts it on the first free channel. Tests therefore run
// frames between a request and its check, and the number of frames matters. The second argument of
// playSE is a play count, where 0 means the effect's default.
TEST_F(EffectsTest, TwoRequestsOfOneNameInAFramePlayOnce) {
    ready();
    sound->playSE("decision28", 0);
    sound->playSE("decision28", 0);
    // One frame would start the sound; the other two would give a second queue entry its turn and
    // raise the count to 2.
    w.frames(3);
    EXPECT_EQ(audio->plays("decision28"), 1);
    sound->playSE("decision28", 0);
    w.frames(1);
    EXPECT_EQ(audio->plays("decision28"), 2) << "a later request plays again";
}

TEST_F(EffectsTest, OneQueuedEffectStartsPerFrameInRequestOrderOnTheFirstFreeChannel) {
    ready();
    sound->playSE("long3", 0);
    sound->playSE("long1", 0);
    sound->playSE("long2", 0);
    std::vector<std::string> expected(engine::AudioBackend::effectChannels);
    for (const char* name : {"long3", "long1", "long2"}) {
        w.frames(1);
        // Applies the expected rule directly: the next clip goes into the first slot still empty.
        // The clips last a minute, so no slot frees up meanwhile.
        expected[static_cast<std::size_t>(std::find(expected.begin(), expected.end(), "") - expected.begin())] = name;
        EXPECT_EQ(effectChannels(), expected);
    }
}

TEST_F(EffectsTest, AFinishedEffectFreesItsChannel) {
    ready();
    sound->playSE("keyboard1", 0);
    sound->playSE("long1", 0);
    // Five frames at sixty a second are about 0.083 s, enough for the 0.05 s click that starts in
    // the first one.
    w.frames(5);
    ASSERT_EQ(effectChannels()[0], "") << "the 0.05-second key click is over";
    ASSERT_EQ(effectChannels()[1], "long1");
    sound->playSE("serif_tap", 0);
    w.frames(1);
    EXPECT_EQ(effectChannels()[0], "serif_tap");
}

// Sixteen minute-long effects are one more than the channels hold. Frame 16 takes long16 from the
// queue, finds nothing free and discards it, so freeing channel 0 later does not start it; only a
// new request does.
TEST_F(EffectsTest, ARequestReachingTheFrontWhileEveryChannelPlaysIsDropped) {
    ready();
    for (int i = 1; i <= 16; ++i) sound->playSE("long" + std::to_string(i), 0);
    w.frames(16);
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(audio->plays("long" + std::to_string(i)), 1) << i;
    EXPECT_TRUE(sound->seRequestQueue.empty());
    sound->stopSE("long1");
    w.frames(5);
    EXPECT_EQ(audio->plays("long16"), 0) << "a dropped request is not kept for a channel that frees later";
    sound->playSE("long16", 0);
    w.frames(1);
    EXPECT_EQ(effectChannels()[0], "long16");
}

TEST_F(EffectsTest, UnknownEffectsAreDroppedWithALogEntry) {
    ready();
    sound->playSE("nosuchsound", 0);
    sound->playSE("", 0);
    w.frames(2);
    EXPECT_TRUE(w.logged("no sound effect named \"nosuchsound\""));
    EXPECT_TRUE(audio->records().empty());
}

TEST_F(EffectsTest, VolumeIsFactorTimesMasterAndMuteFollowsTheMaster) {
    ready();
    sound->setDefaultVolumeSE("long1", 0.5f);
    sound->volumeSE.vol = 0.4f;
    sound->playSE("long1", 0);
    sound->playSE("long2", 0);
    w.frames(2);
    // long1 has factor 0.5 and the master is 0.4, giving 0.2; long2 has the loaded factor of 1,
    // giving 0.4.
    EXPECT_FLOAT_EQ(audio->volume(0), 0.2f);
    EXPECT_FLOAT_EQ(audio->volume(1), 0.4f);
    EXPECT_FLOAT_EQ(audio->records().front().volume, 0.2f) << "the effect starts at its volume";
    sound->volumeSE.mute = true;
    w.frames(1);
    for (int i = 0; i < engine::AudioBackend::effectChannels; ++i) EXPECT_TRUE(audio->muted(i)) << i;
}

TEST_F(EffectsTest, StopSERemovesOneNameFromChannelsAndQueue) {
    ready();
    sound->playSE("long1", 0);
    w.frames(1);
    sound->playSE("long2", 0);
    sound->playSE("long1", 0);
    sound->playSE("long3", 0);
    // long1 is now on channel 0 and also waits between long2 and long3. One call must remove both
    // and keep the order of the others.
    sound->stopSE("long1");
    EXPECT_EQ(sound->seRequestQueue, (std::deque<std::string>{"long2", "long3"}));
    EXPECT_EQ(effectChannels()[0], "");
    EXPECT_EQ(sound->seSources[0].clip, "");
    w.frames(2);
    EXPECT_EQ(effectChannels()[0], "long2");
    EXPECT_EQ(effectChannels()[1], "long3");
}

TEST_F(EffectsTest, StopSEAllClearsQueueAndChannels) {
    ready();
    sound->playSE("long1", 0);
    sound->playSE("long2", 0);
    w.frames(2);
    sound->playSE("long3", 0);
    // long3 is still only queued, because no frame has run since its request. Had the queue
    // survived this call, the next frames would start it.
    sound->stopSEAll();
    w.frames(2);
    EXPECT_EQ(effectChannels(), std::vector<std::string>(engine::AudioBackend::effectChannels));
    EXPECT_EQ(audio->plays("long3"), 0);
    for (const SoundSource& s : sound->seSources) EXPECT_EQ(s.clip, "");
}

TEST_F(EffectsTest, DefaultVolumesAtOrBelowZeroAreStoredAsZero) {
    ready();
    struct Case {
        float given;
        float stored;
    };
    // Negative input becomes 0, but there is no upper clamp at 1: 1.5 is kept. Both setters write
    // to the same dictionary, keyed by name.
    for (Case c : {Case{-2, 0}, Case{0, 0}, Case{0.35f, 0.35f}, Case{1.5f, 1.5f}}) {
        sound->setDefaultVolumeSE("x", c.given);
        EXPECT_FLOAT_EQ(sound->normalizeDic.at("x"), c.stored) << "SE " << c.given;
        sound->setDefaultVolumeBGM("y", c.given);
        EXPECT_FLOAT_EQ(sound->normalizeDic.at("y"), c.stored) << "BGM " << c.given;
    }
}

TEST_F(EffectsTest, APresetSetBeforeTheClipArrivesIsKept) {
    create();
    w.frames(1);  // the service starts and asks for its bundles
    // Registering a clip later must not overwrite this entry: decision28 keeps 0.25, while
    // serif_tap, which has no preset, gets 1.
    sound->setDefaultVolumeSE("decision28", 0.25f);
    waitLoaded();
    EXPECT_FLOAT_EQ(sound->normalizeDic.at("decision28"), 0.25f);
    EXPECT_TRUE(w.logged("decision28追加済み"));
    EXPECT_FLOAT_EQ(sound->normalizeDic.at("serif_tap"), 1);
    EXPECT_EQ(sound->seIndex, static_cast<int>(effects.size()));
    EXPECT_EQ(sound->bgmIndex, 2);
    EXPECT_EQ(sound->seClips.front(), "decision28") << "clips keep the bundle's order";
}

TEST_F(EffectsTest, PlayCountsRepeatAnEffectOnItsChannel) {
    ready();
    struct Case {
        int defaultCount;  // 0: left as loaded
        int requested;
        int plays;
    };
    // A requested count above 0 beats the default, and a negative default plays once. The order of
    // the cases matters because a default persists in the service: the first two need the one from
    // loading.
    for (Case c : {Case{0, 0, 1}, Case{0, 3, 3}, Case{2, 0, 2}, Case{2, 1, 1}, Case{-4, 0, 1}}) {
        if (c.defaultCount != 0) sound->setDefaultLoopCountSE("decision28", c.defaultCount);
        const int before = audio->plays("decision28");
        sound->playSE("decision28", c.requested);
        w.seconds(3);
        EXPECT_EQ(audio->plays("decision28") - before, c.plays)
            << "default " << c.defaultCount << ", requested " << c.requested;
        EXPECT_EQ(effectChannels()[0], "") << "the repeats stay on the first channel";
    }
}

TEST_F(EffectsTest, TheShortcutsPlayTheGamesStandardSounds) {
    ready();
    struct Case {
        void (*shortcut)(engine::World&);
        const char* sound;
    };
    for (Case c :
         {Case{MainController::PlaySE_UI_btn, "serif_tap"}, Case{MainController::PlaySE_UI_keybord, "keyboard1"},
          Case{MainController::PlaySE_mokuzai_btn, "hako_open2"},
          Case{MainController::PlaySE_mokuzai_open, "hako_open"}, Case{MainController::PlaySE_panel_btn, "pura_btn"},
          Case{MainController::PlaySE_tetu_btn, "pura_btn"}}) {
        // No frame runs in this loop, so without the clear the comparison would also see names
        // queued by earlier shortcuts.
        sound->seRequestQueue.clear();
        c.shortcut(*w);
        EXPECT_EQ(sound->seRequestQueue, std::deque<std::string>{c.sound});
    }
}

}  // namespace
