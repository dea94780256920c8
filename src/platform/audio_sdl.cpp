#include "platform/audio_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio_clip_info.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkFrames = 1024;
// The mixer's sample channels: the effect channels and a spare, so the mixer never has to
// take a channel away from an effect.
constexpr int kMixerChannels = 16;
static_assert(kMixerChannels > AudioBackend::effectChannels);

std::weak_ptr<SdlAudioBackend> openDevice;

}  // namespace

// A registered clip. Music is streamed by the mixer straight from the bytes, so whatever holds
// them (the bundle's mapping, or the clip's own copy) lives as long as the clip does; an effect
// is decoded into the mixer's own buffer at once and keeps nothing of them.
struct SdlAudioBackend::Clip {
    std::shared_ptr<const void> owner;
    std::string copy;
    ClipUse use = ClipUse::Effect;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    ~Clip() {
        if (music) Mix_FreeMusic(music);
        if (chunk) Mix_FreeChunk(chunk);
    }
};

std::shared_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string* error) {
    if (auto living = openDevice.lock()) return living;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kChunkFrames) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kMixerChannels);
    std::shared_ptr<SdlAudioBackend> device(new SdlAudioBackend());
    openDevice = device;
    return device;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::decodeClip(const std::string& name, std::string_view bytes, std::shared_ptr<const void> owner,
                                 ClipUse use, std::string* error) {
    // Our own header check first: it names the fault, where the mixer only says it failed.
    if (!readClipInfo(bytes, error)) return false;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = "the clip is too large";
        return false;
    }
    auto clip = std::make_unique<Clip>();
    clip->use = use;
    if (use == ClipUse::Music) {
        if (!owner) {
            clip->copy.assign(bytes);
            bytes = clip->copy;
        }
        clip->owner = std::move(owner);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (use == ClipUse::Music) clip->music = Mix_LoadMUS_RW(rw, 1);
    else clip->chunk = Mix_LoadWAV_RW(rw, 1);
    // The mixer converts an effect in a buffer larger than the sound (room for its working
    // format) and keeps all of it: the slack goes before the clip is ever played.
    if (clip->chunk && clip->chunk->allocated && clip->chunk->alen > 0)
        if (void* fitted = SDL_realloc(clip->chunk->abuf, clip->chunk->alen))
            clip->chunk->abuf = static_cast<Uint8*>(fitted);
    if (!clip->music && !clip->chunk) {
        if (error) *error = Mix_GetError();
        return false;
    }
    for (int i = musicChannel; i < effectChannels; ++i)
        if (channel(i).clip == name) stop(i);
    clips_[name] = std::move(clip);
    return true;
}

bool SdlAudioBackend::play(int index, const std::string& name) {
    auto it = clips_.find(name);
    if (!validChannel(index) || it == clips_.end()) return false;
    const Clip& clip = *it->second;
    if (index == musicChannel) {
        // Looping the stream itself keeps the seam sample-exact.
        if (!clip.music || Mix_PlayMusic(clip.music, -1) != 0) return false;
    } else if (!clip.chunk || Mix_PlayChannel(index, clip.chunk, 0) < 0) {
        return false;
    }
    channel(index).clip = name;
    applyVolume(index);
    return true;
}

void SdlAudioBackend::stop(int index) {
    if (!validChannel(index)) return;
    if (index == musicChannel) Mix_HaltMusic();
    else Mix_HaltChannel(index);
    channel(index).clip.clear();
}

void SdlAudioBackend::pause(int index) {
    if (!validChannel(index)) return;
    if (index == musicChannel) Mix_PauseMusic();
    else Mix_Pause(index);
}

void SdlAudioBackend::resume(int index) {
    if (!validChannel(index)) return;
    if (index == musicChannel) Mix_ResumeMusic();
    else Mix_Resume(index);
}

bool SdlAudioBackend::isPlaying(int index) const {
    if (!validChannel(index)) return false;
    return index == musicChannel ? Mix_PlayingMusic() != 0 : Mix_Playing(index) != 0;
}

bool SdlAudioBackend::isPaused(int index) const {
    if (!isPlaying(index)) return false;
    return index == musicChannel ? Mix_PausedMusic() != 0 : Mix_Paused(index) != 0;
}

void SdlAudioBackend::setVolume(int index, float volume) {
    if (!validChannel(index)) return;
    channel(index).volume = std::clamp(volume, 0.0f, 1.0f);
    applyVolume(index);
}

void SdlAudioBackend::setMute(int index, bool mute) {
    if (!validChannel(index)) return;
    channel(index).mute = mute;
    applyVolume(index);
}

void SdlAudioBackend::applyVolume(int index) {
    const Channel& c = channel(index);
    const int level = c.mute ? 0 : static_cast<int>(std::lround(c.volume * MIX_MAX_VOLUME));
    if (index == musicChannel) Mix_VolumeMusic(level);
    else Mix_Volume(index, level);
}

}  // namespace engine
