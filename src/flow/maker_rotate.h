// Moves a tutorial marker round its start position: radius 200, two radians a second,
// starting at the top.
#pragma once
#include "platform/component.h"
#include "platform/math.h"

class makerRotate : public engine::Component {
public:
    int speed = 2;
    int radius = 200;
    engine::Vec3 defPosition;  // the local position when it starts
    float x = 0, y = 0;        // the current offset

    void Start() override;
    void Update() override;
};
