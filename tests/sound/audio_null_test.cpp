// The recording audio backend and the WAV header reader it relies on.
#include <gtest/gtest.h>

#include "platform/audio_null.h"
#include "platform/wav_info.h"
#include "sound/sound_test_support.h"

namespace {

using engine::AudioBackend;
using engine::ClipUse;
using engine::NullAudioBackend;
using sound_test::silentWav;

// Drives NullAudioBackend through its clock: tests call advance instead of waiting, then look at
// the channels and at the list of recorded actions. Before each test the fixture loads a
// two-second "tune" as music and a half-second "ding" as an effect, and those lengths explain the
// times used below. The WavInfo tests call the header reader directly, and bytes it refuses are
// also given to loadClip, which has to refuse them too.
class NullAudioTest : public ::testing::Test {
protected:
    NullAudioBackend audio;
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on
        // both clips being loaded.
        ASSERT_TRUE(audio.loadClip("tune", silentWav(2, 2), ClipUse::Music, &error)) << error;
        ASSERT_TRUE(audio.loadClip("ding", silentWav(0.5), ClipUse::Effect, &error)) << error;
    }
};

TEST_F(NullAudioTest, AnEffectPlaysForItsLengthAndMusicLoops) {
    ASSERT_TRUE(audio.play(AudioBackend::musicChannel, "tune"));
    ASSERT_TRUE(audio.play(3, "ding"));
    audio.advance(0.4);
    EXPECT_TRUE(audio.isPlaying(3));
    // The effect has now run 0.4 + 0.2 = 0.6 seconds, past its 0.5.
    audio.advance(0.2);
    EXPECT_FALSE(audio.isPlaying(3));
    // An effect that runs out also leaves its channel, so no clip name remains there.
    EXPECT_EQ(audio.clipOn(3), "");
    audio.advance(10);
    // After 10.6 seconds the two-second tune has passed its end five times and must still be
    // playing.
    EXPECT_TRUE(audio.isPlaying(AudioBackend::musicChannel));
}

TEST_F(NullAudioTest, APausedEffectHoldsItsPlace) {
    audio.play(0, "ding");
    audio.advance(0.3);
    audio.pause(0);
    audio.advance(5);
    // A paused channel still counts as playing; isPaused is what tells the two states apart.
    EXPECT_TRUE(audio.isPlaying(0));
    EXPECT_TRUE(audio.isPaused(0));
    audio.resume(0);
    // The five paused seconds do not count: 0.3 + 0.1 = 0.4 is still inside the clip, and the next
    // 0.2 takes it past 0.5.
    audio.advance(0.1);
    EXPECT_TRUE(audio.isPlaying(0));
    audio.advance(0.2);
    EXPECT_FALSE(audio.isPlaying(0));
    using A = engine::AudioRecord::Action;
    std::vector<A> actions;
    for (const auto& r : audio.records()) actions.push_back(r.action);
    // Only calls are recorded. The effect reaching its end by itself adds nothing after Resume.
    EXPECT_EQ(actions, (std::vector<A>{A::Play, A::Pause, A::Resume}));
}

TEST_F(NullAudioTest, ClipsPlayOnlyInTheirUseOnExistingChannels) {
    EXPECT_FALSE(audio.play(0, "tune"));
    EXPECT_FALSE(audio.play(AudioBackend::musicChannel, "ding"));
    EXPECT_FALSE(audio.play(0, "missing"));
    // Effect channels are numbered from 0, so effectChannels itself is one past the last.
    EXPECT_FALSE(audio.play(AudioBackend::effectChannels, "ding"));
    EXPECT_FALSE(audio.play(-2, "ding"));
    // Calls on channels that do not exist must be harmless, and neither they nor the refused plays
    // above may leave a record.
    audio.setVolume(99, 1);
    audio.pause(-5);
    EXPECT_TRUE(audio.records().empty());
}

