// Hit testing and the delivery of pointer-down and click through the input path.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The Image is what makes the object a candidate for the hit test; objects built without one, such
// as the root, are passed over. With the anchors and pivot left centred, pos is the rectangle's
// middle, so a position of {50, 0} and a size of {200, 200} cover x from -50 to 150 in the
// parent's space.
GameObject* panel(World& w, const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
    auto* o = w.createObject(name, parent);
    o->rect().sizeDelta = size;
    o->setLocalPosition({pos.x, pos.y, 0});
    o->addComponent<Image>();
    return o;
}

// Each test gets a fresh world. The EventSystem object has to be there and active, because the
// world takes no pointer input while it is off. The root has no Image, so a point that misses the
// panels gives nullptr and not the root.
struct InputTest : ::testing::Test {
    TestWorld w;
    GameObject* root = nullptr;
    void SetUp() override {
        w->createObject("EventSystem")->addComponent<EventSystem>();
        root = w->createObject("UI");
        root->stretchToFill();
    }
};

TEST_F(InputTest, LaterSiblingsAreInFrontAndInactiveOnesAreSkipped) {
    auto* back = panel(*w, "back", root, {0, 0}, {200, 200});
    auto* front = panel(*w, "front", root, {50, 0}, {200, 200});
    // At x = 60 both rectangles hold the point (back reaches 100, front runs from -50 to 150), so
    // order decides. At x = -90 only back does.
    EXPECT_EQ(w->hitTest({60, 0}), front);
    EXPECT_EQ(w->hitTest({-90, 0}), back);
    front->setActive(false);
    EXPECT_EQ(w->hitTest({60, 0}), back);
    front->setActive(true);
    // The object stays active here; clearing the flag alone takes it out of the hit test.
    front->getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(w->hitTest({60, 0}), back);
    EXPECT_EQ(w->hitTest({300, 500}), nullptr);
}

// The autoplay's tap asks whether a target is what a tap at a point would reach; that answer
// must be the full hit test's, whatever lies before, inside or over the target.
TEST_F(InputTest, FrontmostHitIsWithinAgreesWithTheHitTest) {
    auto* under = panel(*w, "under", root, {0, 0}, {400, 400});
    auto* window = panel(*w, "window", root, {0, 0}, {300, 300});
    auto* button = panel(*w, "button", window, {50, 0}, {100, 100});
    auto* label = panel(*w, "label", button, {20, 0}, {40, 40});
    auto* cover = panel(*w, "cover", root, {0, 100}, {300, 60});
    auto* popup = w->createObject("Popup");
    popup->stretchToFill();
    auto* veil = panel(*w, "veil", popup, {-100, -100}, {80, 80});
    const std::vector<GameObject*> targets = {root, under, window, button, label, cover, popup, veil};
    // As built, the first point lies on the label, inside button and window and over under. The
    // fourth and fifth fall on the cover, {-100, -100} on the veil, {180, 180} on under alone, and
    // {600, 0} beyond every panel.
    const std::vector<Vec2> points = {{70, 0},   {50, 0},      {0, 0},     {0, 100},
                                      {50, 100}, {-100, -100}, {180, 180}, {600, 0}};
    struct State {
        const char* what;
        std::function<void()> apply;
    };
    // The states add up, since nothing undoes a row: by the time the window is hidden, the cover
    // is hidden too and the label is no target. A new row therefore starts from what the rows
    // above it left.
    const std::vector<State> states = {
        {"as built", [] {}},
        {"the cover hidden", [&] { cover->setActive(false); }},
        {"the label no target", [&] { label->getComponent<Image>()->raycastTarget = false; }},
        {"the window hidden", [&] { window->setActive(false); }},
        {"the later root hidden", [&] { popup->setActive(false); }},
        {"input off", [&] { w->findPath("EventSystem")->setActive(false); }},
    };
    for (const State& state : states) {
        state.apply();
        for (GameObject* t : targets)
            for (Vec2 p : points) {
                GameObject* hit = w->hitTest(p);
                // A hit on a descendant counts for the target. With the label hit at {70, 0}, the
                // answer is true for label, button, window and root, but false for under, although
                // its rectangle holds the point as well.
                const bool expected = hit && (hit == t || hit->isDescendantOf(t));
                EXPECT_EQ(w->frontmostHitIsWithin(*t, p), expected)
                    << state.what << ": " << t->path() << " at " << p.x << "," << p.y;
            }
    }
}

