// Pausing everything that plays and resuming it (around full-screen ads and by the menu's
// sound switch). The log calls the halves "chudan" (pause) and "fukki" (resume).
#include <algorithm>

#include "platform/audio_backend.h"
#include "platform/log.h"
#include "sound/sound_manager.h"

// Stops at isPause, so a repeated call pauses nothing more. pauseList is not cleared here:
// channels still paused because an owed resume has not run stay listed, and the next resume
// reaches them too.
void SoundManager::MuteOn() {
    if (!owner_) return;
    engine::Log::write("SoundManager.chudan?");
    if (isPause) return;
    engine::Log::write("SoundManager.中断処理します");
    isPause = true;
    if (audio_->isPlaying(bgmSource.channel) && !audio_->isPaused(bgmSource.channel)) pauseChannel(bgmSource);
    for (SoundSource& s : seSources)
        if (!s.clip.empty() && audio_->isPlaying(s.channel) && !audio_->isPaused(s.channel)) pauseChannel(s);
    engine::Log::write("停止したサウンド数" + std::to_string(pauseList.size()));
    // Cancels a resume that MuteOff has asked for but resumePaused has not yet carried out.
    _fukkiAction = false;
}

void SoundManager::MuteOff() {
    if (!owner_) return;
    engine::Log::write("SoundManager.fukki?");
    if (!isPause) return;
    engine::Log::write("SoundManager.復帰処理します");
    isPause = false;
    // Sets only the flag; the channels stay paused until resumePaused runs.
    _fukkiAction = true;
}

void SoundManager::pauseChannel(SoundSource& source) {
    audio_->pause(source.channel);
    // Keeps each channel in the list once, so a resume handles it once.
    if (std::find(pauseList.begin(), pauseList.end(), &source) == pauseList.end()) pauseList.push_back(&source);
}

void SoundManager::resumePaused() {
    _fukkiAction = false;
    for (SoundSource* s : pauseList) {
        engine::Log::write("サウンドのネーム" + s->name);
        audio_->resume(s->channel);
    }
    pauseList.clear();
}
