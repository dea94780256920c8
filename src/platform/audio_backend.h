// The audio device as the game sees it: clips registered by name, one looping music channel
// and a pool of effect channels that each play a clip once.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// How a clip will be played: a real device keeps music streamed and effects decoded.
enum class ClipUse { Music, Effect };

class AudioBackend {
public:
    // The music channel; effect channels are numbered 0 .. effectChannels - 1.
    static constexpr int musicChannel = -1;
    static constexpr int effectChannels = 15;

    virtual ~AudioBackend() = default;

    // Decodes a clip (WAV or Ogg Vorbis) and registers it under `name`; a clip of that name already there is
    // replaced (channels playing it stop). False, with the reason in `error`, when the bytes
    // are not a clip this backend can play. A backend that reads the bytes while the clip
    // plays (streamed music) holds `owner`, which keeps them valid, instead of copying them;
    // without an owner it keeps a copy of its own.
    bool loadClip(const std::string& name, std::string_view bytes, ClipUse use, std::string* error,
                  std::shared_ptr<const void> owner = nullptr) {
        return decodeClip(name, bytes, std::move(owner), use, error);
    }
    virtual bool hasClip(const std::string& name) const = 0;

    // Starts a clip on a channel from its beginning, replacing what the channel played: music
    // loops until stopped, an effect plays once. False when the clip is unknown or was loaded
    // for the other use, or the channel does not exist.
    virtual bool play(int channel, const std::string& clip) = 0;
    virtual void stop(int channel) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    // A clip is in progress on the channel, paused or not.
    virtual bool isPlaying(int channel) const = 0;
    virtual bool isPaused(int channel) const = 0;
    // 0 (silent) to 1 (as recorded); the mute flag silences the channel without losing it.
    virtual void setVolume(int channel, float volume) = 0;
    virtual void setMute(int channel, bool mute) = 0;

    // Lets simulated playback time pass; a real device keeps its own time and ignores it.
    virtual void advance(double /*seconds*/) {}

    static bool validChannel(int channel) { return channel >= musicChannel && channel < effectChannels; }

protected:
    virtual bool decodeClip(const std::string& name, std::string_view bytes, std::shared_ptr<const void> owner,
                            ClipUse use, std::string* error) = 0;
};

// The backend for a run: the recording null backend when headless; otherwise the sound device,
// or, when no device opens, the null backend after a log entry, so the game still runs.
std::shared_ptr<AudioBackend> makeAudioBackend(bool headless);

// The platform's sound device; none, with the reason in `error`, when there is none.
std::shared_ptr<AudioBackend> openAudioDevice(std::string* error);

}  // namespace engine
