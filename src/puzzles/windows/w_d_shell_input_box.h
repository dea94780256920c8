// The shell box half-buried in the sand: five shells to flip as the view under water shows
// them. Opened, the box stays on screen with the red key in it.
#pragma once
#include "puzzles/base/slot_lock.h"

class ScreenController;

class w_d_shell_input_box : public SlotLock {
public:
    static constexpr const char* TAG = "w_d_shell_input_box";
    engine::Ref<ScreenController> screenController;
    engine::ObjList Delobjctes;
    engine::Ref<engine::Button> Redkeyobj;

    w_d_shell_input_box() : SlotLock(TAG, TAG, {5, 2, {1, 1, 1, 0, 1}}) {}

    void Awake() override;
    // The pattern can only be read once the goggles were used, so it is checked on each opening.
    void getConditions() override { checkConditions(conditions); }
    void checkConditions(const ClearConditions& list) { evaluateLikeWidget(list); }
    void _Inputbox_success() override;
    void onRedKey();

protected:
    void restore(const std::string& stat) override;
    engine::ObjList& deleteList() override { return Delobjctes; }
    void showCount(int i) override;
    void playTapSound() const override;

private:
    void showOpenBox();
};
