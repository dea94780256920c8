// Lays this object over the rectangle of another one: its minimum corner and its size.
#pragma once
#include "platform/component.h"
#include "platform/value.h"

class HintBtnFit : public engine::Component {
public:
    engine::ObjRef target;
    void Start() override;
};
