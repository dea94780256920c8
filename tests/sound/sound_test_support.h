// A sound service on the recording backend, with sound bundles of silent clips of known
// lengths written where the service looks for them.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/singleton.h"
#include "platform/audio_null.h"
#include "platform/resource_bundle_writer.h"
#include "sound/sound_manager.h"
#include "support/test_world.h"
#include "synth/wav_writer.h"

namespace sound_test {

constexpr int kMusic = engine::AudioBackend::musicChannel;

// A silent WAV clip of that length.
inline std::string silentWav(double seconds, int channels = 1) {
    synth::Clip clip;
    clip.sampleRate = 8000;
    clip.channels = channels;
    clip.samples.assign(static_cast<std::size_t>(seconds * clip.sampleRate) * static_cast<std::size_t>(channels), 0.0f);
    return synth::encodeWav(clip);
}

using ClipList = std::vector<std::pair<std::string, double>>;  // name, seconds

inline void writeBundle(const std::filesystem::path& file, const ClipList& clips, int channels) {
    engine::ResourceBundleWriter writer;
    std::string error;
    for (const auto& [name, seconds] : clips)
        ASSERT_TRUE(writer.add(name, engine::AssetKind::Audio, silentWav(seconds, channels), &error)) << error;
    ASSERT_TRUE(writer.write(file, &error)) << error;
}

class SoundTest : public ::testing::Test {
protected:
    testing_support::TestWorld w;
    std::shared_ptr<engine::NullAudioBackend> audio = std::make_shared<engine::NullAudioBackend>();
    SoundManager* sound = nullptr;

    ClipList music{{"mainbgm", 30}, {"mainbgm2", 30}};
    // "long1" … "long16" play for a minute: enough to keep every channel busy.
    ClipList effects = [] {
        ClipList list{{"decision28", 0.5}, {"serif_tap", 0.1}, {"keyboard1", 0.05}};
        for (int i = 1; i <= 16; ++i) list.emplace_back("long" + std::to_string(i), 60);
        return list;
    }();

    void SetUp() override {
        w->services().audio = audio;
        w->services().streamingAssets = w.folder;
    }

    // Writes the bundles and wakes the service; its first frame starts loading them.
    void create(bool writeBundles = true) {
        if (writeBundles) {
            writeBundle(w.folder / "bgm", music, 2);
            writeBundle(w.folder / "se", effects, 1);
        }
        sound = Singleton<SoundManager>::Instance(*w);
        ASSERT_NE(sound, nullptr);
    }

    // Runs frames until both bundles have loaded (they open on a worker thread).
    void waitLoaded() {
        for (int i = 0; i < 5000 && !(sound->isLoaded("bgm") && sound->isLoaded("se")); ++i) {
            w.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(sound->isLoaded("bgm") && sound->isLoaded("se")) << "the sound bundles never loaded";
    }

    void ready() {
        create();
        waitLoaded();
    }

    // The effect channels playing each clip, in channel order.
    std::vector<std::string> effectChannels() const {
        std::vector<std::string> out;
        for (int i = 0; i < engine::AudioBackend::effectChannels; ++i) out.push_back(audio->clipOn(i));
        return out;
    }

    int count(engine::AudioRecord::Action action, int channel) const {
        int n = 0;
        for (const auto& r : audio->records()) n += r.action == action && r.channel == channel;
        return n;
    }

    // The log entries from the first one containing `from` on.
    std::vector<std::string> logFrom(const std::string& from) {
        std::vector<std::string> out;
        bool on = false;
        for (const auto& e : w.entries()) {
            on = on || e.find(from) != std::string::npos;
            if (on) out.push_back(e);
        }
        return out;
    }
};

}  // namespace sound_test
