/*
 * Keeps one instance alive across scene loads; a later duplicate fails the claim in Awake and
 * destroys its own object.
 */
#include "ads/my_fire_base.h"

#include "data/singleton.h"
#include "platform/registry.h"
#include "platform/world.h"

void MyFireBase::Awake() {
    if (!Singleton<MyFireBase>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    world().dontDestroyOnLoad(gameObject());
}

namespace {
const engine::ClassRegistration<MyFireBase> reg("MyFireBase", "Component");
}
