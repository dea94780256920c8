#include "ads/review_manager.h"

#include <typeindex>

#include "flow/toast.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/system_services.h"
#include "platform/world.h"

ReviewManager* ReviewManager::Instance() {
    engine::World* w = engine::World::current();
    ReviewManager* found = nullptr;
    if (w) {
        found = static_cast<ReviewManager*>(w->singleton(typeid(ReviewManager)).get());
        if (!found) found = w->findComponent<ReviewManager>();
        if (!found)
            if (engine::GameObject* o = w->createObject("ReviewManager")) found = o->addComponent<ReviewManager>();
        if (found) w->setSingleton(typeid(ReviewManager), found->refAs<engine::Component>());
    }
    if (!found) engine::Log::write("Not Found ReviewManager.");
    return found;
}

void ReviewManager::Awake() {
    world().dontDestroyOnLoad(gameObject());
    if (engine::SystemServices* sys = world().services().system.get()) Toast::ServeSystemNotices(*sys);
}

void ReviewManager::RequestReview() {
    engine::SystemServices* sys = world().services().system.get();
    // Without a review service, or when the store reports an error, there is simply no prompt.
    if (sys) sys->requestReview();
}

namespace {
const engine::ClassRegistration<ReviewManager> reg("ReviewManager", "Component",
                                                   [](auto& c) { c.method("RequestReview", &ReviewManager::RequestReview); });
}
