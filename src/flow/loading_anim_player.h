// A row of dots that bounce one after the other, 50 units apart, for ever.
//
// Each dot starts DURATION / n seconds after the previous one, bounces up 30 units and back
// in DURATION, then rests for DURATION: every dot repeats once a second, so the wave keeps
// its order and spacing on every round.
#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class Image;
}

class LoadingAnimPlayer : public engine::Component {
public:
    static constexpr float DURATION = 0.5f;
    std::vector<engine::Ref<engine::Image>> circles;

    void Start() override;
};
