// How the item scripts register with the engine: the five references filled from the scene's
// bindings, and the operations and properties the scene core looks up by name.
#pragma once
#include "data/query_manager.h"
#include "platform/registry.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"
#include "scene/upitem_controller.h"
#include "scene/upwin_controller.h"

template <class T>
void injectItemReferences(engine::ClassBuilder<T>& c) {
    c.inject("itemController", &T::itemController);
    c.inject("upitemController", &T::upitemController);
    c.inject("upwinController", &T::upwinController);
    c.inject("screenController", &T::screenController);
    c.inject("queryManager", &T::queryManager, "QueryManager");
}

// A close-up script: the references and `Init`.
template <class T>
void registerItemScript(engine::ClassBuilder<T>& c) {
    injectItemReferences(c);
    c.method("Init", &T::Init);
}

// A close-up script with the removal list `Delobjctes`.
template <class T>
void registerItemScriptWithList(engine::ClassBuilder<T>& c) {
    registerItemScript(c);
    c.field("Delobjctes", &T::Delobjctes);
}

// A pick-up script: the references and `DeleteObjects`.
template <class T>
void registerPickUpScript(engine::ClassBuilder<T>& c) {
    injectItemReferences(c);
    c.field("DeleteObjects", &T::DeleteObjects);
}
