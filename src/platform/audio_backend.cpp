/*
 * Chooses the audio backend for a run, falling back to the silent one so that callers get a
 * working object even without a sound device.
 */
#include "platform/audio_backend.h"

#include "platform/audio_null.h"
#include "platform/log.h"

namespace engine {

std::shared_ptr<AudioBackend> makeAudioBackend(bool headless) {
    if (headless) return std::make_shared<NullAudioBackend>();
    std::string error;
    if (auto device = openAudioDevice(&error)) return device;
    Log::write("audio: no sound device (" + error + "); the game runs without sound");
    return std::make_shared<NullAudioBackend>();
}

}  // namespace engine
