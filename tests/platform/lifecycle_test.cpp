// The engine's object lifecycle, frame order, deferred destruction and references.
#include <gtest/gtest.h>

#include <functional>

#include "platform/registry.h"
#include "platform/world.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// A global, because probes are also created by type name from scene data, where a test has no
// chance to hand them a list. While it is null, callbacks leave no record.
std::vector<std::string>* journal = nullptr;

class Probe : public Component {
public:
    std::string tag = "probe";
    void note(const std::string& what) {
        if (journal) journal->push_back(tag + ":" + what);
    }
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
};
// Scene data finds the class by this name and fills tag through the registered field, which is how
// the scene load test gets probes tagged "a" and "b".
const ClassRegistration<Probe> probeReg("LifecycleProbe", "Component", [](auto& c) { c.field("tag", &Probe::tag); });

// Starts, but has no Update of its own.
class StartOnly : public Component {
public:
    // Derived from Component and not from Probe, since Probe would bring an Update with it. The
    // fixed "still" in the record stands in for a tag.
    void Start() override {
        if (journal) journal->push_back("still:Start");
    }
};

// TearDown clears the journal before the members are destroyed, so whatever the world calls while
// it goes down is not recorded. The world is declared after the list and so is destroyed before
// it.
struct LifecycleTest : ::testing::Test {
    std::vector<std::string> seen;
    TestWorld w;
    void SetUp() override { journal = &seen; }
    void TearDown() override { journal = nullptr; }
};

TEST_F(LifecycleTest, AwakeAndOnEnableOnActivationStartBeforeFirstUpdate) {
    auto* o = w->createObject("o");
    // Switched off before the Probe is added; on an active object Awake and OnEnable would run
    // straight away.
    o->setActive(false);
    auto* p = o->addComponent<Probe>();
    EXPECT_TRUE(seen.empty()) << "an inactive object wakes nothing";
    o->setActive(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"probe:Awake", "probe:OnEnable"}));
    w.frames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"probe:Awake", "probe:OnEnable", "probe:Start", "probe:Update",
                                              "probe:Update"}));
    seen.clear();
    // No frame runs between these calls: OnDisable and OnEnable are called from within setActive
    // itself.
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"probe:OnDisable", "probe:OnEnable"})) << "Awake and Start run once";
    (void)p;
}

TEST_F(LifecycleTest, ComponentsWithoutAnUpdateAreLeftOutWhileTheOthersKeepTheirTurns) {
    auto probe = [&](const std::string& tag, bool shown = true) {
        auto* o = w->createObject(tag);
        // The object is off while the tag is set, so that Awake is already recorded under the
        // right name.
        o->setActive(false);
        o->addComponent<Probe>()->tag = tag;
        o->setActive(shown);
        return o;
    };
    auto* a = probe("a");
    w->createObject("still")->addComponent<StartOnly>();
    auto* c = probe("c", false);
    w.frames(2);
    // Both Starts come before the first Update, so Start is a pass of its own and not something
    // done just ahead of each component's Update. Nothing of c shows up, as it has not been awake
    // yet.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "still:Start", "a:Update", "a:Update"}));
    seen.clear();
    c->setActive(true);
    a->setActive(false);
    w.frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"c:Awake", "c:OnEnable", "a:OnDisable", "c:Start", "c:Update"}))
        << "a component first seen inactive still starts once it is shown";
    seen.clear();
    a->setActive(true);
    // The destroyed c gets no Update in the coming frame; its OnDisable and OnDestroy follow after
    // a's Update, at the end of that frame. Having started earlier, a goes straight to Update.
    w->destroy(c);
    w.frames(1);
    auto* d = probe("d");
    w.frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a:OnEnable", "a:Update", "c:OnDisable", "c:OnDestroy", "d:Awake",
                                              "d:OnEnable", "d:Start", "a:Update", "d:Update"}))
        << "a component shown again updates again, and one made after a destroy takes its turn in order";
    (void)d;
}

// A probe that runs something of the test's on its Start or Update.
class Actor : public Probe {
public:
    // Each hook runs after the callback has been noted, so what the hook causes appears in the
    // record behind the Update that caused it.
    std::function<void()> onStart, onUpdate;
    void Start() override {
        Probe::Start();
        if (onStart) onStart();
    }
    void Update() override {
        Probe::Update();
        if (onUpdate) onUpdate();
    }
};

