/*
 * Marks the tracking step as complete on Awake, which releases the wait in AdManager::AppCheck,
 * and records this in the preferences.
 */
#include "ads/app_tracking.h"

#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/world.h"

void AppTracking::Awake() { Check(); }

void AppTracking::Check() {
    engine::Log::write("iOSではない");
    idfaComplete = true;
    // The flag is set before this, so the start-up goes on even without a preference store.
    if (engine::PreferenceStore* prefs = world().services().prefs.get()) prefs->setInt("OPTIN", 9);
}

namespace {
const engine::ClassRegistration<AppTracking> reg("AppTracking", "Component", [](auto& c) {
    c.field("idfaComplete", &AppTracking::idfaComplete);
    c.method("Check", &AppTracking::Check);
});
}  // namespace
