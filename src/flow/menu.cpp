#include "flow/menu.h"

#include "platform/game_object.h"
#include "platform/registry.h"

void Menu::MenuShow() { gameObject()->setActive(true); }

void Menu::MenuClose() { gameObject()->setActive(false); }

namespace {
const engine::ClassRegistration<Menu> reg("Menu", "Component", [](auto& c) {
    c.method("MenuShow", &Menu::MenuShow);
    c.method("MenuClose", &Menu::MenuClose);
});
}  // namespace
