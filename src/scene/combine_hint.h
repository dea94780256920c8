// Teaches combining where it is first needed: while an item's close-up is shown and another
// item is selected in the item box, a line under the close-up says what to do. A close-up with
// nothing to tap answers a tap with another item selected: "these don't go together" (those
// with parts to tap answer through their item's script). It sits on the close-up layer; the
// line is the layer's child "CombineLine".
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/value.h"

class ItemController;
class UpitemController;

class CombineHint : public engine::Component {
public:
    engine::Ref<ItemController> itemController;
    engine::Ref<UpitemController> upitemController;

    void Start() override;
    void Update() override;
    // It follows the item box's selection; the frame after one that changes anything is due anyway.
    double updateDueIn() const override { return engine::kNeverDue; }
    static constexpr const char* LINE = "CombineLine";

private:
    // The item selected in a slot of the box that is not the close-up's own item, or none.
    engine::GameObject* otherSelectedItem() const;
    void onCloseUpTapped(const std::string& closeUp);
    // A part of the close-up that takes an item changes the selection within the tap; only a
    // selection still standing a frame later is answered.
    engine::Routine answerIfUncombined(engine::ObjRef item);
};