TEST_F(LifecycleTest, UpdatesRunInCreationOrderWhateverTheOrderOfActivation) {
    auto actor = [&](const std::string& tag, bool shown) {
        auto* o = w->createObject(tag);
        o->setActive(false);
        auto* a = o->addComponent<Actor>();
        a->tag = tag;
        o->setActive(shown);
        return a;
    };
    Actor* first = actor("first", false);
    Actor* second = actor("second", true);
    Actor* third = actor("third", true);
    first->gameObject()->setActive(true);
    // This frame uses up the Starts, so that the next one records nothing but Updates.
    w.frames(1);
    seen.clear();
    w.frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first:Update", "second:Update", "third:Update"}))
        << "shown last, created first: it updates first";

    seen.clear();
    // Hiding takes effect within second's Update, before third's turn, so the frame has to look at
    // third's state when it gets there and not at a list fixed at its start.
    second->onUpdate = [&] { third->gameObject()->setActive(false); };
    w.frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first:Update", "second:Update", "third:OnDisable"}))
        << "hidden by an earlier Update of the same frame: no Update";

    seen.clear();
    // Third is still hidden from the step before. It has already started, so it needs no Start and
    // can update in this same frame.
    second->onUpdate = [&] { third->gameObject()->setActive(true); };
    w.frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"first:Update", "second:Update", "third:OnEnable", "third:Update"}))
        << "shown again by an earlier Update: it takes its turn in that frame";

    seen.clear();
    second->onUpdate = nullptr;
    // This switches off the component while its object stays active, unlike setActive above.
    second->setEnabled(false);
    Actor* made = nullptr;
    first->onUpdate = [&] {
        // The check keeps first from making another object in each later frame. Awake and OnEnable
        // run during the creation, hence their place between first's and third's Updates.
        if (!made) made = actor("made", true);
    };
    w.frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"second:OnDisable", "first:Update", "made:Awake", "made:OnEnable",
                                              "third:Update"}))
        << "a disabled component does not update; one made during the frame waits for the next";
    seen.clear();
    second->setEnabled(true);
    w.frames(1);
    // The new object's Start leads the frame, ahead of the Updates of older objects, while its
    // Update comes last, by creation order. Second is enabled again without a second Start.
    EXPECT_EQ(seen, (std::vector<std::string>{"second:OnEnable", "made:Start", "first:Update", "second:Update",
                                              "third:Update", "made:Update"}));
    ASSERT_NE(made, nullptr);
}

