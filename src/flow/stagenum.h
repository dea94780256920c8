// The stage-number picture of the chapter card: the sprite of this stage from the list.
#pragma once
#include <string>
#include <vector>

#include "platform/component.h"

class Stagenum : public engine::Component {
public:
    std::vector<std::string> stagenums;  // picture addresses; index 0 is stage 1
    int cnt = 0;                         // the index shown

    void Start() override;
};
