// The player's sound setting kept true: whatever paused the sound (an ad, a restart that left
// the service paused, a relaunch) the service ends up where "MUTESETTING" says.
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/world.h"
#include "sound/sound_manager.h"

bool SoundManager::mutedBySetting() const {
    const auto& prefs = world().services().prefs;
    return prefs && prefs->getString("MUTESETTING", "OFF") == "ON";
}

void SoundManager::ApplyMuteSetting(const std::string& moment) {
    if (!owner_) return;
    const bool silent = adHold_ || mutedBySetting();
    if (silent == isPause) return;
    engine::Log::write("SoundManager: MUTESETTING " + std::string(mutedBySetting() ? "ON" : "OFF") + " applied " +
                       moment + (silent ? ": silent" : ": sound on"));
    if (silent) MuteOn();
    else MuteOff();
}

void SoundManager::HoldForAd(bool held) {
    adHold_ = held;
    ApplyMuteSetting(held ? "while an ad shows" : "after an ad");
}

void SoundManager::OnApplicationPause(bool paused) {
    if (!paused) ApplyMuteSetting("on the return to the foreground");
}
