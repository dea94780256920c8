// The in-game menu panel.
#pragma once
#include "platform/component.h"

class Menu : public engine::Component {
public:
    void MenuShow();
    void MenuClose();
};