// The hit test searches from the front and stops at the first hit; what it answers must still
// be the last object in scene order (children after their parent) whose rectangle holds the
// point, through children that reach outside their parents and parents behind their children.
TEST_F(InputTest, TheFrontMostHitIsTheLastInSceneOrder) {
    auto* left = panel(*w, "left", root, {-80, 0}, {200, 300});
    // In world terms reach covers x from -40 to 120, while left ends at 20. The part over right,
    // which starts at -20, belongs to right, because right is the later sibling of reach's parent.
    auto* reach = panel(*w, "reach", left, {120, 40}, {160, 60});  // past its parent's right edge
    panel(*w, "small", reach, {0, 0}, {30, 30});
    auto* right = panel(*w, "right", root, {80, 0}, {200, 200});
    auto* hole = panel(*w, "hole", right, {0, -60}, {60, 60});
    // A point on the hole has to fall through to right, its parent, which lies behind it.
    hole->getComponent<Image>()->raycastTarget = false;
    panel(*w, "corner", right, {-90, -90}, {50, 50});
    auto* overlay = w->createObject("Overlay");
    overlay->stretchToFill();
    panel(*w, "badge", overlay, {0, 40}, {40, 40});
    int distinct = 0;
    GameObject* previous = nullptr;
    for (float x = -200; x <= 200; x += 10)
        for (float y = -170; y <= 170; y += 10) {
            const Vec2 p{x, y};
            // A plain reference answer: the walk goes through the whole scene and each match
            // overwrites the one before, so the last match remains. It needs no early stop, which
            // is what makes it a check on the search from the front.
            GameObject* expected = nullptr;
            w->forEachObject([&](GameObject& o) {
                auto* image = o.getComponent<Image>();
                if (o.activeInHierarchy() && image && image->raycastTarget && o.localRect().contains(o.toLocal(p)))
                    expected = &o;
            });
            // This counts changes of the expected object between neighbouring grid points, not
            // different objects. It guards against a layout or grid under which nearly all points
            // expect the same answer.
            if (expected != previous) ++distinct;
            previous = expected;
            ASSERT_EQ(w->hitTest(p), expected) << x << "," << y;
        }
    EXPECT_GT(distinct, 20) << "the grid hardly crossed the objects";
}

TEST_F(InputTest, RotatedAndScaledRectanglesAreHitWhereTheyAreDrawn) {
    auto* bar = panel(*w, "bar", root, {0, 0}, {200, 20});
    bar->setRotation(90);
    // Turned a quarter, the 200 x 20 bar reaches 100 up and down but only 10 to each side.
    EXPECT_EQ(w->hitTest({0, 90}), bar);
    EXPECT_EQ(w->hitTest({90, 0}), nullptr);
    bar->setRotation(0);
    bar->setLocalScale({2, 1, 1});
    // The doubled width reaches x = 200; unscaled, the bar would end at 100.
    EXPECT_EQ(w->hitTest({190, 0}), bar);
}

// The hit test carries the point down the hierarchy one level at a time; each object must
// still be hit exactly where its own rectangle lies, through every parent's layout.
TEST_F(InputTest, NestedTurnedScaledAndStretchedObjectsAreHitInsideTheirOwnRectangles) {
    auto* frame = panel(*w, "frame", root, {40, -30}, {300, 200});
    frame->setRotation(30);
    frame->setLocalScale({1.5f, 0.8f, 1});
    // Once the anchors below span the frame, the negative size is an inset: 300 - 40 by 200 - 20
    // gives 260 x 180.
    auto* inset = panel(*w, "inset", frame, {0, 0}, {-40, -20});
    inset->rect().anchorMin = {0, 0};
    inset->rect().anchorMax = {1, 1};
    inset->rect().pivot = {0.25f, 0.5f};
    // Set again after the anchors and the pivot, so that it is given in terms of the final layout.
    inset->setLocalPosition({-20, 10, 0});
    auto* knob = panel(*w, "knob", inset, {60, 0}, {50, 30});
    knob->setRotation(-75);
    // The negative x scale mirrors the knob, so the mapping must also hold for a flipped
    // rectangle.
    knob->setLocalScale({-1, 2, 1});
    // Children come before their parents, so the first match in the loop below is the frontmost
    // one.
    const std::vector<GameObject*> frontToBack = {knob, inset, frame};
    int hits = 0;
    for (float x = -320; x <= 320; x += 8)
        for (float y = -300; y <= 300; y += 8) {
            const Vec2 p{x, y};
            GameObject* expected = nullptr;
            for (GameObject* o : frontToBack)
                if (o->localRect().contains(o->toLocal(p))) {
                    expected = o;
                    break;
                }
            // Hits on the frame are left out, because they would say nothing about mapping through
            // nested levels.
            if (expected && expected != frame) ++hits;
            ASSERT_EQ(w->hitTest(p), expected) << x << "," << y;
        }
    EXPECT_GT(hits, 100) << "the nested objects were hardly hit at all";
}

