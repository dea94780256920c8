// The player's sound setting against everything else that pauses and resumes the service:
// a launch, an ad's hold and release, a return from the background, the switch itself.
#include <gtest/gtest.h>

#include "platform/preference_store.h"
#include "sound/sound_test_support.h"

namespace {

using sound_test::kMusic;
using sound_test::SoundTest;

struct SoundSettingTest : SoundTest {
    void setting(const char* value) { w->services().prefs->setString("MUTESETTING", value); }
    // Music playing after the service has started with the setting as it stands.
    void startWithMusic() {
        ready();
        sound->playBGM("mainbgm");
        w.frames(2);
    }
    bool musicHeard() { return audio->isPlaying(kMusic) && !audio->isPaused(kMusic); }
};

TEST_F(SoundSettingTest, AMutedLaunchStaysSilent) {
    setting("ON");
    startWithMusic();
    EXPECT_TRUE(audio->isPlaying(kMusic));
    EXPECT_FALSE(musicHeard());
}

TEST_F(SoundSettingTest, AnUnmutedLaunchPlays) {
    setting("OFF");
    startWithMusic();
    EXPECT_TRUE(musicHeard());
}

TEST_F(SoundSettingTest, AnAdThatClosesResumesOnlyWhatTheSettingAllows) {
    const struct {
        const char* setting;
        bool heardAfter;
    } cases[] = {{"OFF", true}, {"ON", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.setting);
        if (!sound) startWithMusic();
        setting(c.setting);
        sound->ApplyMuteSetting("by the sound switch");
        sound->HoldForAd(true);
        w.frames(2);
        EXPECT_FALSE(musicHeard()) << "silent while the ad shows";
        sound->HoldForAd(false);
        w.frames(2);
        EXPECT_EQ(musicHeard(), c.heardAfter);
    }
}

TEST_F(SoundSettingTest, TheSettingChangedWhileAnAdHoldsTheSoundWaitsForTheAdToClose) {
    startWithMusic();
    sound->HoldForAd(true);
    setting("OFF");
    sound->ApplyMuteSetting("by the menu");
    w.frames(2);
    EXPECT_FALSE(musicHeard()) << "the ad still holds it";
    sound->HoldForAd(false);
    w.frames(2);
    EXPECT_TRUE(musicHeard());
}

TEST_F(SoundSettingTest, AReturnFromTheBackgroundAppliesTheSetting) {
    startWithMusic();
    // Something paused the service behind the setting's back; the setting says "on".
    sound->MuteOn();
    w->setPaused(true);
    w->setPaused(false);
    w.frames(2);
    EXPECT_TRUE(musicHeard());

    setting("ON");
    w->setPaused(true);
    w->setPaused(false);
    w.frames(2);
    EXPECT_FALSE(musicHeard());
}

}  // namespace
