#include "ads/review_manager.h"

#include <typeindex>

#include "data/main_controller.h"
#include "flow/toast.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/system_services.h"
#include "platform/system_sheet.h"
#include "platform/world.h"

ReviewManager* ReviewManager::Instance(engine::World& world) {
    auto* found = static_cast<ReviewManager*>(world.singleton(typeid(ReviewManager)).get());
    if (!found) found = world.findComponent<ReviewManager>();
    if (!found)
        if (engine::GameObject* o = world.createObject("ReviewManager")) found = o->addComponent<ReviewManager>();
    if (found) world.setSingleton(typeid(ReviewManager), found->refAs<engine::Component>());
    if (!found) engine::Log::write("Not Found ReviewManager.");
    return found;
}

void ReviewManager::Awake() {
    world().dontDestroyOnLoad(gameObject());
    if (engine::SystemServices* sys = world().services().system.get()) {
        Toast::ServeSystemNotices(world(), *sys);
        engine::SystemSheet::serve(world(), *sys);
    }
}

// The store shows its rating sheet at most once for a version of the game; so the game asks
// at most once a version, and the version asked for is kept across launches.
void ReviewManager::RequestReview() {
    engine::SystemServices* sys = world().services().system.get();
    // Without a review service, or when the store reports an error, there is simply no prompt.
    if (!sys) return;
    const auto& prefs = world().services().prefs;
    if (prefs && prefs->getString(kAskedKey, "") == MainController::VERSION) {
        engine::Log::write("ReviewManager: このバージョンでは既にレビューをお願いしました。");
        return;
    }
    if (prefs) {
        prefs->setString(kAskedKey, MainController::VERSION);
        prefs->save();
    }
    sys->requestReview();
}

namespace {
const engine::ClassRegistration<ReviewManager> reg("ReviewManager", "Component", [](auto& c) {
    c.method("RequestReview", &ReviewManager::RequestReview);
});
}
