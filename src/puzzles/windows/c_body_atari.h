// The hit zone over the sunbather: through the sunglasses the beach shows what the eye misses;
// without them the tap opens the sunbather's case.
#pragma once
#include "platform/component.h"
#include "platform/ref.h"

class ItemController;
class QueryManager;
class UpwinController;

class c_body_atari : public engine::Component {
public:
    static constexpr const char* TAG = "c_body_atari";
    engine::Ref<ItemController> itemController;
    engine::Ref<QueryManager> queryManager;
    engine::Ref<UpwinController> upwinController;

    // When first active: the zone's own taps.
    void Awake() override;
    void OnClick();
};
