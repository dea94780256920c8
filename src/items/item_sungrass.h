// The sunglasses' close-up. The sunglasses come back into the box once they were taken out of
// their case, and stay there, even after they were used on the sunbather, until the toy
// aeroplane they revealed the letters of has been opened.
#pragma once
#include "items/item_script.h"

class item_sungrass : public ItemScript {
public:
    void InitTask(const std::string& stat) override;
};
