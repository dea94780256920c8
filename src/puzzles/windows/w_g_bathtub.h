// The bath window: once the bath has been filled, the filled bath takes over its window and the
// empty bath leaves screen G, also after a restart.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class ItemController;
class UpwinController;
class ScreenController;

// The filled bath `filled` takes over the name "w_g_bathtub"; the bath picture of screen G joins
// `deleteList` (an empty entry when it is missing) and every object of the list is destroyed.
void fillBath(engine::World& world, engine::ObjList& deleteList, engine::GameObject* filled,
              const ScreenController* screens);

class w_g_bathtub : public engine::Component {
public:
    static constexpr const char* TAG = "w_g_bathtub";
    engine::Ref<ItemController> itemController;
    engine::Ref<UpwinController> upwinController;
    engine::Ref<ScreenController> screenController;
    engine::ObjList Delobjctes;
    // The filled bath window.
    engine::ObjRef w_open;

    // At area start with the stat word of "g_bathtub"; empty: nothing.
    void Init(const std::string& param);
};
