// The owner of the own-company ad panel over the title: one instance for the app. On its
// first frame it opens the panel (unless the device is offline) and watches until the
// panel's page has finished or failed, which settles the panel question.
#pragma once
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"

class JishaAdsView;

class JishaAds : public engine::Component {
public:
    engine::Ref<JishaAdsView> jishaadsview;
    bool is_Check_load = false;

    void Awake() override;
    void Start() override;
    engine::Routine check();
};
