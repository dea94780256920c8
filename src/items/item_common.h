// The common base of the close-up scripts whose restore is the standard one: the item's copies
// drawn in zoom windows are registered, then removed when the item is used up, or removed
// while the item goes back into the box when it is held.
#pragma once
#include <string>

#include "items/item_script.h"

class item_common : public ItemScript {
public:
    // The zoom-window group of an area; the window stack's root of group X is its property "WinX".
    enum class WinType { A = 0, B = 1, C = 2, D = 3, E = 4, F = 5, G = 6 };

    // The objects to remove.
    engine::ObjList Delobjctes;

    // Registers the copy of this item (the child named like this script) in the window
    // `parentName` of group `type`; nothing when the root, the window or the copy is missing.
    void AddDependence(WinType type, const std::string& parentName);
    void dispose();

protected:
    // "USED": the registered copies go; "AVAILABLE": the item goes back into the box without
    // opening, and the copies go with it; any other word: nothing.
    void standardRestore(const std::string& stat);
};
