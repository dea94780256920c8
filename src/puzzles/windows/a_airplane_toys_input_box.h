// The toy aeroplane on the reclining chair: three letters, readable through the sunglasses.
// Opened, it shows the first scale part; the sunglasses have served their turn.
#pragma once
#include "puzzles/base/widget_lock.h"

class a_airplane_toys_input_box : public WidgetLock {
public:
    static constexpr const char* TAG = "a_airplane_toys_input_box";
    engine::ObjList Delobjctes;
    engine::ObjRef toys_open_obj;
    engine::ObjRef a_airplane_toys_atari;
    engine::ObjRef item_scale_parts_1;

    a_airplane_toys_input_box() : WidgetLock(TAG, "w_a_airplane_toys_input_box") {}

    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;

protected:
    void restore(const std::string& stat) override;
    engine::ObjList& deleteList() override { return Delobjctes; }

private:
    void showOpenToy();
};
