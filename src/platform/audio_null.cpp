/*
 * Simulates playback without making sound: clips are kept as a length and a use, and time moves
 * only when advance is called. Each channel carries its own state, and play, stop, pause and
 * resume log a record when they take effect. Calls on a channel that doesn't exist do nothing, or
 * return false, zero or an empty name.
 */
#include "platform/audio_null.h"

#include <algorithm>

#include "platform/audio_clip_info.h"

namespace engine {

bool NullAudioBackend::decodeClip(const std::string& name, std::string_view bytes,
                                  std::shared_ptr<const void> /*owner*/, ClipUse use, std::string* error) {
    // Unreadable bytes are refused before anything changes, so an earlier clip of that name stays
    // registered and keeps playing.
    auto info = readClipInfo(bytes, error);
    if (!info) return false;
    // Channels copy the length when they start, so those still playing the old clip are stopped
    // before it is replaced.
    for (int i = musicChannel; i < effectChannels; ++i)
        if (channel(i)->clip == name) stop(i);
    clips_[name] = Clip{info->seconds(), use};
    return true;
}

NullAudioBackend::Channel* NullAudioBackend::channel(int index) {
    // Music, channel -1, sits in slot 0; effects 0 to 14 take slots 1 to 15.
    return validChannel(index) ? &channels_[static_cast<std::size_t>(index + 1)] : nullptr;
}

const NullAudioBackend::Channel* NullAudioBackend::channel(int index) const {
    return validChannel(index) ? &channels_[static_cast<std::size_t>(index + 1)] : nullptr;
}

void NullAudioBackend::record(AudioRecord::Action action, int index, const Channel& c) {
    // The oldest record makes room for the new one, so the log never exceeds its limit.
    if (records_.size() == kKeptRecords) records_.pop_front();
    records_.push_back({action, index, c.clip, c.volume, c.mute, time_});
}

bool NullAudioBackend::play(int index, const std::string& clip) {
    Channel* c = channel(index);
    auto it = clips_.find(clip);
    const ClipUse wanted = index == musicChannel ? ClipUse::Music : ClipUse::Effect;
    if (!c || it == clips_.end() || it->second.use != wanted) return false;
    // Volume and mute aren't reset: they belong to the channel and carry over to the next clip. A
    // clip cut off by this one gets no Stop record.
    c->clip = clip;
    c->elapsed = 0;
    c->length = it->second.seconds;
    c->playing = true;
    c->paused = false;
    record(AudioRecord::Action::Play, index, *c);
    return true;
}

void NullAudioBackend::stop(int index) {
    Channel* c = channel(index);
    if (!c || !c->playing) return;
    // Recorded before the name is cleared, so that the record still says which clip stopped.
    record(AudioRecord::Action::Stop, index, *c);
    c->playing = false;
    c->paused = false;
    c->clip.clear();
}

void NullAudioBackend::pause(int index) {
    Channel* c = channel(index);
    if (!c || !c->playing || c->paused) return;
    c->paused = true;
    record(AudioRecord::Action::Pause, index, *c);
}

void NullAudioBackend::resume(int index) {
    Channel* c = channel(index);
    // Only a playing channel can be paused, and stopping clears the flag, so checking `paused` is
    // enough.
    if (!c || !c->paused) return;
    c->paused = false;
    record(AudioRecord::Action::Resume, index, *c);
}

bool NullAudioBackend::isPlaying(int index) const {
    const Channel* c = channel(index);
    return c && c->playing;
}

bool NullAudioBackend::isPaused(int index) const {
    const Channel* c = channel(index);
    return c && c->paused;
}

void NullAudioBackend::setVolume(int index, float volume) {
    if (Channel* c = channel(index)) c->volume = std::clamp(volume, 0.0f, 1.0f);
}

void NullAudioBackend::setMute(int index, bool mute) {
    if (Channel* c = channel(index)) c->mute = mute;
}

void NullAudioBackend::advance(double seconds) {
    time_ += seconds;
    // Starts at 0 to leave out music, which loops until stopped. A 0.5 s effect advanced twice by
    // 0.3 s reaches 0.6 and ends, without a Stop record; paused effects don't age.
    for (int i = 0; i < effectChannels; ++i) {
        Channel& c = *channel(i);
        if (!c.playing || c.paused) continue;
        c.elapsed += seconds;
        if (c.elapsed >= c.length) {
            c.playing = false;
            c.clip.clear();
        }
    }
}

std::string NullAudioBackend::clipOn(int index) const {
    const Channel* c = channel(index);
    return c && c->playing ? c->clip : std::string();
}

float NullAudioBackend::volume(int index) const {
    const Channel* c = channel(index);
    return c ? c->volume : 0;
}

bool NullAudioBackend::muted(int index) const {
    const Channel* c = channel(index);
    return c && c->mute;
}

int NullAudioBackend::plays(const std::string& clip) const {
    // Counts within the kept records, so starts that have dropped out of the log are missing from
    // the result.
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const AudioRecord& r) {
        return r.action == AudioRecord::Action::Play && r.clip == clip;
    }));
}

}  // namespace engine
