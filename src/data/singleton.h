// The access point of the app-wide services: Singleton<SoundManager>::Instance(world).
// The first use takes the instance found in the world's loaded scenes, or creates an object
// named "__" + the class name carrying one, kept across scene changes. The instance is
// remembered by the world it lives in, so every world has its own and a fresh one starts with none.
#pragma once
#include <string>
#include <typeindex>

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/world.h"

template <class T>
class Singleton {
public:
    static T* Instance(engine::World& w) {
        if (T* known = existing(w)) return known;
        T* found = w.findComponent<T>();
        if (!found) {
            const engine::ClassInfo* info = engine::Registry::instance().find(std::type_index(typeid(T)));
            engine::GameObject* o = w.createObject("__" + (info ? info->name : std::string("Service")));
            // Remember the instance before it wakes, so its own start-up sees itself as the one.
            o->setActive(false);
            found = o->addComponent<T>();
            w.setSingleton(typeid(T), found->template refAs<engine::Component>());
            w.dontDestroyOnLoad(o);
            o->setActive(true);
            return found;
        }
        w.setSingleton(typeid(T), found->template refAs<engine::Component>());
        return found;
    }

    // The remembered instance, without creating one.
    static T* existing(const engine::World& w) { return static_cast<T*>(w.singleton(typeid(T)).get()); }

    // For a service's own start-up: true when this is the single instance of its world (taking
    // the role if nobody has it yet); false when another instance already has it.
    static bool claim(T* self) {
        engine::World& w = self->world();
        T* known = existing(w);
        if (known && known != self) return false;
        if (!known) w.setSingleton(typeid(T), self->template refAs<engine::Component>());
        return true;
    }
};
