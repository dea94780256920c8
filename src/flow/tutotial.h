// The two-page tutorial panel.
#pragma once
#include "platform/component.h"

class Tutotial : public engine::Component {
public:
    void Nextbtnhide();
    void patarn2Show();
};
