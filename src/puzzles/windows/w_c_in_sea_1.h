// The blurry look into the sea: with the goggles selected, a tap puts them on and the view
// under water replaces this window.
#pragma once
#include "platform/component.h"
#include "platform/ref.h"

class ItemController;
class QueryManager;
class UpwinController;
class c_in_sea_1_atari;

class w_c_in_sea_1 : public engine::Component {
public:
    static constexpr const char* TAG = "w_c_in_sea_1";
    engine::Ref<ItemController> itemController;
    engine::Ref<QueryManager> queryManager;
    engine::Ref<UpwinController> upwinController;
    // The sea's hit zone, told that the goggles are on.
    engine::Ref<c_in_sea_1_atari> atari;

    // When first active: the window's own taps.
    void Awake() override;
    void OnClick();
};
