// The sound-device backend, played through SDL's "disk" audio driver, which writes what the
// device would hear into a file.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/audio_null.h"
#include "platform/audio_sdl.h"
#include "platform/resource_bundle.h"
#include "platform/temp_folder.h"
#include "support/gnu_malloc.h"
#include "support/scoped_env.h"
#include "support/test_world.h"
#include "synth/recipe.h"
#include "synth/render.h"
#include "synth/wav_writer.h"

namespace {

// Renders short recipes to WAV in memory, plays them through SdlAudioBackend and judges the result
// by the loudest sample in the captured file. Playback runs in real time, so the tests sleep while
// sound is being written, and the device has to be closed before the capture is read. Other tests
// measure the memory an effect keeps, follow who owns the bytes of streamed music, and check the
// fallback when no device opens. A recipe that does not parse is reported and becomes an empty
// string, which then fails to load as a clip.
std::string wavOf(const std::string& recipeText) {
    synth::RecipeError error;
    auto recipe = synth::parseRecipe(recipeText, "test.recipe", &error);
    EXPECT_TRUE(recipe) << error.text();
    return recipe ? synth::encodeWav(synth::render(*recipe)) : std::string();
}

// Reads the file as bare 16-bit samples with no header. Channels are interleaved, which does not
// matter for a peak. A missing or empty file gives 0, so it reads as silence.
int loudestSample(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string raw = ss.str();
    int loudest = 0;
    // The bound leaves out an odd last byte, which could not form a whole sample.
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        std::int16_t s;
        // Copying the two bytes avoids reading an int16_t through a pointer of another type or
        // alignment.
        std::memcpy(&s, raw.data() + i, 2);
        // Widened to int before abs, because the magnitude of -32768 does not fit in 16 bits.
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    return loudest;
}

// Each test plays into a fresh capture file through the disk driver.
class SdlAudio : public testing::Test {
protected:
    void SetUp() override {
        device = engine::SdlAudioBackend::open(&error);
        // Skipping in SetUp also skips the test body, so the tests use the device without checking
        // it for null.
        if (!device) GTEST_SKIP() << "the disk audio driver cannot open: " << error;
    }

    // The loudest sample the device wrote; closing the device first finishes the capture.
    int loudestHeard() {
        // The device is gone after this, so a test calls loudestHeard last.
        device.reset();
        return loudestSample(capture);
    }

