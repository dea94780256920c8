// The villa window's key slots: the red, blue and green keys go in through the hit zone
// `a_window_atari`; with the third one the window opens, the shutters of the villa vanish and
// a white flash carries the player indoors.
#pragma once
#include "puzzles/base/standalone_lock.h"

class ScreenController;
class myFade;

class a_window_input_box : public StandaloneLock {
public:
    static constexpr const char* TAG = "a_window_input_box";
    engine::Ref<ScreenController> screenController;
    engine::Ref<myFade> MyFade;
    engine::ObjList Delobjctes;

    a_window_input_box() : StandaloneLock(TAG, "w_a_window_input_box") {}

    void _Inputbox_success() override;

protected:
    void restore(const std::string& stat) override;
    engine::ObjList& deleteList() override { return Delobjctes; }

private:
    // Hides the closed shutters on the terrace page.
    void removeDoor();
};
