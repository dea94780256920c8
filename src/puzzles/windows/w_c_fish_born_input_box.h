// The light lock of the little box on the beach table, reached once the fishbone is in: four
// lights in the order the bones show. Opened, the table's drawer with the blue key appears.
#pragma once
#include "puzzles/base/widget_lock.h"

class w_c_fish_born_input_box : public WidgetLock {
public:
    static constexpr const char* TAG = "w_c_fish_born_input_box";
    engine::ObjList Delobjctes;

    w_c_fish_born_input_box() : WidgetLock(TAG, TAG) {}

    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;

protected:
    // The table window restores the open drawer itself, from the table's own stat word.
    void restore(const std::string& /*stat*/) override {}
    engine::ObjList& deleteList() override { return Delobjctes; }

private:
    void openDrawer();
};
