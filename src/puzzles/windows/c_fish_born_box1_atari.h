// The bone-shaped slot of the little box: the fishbone goes in, and the box's light lock opens.
#pragma once
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/value.h"

class ItemController;
class QueryManager;
class UpwinController;

class c_fish_born_box1_atari : public engine::Component {
public:
    static constexpr const char* TAG = "c_fish_born_box1_atari";
    engine::Ref<ItemController> itemController;
    engine::Ref<QueryManager> queryManager;
    engine::Ref<UpwinController> upwinController;
    engine::ObjList DeleteObjects;
    // The inserted fishbone picture.
    engine::ObjRef denti_use;
    // The table's hit zone object, told that the fishbone is in.
    engine::ObjRef c_table_atari;

    // When first active: the zone's own taps.
    void Awake() override;
    void OnClick();

private:
    // The inserted fishbone stays in view a moment before the lock opens.
    engine::Routine openLockAfterPause();
};
