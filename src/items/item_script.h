// The item close-up scripts: each restores its item from the stored stat word once the window
// stack and the item box are ready, and some react to taps inside the close-up.
#pragma once
#include <string>
#include <vector>

#include "items/item_script_base.h"
#include "platform/routine.h"

class ItemScript : public ItemScriptBase {
public:
    // At the start of the scene, with the item's stored stat word; empty (no word): nothing.
    void Init(const std::string& str);
    // Applies the stat word once the scene is ready.
    virtual void InitTask(const std::string& stat) = 0;

protected:
    // "USED" and "AVAILABLE": the item's copies in the windows and the room go; "AVAILABLE":
    // then the item goes back into the box, taking `removal` with it.
    void restoreHeldItem(const std::string& stat, const engine::ObjList& removal,
                         const std::vector<engine::GameObject*>& copies);
    // Opens the code-lock window "w_" + `lock` of `area` over the item close-up.
    void openCodeLock(const std::string& lock, const std::string& area);

    // The wait-until-ready loop: applies the stat word once the window stack and the item box
    // have started, otherwise checks again on the next frame. It holds the script weakly, so
    // a script destroyed meanwhile ends the wait.

private:
};
