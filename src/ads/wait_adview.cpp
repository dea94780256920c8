/*
 * Counts frame time up to kWaitSeconds, then asks VideoAds for the interstitial and subscribes for
 * its result. StartPauseAds only sets a flag; the counting is done in Update, which returns at
 * once while the flag is down. The subscription sits under one fixed key, and InterstitialHandler
 * takes it off again with the first result.
 */
#include "ads/wait_adview.h"

#include <string>

#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
constexpr float kWaitSeconds = 2.0f;
const std::string kHandlerKey = "WaitAdview.InterstitialHandler";
}  // namespace

void WaitAdview::Start() {
    engine::Log::write(std::string("WaitAdviewWaitAdview === ") + (isadtime ? "True" : "False"));
}

void WaitAdview::Update() {
    if (!isadtime) return;
    addTime += static_cast<float>(world().deltaTime());
    if (addTime >= kWaitSeconds) {
        // The flag drops first, so later frames return early; addTime goes back to zero so that
        // the next start waits the full two seconds again.
        isadtime = false;
        InterstitialCall();
        addTime = 0;
    }
}

void WaitAdview::StartPauseAds() {
    engine::Log::write("StartPauseAds");
    isadtime = true;
}

void WaitAdview::InterstitialCall() {
    VideoAds::InterstitialShow(world());
    if (VideoAds* v = Singleton<VideoAds>::Instance(world())) {
        // Subscribed once, however often the overlay was called before a result came.
        v->onInterstitialHandler.remove(kHandlerKey);
        v->onInterstitialHandler.add(
            kHandlerKey, [self = refAs<WaitAdview>()](VideoAds* sender, VideoAds::INTERSTITIAL_RESULT result) {
                // The result may come after this overlay is gone, so the listener holds a Ref and
                // does nothing when that gives null.
                if (WaitAdview* w = self.get()) w->InterstitialHandler(sender, result);
            });
    }
    gameObject()->setActive(false);
}

void WaitAdview::InterstitialHandler(VideoAds* sender, VideoAds::INTERSTITIAL_RESULT result) {
    sender->onInterstitialHandler.remove(kHandlerKey);
    const bool failed = result == VideoAds::INTERSTITIAL_RESULT::FAILED;
    engine::Log::write(std::string("INTERSTITIAL_RESULT === ") + (failed ? "FAILED" : "CLOSE"));
    engine::Log::write(failed ? "Interstitial動画再生できません。" : "Interstitial動画再生 Close。");
    gameObject()->setActive(false);
}

namespace {
const engine::ClassRegistration<WaitAdview> reg("WaitAdview", "Component", [](auto& c) {
    c.field("addTime", &WaitAdview::addTime);
    c.field("isadtime", &WaitAdview::isadtime);
    c.method("StartPauseAds", &WaitAdview::StartPauseAds);
    c.method("InterstitialCall", &WaitAdview::InterstitialCall);
});
}  // namespace
