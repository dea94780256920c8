/*
 * Collects an item's zoom-window copies in Delobjctes and removes them as the stat word demands;
 * the AddDependence calls must come before standardRestore, which works on whatever the list holds
 * by then.
 */
#include "items/item_common.h"

#include "items/item_registration.h"
#include "platform/game_object.h"

void item_common::AddDependence(WinType type, const std::string& parentName) {
    // The enum value is an offset from 'A', so WinType::C (2) gives area "C".
    const std::string area(1, static_cast<char>('A' + static_cast<int>(type)));
    if (engine::GameObject* copy = inWindows(area, parentName + "/" + className())) Delobjctes.push_back(copy->ref());
}

void item_common::dispose() { destroyAll(Delobjctes); }

void item_common::standardRestore(const std::string& stat) {
    if (stat == "USED") {
        dispose();
    } else if (stat == "AVAILABLE") {
        takeQuietly(className(), Delobjctes);
        dispose();
    }
}

namespace {
const engine::ClassRegistration<item_common> reg("item_common", "Component", registerItemScriptWithList<item_common>);
}
