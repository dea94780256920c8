// The restaurant's entrance door: four rows of up to three marks, the pattern the letter
// shows. Opened, the open door takes the door window's name.
#pragma once
#include <array>

#include "platform/game_object.h"
#include "puzzles/base/slot_lock.h"

class w_d_entrance_input_box : public SlotLock {
public:
    static constexpr const char* TAG = "w_d_entrance_input_box";
    engine::ObjList Delobjctes;
    engine::ObjRef w_d_entrance_open;
    // dispgroup[k - 1]: the marks "input_dispK_1" … "input_dispK_3" of slot k.
    std::array<engine::ObjList, 4> dispgroup;

    w_d_entrance_input_box() : SlotLock(TAG, TAG, {4, 4, {1, 0, 2, 3}}) {}

    void Awake() override;
    void getConditions() override { getConditionsWithDict(conditions); }
    // Every entry is compared and reported; there is no "none" here.
    void getConditionsWithDict(const ClearConditions& list);
    void _Inputbox_success() override;

protected:
    void restore(const std::string& stat) override;
    engine::ObjList& deleteList() override { return Delobjctes; }
    void showCount(int i) override;
    void playTapSound() const override;

private:
    void swapInOpenDoor() { replaceEntrance("w_d_entrance", "w_d_entrance_close", w_d_entrance_open.get()); }
};
