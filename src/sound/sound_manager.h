// The app-wide sound service: one looping music channel and fifteen effect channels,
// clips by name from the sound bundles "bgm" and "se", master volumes, fades, pause and resume.
#pragma once
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/error.h"

namespace engine {
class AudioBackend;
class ResourceBundle;
}  // namespace engine

struct SoundVolume {
    float vol = 1;
    bool mute = false;
    void Reset() {
        vol = 1;
        mute = false;
    }
};

// A clip is known to the audio backend by its name.
using SoundClip = std::string;

// One channel of the service and the clip set on it. The clip stays set after it has played
// out, until the channel is stopped or given another clip.
struct SoundSource {
    std::string name;  // for the log
    int channel = 0;   // the audio backend's channel
    SoundClip clip;    // empty: none
    int replays = 0;   // effects: plays still owed after the current one
};

class SoundManager : public engine::Component {
public:
    // Its Update is the sound's alone.
    SoundManager() { updateLeavesDrawingAlone_ = true; }
    static constexpr int SE_CHANNEL_NUM = 15;
    SoundVolume volumeBGM;
    SoundVolume volumeSE;

    void loadBGM(const std::string& assetBundleName);
    void loadSE(const std::string& assetBundleName);
    bool isLoaded(const std::string& assetBundleName) const;
    bool playBGM(const std::string& name);
    void playFadeBGM(const std::string& name, float fadeSec);
    void stopBGM();
    void stopFadeBGM(float fadeSec);
    void rePlayBGM();
    void SetBGMClip(float clip);
    // loopCount: how often the effect plays; 0 (what the game passes) takes the name's default
    // from loopCountSettingDic, which is 1 unless setDefaultLoopCountSE changed it.
    void playSE(const std::string& name, int loopCount);
    void stopSE(const std::string& name);
    void stopSEAll();
    void MuteOn();
    void MuteOff();
    // The player's sound setting ("MUTESETTING" "ON": muted) is what the service follows: silent
    // while it says so or while a full-screen ad holds the sound, playing otherwise. Applied when
    // the service starts, after every scene change, after an ad and on a return to the foreground.
    // `moment` names the occasion in the log entry written when the sound changes.
    void ApplyMuteSetting(const std::string& moment);
    // Full-screen ads hold the sound while they show; the release applies the setting again.
    void HoldForAd(bool held);
    void setDefaultVolumeSE(const std::string& seName, float volume);
    void setDefaultVolumeBGM(const std::string& bgmName, float volume);
    void setDefaultLoopCountSE(const std::string& seName, int loopCount);

    void Awake() override;
    void Start() override;
    void Update() override;
    // Every frame while music fades, effects wait to start or replay, or a resume is owed.
    double updateDueIn() const override;
    void OnApplicationPause(bool paused) override;

    // Channels, created when the service wakes.
    SoundSource bgmSource;
    std::array<SoundSource, SE_CHANNEL_NUM> seSources;

    // Clip tables, filled as the bundles load.
    std::vector<SoundClip> bgmClips;
    std::vector<SoundClip> seClips;
    std::map<std::string, SoundClip> bgmDic;
    std::map<std::string, SoundClip> seDic;
    int bgmIndex = 0;
    int seIndex = 0;
    std::vector<std::string> loadingAssetBundleList;
    std::vector<std::string> loadedAssetBundleList;

    // Volume and play state.
    std::map<std::string, float> normalizeDic;
    std::map<std::string, int> loopCountSettingDic;
    // Plays asked for by the requests still waiting in the queue.
    std::map<std::string, int> countDic;
    std::deque<std::string> seRequestQueue;
    bool isAwaken = false;
    std::string lastBgm;
    float bgmClipVol = 1;
    float FadeInSeconds = 1;
    float FadeOutSeconds = 1;
    float FadeDeltaTime = 0;
    bool IsFadePlaying = false;
    bool IsFadeStopping = false;
    bool isPause = false;
    std::vector<SoundSource*> pauseList;
    bool _fukkiAction = false;

private:
    enum class BundleKind { Music, Effects };
    void load(const std::string& assetBundleName, BundleKind kind);
    void bundleOpened(const std::string& assetBundleName, BundleKind kind,
                      const engine::Result<engine::ResourceBundle>& bundle);
    void registerClip(const std::string& name, BundleKind kind);
    bool bgmPending(const std::string& name) const;
    engine::Routine _playBGM(std::string name);
    void applyBgmVolume(float deltaTime);
    void updateEffectChannels();
    void startNextRequest();
    void pauseChannel(SoundSource& source);
    void resumePaused();
    bool mutedBySetting() const;
    void storeFactor(const std::string& name, float volume);
    float factorOf(const std::string& name) const;

    std::shared_ptr<engine::AudioBackend> audio_;
    bool owner_ = false;
    bool adHold_ = false;
};
