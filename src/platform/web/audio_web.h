// The browser build's sound device. The game's channels are kept here; the sound itself is made
// by the browser's audio graph (web/lib/audio.js), which decodes clips off the page's main
// thread and mixes them on its own audio thread, so the page does no audio work of its own
// while music plays. Music is decoded when it is first played and let go when other music
// replaces it (a decoded track is megabytes of samples); effects are decoded when they are
// registered. A clip played before its decoding finished starts once it is ready, unless it
// was stopped meanwhile; a clip the browser cannot decode is logged and never plays.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio_backend.h"
#include "platform/audio_clip_info.h"
#include "platform/log.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
public:
    // What the backend drives: the browser's audio graph in the game, a fake in tests. Clips
    // are known to it by number, channels by the backend's own numbers.
    struct Graph {
        virtual ~Graph() = default;
        // Starts decoding a copy of the bytes; the backend hears decoded() or failed() later.
        virtual void decode(int clip, std::string_view bytes) = 0;
        // Lets a clip's samples go; a decoding under way is dropped and never reported.
        virtual void forget(int clip) = 0;
        // Plays a decoded clip on the channel from its beginning, replacing what the channel
        // played; a clip played once is reported with ended(channel, play) when it ends.
        virtual void start(int channel, int clip, bool loop, int play) = 0;
        virtual void stop(int channel) = 0;
        // Holds the channel's place, and goes on from it.
        virtual void pause(int channel) = 0;
        virtual void resume(int channel) = 0;
        virtual void setGain(int channel, float gain) = 0;
    };

    explicit WebAudioBackend(std::unique_ptr<Graph> graph) : graph_(std::move(graph)) {}
    ~WebAudioBackend() override {
        for (int i = musicChannel; i < effectChannels; ++i) stop(i);
    }
    WebAudioBackend(const WebAudioBackend&) = delete;
    WebAudioBackend& operator=(const WebAudioBackend&) = delete;

    bool hasClip(const std::string& name) const override { return clips_.contains(name); }

    bool play(int index, const std::string& name) override {
        auto it = clips_.find(name);
        if (!validChannel(index) || it == clips_.end()) return false;
        Clip& clip = it->second;
        if ((index == musicChannel) != (clip.use == ClipUse::Music) || clip.state == Clip::Failed) return false;
        if (index == musicChannel) letOtherMusicGo(name);
        if (clip.state == Clip::Undecoded) {
            graph_->decode(clip.id, clip.bytes);
            clip.state = Clip::Decoding;
        }
        Channel& c = channel(index);
        if (c.sounding && clip.state != Clip::Ready) graph_->stop(index);
        c = Channel{name, ++plays_, false, false, c.volume, c.mute, c.gain};
        applyGain(index);
        if (clip.state == Clip::Ready) begin(index, clip);
        return true;
    }

    void stop(int index) override {
        if (!validChannel(index)) return;
        Channel& c = channel(index);
        if (c.sounding) graph_->stop(index);
        c.clip.clear();
        c.sounding = c.paused = false;
    }

    void pause(int index) override {
        if (!isPlaying(index) || isPaused(index)) return;
        Channel& c = channel(index);
        c.paused = true;
        if (c.sounding) graph_->pause(index);
    }

    void resume(int index) override {
        if (!isPaused(index)) return;
        Channel& c = channel(index);
        c.paused = false;
        if (c.sounding) graph_->resume(index);
        // Decoded while paused: it starts now, from its beginning.
        else if (const Clip& clip = clips_.at(c.clip); clip.state == Clip::Ready) begin(index, clip);
    }

    // In progress from play() until stopped or, played once, until it ended, decoding or not.
    bool isPlaying(int index) const override { return validChannel(index) && !channel(index).clip.empty(); }
    bool isPaused(int index) const override { return isPlaying(index) && channel(index).paused; }

    void setVolume(int index, float volume) override {
        if (!validChannel(index)) return;
        channel(index).volume = volume < 0 ? 0 : volume > 1 ? 1 : volume;
        applyGain(index);
    }
    void setMute(int index, bool mute) override {
        if (!validChannel(index)) return;
        channel(index).mute = mute;
        applyGain(index);
    }

    // What the graph reports back.
    void decoded(int id) {
        auto it = clipNumbered(id);
        if (it == clips_.end() || it->second.state != Clip::Decoding) return;
        it->second.state = Clip::Ready;
        for (int i = musicChannel; i < effectChannels; ++i)
            if (channel(i).clip == it->first && !channel(i).sounding && !channel(i).paused) begin(i, it->second);
    }
    void failed(int id, std::string_view reason) {
        auto it = clipNumbered(id);
        if (it == clips_.end() || it->second.state != Clip::Decoding) return;
        it->second.state = Clip::Failed;
        it->second.keep.reset();
        it->second.bytes = {};
        Log::write("audio: the browser cannot decode the clip \"" + it->first + "\" (" + std::string(reason) +
                   "); the game goes on without it");
        for (int i = musicChannel; i < effectChannels; ++i)
            if (channel(i).clip == it->first) stop(i);
    }
    void ended(int index, int play) {
        if (!validChannel(index) || channel(index).play != play || !channel(index).sounding) return;
        channel(index).clip.clear();
        channel(index).sounding = channel(index).paused = false;
    }

