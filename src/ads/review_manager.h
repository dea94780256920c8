// Asks the store for its in-app review prompt. Whether a prompt appears is the store's choice;
// nothing comes back to the game, and a failed request ends silently.
#pragma once
#include "platform/component.h"

class ReviewManager : public engine::Component {
public:
    // The one in the loaded scenes, else a new object "ReviewManager" carrying one.
    static ReviewManager* Instance(engine::World& world);

    void Awake() override;
    void RequestReview();
    // The version of the game the review was last asked for.
    static constexpr const char* kAskedKey = "REVIEWVERSION";
};
