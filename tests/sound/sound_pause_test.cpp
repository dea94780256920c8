// Pausing and resuming everything the sound service plays.
#include <gtest/gtest.h>

#include "sound/sound_test_support.h"

namespace {

using engine::AudioRecord;
using sound_test::kMusic;
using sound_test::SoundTest;

// Pauses and resumes the service with music on its channel and long1 on effect channel 0. MuteOn
// pauses the playing channels at once and lists them in pauseList; MuteOff only requests the
// resume, which the next frame carries out. During a pause the effect queue stands still, and a
// newly started track is paused too. The frame in SetUp moves long1 from the queue to its channel,
// and the tests rely on that position.
class PauseTest : public SoundTest {
protected:
    // Music and one effect playing.
    void SetUp() override {
        SoundTest::SetUp();
        ready();
        sound->playBGM("mainbgm");
        sound->playSE("long1", 0);
        w.frames(1);
    }
};

TEST_F(PauseTest, MuteOnTwiceAndOneMuteOffResumeEverythingOnTheNextFrame) {
    sound->MuteOn();
    sound->MuteOn();
    EXPECT_TRUE(audio->isPaused(kMusic));
    EXPECT_TRUE(audio->isPaused(0));
    sound->MuteOff();
    EXPECT_TRUE(audio->isPaused(kMusic)) << "the channels resume on the next frame";
    w.frames(1);
    EXPECT_FALSE(audio->isPaused(kMusic));
    EXPECT_FALSE(audio->isPaused(0));
    EXPECT_EQ(count(AudioRecord::Action::Resume, kMusic), 1);
    EXPECT_EQ(count(AudioRecord::Action::Resume, 0), 1);
    EXPECT_TRUE(sound->pauseList.empty());
    // Pauses do not nest: the second MuteOn logs its "chudan?" entry but does no further work, so
    // a single MuteOff is enough.
    EXPECT_EQ(logFrom("SoundManager.chudan?"),
              (std::vector<std::string>{"SoundManager.chudan?", "SoundManager.中断処理します", "停止したサウンド数2",
                                        "SoundManager.chudan?", "SoundManager.fukki?", "SoundManager.復帰処理します",
                                        "サウンドのネームBGM", "サウンドのネームSE0"}));
}

TEST_F(PauseTest, MuteOffWithoutMuteOnDoesNothing) {
    sound->MuteOff();
    w.frames(1);
    EXPECT_EQ(logFrom("SoundManager.fukki?"), std::vector<std::string>{"SoundManager.fukki?"});
    EXPECT_EQ(count(AudioRecord::Action::Resume, kMusic), 0);
    EXPECT_FALSE(sound->_fukkiAction);
}

TEST_F(PauseTest, EffectsQueuedWhilePausedStartAfterTheResumeOnFreeChannels) {
    sound->MuteOn();
    sound->playSE("long2", 0);
    sound->playSE("long3", 0);
    w.seconds(2);
    EXPECT_EQ(audio->plays("long2"), 0);
    EXPECT_EQ(sound->seRequestQueue.size(), 2u);
    sound->MuteOff();
    w.frames(1);
    EXPECT_EQ(effectChannels()[0], "long1") << "the paused effect keeps its channel";
    EXPECT_EQ(effectChannels()[1], "long2");
    w.frames(1);
    EXPECT_EQ(effectChannels()[2], "long3");
}

TEST_F(PauseTest, PausedEffectsDoNotRunOut) {
    sound->playSE("decision28", 0);
    w.frames(1);
    sound->MuteOn();
    // Four times the clip's 0.5 s. Paused time does not count, so it keeps channel 1 and plays out
    // its remainder after the resume.
    w.seconds(2);
    EXPECT_EQ(effectChannels()[1], "decision28");
    sound->MuteOff();
    w.seconds(1);
    EXPECT_EQ(effectChannels()[1], "");
}

TEST_F(PauseTest, ATrackStartedWhilePausedWaitsForTheResume) {
    sound->MuteOn();
    ASSERT_TRUE(sound->playBGM("mainbgm2"));
    EXPECT_TRUE(audio->isPaused(kMusic));
    // One entry is the music channel and the other is long1's. Starting a track on a channel
    // already listed must not add it again.
    EXPECT_EQ(sound->pauseList.size(), 2u) << "the music channel is listed once";
    sound->MuteOff();
    w.frames(1);
    EXPECT_EQ(audio->clipOn(kMusic), "mainbgm2");
    EXPECT_FALSE(audio->isPaused(kMusic));
}

TEST_F(PauseTest, PausingAgainBeforeTheResumeKeepsEverythingPausedUntilTheNextMuteOff) {
    sound->MuteOn();
    sound->MuteOff();
    // No frame has run since MuteOff, so the resume is still pending. This call has to cancel it,
    // or the next frame would resume both channels.
    sound->MuteOn();
    w.frames(3);
    EXPECT_TRUE(audio->isPaused(kMusic));
    EXPECT_TRUE(audio->isPaused(0));
    sound->MuteOff();
    w.frames(1);
    EXPECT_FALSE(audio->isPaused(kMusic));
    EXPECT_FALSE(audio->isPaused(0));
}

}  // namespace