protected:
    bool decodeClip(const std::string& name, std::string_view bytes, std::shared_ptr<const void> owner, ClipUse use,
                    std::string* error) override {
        // Our own header check first: it names the fault, where a browser's reason is vague.
        if (!readClipInfo(bytes, error)) return false;
        if (auto old = clips_.find(name); old != clips_.end()) {
            for (int i = musicChannel; i < effectChannels; ++i)
                if (channel(i).clip == name) stop(i);
            if (old->second.state != Clip::Undecoded) graph_->forget(old->second.id);
            clips_.erase(old);
        }
        Clip clip{++clipsMade_, use};
        if (use == ClipUse::Effect) {
            graph_->decode(clip.id, bytes);
            clip.state = Clip::Decoding;
        } else if (owner) {
            // Music is decoded from these bytes when it is played, perhaps again later.
            clip.keep = std::move(owner);
            clip.bytes = bytes;
        } else {
            auto copy = std::make_shared<std::string>(bytes);
            clip.bytes = *copy;
            clip.keep = std::move(copy);
        }
        clips_.emplace(name, std::move(clip));
        return true;
    }

private:
    struct Clip {
        int id = 0;
        ClipUse use = ClipUse::Effect;
        enum State { Undecoded, Decoding, Ready, Failed } state = Undecoded;
        std::shared_ptr<const void> keep;  // what keeps `bytes` valid (music only)
        std::string_view bytes;
    };
    struct Channel {
        std::string clip;       // empty when nothing is in progress
        int play = 0;           // which play() this is, to tell its end from an earlier one's
        bool sounding = false;  // the graph plays it (it may be waiting for its decoding)
        bool paused = false;
        float volume = 1;
        bool mute = false;
        float gain = 1;  // what the graph was last told
    };

    Channel& channel(int index) { return channels_[static_cast<std::size_t>(index + 1)]; }
    const Channel& channel(int index) const { return channels_[static_cast<std::size_t>(index + 1)]; }

    std::map<std::string, Clip>::iterator clipNumbered(int id) {
        for (auto it = clips_.begin(); it != clips_.end(); ++it)
            if (it->second.id == id) return it;
        return clips_.end();
    }

    // Sounding first: a graph may report the end at once.
    void begin(int index, const Clip& clip) {
        channel(index).sounding = true;
        graph_->start(index, clip.id, index == musicChannel, channel(index).play);
    }

    // One music track decoded at a time: the one the music channel is about to play.
    void letOtherMusicGo(const std::string& name) {
        for (auto& [other, clip] : clips_) {
            if (other == name || clip.use != ClipUse::Music) continue;
            if (clip.state != Clip::Decoding && clip.state != Clip::Ready) continue;
            graph_->forget(clip.id);
            clip.state = Clip::Undecoded;
        }
    }

    void applyGain(int index) {
        Channel& c = channel(index);
        const float gain = c.mute ? 0 : c.volume;
        if (gain == c.gain) return;
        c.gain = gain;
        graph_->setGain(index, gain);
    }

    std::unique_ptr<Graph> graph_;
    std::map<std::string, Clip> clips_;
    std::array<Channel, effectChannels + 1> channels_;  // the music channel first
    int clipsMade_ = 0;
    int plays_ = 0;
};

}  // namespace engine
