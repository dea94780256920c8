// The music channel of the sound service: starting, switching, fades and volumes.
#include <gtest/gtest.h>

#include <cmath>

#include "sound/sound_test_support.h"

namespace {

using engine::AudioRecord;
using sound_test::kMusic;
using sound_test::SoundTest;

using MusicTest = SoundTest;

// Checks the single music channel through the service's fields and the backend's records. With its
// bundle loaded, a track starts inside playBGM without a frame; a request made earlier waits for
// the bundle. Frames then update the channel's volume from the master, the track's factors and any
// fade, so most volume checks follow a frame. A result of true means the request was accepted, not
// that the track is already playing, and false covers a bad name as well as a track already on the
// channel.
TEST_F(MusicTest, PlayingTheTrackAlreadyOnTheChannelReturnsFalseAndDoesNotRestartIt) {
    ready();
    EXPECT_TRUE(sound->playBGM("mainbgm"));
    w.frames(3);
    EXPECT_FALSE(sound->playBGM("mainbgm"));
    w.frames(1);
    EXPECT_EQ(audio->plays("mainbgm"), 1);
    EXPECT_EQ(count(AudioRecord::Action::Stop, kMusic), 0);
    EXPECT_EQ(audio->clipOn(kMusic), "mainbgm");
}

TEST_F(MusicTest, ATrackAskedForBeforeTheBundleLoadedStartsAsSoonAsItHasLoaded) {
    create();
    EXPECT_TRUE(sound->playBGM("mainbgm")) << "the request is accepted while the service has not started";
    EXPECT_TRUE(w.logged("_playBGM()"));
    // Counts frames that end with the bundle loaded: the first raises it to 0 and the second to 1,
    // which ends the loop. The waiting track thus has one more frame in which to start.
    int framesAfterLoad = -1;
    for (int i = 0; i < 5000 && framesAfterLoad < 1; ++i) {
        w.frames(1);
        if (!sound->isLoaded("bgm")) {
            ASSERT_EQ(audio->clipOn(kMusic), "") << "nothing plays before the bundle has loaded";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            ++framesAfterLoad;
        }
    }
    ASSERT_TRUE(sound->isLoaded("bgm"));
    EXPECT_EQ(audio->clipOn(kMusic), "mainbgm");
    EXPECT_EQ(audio->plays("mainbgm"), 1);
    EXPECT_EQ(sound->lastBgm, "mainbgm");
}

TEST_F(MusicTest, AnotherTrackReplacesTheCurrentOneAndRePlayStartsTheLastAgain) {
    ready();
    sound->playBGM("mainbgm");
    EXPECT_TRUE(sound->playBGM("mainbgm2"));
    EXPECT_EQ(audio->clipOn(kMusic), "mainbgm2");
    EXPECT_EQ(sound->lastBgm, "mainbgm2");
    sound->stopBGM();
    EXPECT_EQ(audio->clipOn(kMusic), "");
    EXPECT_EQ(sound->bgmSource.clip, "");
    // stopBGM empties the channel but keeps lastBgm, which the replay uses. The two plays of
    // mainbgm2 are the switch and this restart.
    sound->rePlayBGM();
    EXPECT_EQ(audio->clipOn(kMusic), "mainbgm2");
    EXPECT_EQ(audio->plays("mainbgm2"), 2);
}

TEST_F(MusicTest, UnknownOrEmptyTrackNamesReturnFalse) {
    ready();
    EXPECT_FALSE(sound->playBGM(""));
    EXPECT_FALSE(sound->playBGM("nosuchtrack"));
    EXPECT_TRUE(w.logged("no music named \"nosuchtrack\""));
    EXPECT_FALSE(sound->playBGM("decision28")) << "an effect is not a track";
    sound->rePlayBGM();
    EXPECT_TRUE(audio->records().empty());
}

TEST_F(MusicTest, WithoutItsBundleARequestedTrackStopsWaitingOnceLoadingIsOver) {
    create(false);
    EXPECT_TRUE(sound->playBGM("mainbgm"));
    // isAwaken has to be part of the condition: an empty loading list means that loading is over
    // only once the service has started and asked for its bundles.
    for (int i = 0; i < 5000 && (!sound->isAwaken || !sound->loadingAssetBundleList.empty()); ++i) {
        w.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    w.frames(2);
    EXPECT_FALSE(sound->isLoaded("bgm"));
    EXPECT_TRUE(w.logged("the sound bundle \"bgm\" cannot be opened"));
    EXPECT_TRUE(w.logged("no music named \"mainbgm\""));
    // A waiting request logs _playBGM() as it retries, so a count that stays level over ten frames
    // shows that the retries have ended.
    const auto waits = w.countEntry("_playBGM()");
    w.frames(10);
    EXPECT_EQ(w.countEntry("_playBGM()"), waits) << "the wait is over";
}

TEST_F(MusicTest, VolumeIsMasterTimesFactorTimesTrackFactor) {
    ready();
    sound->setDefaultVolumeBGM("mainbgm", 0.5f);
    sound->volumeBGM.vol = 0.8f;
    sound->playBGM("mainbgm");
    w.frames(1);
    EXPECT_FLOAT_EQ(audio->volume(kMusic), 0.4f);
    struct Case {
        float clip;
        float expectedTrackFactor;
    };
    // Values outside 0 to 1 are ignored, not clamped: 1.5 and -0.1 follow 0.5 and leave it at 0.5,
    // for a volume of 0.4 * 0.5 = 0.2. Reordering the cases would change what the ignored ones
    // should leave.
    for (Case c : {Case{0.5f, 0.5f}, Case{1.5f, 0.5f}, Case{-0.1f, 0.5f}, Case{0.0f, 0.0f}, Case{1.0f, 1.0f}}) {
        sound->SetBGMClip(c.clip);
        w.frames(1);
        EXPECT_FLOAT_EQ(sound->bgmClipVol, c.expectedTrackFactor) << "SetBGMClip(" << c.clip << ")";
        EXPECT_FLOAT_EQ(audio->volume(kMusic), 0.4f * c.expectedTrackFactor) << "SetBGMClip(" << c.clip << ")";
    }
    sound->playBGM("mainbgm2");
    EXPECT_FLOAT_EQ(sound->bgmClipVol, 1) << "each track starts with its own factor at 1";
    sound->volumeBGM.mute = true;
    w.frames(1);
    EXPECT_TRUE(audio->muted(kMusic));
}

TEST_F(MusicTest, FadeOutFallsLinearlyToSilenceThenStopsTheTrack) {
    ready();
    sound->volumeBGM.vol = 0.5f;
    sound->playBGM("mainbgm");
    w.frames(1);
    ASSERT_FLOAT_EQ(audio->volume(kMusic), 0.5f);
    sound->stopFadeBGM(1);
    for (int frame = 1; frame < 60; ++frame) {
        w.frames(1);
        ASSERT_EQ(audio->clipOn(kMusic), "mainbgm") << "frame " << frame;
        // The fade scales the volume it started from: after 30 of the 60 frames it is 0.5 * (1 -
        // 0.5) = 0.25.
        EXPECT_NEAR(audio->volume(kMusic), 0.5f * (1 - frame / 60.0f), 1e-4) << "frame " << frame;
    }
    // Sixty frame times add up to one second give or take a rounding: the stop comes now or next frame.
    w.frames(1);
    EXPECT_NEAR(audio->volume(kMusic), 0, 1e-4);
    w.frames(1);
    EXPECT_EQ(audio->clipOn(kMusic), "");
    EXPECT_EQ(sound->bgmSource.clip, "");
    EXPECT_FALSE(sound->IsFadeStopping);
}

TEST_F(MusicTest, FadeInRisesLinearlyFromSilence) {
    ready();
    sound->playFadeBGM("mainbgm", 0.5f);
    EXPECT_FLOAT_EQ(audio->volume(kMusic), 0) << "not heard at full volume before the first frame";
    for (int frame = 1; frame <= 30; ++frame) {
        w.frames(1);
        EXPECT_NEAR(audio->volume(kMusic), frame / 30.0f, 1e-4) << "frame " << frame;
    }
    EXPECT_FALSE(sound->IsFadePlaying);
    w.frames(5);
    EXPECT_FLOAT_EQ(audio->volume(kMusic), 1);
}

TEST_F(MusicTest, ANewTrackCancelsAFadeOut) {
    ready();
    sound->playBGM("mainbgm");
    sound->stopFadeBGM(1);
    w.frames(30);
    sound->playBGM("mainbgm2");
    // The cancelled fade had 30 frames left. Ninety frames go well past its end, so a fade still
    // running would have stopped mainbgm2 or lowered its volume.
    w.frames(90);
    EXPECT_EQ(audio->clipOn(kMusic), "mainbgm2");
    EXPECT_FLOAT_EQ(audio->volume(kMusic), 1);
}

TEST_F(MusicTest, ALostFactorOfThePlayingTrackResetsEveryFactor) {
    ready();
    sound->setDefaultVolumeSE("decision28", 0.3f);
    sound->setDefaultVolumeBGM("mainbgm", 0.6f);
    sound->playBGM("mainbgm");
    w.frames(1);
    // The next frame finds no factor for the playing track, rebuilds the table with 1 for the
    // loaded clips and leaves the channel at 0.6. The frame after that applies the new factor.
    // Other presets are lost too: decision28 goes from 0.3 to 1.
    sound->normalizeDic.erase("mainbgm");
    w.frames(1);
    EXPECT_FLOAT_EQ(audio->volume(kMusic), 0.6f) << "the volume is left alone on that frame";
    // Compared before the lookup below, because operator[] would insert a missing name and change
    // the size.
    EXPECT_EQ(sound->normalizeDic.size(), sound->bgmClips.size() + sound->seClips.size());
    EXPECT_FLOAT_EQ(sound->normalizeDic["decision28"], 1);
    w.frames(1);
    EXPECT_FLOAT_EQ(audio->volume(kMusic), 1);
}

}  // namespace
