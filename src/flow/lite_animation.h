// Two lights ("lite1", "lite2") that sway back and forth for ever.
#pragma once
#include "platform/component.h"

class LiteAnimation : public engine::Component {
public:
    void Start() override;
};
