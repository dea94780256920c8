// The beach table window: the little box is restored from the stat word of "c_table" (fishbone
// in, drawer open), and the blue key in the open drawer can be taken.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class ItemController;
class QueryManager;
class UpwinController;
namespace engine {
class Button;
}

class w_c_table : public engine::Component {
public:
    static constexpr const char* TAG = "w_c_table";
    engine::Ref<ItemController> itemController;
    engine::Ref<UpwinController> upwinController;
    // Found at restore.
    engine::ObjRef c_table_atari, c_table_open;
    // The blue key in the open drawer.
    engine::Ref<engine::Button> Bluekeyobj;
    engine::ObjList Delobjctes;

    // When first active: the blue key's taps.
    void Awake() override;

    // At area start with the stat word of "c_table"; empty: nothing.
    void Init(const std::string& param);
    void onBlueKey();

private:
    void InitTask(const std::string& stat);
};
