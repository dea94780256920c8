// The hit zone of the sea surface: with the goggles the view under water opens, without them
// the blurry look into the water.
#pragma once
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class ItemController;
class QueryManager;
class UpwinController;

class c_in_sea_1_atari : public engine::Component {
public:
    static constexpr const char* TAG = "c_in_sea_1_atari";
    engine::Ref<ItemController> itemController;
    engine::Ref<QueryManager> queryManager;
    engine::Ref<UpwinController> upwinController;
    // The goggles have been used: the view under water opens without them.
    bool isGoogleUsed = false;
    // The goggles consumed here.
    engine::ObjRef box_item_goggles;

    // When first active: the zone's own taps.
    void Awake() override;
    void OnClick();
};
