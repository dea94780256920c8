// The audio backend without a device: playback is simulated from each clip's length, and
// everything that changed on a channel is recorded, so tests (and headless runs) can see what
// was heard.
#pragma once
#include <array>
#include <deque>
#include <map>
#include <string>

#include "platform/audio_backend.h"

namespace engine {

struct AudioRecord {
    enum class Action { Play, Stop, Pause, Resume };
    Action action;
    int channel;
    std::string clip;
    float volume;  // the channel's volume at that moment
    bool muted;
    double time;  // simulated seconds since the backend was made
};

class NullAudioBackend : public AudioBackend {
public:
    bool hasClip(const std::string& name) const override { return clips_.contains(name); }

    bool play(int channel, const std::string& clip) override;
    void stop(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    bool isPlaying(int channel) const override;
    bool isPaused(int channel) const override;
    void setVolume(int channel, float volume) override;
    void setMute(int channel, bool mute) override;

    void advance(double seconds) override;

    // What the channel holds now: its clip (empty when nothing is in progress), volume, mute.
    std::string clipOn(int channel) const;
    float volume(int channel) const;
    bool muted(int channel) const;
    // What happened on the channels, oldest first: the newest kKeptRecords, so that a game
    // left running on this backend (no sound device) does not grow without end.
    static constexpr std::size_t kKeptRecords = 4096;
    const std::deque<AudioRecord>& records() const { return records_; }
    // How often a clip was started, on any channel, among the kept records.
    int plays(const std::string& clip) const;

protected:
    // Only the length is taken: the null backend never reads the samples.
    bool decodeClip(const std::string& name, std::string_view bytes, std::shared_ptr<const void> owner, ClipUse use,
                    std::string* error) override;

private:
    struct Clip {
        double seconds = 0;
        ClipUse use = ClipUse::Effect;
    };
    struct Channel {
        std::string clip;
        double elapsed = 0;
        double length = 0;
        bool playing = false;
        bool paused = false;
        float volume = 1;
        bool mute = false;
    };
    Channel* channel(int index);
    const Channel* channel(int index) const;
    void record(AudioRecord::Action action, int index, const Channel& c);

    std::map<std::string, Clip> clips_;
    std::array<Channel, effectChannels + 1> channels_;  // the music channel first
    std::deque<AudioRecord> records_;
    double time_ = 0;
};

}  // namespace engine