// A game left running without a sound device plays on this backend for hours.
TEST_F(NullAudioTest, OnlyTheNewestRecordsAreKept) {
    // A hundred more plays than are kept, so the oldest hundred must be dropped.
    const int plays = static_cast<int>(NullAudioBackend::kKeptRecords) + 100;
    for (int i = 0; i < plays; ++i) {
        // Play number i starts at 0.1 * i seconds. The remainder keeps the channel in range
        // however many plays there are.
        audio.play(i % AudioBackend::effectChannels, "ding");
        audio.advance(0.1);
    }
    ASSERT_EQ(audio.records().size(), NullAudioBackend::kKeptRecords);
    EXPECT_NEAR(audio.records().back().time, 0.1 * (plays - 1), 1e-6);
    // The oldest kept play is number 100, at about 10 seconds. The tolerance absorbs the rounding
    // that builds up from adding 0.1 over and over.
    EXPECT_NEAR(audio.records().front().time, 0.1 * (plays - static_cast<int>(NullAudioBackend::kKeptRecords)), 1e-6);
    // The count comes from the kept records, so it stops at the limit although more plays were
    // made.
    EXPECT_EQ(audio.plays("ding"), static_cast<int>(NullAudioBackend::kKeptRecords));
}

TEST_F(NullAudioTest, ReloadingAClipStopsTheChannelsPlayingIt) {
    audio.play(2, "ding");
    std::string error;
    ASSERT_TRUE(audio.loadClip("ding", silentWav(1), ClipUse::Effect, &error));
    // No time has passed since the play, so only the reload can have stopped the channel.
    EXPECT_FALSE(audio.isPlaying(2));
}

TEST(WavInfo, ReadsTheLayoutAndLength) {
    std::string error;
    auto info = engine::readWavInfo(silentWav(1.5, 2), &error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sampleRate, 8000);
    EXPECT_EQ(info->bitsPerSample, 16);
    // 1.5 seconds at 8000 Hz is 12,000 frames. A frame holds one sample for each channel, so
    // stereo does not double the count.
    EXPECT_EQ(info->frames, 12000);
    EXPECT_DOUBLE_EQ(info->seconds(), 1.5);
}

TEST(WavInfo, RejectsWhatIsNotAPlayableClip) {
    const std::string good = silentWav(0.1);
    // The first 36 bytes are the 12-byte RIFF/WAVE header and the 24-byte format chunk, so the cut
    // falls just before the data chunk.
    std::string noData = good.substr(0, 36);
    std::string floatFormat = good;
    // Byte 20 is the low byte of the format tag, where plain PCM has 1. Byte 22, changed further
    // down, is the low byte of the channel count.
    floatFormat[20] = 3;  // float samples are fine
    std::string adpcm = good;
    adpcm[20] = 2;
    std::string zeroChannels = good;
    zeroChannels[22] = 0;
    struct Case {
        std::string name;
        std::string bytes;
        const char* why;  // nullptr: accepted
    };
    // The cuts end at different depths: 12 bytes leave no chunk at all, 30 end inside the format
    // chunk, and taking 10 off the end leaves a data chunk shorter than its header says.
    const std::vector<Case> cases = {
        {"empty", "", "not a RIFF/WAVE file"},
        {"text", "hello, this is not a sound at all", "not a RIFF/WAVE file"},
        {"no data chunk", noData, "no data chunk"},
        {"data cut short", good.substr(0, good.size() - 10), "the data chunk is cut short"},
        {"format cut short", good.substr(0, 30), "the format chunk is cut short"},
        {"header only", good.substr(0, 12), "no format chunk"},
        {"float samples", floatFormat, nullptr},
        {"compressed", adpcm, "unsupported sample encoding 2"},
        {"no channels", zeroChannels, "impossible sample layout"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto info = engine::readWavInfo(c.bytes, &error);
        if (!c.why) {
            EXPECT_TRUE(info) << c.name << ": " << error;
            continue;
        }
        EXPECT_FALSE(info) << c.name;
        EXPECT_EQ(error, c.why) << c.name;
        // A new backend for each case, so that hasClip can only be answering for this load: a
        // refused clip must not be registered under its name.
        NullAudioBackend audio;
        EXPECT_FALSE(audio.loadClip("x", c.bytes, ClipUse::Effect, &error)) << c.name;
        EXPECT_FALSE(audio.hasClip("x"));
    }
}

}  // namespace
