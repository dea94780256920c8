// The sea surface window: after a restart with the goggles already used, its hit zone opens
// the view under water at once.
#pragma once
#include <string>

#include "platform/component.h"

class w_c_sea : public engine::Component {
public:
    static constexpr const char* TAG = "w_c_sea";
    // At area start with the stat word of "c_sea".
    void Init(const std::string& param);
};
