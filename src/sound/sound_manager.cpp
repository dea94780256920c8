#include "sound/sound_manager.h"

#include <algorithm>

#include "data/singleton.h"
#include "platform/audio_backend.h"
#include "platform/audio_null.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "sound/volume_preset.h"

static_assert(SoundManager::SE_CHANNEL_NUM == engine::AudioBackend::effectChannels);

// ---------------------------------------------------------------- lifecycle

void SoundManager::Awake() {
    if (!Singleton<SoundManager>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    owner_ = true;
    world().dontDestroyOnLoad(gameObject());
    audio_ = world().services().audio;
    if (!audio_) {
        engine::Log::write("SoundManager: no audio backend; the game runs without sound");
        audio_ = std::make_shared<engine::NullAudioBackend>();
    }
    bgmSource = SoundSource{"BGM", engine::AudioBackend::musicChannel};
    for (int i = 0; i < SE_CHANNEL_NUM; ++i) seSources[i] = SoundSource{"SE" + std::to_string(i), i};
    // The device outlives a relaunch; whatever the last launch left playing is not this one's.
    audio_->stop(bgmSource.channel);
    for (const SoundSource& s : seSources) audio_->stop(s.channel);
    normalizeDic.clear();
}

void SoundManager::Start() {
    if (!owner_) return;
    isAwaken = true;
    VolumePreset::init(world());
    loadBGM("bgm");
    loadSE("se");
    // A launch starts with nothing paused; only a muting setting has anything to change.
    if (mutedBySetting()) ApplyMuteSetting("at launch");
}

void SoundManager::Update() {
    if (!owner_) return;
    audio_->advance(world().deltaTime());
    const float dt = static_cast<float>(world().deltaTime());

    audio_->setMute(bgmSource.channel, volumeBGM.mute);
    if (!bgmSource.clip.empty()) {
        if (!normalizeDic.contains(bgmSource.clip)) {
            normalizeDic.clear();
            for (const SoundClip& c : seClips) normalizeDic[c] = 1;
            for (const SoundClip& c : bgmClips) normalizeDic[c] = 1;
            VolumePreset::init(world());
        } else {
            applyBgmVolume(dt);
        }
    }
    updateEffectChannels();
    if (!isPause) startNextRequest();
    if (_fukkiAction) resumePaused();
}

double SoundManager::updateDueIn() const {
    const bool replaying =
        std::any_of(seSources.begin(), seSources.end(), [](const SoundSource& s) { return s.replays > 0; });
    const bool busy = IsFadePlaying || IsFadeStopping || !seRequestQueue.empty() || _fukkiAction || replaying;
    return busy ? 0 : engine::kNeverDue;
}

void SoundManager::storeFactor(const std::string& name, float volume) {
    if (!isAwaken) return;
    normalizeDic[name] = volume > 0 ? volume : 0;
}

float SoundManager::factorOf(const std::string& name) const {
    auto it = normalizeDic.find(name);
    return it == normalizeDic.end() ? 0.0f : it->second;
}

// ---------------------------------------------------------------- music

bool SoundManager::bgmPending(const std::string& name) const {
    return !isAwaken || (!bgmDic.contains(name) && !loadingAssetBundleList.empty());
}

engine::Routine SoundManager::_playBGM(std::string name) {
    while (bgmPending(name)) {
        engine::Log::write("_playBGM()");
        co_await engine::nextFrame();
    }
    playBGM(name);
}

bool SoundManager::playBGM(const std::string& name) {
    if (!owner_ || name.empty()) return false;
    if (bgmPending(name)) {
        startRoutine(_playBGM(name));
        return true;
    }
    if (!bgmDic.contains(name)) {
        engine::Log::write("SoundManager: no music named \"" + name + "\"");
        return false;
    }
    if (bgmSource.clip == name) return false;
    IsFadeStopping = false;
    audio_->stop(bgmSource.channel);
    lastBgm = name;
    bgmSource.clip = name;
    if (!audio_->play(bgmSource.channel, name))
        engine::Log::write("SoundManager: the music \"" + name + "\" cannot be played");
    if (isPause) pauseChannel(bgmSource);
    bgmClipVol = 1;
    applyBgmVolume(0);
    return true;
}

void SoundManager::playFadeBGM(const std::string& name, float fadeSec) {
    if (!playBGM(name)) return;
    FadeDeltaTime = 0;
    FadeInSeconds = fadeSec;
    IsFadePlaying = true;
    IsFadeStopping = false;
    // The track is already on the channel; it must not be heard at full volume until the next frame.
    if (!bgmSource.clip.empty()) applyBgmVolume(0);
}

void SoundManager::applyBgmVolume(float deltaTime) {
    const float base = volumeBGM.vol * factorOf(bgmSource.clip);
    float level = base * bgmClipVol;
    if (IsFadePlaying) {
        FadeDeltaTime = std::min(FadeDeltaTime + deltaTime, FadeInSeconds);
        if (FadeDeltaTime >= FadeInSeconds) IsFadePlaying = false;
        level = FadeInSeconds > 0 ? base * FadeDeltaTime / FadeInSeconds : base;
    } else if (IsFadeStopping) {
        FadeDeltaTime += deltaTime;
        if (FadeDeltaTime >= FadeOutSeconds) {
            IsFadeStopping = false;
            stopBGM();
            return;
        }
        level = base * (1 - FadeDeltaTime / FadeOutSeconds);
    }
    audio_->setVolume(bgmSource.channel, level);
}

void SoundManager::stopBGM() {
    if (!isAwaken || bgmSource.clip.empty()) return;
    audio_->stop(bgmSource.channel);
    bgmSource.clip.clear();
    // A fade belongs to the track it was started on.
    IsFadePlaying = false;
    IsFadeStopping = false;
}

void SoundManager::stopFadeBGM(float fadeSec) {
    if (!isAwaken || bgmSource.clip.empty()) return;
    FadeDeltaTime = 0;
    FadeOutSeconds = fadeSec;
    IsFadePlaying = false;
    IsFadeStopping = true;
}

void SoundManager::rePlayBGM() { playBGM(lastBgm); }

void SoundManager::SetBGMClip(float clip) {
    if (!isAwaken || bgmSource.clip.empty() || !(clip >= 0 && clip <= 1)) return;
    bgmClipVol = clip;
}

void SoundManager::setDefaultVolumeBGM(const std::string& bgmName, float volume) { storeFactor(bgmName, volume); }

// ---------------------------------------------------------------- effects

void SoundManager::playSE(const std::string& name, int loopCount) {
    if (!owner_ || name.empty()) return;
    if (std::find(seRequestQueue.begin(), seRequestQueue.end(), name) != seRequestQueue.end()) return;
    int plays = loopCount;
    if (plays <= 0) {
        auto it = loopCountSettingDic.find(name);
        plays = it == loopCountSettingDic.end() ? 1 : it->second;
    }
    countDic[name] = plays;
    seRequestQueue.push_back(name);
}

void SoundManager::updateEffectChannels() {
    for (SoundSource& s : seSources) {
        audio_->setMute(s.channel, volumeSE.mute);
        if (s.clip.empty() || isPause) continue;
        audio_->setVolume(s.channel, factorOf(s.clip) * volumeSE.vol);
        if (s.replays > 0 && !audio_->isPlaying(s.channel)) {
            --s.replays;
            audio_->play(s.channel, s.clip);
        }
    }
}

void SoundManager::startNextRequest() {
    if (seRequestQueue.empty()) return;
    const std::string name = seRequestQueue.front();
    seRequestQueue.pop_front();
    auto count = countDic.find(name);
    const int plays = count == countDic.end() ? 1 : count->second;
    if (count != countDic.end()) countDic.erase(count);
    if (!seDic.contains(name)) {
        engine::Log::write("SoundManager: no sound effect named \"" + name + "\"");
        return;
    }
    for (SoundSource& s : seSources) {
        if (audio_->isPlaying(s.channel)) continue;
        s.clip = name;
        s.replays = plays - 1;
        audio_->setMute(s.channel, volumeSE.mute);
        audio_->setVolume(s.channel, factorOf(name) * volumeSE.vol);
        if (!audio_->play(s.channel, name))
            engine::Log::write("SoundManager: the sound effect \"" + name + "\" cannot be played");
        return;
    }
    // Every channel is busy: the request is dropped.
}

void SoundManager::stopSE(const std::string& name) {
    if (!isAwaken) return;
    for (SoundSource& s : seSources) {
        if (s.clip != name) continue;
        audio_->stop(s.channel);
        s.clip.clear();
        s.replays = 0;
    }
    seRequestQueue.erase(std::remove(seRequestQueue.begin(), seRequestQueue.end(), name), seRequestQueue.end());
    countDic.erase(name);
}

void SoundManager::stopSEAll() {
    if (!isAwaken) return;
    seRequestQueue.clear();
    countDic.clear();
    for (SoundSource& s : seSources) {
        if (s.clip.empty()) continue;
        audio_->stop(s.channel);
        s.clip.clear();
        s.replays = 0;
    }
}

void SoundManager::setDefaultVolumeSE(const std::string& seName, float volume) { storeFactor(seName, volume); }

void SoundManager::setDefaultLoopCountSE(const std::string& seName, int loopCount) {
    loopCountSettingDic[seName] = std::max(1, loopCount);
}

namespace {
const engine::ClassRegistration<SoundManager> reg("SoundManager", "Component");
}  // namespace
