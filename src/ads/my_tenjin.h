// Starts the attribution service with the app's attribution key (the setting "ATTRIBUTION_KEY",
// 32 capital letters and digits). The key is never written to the log.
#pragma once
#include "platform/component.h"

class MyTenjin : public engine::Component {
public:
    bool isConnected = false;

    void Awake() override;
    void Start() override;
};
