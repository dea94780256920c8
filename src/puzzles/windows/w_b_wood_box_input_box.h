// The wooden box from the desk drawer, examined in its close-up: four tiles slide up and down
// in their slots; at the right heights the box opens and the close-up shows the open box.
#pragma once
#include <array>

#include "puzzles/base/slot_lock.h"

class UpitemController;

class w_b_wood_box_input_box : public SlotLock {
public:
    static constexpr const char* TAG = "w_b_wood_box_input_box";
    engine::Ref<UpitemController> upitemController;
    engine::ObjList Delobjctes;
    // The tiles "input_disp1" … "input_disp4" under the child "mask".
    std::array<engine::ObjRef, 4> input_disp;
    // The tile heights for the counts 1, 2, 3, then for the wrap to 0.
    std::array<float, 4> potisions{-30, 30, 93, -90};

    w_b_wood_box_input_box() : SlotLock(TAG, TAG, {4, 4, {0, 2, 1, 3}}) {}

    void Awake() override;
    void getConditions() override { getConditionsWithDict(conditions); }
    void getConditionsWithDict(const ClearConditions& list) { evaluateLikeWidget(list); }
    void _Inputbox_success() override;

protected:
    void restore(const std::string& stat) override;
    engine::ObjList& deleteList() override { return Delobjctes; }
    void showCount(int i) override;
    void playTapSound() const override;

private:
    // The close-up of the wooden box becomes the open box.
    void unlockCloseUp();
};
