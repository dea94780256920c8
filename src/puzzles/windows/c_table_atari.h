// The hit zone over the little box on the beach table: the fishbone box until the fishbone is
// in, the light lock afterwards.
#pragma once
#include "platform/component.h"
#include "platform/ref.h"

class UpwinController;

class c_table_atari : public engine::Component {
public:
    static constexpr const char* TAG = "c_table_atari";
    engine::Ref<UpwinController> upwinController;
    // The fishbone has been inserted into the box.
    bool isDentiUsed = false;

    // When first active: the zone's own taps.
    void Awake() override;
    void OnClick();
};
