// The opened sunglasses case's close-up: a tap on the sunglasses ("atari") takes them out and
// the case is gone. Its own stat word restores nothing: the opened case comes back through the
// case's code lock.
#pragma once
#include "items/item_script.h"

class item_sungrass_open : public ItemScript {
public:
    engine::ObjList DeleteObjects;

    // Binds the sunglasses ("atari").
    void Awake() override;
    // Nothing to restore (see above).
    void InitTask(const std::string&) override {}
    void onClick();
};