    // The order of these members matters. The capture path needs the folder, and the variables
    // must be set before SetUp opens the device. Destruction runs in reverse, so the device is
    // released before the variables and the folder go.
    test_support::TempFolder folder;
    const std::filesystem::path capture = folder / "output.raw";
    test_support::ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    test_support::ScopedEnv file{"SDL_DISKAUDIOFILE", capture.string()};
    std::string error;
    std::shared_ptr<engine::SdlAudioBackend> device;
};

TEST_F(SdlAudio, MusicAndAnEffectReachTheDevice) {
    ASSERT_TRUE(device->loadClip("tune",
                                 wavOf("tempo 120\nlength 2\nloop\nchannels 2\nvoice v sustain=1\nnotes v 0 C4+E4:2\n"),
                                 engine::ClipUse::Music, &error))
        << error;
    ASSERT_TRUE(device->loadClip("ding", wavOf("voice v decay=0.4 sustain=0\nnotes v 0 A5:0.4\n"),
                                 engine::ClipUse::Effect, &error))
        << error;
    EXPECT_FALSE(device->loadClip("junk", "not a sound", engine::ClipUse::Effect, &error));
    // Channel 0 is an effect channel, and a clip loaded as music is refused there even though it
    // loaded well.
    EXPECT_FALSE(device->play(0, "tune")) << "music is not an effect";

    ASSERT_TRUE(device->play(engine::AudioBackend::musicChannel, "tune"));
    ASSERT_TRUE(device->play(0, "ding"));
    EXPECT_TRUE(device->isPlaying(engine::AudioBackend::musicChannel));
    EXPECT_TRUE(device->isPlaying(0));
    device->pause(engine::AudioBackend::musicChannel);
    EXPECT_TRUE(device->isPaused(engine::AudioBackend::musicChannel));
    device->resume(engine::AudioBackend::musicChannel);
    EXPECT_FALSE(device->isPaused(engine::AudioBackend::musicChannel));
    // Gives the device time to write sound to the capture; without the wait there might be nothing
    // to measure.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(device->isPlaying(engine::AudioBackend::musicChannel)) << "the music loops";
    device->stop(engine::AudioBackend::musicChannel);
    EXPECT_FALSE(device->isPlaying(engine::AudioBackend::musicChannel));
    // Full scale is 32,767, so 1000 is about three percent of it: clearly more than silence,
    // without depending on the exact mix.
    EXPECT_GT(loudestHeard(), 1000) << "the captured output is silent";
}

#ifdef VILLA_GNU_MALLOC
// What the process's allocator has handed out and not had back.
std::size_t bytesInUse() {
    const auto info = mallinfo2();
    // Large blocks are mapped on their own and counted in hblkhd, not in uordblks, so a big sample
    // buffer could be missed without the second term.
    return info.uordblks + info.hblkhd;
}

// The device is stereo: a mono effect is kept at twice its size, and no more than that.
TEST_F(SdlAudio, AnEffectKeepsOnlyTheBufferOfItsSound) {
    const std::string wav = wavOf("tempo 60\nvoice v sustain=1\nnotes v 0 A4:4\n");
    // The clip has to be large for the fixed allowances below to be small beside it.
    ASSERT_GT(wav.size(), 300'000u);
    // Taken after the WAV is built, so that the test's own copy is in both readings and cancels
    // out.
    const std::size_t before = bytesInUse();
    ASSERT_TRUE(device->loadClip("hold", wav, engine::ClipUse::Effect, &error)) << error;
    const std::size_t kept = bytesInUse() - before;
    // For a WAV of 400,000 bytes the growth must lie from 799,000 up to just under 864,000. The
    // lower allowance covers the file's header, which is not sample data; the upper one covers
    // bookkeeping but not a second buffer.
    EXPECT_GE(kept, 2 * wav.size() - 1000);
    EXPECT_LT(kept, 2 * wav.size() + 64'000) << "the effect's conversion buffer was kept whole";
    ASSERT_TRUE(device->play(0, "hold"));
    // Playing it shows that the buffer that was kept still holds the sound.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_GT(loudestHeard(), 1000) << "the effect is silent";
}
#endif

// Clips loaded from a bundle come with what keeps the bundle's data: streamed music holds it
// while the clip lives and reads the samples from there, an effect is decoded at once and
// lets it go.
TEST_F(SdlAudio, StreamedMusicHoldsTheBytesItReadsUntilTheClipIsReplaced) {
    auto tune = std::make_shared<const std::string>(
        wavOf("tempo 120\nlength 2\nloop\nchannels 2\nvoice v sustain=1\nnotes v 0 C4+E4:2\n"));
    auto ding = std::make_shared<const std::string>(wavOf("voice v decay=0.4 sustain=0\nnotes v 0 A5:0.4\n"));
    // The last argument shares ownership of the string that the bytes point into, so the backend
    // can keep them valid after the test lets go.
    ASSERT_TRUE(device->loadClip("tune", *tune, engine::ClipUse::Music, &error, tune)) << error;
    ASSERT_TRUE(device->loadClip("ding", *ding, engine::ClipUse::Effect, &error, ding)) << error;
    // Weak pointers watch the strings without keeping them alive. Once the test's own pointers are
    // reset, a string that has not expired must be held by the backend.
    std::weak_ptr<const std::string> tuneHeld = tune, dingHeld = ding;
    tune.reset();
    ding.reset();
    EXPECT_FALSE(tuneHeld.expired()) << "the music's bytes were let go while it can still play";
    EXPECT_TRUE(dingHeld.expired()) << "a decoded effect keeps its source alive";

    ASSERT_TRUE(device->play(engine::AudioBackend::musicChannel, "tune"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(device->isPlaying(engine::AudioBackend::musicChannel));
    // The tune is replaced while it is playing, and the old bytes must already be released when
    // loadClip returns.
    ASSERT_TRUE(device->loadClip("tune", wavOf("voice v sustain=1\nnotes v 0 C4:1\n"), engine::ClipUse::Music, &error))
        << error;
    EXPECT_TRUE(tuneHeld.expired()) << "a replaced clip still holds its old bytes";
    // The replacement is never played, so what was heard came from the first tune, read after the
    // test had dropped its pointer.
    EXPECT_GT(loudestHeard(), 1000) << "the streamed music was not heard";
}

// The shipped music is Ogg Vorbis, streamed from the bundle's mapping as it plays.
TEST_F(SdlAudio, TheShippedOggMusicStreamsFromItsBundle) {
    auto bundle = engine::ResourceBundle::open(std::filesystem::path(VILLA_ASSETS_DIR) / "bgm");
    ASSERT_TRUE(bundle) << bundle.error().message();

    // Each clip is given the bundle's keeper along with its bytes, because the bytes are only a
    // view into the bundle's data.
    for (const std::string& name : bundle->names())
        ASSERT_TRUE(device->loadClip(name, *bundle->bytes(name), engine::ClipUse::Music, &error, bundle->keepAlive()))
            << name << ": " << error;
    const std::string cut(bundle->bytes(bundle->names().front())->substr(0, 5000));
    // The damage has to be found at load, not later when the stream runs out. The name is a new
    // one, so the clips loaded above are left alone.
    EXPECT_FALSE(device->loadClip("cut", cut, engine::ClipUse::Music, &error)) << "a stream cut short was taken";
    // Assigning an error destroys the bundle held in the result. From here on only the keepers
    // given to the clips hold the data that the music reads.
    bundle = engine::Error{};
    ASSERT_TRUE(device->play(engine::AudioBackend::musicChannel, "mainbgm"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(device->isPlaying(engine::AudioBackend::musicChannel));
    EXPECT_GT(loudestHeard(), 1000) << "the Ogg music was not heard";
}

TEST(AudioBackendFactory, WithoutASoundDeviceTheGameRunsOnTheNullBackend) {
    testing_support::TestWorld w;  // records the log
    // No driver has this name, so opening a device fails even on a machine that has one.
    test_support::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    auto audio = engine::makeAudioBackend(false);
    EXPECT_NE(dynamic_cast<engine::NullAudioBackend*>(audio.get()), nullptr);
    EXPECT_TRUE(w.logged("audio: no sound device"));
    EXPECT_NE(dynamic_cast<engine::NullAudioBackend*>(engine::makeAudioBackend(true).get()), nullptr)
        << "headless runs never open a device";
}

}  // namespace
