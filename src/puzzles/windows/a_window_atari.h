// The keyholes of the villa window: a tap with one of the three coloured keys in focus puts it
// in; once all three are in, the window's lock is solved.
#pragma once
#include <array>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class ItemController;
class QueryManager;

class a_window_atari : public engine::Component {
public:
    static constexpr const char* TAG = "a_window_atari";
    engine::Ref<ItemController> itemController;
    engine::Ref<QueryManager> queryManager;
    // The inserted-key pictures.
    engine::ObjRef red_key, blue_key, green_key;
    // The item-box icons the keys were taken from.
    engine::ObjRef box_item_red_key, box_item_blue_key, box_item_green_key;
    bool isRedkey = false, isBluekey = false, isGreenkey = false;

    struct Key {
        const char* item;     // the key's row and item name
        const char* picture;  // the window's child that shows it inserted
        engine::ObjRef a_window_atari::*shown;
        engine::ObjRef a_window_atari::*taken;
        bool a_window_atari::*flag;
    };
    static const std::array<Key, 3> Keys;

    // The hit zone's own tap runs the check.
    void Awake() override;
    void Check();

private:
    void insert(const Key& key, engine::GameObject* icon);
    void log(const std::string& operation, const std::string& message) const;
};
