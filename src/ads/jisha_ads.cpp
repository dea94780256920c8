/*
 * Opens the ad panel once per app run and watches it until there is nothing left to wait for.
 * Start ends at once when the device is offline or no panel can be made; otherwise check polls the
 * panel's is_load_Complete. All these paths finish by setting is_Check_load.
 */
#include "ads/jisha_ads.h"

#include "ads/jisha_ads_view.h"
#include "data/singleton.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/system_services.h"
#include "platform/world.h"

namespace {
constexpr double kCheckSeconds = 0.1;
}

void JishaAds::Awake() {
    if (!Singleton<JishaAds>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    world().dontDestroyOnLoad(gameObject());
}

void JishaAds::Start() {
    engine::SystemServices* system = world().services().system.get();
    if (system && !system->internetReachable()) {
        is_Check_load = true;
        return;
    }
    JishaAdsView* view = JishaAdsView::Create(world());
    if (!view) {
        is_Check_load = true;
        return;
    }
    // Kept as a Ref, so check reads null once the panel has been destroyed.
    jishaadsview = view->refAs<JishaAdsView>();
    startRoutine(check());
}

// The test comes before the wait, so a finished panel costs no delay. A page finishing 0.25 s in
// is noticed on the pass at about 0.3 s.
engine::Routine JishaAds::check() {
    for (;;) {
        // A panel taken away with its scene has nothing left to wait for.
        JishaAdsView* view = jishaadsview.get();
        if (!view || view->is_load_Complete) {
            engine::Log::write("webload チェック load完了");
            is_Check_load = true;
            co_return;
        }
        engine::Log::write("webload チェック load未完了 再度チェックします");
        co_await engine::waitSeconds(kCheckSeconds);
    }
}

namespace {
const engine::ClassRegistration<JishaAds> reg("JishaAds", "Component",
                                              [](auto& c) { c.field("is_Check_load", &JishaAds::is_Check_load); });
}  // namespace
