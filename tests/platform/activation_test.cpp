// The order in which a hierarchy's components hear that it became active or inactive, and what
// the walk does when their callbacks change the hierarchy under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <utility>

#include "platform/registry.h"
#include "platform/world.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

using Journal = std::vector<std::string>;
Journal* journal = nullptr;
std::string nextTag;  // the tag of the next Hears made: one added to an active object hears at once

// Notes what it hears; a callback set for an OnEnable or an OnDisable runs on the next one only.
class Hears : public Component {
public:
    std::string tag = nextTag;
    std::function<void()> onEnable, onDisable;
    void Awake() override { note("Awake"); }
    void OnEnable() override {
        note("OnEnable");
        if (auto f = std::exchange(onEnable, nullptr)) f();
    }
    void OnDisable() override {
        note("OnDisable");
        if (auto f = std::exchange(onDisable, nullptr)) f();
    }

private:
    void note(const char* what) {
        if (journal) journal->push_back(tag + ":" + what);
    }
};

Hears* hears(GameObject* o, const std::string& tag) {
    nextTag = tag;
    return o->addComponent<Hears>();
}

struct JournalScope {
    Journal seen;
    JournalScope() { journal = &seen; }
    ~JournalScope() { journal = nullptr; }
};

}  // namespace

// Trees of random shape with random inactive objects among them, set active and inactive at the
// root and inside: every component under the change hears of it, parents before children,
// children in order, components in attach order, and Awake only the first time.
TEST(Activation, RandomTreesAreWalkedInTheModelsOrder) {
    std::mt19937 random(20261226);
    for (int round = 0; round < 40; ++round) {
        TestWorld w;
        JournalScope scope;
        auto* root = w->createObject("root");
        root->setActive(false);
        std::vector<GameObject*> all{root};
        int made = 0;
        const int size = 2 + static_cast<int>(random() % 40);
        for (int i = 0; i < size; ++i) {
            auto* o = w->createObject("o" + std::to_string(i), all[random() % all.size()]);
            for (int c = static_cast<int>(random() % 3); c > 0; --c) hears(o, "c" + std::to_string(made++));
            if (random() % 4 == 0) o->setActive(false);
            all.push_back(o);
        }
        ASSERT_TRUE(scope.seen.empty()) << "nothing under an inactive root hears anything";
        std::set<std::string> woken;
        for (int toggle = 0; toggle < 8; ++toggle) {
            GameObject* at = toggle % 2 == 0 ? root : all[random() % all.size()];
            const bool showing = !at->activeSelf();
            Journal want;
            std::function<void(const GameObject&)> model = [&](const GameObject& o) {
                if (!o.activeSelf() && &o != at) return;
                for (auto& c : o.components()) {
                    auto& h = static_cast<const Hears&>(*c);
                    if (showing && woken.insert(h.tag).second) want.push_back(h.tag + ":Awake");
                    want.push_back(h.tag + (showing ? ":OnEnable" : ":OnDisable"));
                }
                for (auto& k : o.children()) model(*k);
            };
            if (!at->parent() || at->parent()->activeInHierarchy()) model(*at);
            scope.seen.clear();
            at->setActive(showing);
            ASSERT_EQ(scope.seen, want) << "round " << round << ", toggle " << toggle << " of " << at->name();
        }
    }
}

namespace {

// root
//   a        a1 a2
//     a_kid  ak
//   b        b1
//     b_kid  bk
//   c
//     c_kid  ck1 ck2
struct Tree {
    TestWorld w;
    GameObject *root, *a, *aKid, *b, *bKid, *c, *cKid;
    Hears *a1, *a2, *ak, *b1, *bk, *ck1, *ck2;
    Tree() {
        root = w->createObject("root");
        root->setActive(false);
        a = w->createObject("a", root);
        aKid = w->createObject("a_kid", a);
        b = w->createObject("b", root);
        bKid = w->createObject("b_kid", b);
        c = w->createObject("c", root);
        cKid = w->createObject("c_kid", c);
        a1 = hears(a, "a1");
        a2 = hears(a, "a2");
        ak = hears(aKid, "ak");
        b1 = hears(b, "b1");
        bk = hears(bKid, "bk");
        ck1 = hears(cKid, "ck1");
        ck2 = hears(cKid, "ck2");
    }
};

struct Case {
    const char* name;
    bool showing;                        // the root is shown, else shown first and then hidden
    std::function<void(Tree&)> meddle;   // sets the callbacks that change the hierarchy
    Journal want;                        // Awake entries left out: the first show wakes everything
    std::function<void(Tree&)> after{};  // checks of the hierarchy once the walk is over
};

Journal withoutAwake(const Journal& j) {
    Journal out;
    for (auto& e : j)
        if (e.find(":Awake") == std::string::npos) out.push_back(e);
    return out;
}

}  // namespace

