// The sunbather's case: four marks from the cleaned deck floor; the open case then takes the
// case window's name.
#pragma once
#include "platform/game_object.h"
#include "puzzles/base/widget_lock.h"

class w_c_case_input_box : public WidgetLock {
public:
    static constexpr const char* TAG = "w_c_case_input_box";
    engine::ObjList Delobjctes;
    engine::ObjRef w_c_case_open;

    w_c_case_input_box() : WidgetLock(TAG, TAG) {}

    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;

protected:
    void restore(const std::string& stat) override;
    engine::ObjList& deleteList() override { return Delobjctes; }

private:
    void swapInOpenCase() { replaceEntrance("w_c_case", "w_c_case_close", w_c_case_open.get()); }
};
