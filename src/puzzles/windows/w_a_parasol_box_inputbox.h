// The little box at the foot of the parasol: four digits, readable once the fish were fed;
// inside lies the green key.
#pragma once
#include "puzzles/base/widget_lock.h"

class ScreenController;
namespace engine {
class Button;
}

class W_a_parasol_box_inputbox : public WidgetLock {
public:
    static constexpr const char* TAG = "W_a_parasol_box_inputbox";
    engine::Ref<ScreenController> screenController;
    engine::ObjList Delobjctes;
    engine::ObjRef BoxOpenObj;
    engine::Ref<engine::Button> Greenkeyobj;

    W_a_parasol_box_inputbox() : WidgetLock(TAG, "w_a_parasol_box_inputbox") {}

    // The key lies in another window, which may be opened long before this one ever is.
    void Awake() override;
    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;
    void onGreenKey();

protected:
    void restore(const std::string& stat) override;
    engine::ObjList& deleteList() override { return Delobjctes; }

private:
    void showOpenBox();
};
