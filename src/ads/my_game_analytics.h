// Starts the game-analytics service on its first frame.
#pragma once
#include "platform/component.h"

class MyGameAnalytics : public engine::Component {
public:
    bool isInitialized = false;
    void Start() override;
};
