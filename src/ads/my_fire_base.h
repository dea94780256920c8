// The analytics starter. This build sends no analytics events (see Utilitie::FireLog), so the
// single instance only has to exist and survive scene loads.
#pragma once
#include "platform/component.h"

class MyFireBase : public engine::Component {
public:
    void Awake() override;
};
