// The lit-up wall object: its spotlight blinks, in step with the lamp glow of the lounge.
#pragma once
#include "platform/component.h"
#include "platform/value.h"

class w_f_wall_object_spotlight : public engine::Component {
public:
    static constexpr const char* TAG = "w_f_wall_object_spotlight";
    // Found when first active.
    engine::ObjRef spotlight;

    void Awake() override;
    void Update() override;
};