// Callbacks that change the hierarchy while it is being walked: what has been changed is
// walked as it now stands, nothing is heard twice and nothing is left out.
TEST(Activation, ChangesMadeByTheCallbacksDuringTheWalk) {
    const std::vector<Case> cases = {
        {"a component added in an OnEnable hears at once, and once",
         true,
         [](Tree& t) { t.a1->onEnable = [&t] { hears(t.a, "added"); }; },
         {"a1:OnEnable", "added:OnEnable", "a2:OnEnable", "ak:OnEnable", "b1:OnEnable", "bk:OnEnable", "ck1:OnEnable",
          "ck2:OnEnable"}},
        {"a component destroyed in an earlier one's OnEnable hears nothing",
         true,
         [](Tree& t) { t.a1->onEnable = [&t] { t.a->removeComponent(t.a2); }; },
         {"a1:OnEnable", "ak:OnEnable", "b1:OnEnable", "bk:OnEnable", "ck1:OnEnable", "ck2:OnEnable"}},
        {"a later sibling hidden in an OnEnable is left out with its children",
         true,
         [](Tree& t) { t.a1->onEnable = [&t] { t.b->setActive(false); }; },
         {"a1:OnEnable", "a2:OnEnable", "ak:OnEnable", "ck1:OnEnable", "ck2:OnEnable"},
         [](Tree& t) { EXPECT_FALSE(t.bKid->activeInHierarchy()); }},
        {"an object hidden inside its own components' OnEnable stops there",
         true,
         [](Tree& t) { t.a1->onEnable = [&t] { t.a->setActive(false); }; },
         {"a1:OnEnable", "a1:OnDisable", "b1:OnEnable", "bk:OnEnable", "ck1:OnEnable", "ck2:OnEnable"},
         [](Tree& t) { EXPECT_FALSE(t.aKid->activeInHierarchy()); }},
        {"a child moved ahead in an OnEnable is walked where it went, last there",
         true,
         [](Tree& t) { t.a1->onEnable = [&t] { t.aKid->setParent(t.cKid); }; },
         {"a1:OnEnable", "a2:OnEnable", "b1:OnEnable", "bk:OnEnable", "ck1:OnEnable", "ck2:OnEnable", "ak:OnEnable"}},
        {"an object moved ahead in its own OnEnable leaves its next sibling its turn",
         true,
         [](Tree& t) { t.a1->onEnable = [&t] { t.a->setParent(t.cKid); }; },
         {"a1:OnEnable", "a1:OnDisable", "b1:OnEnable", "bk:OnEnable", "ck1:OnEnable", "ck2:OnEnable", "a1:OnEnable",
          "a2:OnEnable", "ak:OnEnable"}},
        {"a child moved in from ahead is shown by the move, and not again",
         true,
         [](Tree& t) { t.a1->onEnable = [&t] { t.bKid->setParent(t.a); }; },
         {"a1:OnEnable", "bk:OnEnable", "a2:OnEnable", "ak:OnEnable", "b1:OnEnable", "ck1:OnEnable", "ck2:OnEnable"},
         [](Tree& t) { EXPECT_EQ(t.a->child(1), t.bKid); }},
        {"a large tree elsewhere shown in an OnEnable: the walk goes on where it was",
         true,
         [](Tree& t) {
             auto* other = t.w->createObject("other");
             other->setActive(false);
             for (int i = 0; i < 64; ++i) {
                 auto* o = t.w->createObject("o" + std::to_string(i), other);
                 for (int k = 0; k < 3; ++k) t.w->createObject("k", o);
             }
             hears(other->child(63), "deep");
             t.ak->onEnable = [other] { other->setActive(true); };
         },
         {"a1:OnEnable", "a2:OnEnable", "ak:OnEnable", "deep:OnEnable", "b1:OnEnable", "bk:OnEnable", "ck1:OnEnable",
          "ck2:OnEnable"}},
        {"hiding: a later sibling hidden in an OnDisable is hidden once",
         false,
         [](Tree& t) { t.a1->onDisable = [&t] { t.b->setActive(false); }; },
         {"a1:OnDisable", "b1:OnDisable", "bk:OnDisable", "a2:OnDisable", "ak:OnDisable", "ck1:OnDisable",
          "ck2:OnDisable"}},
        {"hiding: the root shown again in an OnDisable halfway",
         false,
         [](Tree& t) { t.b1->onDisable = [&t] { t.root->setActive(true); }; },
         {"a1:OnDisable", "a2:OnDisable", "ak:OnDisable", "b1:OnDisable", "a1:OnEnable", "a2:OnEnable", "ak:OnEnable",
          "b1:OnEnable"},
         [](Tree& t) {
             EXPECT_TRUE(t.root->activeInHierarchy());
             EXPECT_TRUE(t.bKid->activeInHierarchy()) << "what was not yet hidden stays shown, and hears nothing";
             EXPECT_TRUE(t.cKid->activeInHierarchy());
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Tree t;
        JournalScope scope;
        if (!k.showing) {
            t.root->setActive(true);
            scope.seen.clear();
        }
        k.meddle(t);
        t.root->setActive(k.showing);
        EXPECT_EQ(withoutAwake(scope.seen), k.want);
        if (k.after) k.after(t);
    }
}

namespace {

// Classes with and without turns of their own, as the engine tells them apart.
class Plain : public Component {};
class StartsOnly : public Component {
public:
    void Start() override {
        if (journal) journal->push_back("starts:Start");
    }
};
class UpdatesOnly : public Component {
public:
    void Update() override {
        if (journal) journal->push_back("updates:Update");
    }
};
class InheritsStart : public StartsOnly {};
class KeepsItsStartPrivate : public Component {
    void Start() override {}
};
const ClassRegistration<StartsOnly> startsOnlyReg("ActivationStartsOnly", "Component");

static_assert(!detail::ownsStart<Plain>() && !detail::ownsUpdate<Plain>());
static_assert(detail::ownsStart<StartsOnly>() && !detail::ownsUpdate<StartsOnly>());
static_assert(!detail::ownsStart<UpdatesOnly>() && detail::ownsUpdate<UpdatesOnly>());
static_assert(detail::ownsStart<InheritsStart>(), "a Start from a class in between is one");
static_assert(detail::ownsStart<KeepsItsStartPrivate>(), "what cannot be seen from outside counts as there");

class Driver : public Component {
public:
    std::function<void()> once;
    void Update() override {
        if (journal) journal->push_back("driver:Update");
        if (auto f = std::exchange(once, nullptr)) f();
    }
};

}  // namespace

// Components shown by an earlier Update take their first turns in the frame after, whatever
// turns their class has; one made from a scene still starts.
TEST(Activation, ComponentsShownDuringAFrameStartInTheNextOne) {
    TestWorld w;
    JournalScope scope;
    auto* driver = w->createObject("driver")->addComponent<Driver>();
    auto* shown = w->createObject("shown");
    shown->setActive(false);
    shown->addComponent<StartsOnly>();
    shown->addComponent<UpdatesOnly>();
    shown->addComponent<Plain>();
    w.frames(1);
    scope.seen.clear();
    driver->once = [shown] { shown->setActive(true); };
    w.frames(1);
    EXPECT_EQ(scope.seen, (Journal{"driver:Update"})) << "shown after its place in the frame: no turn yet";
    scope.seen.clear();
    w.frames(2);
    EXPECT_EQ(scope.seen,
              (Journal{"starts:Start", "driver:Update", "updates:Update", "driver:Update", "updates:Update"}));

    scope.seen.clear();
    w.load("One", R"({"objects":[{"name":"s","components":[{"type":"ActivationStartsOnly"}]}]})");
    w.frames(2);
    EXPECT_EQ(std::count(scope.seen.begin(), scope.seen.end(), "starts:Start"), 1);
}
