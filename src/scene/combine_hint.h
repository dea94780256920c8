// Teaches combining where it is first needed: while an item's close-up is shown and another
// item is selected in the item box, a line under the close-up says what to do; a tap on the
// close-up that the selected item does not combine with is answered "these don't go together".
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"

class ItemController;
class UpitemController;

class CombineHint : public engine::Component {
public:
    engine::Ref<ItemController> itemController;
    engine::Ref<UpitemController> upitemController;

    void Start() override;
    void Update() override;
    // Whether the line is showing now.
    bool showing() const;

private:
    // The item selected in a slot of the box that is not the close-up's own item, or none.
    engine::GameObject* otherSelectedItem() const;
    void onCloseUpTapped(const std::string& closeUp);
    // A combination uses its items up within the tap; one still selected a frame later did not combine.
    engine::Routine answerIfUncombined(engine::ObjRef item);
};
