// The browser build's sound device over a fake audio graph whose decodings and clip ends come
// when the test says: what the game sees of its channels, and what the graph is asked to do.
#include "platform/web/audio_web.h"

#include <gtest/gtest.h>

#include "sound/sound_test_support.h"

namespace {

using engine::AudioBackend;
using engine::ClipUse;
using engine::WebAudioBackend;
constexpr int kMusic = AudioBackend::musicChannel;

struct FakeGraph : WebAudioBackend::Graph {
    std::vector<std::string> calls;
    std::map<int, std::string> decoding;  // clip number -> the bytes it was given
    void decode(int clip, std::string_view bytes) override {
        decoding[clip] = std::string(bytes);
        calls.push_back("decode " + std::to_string(clip));
    }
    void forget(int clip) override { calls.push_back("forget " + std::to_string(clip)); }
    void start(int channel, int clip, bool loop, int) override {
        calls.push_back("start " + std::to_string(channel) + " " + std::to_string(clip) + (loop ? " loop" : ""));
    }
    void stop(int channel) override { calls.push_back("stop " + std::to_string(channel)); }
    void pause(int channel) override { calls.push_back("pause " + std::to_string(channel)); }
    void resume(int channel) override { calls.push_back("resume " + std::to_string(channel)); }
    void setGain(int channel, float gain) override {
        calls.push_back("gain " + std::to_string(channel) + " " + std::to_string(gain).substr(0, 4));
    }
    // The calls since the last look.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

class WebAudioTest : public ::testing::Test {
protected:
    FakeGraph* graph = new FakeGraph;
    WebAudioBackend audio{std::unique_ptr<WebAudioBackend::Graph>(graph)};
    std::vector<std::string> log;
    engine::Log::Recorder previous;
    const std::string tune = sound_test::silentWav(2, 2);

    void SetUp() override {
        previous = engine::Log::setRecorder([this](std::string_view e) { log.emplace_back(e); });
        load("title", ClipUse::Music);  // clip 1
        load("room", ClipUse::Music);   // clip 2
        load("ding", ClipUse::Effect);  // clip 3
        load("door", ClipUse::Effect);  // clip 4
        graph->take();
    }
    void TearDown() override { engine::Log::setRecorder(previous); }
    void load(const std::string& name, ClipUse use) {
        std::string error;
        ASSERT_TRUE(audio.loadClip(name, use == ClipUse::Music ? tune : sound_test::silentWav(0.2), use, &error))
            << error;
    }
    using Calls = std::vector<std::string>;
};

TEST(WebAudio, EffectsAreDecodedWhenRegisteredAndMusicOnlyWhenPlayed) {
    auto* graph = new FakeGraph;
    WebAudioBackend audio{std::unique_ptr<WebAudioBackend::Graph>(graph)};
    const std::string tune = sound_test::silentWav(2, 2);
    const std::string ding = sound_test::silentWav(0.2);
    std::string error;
    ASSERT_TRUE(audio.loadClip("title", tune, ClipUse::Music, &error)) << error;
    ASSERT_TRUE(audio.loadClip("ding", ding, ClipUse::Effect, &error)) << error;
    EXPECT_EQ(graph->take(), (std::vector<std::string>{"decode 2"}));
    EXPECT_EQ(graph->decoding[2], ding);
    ASSERT_TRUE(audio.play(kMusic, "title"));
    EXPECT_EQ(graph->take(), (std::vector<std::string>{"decode 1"}));
    // The bytes it decodes are the clip's, kept by the backend until then.
    EXPECT_EQ(graph->decoding[1], tune);
}

TEST_F(WebAudioTest, AClipPlayedWhileDecodingStartsWhenReady) {
    ASSERT_TRUE(audio.play(2, "ding"));
    EXPECT_TRUE(audio.isPlaying(2));
    EXPECT_EQ(graph->take(), Calls{});
    audio.decoded(3);
    EXPECT_EQ(graph->take(), (Calls{"start 2 3"}));
    // Decoded once is decoded: the next play starts at once.
    ASSERT_TRUE(audio.play(5, "ding"));
    EXPECT_EQ(graph->take(), (Calls{"start 5 3"}));
}

TEST_F(WebAudioTest, AClipStoppedWhileDecodingNeverStarts) {
    ASSERT_TRUE(audio.play(kMusic, "title"));
    audio.stop(kMusic);
    EXPECT_FALSE(audio.isPlaying(kMusic));
    graph->take();
    audio.decoded(1);
    EXPECT_EQ(graph->take(), Calls{});
}

TEST_F(WebAudioTest, AClipPausedWhileDecodingStartsOnResume) {
    ASSERT_TRUE(audio.play(kMusic, "title"));
    audio.pause(kMusic);
    graph->take();
    audio.decoded(1);
    EXPECT_EQ(graph->take(), Calls{});
    EXPECT_TRUE(audio.isPaused(kMusic));
    audio.resume(kMusic);
    EXPECT_EQ(graph->take(), (Calls{"start -1 1 loop"}));
    EXPECT_FALSE(audio.isPaused(kMusic));
}

TEST_F(WebAudioTest, AnEffectPlaysUntilItsOwnEndIsReported) {
    audio.decoded(3);
    ASSERT_TRUE(audio.play(0, "ding"));
    ASSERT_TRUE(audio.play(0, "ding"));  // plays 1 and 2 on channel 0
    audio.ended(0, 1);                   // the first play's end, reported late
    EXPECT_TRUE(audio.isPlaying(0));
    audio.ended(0, 2);
    EXPECT_FALSE(audio.isPlaying(0));
}

TEST_F(WebAudioTest, PauseAndResumeHoldTheGraphsPlace) {
    audio.decoded(3);
    ASSERT_TRUE(audio.play(4, "ding"));
    graph->take();
    audio.pause(4);
    audio.pause(4);
    EXPECT_TRUE(audio.isPaused(4));
    audio.resume(4);
    audio.resume(4);
    EXPECT_EQ(graph->take(), (Calls{"pause 4", "resume 4"}));
    EXPECT_TRUE(audio.isPlaying(4));
    audio.stop(4);
    EXPECT_EQ(graph->take(), (Calls{"stop 4"}));
    EXPECT_FALSE(audio.isPlaying(4));
}

TEST_F(WebAudioTest, OnlyOneMusicTrackIsHeldDecoded) {
    ASSERT_TRUE(audio.play(kMusic, "title"));
    audio.decoded(1);
    graph->take();
    ASSERT_TRUE(audio.play(kMusic, "room"));
    EXPECT_EQ(graph->take(), (Calls{"forget 1", "decode 2", "stop -1"}));
    // The title's decoding, had it come late, is not taken for the room's.
    audio.decoded(1);
    EXPECT_EQ(graph->take(), Calls{});
    audio.decoded(2);
    EXPECT_EQ(graph->take(), (Calls{"start -1 2 loop"}));
    // Back to the title: decoded again, the room's samples let go.
    ASSERT_TRUE(audio.play(kMusic, "title"));
    EXPECT_EQ(graph->take(), (Calls{"forget 2", "decode 1", "stop -1"}));
}

TEST_F(WebAudioTest, AClipTheBrowserCannotDecodeIsLoggedAndNeverPlays) {
    ASSERT_TRUE(audio.play(1, "door"));
    audio.failed(4, "EncodingError: unable to decode audio data");
    EXPECT_FALSE(audio.isPlaying(1));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"door\""), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("EncodingError: unable to decode audio data"), std::string::npos) << log[0];
    EXPECT_FALSE(audio.play(1, "door"));
    EXPECT_TRUE(audio.hasClip("door"));
    // The other clips play on.
    audio.decoded(3);
    EXPECT_TRUE(audio.play(1, "ding"));
}

