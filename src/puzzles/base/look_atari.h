// A hit zone over a piece of scenery (a towel, a sofa, a picture): it opens nothing and takes
// no item, but a tap is answered with a soft sound and a short line about what is there; with
// an item selected, the answer is that nothing happens.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"

class ItemController;

class look_atari : public engine::Component {
public:
    engine::Ref<ItemController> itemController;
    // Set in the scene: what the player sees there.
    std::string lookText;

    void Awake() override;
    void onClick();
};
