// The hint window: the hint of the current progress step, locked until a rewarded video
// has been watched to its end.
#pragma once
#include "platform/component.h"

class HintController : public engine::Component {
public:
    void HintLoad();
    void CsVHintLoadedMake();
};
