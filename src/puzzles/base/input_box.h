// The code-lock widget: up to nine tappable slots whose row of values is checked against the
// answer the lock script configured. One second after a matching tap, with the window's clear
// conditions met, every script on the widget's object is told "_Inputbox_success".
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"
#include "puzzles/base/clear_conditions.h"

class QueryManager;
namespace engine {
class Button;
}

// The tap sound of a widget.
enum class SE_TYPE : int32_t { MOKUZAI = 0, PANEL = 1, TETU = 2, UI = 3 };

class InputBox : public engine::Component {
public:
    static constexpr int SlotCount = 9;
    static constexpr int SpriteCount = 10;

    engine::Ref<QueryManager> queryManager;
    float addTime = 0;
    bool isadtime = false;
    // Entry v is the picture address shown for slot value v; empty until it has loaded.
    std::array<std::string, SpriteCount> AddressSprites;
    std::array<engine::Ref<engine::Button>, SlotCount> input_btns;
    std::array<engine::ObjRef, SlotCount> input_disps;
    std::array<int32_t, SlotCount> Locknums{};
    std::array<int32_t, SlotCount> answers{};
    SE_TYPE se_type = SE_TYPE::MOKUZAI;
    bool isClearconditions = false;

    // Its Update only counts the second after a matching tap; the success says what it changes.
    InputBox() { updateLeavesDrawingAlone_ = true; }
    // The widget is initialised once, when its object first comes to life.
    void Awake() override;
    void Update() override;
    double updateDueIn() const override;

    virtual void Init();
    // Evaluates the clear conditions; none leaves the result as it is.
    void getConditions(const ClearConditions* conditions);
    void KeyCheck();

    void LockNo1() { LockNo(0); }
    void LockNo2() { LockNo(1); }
    void LockNo3() { LockNo(2); }
    void LockNo4() { LockNo(3); }
    void LockNo5() { LockNo(4); }
    void LockNo6() { LockNo(5); }
    void LockNo7() { LockNo(6); }
    void LockNo8() { LockNo(7); }
    void LockNo9() { LockNo(8); }

protected:
    // Init's shared steps: fresh tables, then the slot children "input_dispK" and "inputK".
    void collectSlots();
    // Binds the tap of a slot's button, for as long as the widget lives.
    void bindButton(int index, std::function<void(InputBox&)> onTap);
    // Delivers a notification by name to every script of this object that has it.
    void notify(const std::string& operation);
    // The display of a slot, or none.
    engine::GameObject* display(int index) const;
    static bool isSlot(int index) { return index >= 0 && index < SlotCount; }

private:
    // The handler of a symbol slot: the next loaded picture, wrapping to the first.
    void LockNo(int index);
    void playTapSound() const;
};
