// The app-wide sound service: one looping music channel and fifteen effect channels,
// clips by name from the sound bundles "bgm" and "se", master volumes, fades, pause and resume.
#pragma once
#include <string>

#include "platform/component.h"

struct SoundVolume {
    float vol = 1;
    bool mute = false;
    void Reset() {
        vol = 1;
        mute = false;
    }
};

class SoundManager : public engine::Component {
public:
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
    void playSE(const std::string& name, int loopCount);
    void stopSE(const std::string& name);
    void stopSEAll();
    void MuteOn();
    void MuteOff();
    void setDefaultVolumeSE(const std::string& seName, float volume);
    void setDefaultVolumeBGM(const std::string& bgmName, float volume);
    void setDefaultLoopCountSE(const std::string& seName, int loopCount);
};
