#include "platform/web/audio_web.h"

#include <emscripten.h>

#include <cstdlib>

// The page's side is web/lib/audio.js: `Module.villaAudio`.

namespace {

// clang-format off
EM_JS(char*, villa_audio_open, (int channels), {
    var why = Module['villaAudio'].open(channels);
    if (!why) return 0;
    var size = lengthBytesUTF8(why) + 1;
    var out = _malloc(size);
    stringToUTF8(why, out, size);
    return out;
});
EM_JS(void, villa_audio_decode, (int clip, const char* bytes, int size), {
    Module['villaAudio'].decode(clip, HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, villa_audio_forget, (int clip), { Module['villaAudio'].forget(clip); });
EM_JS(void, villa_audio_start, (int channel, int clip, int loop, int play), {
    Module['villaAudio'].start(channel, clip, !!loop, play);
});
EM_JS(void, villa_audio_stop, (int channel), { Module['villaAudio'].stop(channel); });
EM_JS(void, villa_audio_pause, (int channel), { Module['villaAudio'].pause(channel); });
EM_JS(void, villa_audio_resume, (int channel), { Module['villaAudio'].resume(channel); });
EM_JS(void, villa_audio_gain, (int channel, float gain), { Module['villaAudio'].gain(channel, gain); });
// clang-format on

class BrowserGraph : public engine::WebAudioBackend::Graph {
public:
    void decode(int clip, std::string_view bytes) override {
        villa_audio_decode(clip, bytes.data(), static_cast<int>(bytes.size()));
    }
    void forget(int clip) override { villa_audio_forget(clip); }
    void start(int channel, int clip, bool loop, int play) override { villa_audio_start(channel, clip, loop, play); }
    void stop(int channel) override { villa_audio_stop(channel); }
    void pause(int channel) override { villa_audio_pause(channel); }
    void resume(int channel) override { villa_audio_resume(channel); }
    void setGain(int channel, float gain) override { villa_audio_gain(channel, gain); }
};

// The page has one audio context; while a backend lives, opening again gives that backend.
std::weak_ptr<engine::WebAudioBackend> openDevice;

}  // namespace

namespace engine {

std::shared_ptr<AudioBackend> openAudioDevice(std::string* error) {
    if (auto living = openDevice.lock()) return living;
    if (char* why = villa_audio_open(AudioBackend::effectChannels + 1)) {
        if (error) *error = why;
        std::free(why);
        return nullptr;
    }
    auto device = std::make_shared<WebAudioBackend>(std::make_unique<BrowserGraph>());
    openDevice = device;
    return device;
}

}  // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE void villa_audio_decoded(int clip) {
    if (auto device = openDevice.lock()) device->decoded(clip);
}

// `why` is the page's to give and ours to free.
EMSCRIPTEN_KEEPALIVE void villa_audio_failed(int clip, char* why) {
    if (auto device = openDevice.lock()) device->failed(clip, why ? why : "no reason given");
    std::free(why);
}

EMSCRIPTEN_KEEPALIVE void villa_audio_ended(int channel, int play) {
    if (auto device = openDevice.lock()) device->ended(channel, play);
}

// What the game sees of a channel, for the page's probe: 1 while a clip is in progress on it.
EMSCRIPTEN_KEEPALIVE int villa_audio_playing(int channel) {
    auto device = openDevice.lock();
    return device && device->isPlaying(channel) ? 1 : 0;
}
}