TEST_F(WebAudioTest, AReplacedClipStopsAndItsOldDecodingIsLetGo) {
    audio.decoded(3);
    ASSERT_TRUE(audio.play(6, "ding"));
    graph->take();
    load("ding", ClipUse::Effect);  // clip 5
    EXPECT_EQ(graph->take(), (Calls{"stop 6", "forget 3", "decode 5"}));
    EXPECT_FALSE(audio.isPlaying(6));
    audio.decoded(3);
    ASSERT_TRUE(audio.play(6, "ding"));
    EXPECT_EQ(graph->take(), Calls{});  // waits for its own decoding
    audio.decoded(5);
    EXPECT_EQ(graph->take(), (Calls{"start 6 5"}));
}

TEST_F(WebAudioTest, TheGraphHearsOfAGainOnlyWhenItChanges) {
    audio.setVolume(kMusic, 1);
    EXPECT_EQ(graph->take(), Calls{});
    audio.setVolume(kMusic, 0.5f);
    audio.setVolume(kMusic, 0.5f);
    audio.setMute(kMusic, true);
    audio.setVolume(kMusic, 0.25f);  // muted: still silent
    audio.setMute(kMusic, true);
    audio.setMute(kMusic, false);
    audio.setVolume(3, 7);  // beyond the range: as recorded
    EXPECT_EQ(graph->take(), (Calls{"gain -1 0.50", "gain -1 0.00", "gain -1 0.25"}));
}

TEST_F(WebAudioTest, PlaysTheGameCannotMakeAreRefused) {
    struct Case {
        int channel;
        std::string clip;
    };
    for (const Case& c : {Case{0, "title"}, Case{kMusic, "ding"}, Case{0, "missing"},
                          Case{AudioBackend::effectChannels, "ding"}, Case{-2, "ding"}}) {
        EXPECT_FALSE(audio.play(c.channel, c.clip)) << c.channel << " " << c.clip;
        EXPECT_FALSE(audio.isPlaying(c.channel)) << c.channel;
    }
    EXPECT_EQ(graph->take(), Calls{});
}

TEST_F(WebAudioTest, BytesThatAreNoClipAreRefusedBeforeTheBrowserSeesThem) {
    std::string error;
    EXPECT_FALSE(audio.loadClip("noise", "OggS but not really", ClipUse::Music, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(audio.loadClip("hum", std::string(64, 'x'), ClipUse::Effect, &error));
    EXPECT_NE(error.find("neither"), std::string::npos) << error;
    EXPECT_FALSE(audio.hasClip("hum"));
    EXPECT_EQ(graph->take(), Calls{});
}

TEST_F(WebAudioTest, MusicLoadedWithoutAnOwnerKeepsItsOwnCopy) {
    std::string bytes = tune;
    std::string error;
    ASSERT_TRUE(audio.loadClip("copied", bytes, ClipUse::Music, &error)) << error;  // clip 5
    bytes.assign(bytes.size(), 'z');
    ASSERT_TRUE(audio.play(kMusic, "copied"));
    EXPECT_EQ(graph->decoding[5], tune);
}

}  // namespace
