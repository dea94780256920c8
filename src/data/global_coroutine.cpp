/*
 * Gives each routine an object of its own, stepped with the world's clock until it is done and
 * then destroyed.
 */
#include "data/global_coroutine.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/world.h"

void GlobalCoroutine::Go(engine::World& world, engine::Routine routine) {
    auto* o = world.createObject("GlobalCoroutine");
    auto* runner = o->addComponent<GlobalCoroutine>();
    runner->routine_ = std::move(routine);
    // A routine that finishes in this first step keeps its object until the next Update removes
    // it.
    runner->routine_.step({world.time(), world.realTime(), world.frameCount()});
}

void GlobalCoroutine::Update() {
    routine_.step({world().time(), world().realTime(), world().frameCount()});
    if (routine_.done()) world().destroy(gameObject());
}

namespace {
const engine::ClassRegistration<GlobalCoroutine> reg("GlobalCoroutine", "Component");
}
