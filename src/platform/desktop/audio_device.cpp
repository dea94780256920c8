/*
 * Makes the SDL_mixer backend the audio device of this platform.
 */
#include "platform/audio_backend.h"
#include "platform/audio_sdl.h"

namespace engine {

std::shared_ptr<AudioBackend> openAudioDevice(std::string* error) { return SdlAudioBackend::open(error); }

}  // namespace engine
