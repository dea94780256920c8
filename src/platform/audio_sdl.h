// The audio backend on the sound device (SDL_mixer): 44.1 kHz stereo, the music channel on the
// mixer's music stream, the effect channels on the first of its sample channels.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/audio_backend.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the sound device; none, with the reason in `error`, when there is none. The device
    // is one per process: while a backend lives, opening again gives that same backend.
    static std::shared_ptr<SdlAudioBackend> open(std::string* error);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool hasClip(const std::string& name) const override { return clips_.contains(name); }

    bool play(int channel, const std::string& clip) override;
    void stop(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    bool isPlaying(int channel) const override;
    bool isPaused(int channel) const override;
    void setVolume(int channel, float volume) override;
    void setMute(int channel, bool mute) override;

protected:
    bool decodeClip(const std::string& name, std::string_view bytes, std::shared_ptr<const void> owner, ClipUse use,
                    std::string* error) override;

private:
    SdlAudioBackend() = default;
    struct Clip;
    struct Channel {
        std::string clip;
        float volume = 1;
        bool mute = false;
    };
    Channel& channel(int index) { return channels_[static_cast<std::size_t>(index + 1)]; }
    void applyVolume(int index);

    std::map<std::string, std::unique_ptr<Clip>> clips_;
    std::array<Channel, effectChannels + 1> channels_;  // the music channel first
};

}  // namespace engine