TEST_F(InputTest, PointerDownBubblesToTheNearestHandlerAndClickNeedsAnInteractableButton) {
    auto* holder = panel(*w, "holder", root, {0, 0}, {300, 300});
    auto* trigger = holder->addComponent<EventTrigger>();
    std::vector<std::string> seen;
    // pointerPress names the object whose handler took the press, and hit the object under the
    // pointer. The picture has no handler, so the two differ.
    trigger->addPointerDown(
        [&](const PointerEvent& e) { seen.push_back("down:" + e.pointerPress->name() + "/" + e.hit->name()); });
    auto* picture = panel(*w, "picture", holder, {0, 0}, {100, 100});
    w->pointerDown({0, 0});
    w->pointerUp({0, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"down:holder/picture"}));

    // Added to the root after holder, the button lies in front of holder and picture and takes the
    // presses at the centre from here on.
    auto* button = panel(*w, "button", root, {0, 0}, {80, 80})->addComponent<Button>();
    int clicks = 0;
    button->addListener([&] { ++clicks; });
    w->pointerDown({0, 0});
    w->pointerUp({0, 0});
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    w->pointerDown({0, 0});
    w->pointerUp({0, 0});
    EXPECT_EQ(clicks, 1);
    button->interactable = true;
    w->pointerDown({0, 0});
    // The press lands on the button, but {200, 200} lies outside every panel, so press and release
    // do not meet on the button and no click follows.
    w->pointerUp({200, 200});  // released elsewhere
    EXPECT_EQ(clicks, 1);
    (void)picture;
}

// Whatever the handlers of one press or one click write is one step: the guard lives from
// before the first handler to after the last, and a press that reaches no handler opens none.
TEST_F(InputTest, EveryHandlerOfAPressAndOfAClickRunsInsideOneStep) {
    int steps = 0, open = 0;
    w->setStepGuard([&]() -> std::shared_ptr<void> {
        ++steps;
        ++open;
        // A shared_ptr that holds null still runs its deleter when the last owner lets go. That
        // marks the end of the step, so open is 1 exactly while the world keeps the guard.
        return std::shared_ptr<void>(nullptr, [&](void*) { --open; });
    });
    auto* holder = panel(*w, "holder", root, {0, 0}, {300, 300});
    auto* trigger = holder->addComponent<EventTrigger>();
    std::vector<int> openDuringDown;
    trigger->addPointerDown([&](const PointerEvent&) { openDuringDown.push_back(open); });
    trigger->addPointerDown([&](const PointerEvent&) { openDuringDown.push_back(open); });
    auto* button = holder->addComponent<Button>();
    std::vector<int> openDuringClick;
    button->addListener([&] { openDuringClick.push_back(open); });

    w->pointerDown({0, 0});
    EXPECT_EQ(steps, 1);
    // Both handlers saw the same open step. A guard per handler would also show 1 twice, but steps
    // would then be 2.
    EXPECT_EQ(openDuringDown, (std::vector<int>{1, 1}));
    EXPECT_EQ(open, 0) << "the press's step ends with its handlers";
    w->pointerUp({0, 0});
    // The click opens a second step of its own on release, separate from the press's.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(openDuringClick, (std::vector<int>{1}));
    EXPECT_EQ(open, 0);

    w->pointerDown({400, 0});  // on nothing
    EXPECT_EQ(steps, 2);
    // The guard refers to steps and open, which end with this test body, while the fixture's world
    // lives on until after it. Removing the guard keeps the world from calling into dead locals.
    w->setStepGuard(nullptr);
}

TEST_F(InputTest, NoInputWhileTheEventSystemIsOff) {
    auto* b = panel(*w, "b", root, {0, 0}, {100, 100})->addComponent<Button>();
    int clicks = 0;
    b->addListener([&] { ++clicks; });
    GameObject* system = w->findRoot("EventSystem");
    system->setActive(false);
    EXPECT_FALSE(w->inputEnabled());
    w->pointerDown({0, 0});
    w->pointerUp({0, 0});
    EXPECT_EQ(clicks, 0);
    // The listener was not touched while input was off, so the same press and release now count
    // once.
    system->setActive(true);
    w->pointerDown({0, 0});
    w->pointerUp({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, RemovingRuntimeListenersKeepsTheScenesCalls) {
    auto* b = panel(*w, "b", root, {0, 0}, {100, 100})->addComponent<Button>();
    int runtime = 0;
    b->addListener([&] { ++runtime; });
    b->removeAllListeners();
    // Clicked directly, without a pointer, so a count of 0 comes from the removed listener and not
    // from a missed hit.
    b->click();
    EXPECT_EQ(runtime, 0);
}

}  // namespace
