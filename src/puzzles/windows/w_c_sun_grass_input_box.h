// The sunglasses case, opened over its close-up: four colours from the parasol's panels.
// Opened, the case in the item box becomes the opened case.
#pragma once
#include "puzzles/base/widget_lock.h"

class w_c_sun_grass_input_box : public WidgetLock {
public:
    static constexpr const char* TAG = "w_c_sun_grass_input_box";
    engine::ObjList DeleteObjects;

    w_c_sun_grass_input_box() : WidgetLock(TAG, TAG) {}

    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;

protected:
    void restore(const std::string& stat) override;
    engine::ObjList& deleteList() override { return DeleteObjects; }
};
