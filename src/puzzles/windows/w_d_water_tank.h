// The hungry fish in the restaurant's tank: fed with the bait, the fed fish take over the
// tank's window.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class ItemController;
class QueryManager;
class UpwinController;

class w_d_water_tank : public engine::Component {
public:
    static constexpr const char* TAG = "w_d_water_tank";
    engine::Ref<ItemController> itemController;
    engine::Ref<QueryManager> queryManager;
    engine::Ref<UpwinController> upwinController;
    // The bait consumed by the last feeding.
    engine::ObjRef box_item_feed;
    engine::ObjList Delobjctes;
    // The fed-fish window.
    engine::ObjRef w_d_water_tank_feed_2;

    // When first active: the window's own taps.
    void Awake() override;

    // At area start with the stat word of "d_water_tank"; empty: nothing.
    void Init(const std::string& param);
    void OnClick();
    void replaceEntrance(const std::string& src, const std::string& dst, engine::GameObject* renameObject);
    void dispose();
};
