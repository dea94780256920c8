// A room picture that follows the save: while the stat word of its row is one of `words`, the
// picture is `solvedSprite` (an opened case, an open cupboard), otherwise the one set in the
// scene. It is read at start-up and again each time the player comes back from a window or a
// close-up, where every change of the room is made, unless nothing was written meanwhile.
#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class QueryManager;

class StatPicture : public engine::Component {
public:
    // Its Update shows a new picture only through refresh, which says so.
    StatPicture() { updateLeavesDrawingAlone_ = true; }
    engine::Ref<QueryManager> queryManager;
    engine::ObjRef UpWindow, UpItem;
    // Set in the scene.
    std::string row;
    std::vector<std::string> words;
    std::string solvedSprite;

    void Start() override;
    void Update() override;
    // It follows what other steps cover it with; the frame after one that changes anything is due anyway.
    double updateDueIn() const override { return engine::kNeverDue; }
    // Reads the row's stat word and shows the picture that goes with it.
    void refresh();

private:
    bool covered() const;
    // Nothing was written since the last read: the picture shown is still the right one.
    bool upToDate() const;
    std::string sceneSprite_;
    bool wasCovered_ = false;
    bool read_ = false;
    unsigned long writesRead_ = 0;
};
