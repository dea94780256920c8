// The bag on the beach: three digits shown by the unlocked notebook computer, which is used up
// by opening it; the open bag then takes the bag window's name.
#pragma once
#include "platform/game_object.h"
#include "puzzles/base/widget_lock.h"

class w_c_bag_input_box : public WidgetLock {
public:
    static constexpr const char* TAG = "w_c_bag_input_box";
    engine::ObjList Delobjctes;
    engine::ObjRef w_c_bag_open;

    w_c_bag_input_box() : WidgetLock(TAG, TAG) {}

    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;

protected:
    void restore(const std::string& stat) override;
    engine::ObjList& deleteList() override { return Delobjctes; }

private:
    void swapInOpenBag() { replaceEntrance("w_c_bag", "w_c_bag_close", w_c_bag_open.get()); }
};