TEST_F(LifecycleTest, DestroyIsDeferredButReferencesReadNoneAtOnce) {
    auto* parent = w->createObject("parent");
    auto* child = w->createObject("child", parent);
    child->addComponent<Probe>();
    // Only the parent is destroyed below; the reference to the child shows whether that reaches
    // down the hierarchy.
    ObjRef childRef = child->ref();
    w.frames(1);
    seen.clear();
    w->destroy(parent);
    EXPECT_FALSE(childRef) << "a destroyed object's descendants read as none at once";
    EXPECT_TRUE(seen.empty()) << "callbacks wait for the end of the frame";
    EXPECT_EQ(parent->findChild("child"), nullptr);
    w.frames(1);
    // No Update is recorded, although the child's callbacks were still to come when the frame
    // began: being marked for destruction already keeps it from updating.
    EXPECT_EQ(seen, (std::vector<std::string>{"probe:OnDisable", "probe:OnDestroy"}));
    EXPECT_EQ(w->findRoot("parent"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadReplacesSceneObjectsButKeepsPersistentOnes) {
    w.load("One", R"({"objects":[{"name":"a","components":[{"type":"LifecycleProbe","tag":"a"}]}]})");
    auto* kept = w->createObject("kept");
    w->dontDestroyOnLoad(kept);
    // Drops what a recorded while scene One was loading, so that the list starts with its removal.
    seen.clear();
    w.load("Two", R"({"objects":[{"name":"b","components":[{"type":"LifecycleProbe","tag":"b"}]}]})");
    EXPECT_EQ(w->activeSceneName(), "Two");
    EXPECT_EQ(w->findRoot("a"), nullptr);
    EXPECT_NE(w->findRoot("b"), nullptr);
    EXPECT_NE(w->findRoot("kept"), nullptr);
    // An assertion, since the lines below index into the list. Only the first three entries are
    // fixed: the old scene's objects are gone completely before the new scene's wake.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], "a:OnDisable");
    EXPECT_EQ(seen[1], "a:OnDestroy");
    EXPECT_EQ(seen[2], "b:Awake");
}

TEST_F(LifecycleTest, MissingSceneKeepsTheCurrentOneAndSaysWhy) {
    w.load("One", R"({"objects":[{"name":"a"}]})");
    w->loadScene("Nowhere");
    // The failed load is looked at after a frame, when a requested scene change has had its chance
    // to happen.
    w.frames(1);
    EXPECT_EQ(w->activeSceneName(), "One");
    EXPECT_TRUE(w.logged("\"Nowhere\" cannot be loaded"));
}

TEST_F(LifecycleTest, PostedWorkRunsOnTheNextFrameInOrder) {
    std::vector<int> order;
    // Taken from the world on the test's own thread; the other thread uses just the poster and
    // does not touch the world directly.
    auto post = w->poster();
    std::thread t([&] {
        post([&] { order.push_back(1); });
        post([&] { order.push_back(2); });
    });
    // After the join both posts are in the queue and the other thread is gone. The list can thus
    // be read without a race, and its being empty shows that posting runs nothing by itself.
    t.join();
    EXPECT_TRUE(order.empty());
    w.frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Hierarchy, PathsSiblingsAndReparenting) {
    TestWorld w;
    auto* root = w->createObject("root");
    auto* a = w->createObject("a", root);
    auto* b = w->createObject("b", root);
    auto* deep = w->createObject("deep", b);
    // A path given to an object starts below it, while the world's path begins with the root's
    // name.
    EXPECT_EQ(root->find("b/deep"), deep);
    EXPECT_EQ(w->findPath("root/b/deep"), deep);
    EXPECT_EQ(root->find("b/none"), nullptr);
    b->setActive(false);
    EXPECT_EQ(root->find("b/deep"), deep) << "lookup by path finds inactive objects";
    EXPECT_FALSE(deep->activeInHierarchy());
    b->setActive(true);

    a->setLocalPosition({100, 50, 0});
    deep->setLocalPosition({-30, 20, 0});
    Vec3 before = deep->position();
    // By default the place in the world is kept: deep stays at (-30, 20), so under a, at (100,
    // 50), its local position has to become (-130, -30).
    deep->setParent(a);
    EXPECT_NEAR(deep->position().x, before.x, 1e-3);
    EXPECT_NEAR(deep->position().y, before.y, 1e-3);
    EXPECT_EQ(a->child(0), deep);
    // Moves b in front of a among root's children; setAsLastSibling then puts it back at index 1.
    b->setSiblingIndex(0);
    EXPECT_EQ(root->child(0), b);
    b->setAsLastSibling();
    EXPECT_EQ(root->child(1), b);
}

// Each level places its children by its own size, which comes from its parent's: a point goes
// through all of them, and a change anywhere above moves it on the next look.
TEST(Hierarchy, APointMapsThroughTheLayoutOfEveryLevelAbove) {
    TestWorld w;
    auto* room = w->createObject("room");
    room->rect().sizeDelta = {400, 200};
    room->rect().anchoredPosition = {10, 20};
    auto* panel = w->createObject("panel", room);
    panel->rect().anchorMin = {0, 0};
    panel->rect().anchorMax = {1, 1};
    panel->rect().sizeDelta = {-100, 0};  // 300 x 200
    panel->rect().pivot = {0, 0};
    panel->setRotation(90);
    panel->setLocalScale({2, 1, 1});
    auto* badge = w->createObject("badge", panel);
    badge->rect().anchorMin = badge->rect().anchorMax = {1, 1};  // the panel's far corner
    badge->rect().sizeDelta = {10, 10};

    auto expectAt = [](Vec2 got, Vec2 want) {
        EXPECT_NEAR(got.x, want.x, 1e-3);
        EXPECT_NEAR(got.y, want.y, 1e-3);
    };
    // The corner (300, 200) of the panel, doubled across and turned a quarter, from the
    // room's lower left corner (-200, -100), from the room's place (10, 20).
    expectAt(badge->toWorld({0, 0}), {-390, 520});
    // The offset goes through the panel's scale first and then its turn: (5, 5) becomes (10, 5),
    // then (-5, 10), added to (-390, 520).
    expectAt(badge->toWorld({5, 5}), {-395, 530});
    expectAt(badge->position().xy(), {-390, 520});
    // The inverse must undo the same levels in the opposite order, including the uneven scale.
    expectAt(badge->toLocal(badge->toWorld({3, -4})), {3, -4});

    panel->rect().sizeDelta = {0, 0};  // the panel grows to the room's 400 x 200
    // The corner is now (400, 200): doubled across (800, 200), turned (-200, 800), then moved by
    // the panel's corner at (-190, -80). Nothing asks for a new layout between the change and the
    // look.
    expectAt(badge->toWorld({0, 0}), {-390, 720});
    room->rect().anchoredPosition = {0, 0};
    expectAt(badge->toWorld({0, 0}), {-400, 700});
    // With false the badge keeps its local layout values and not its place. Its anchors now mean
    // the room's upper right corner, (200, 100), and the panel's turn and scale no longer apply.
    badge->setParent(room, false);
    expectAt(badge->toWorld({0, 0}), {200, 100});
}

TEST(Hierarchy, StretchToFillTakesTheParentsRectangle) {
    TestWorld w;
    auto* parent = w->createObject("p");
    parent->rect().sizeDelta = {400, 300};
    parent->setLocalPosition({50, -20, 0});
    auto* c = w->createObject("c", parent);
    // Size, position and rotation are all set to something else first, so that each has to be
    // reset. Were the anchors spread and this size kept, the result would be 410 x 310.
    c->rect().sizeDelta = {10, 10};
    c->setLocalPosition({77, 77, 0});
    c->setRotation(30);
    c->stretchToFill();
    EXPECT_EQ(c->size(), (Vec2{400, 300}));
    EXPECT_EQ(c->localPosition(), (Vec3{0, 0, 0}));
    EXPECT_NEAR(c->position().x, 50, 1e-3);
    EXPECT_EQ(c->rotation(), 0);
}

}  // namespace
