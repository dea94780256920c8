// The notebook computer's password screen, opened over the notebook's close-up: four digits
// from the note in the case. Unlocked, the notebook's screen takes the lock window's name and
// is shown in its place.
#pragma once
#include "platform/game_object.h"
#include "puzzles/base/widget_lock.h"

class w_c_note_pc_input_box : public WidgetLock {
public:
    static constexpr const char* TAG = "w_c_note_pc_input_box";
    engine::ObjList DeleteObjects;
    engine::ObjRef w_c_note_pc;

    w_c_note_pc_input_box() : WidgetLock(TAG, TAG) {}

    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;

protected:
    void restore(const std::string& stat) override;
    engine::ObjList& deleteList() override { return DeleteObjects; }

private:
    void swapInScreen() { replaceEntrance(windowName(), "w_c_note_pc_lock", w_c_note_pc.get()); }
};
