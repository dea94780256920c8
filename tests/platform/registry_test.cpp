// Operations and properties called by name, the scene file loader and the bindings.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/registry.h"
#include "platform/scene_loader.h"
#include "platform/world.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Base : public Component {
public:
    std::string received;
    void Init(std::string s) { received = s; }
};
class Derived : public Base {
public:
    int count = 0;
    float speed = 1;
    ObjRef target;
    ObjList DeleteObjects;
    Ref<Base> partner;
    ObjRef Screen;
    int Twice(int v) { return 2 * v; }
};
class Installer : public Component, public SceneInstaller {
public:
    ObjRef screen;
    void InstallBindings(Bindings& b) override { b.bind("Screen", screen); }
};
const ClassRegistration<Base> baseReg("RegBase", "Component", [](auto& c) { c.method("Init", &Base::Init); });
const ClassRegistration<Derived> derivedReg("RegDerived", "RegBase", [](auto& c) {
    c.method("Twice", &Derived::Twice);
    c.field("count", &Derived::count);
    c.field("speed", &Derived::speed);
    c.field("target", &Derived::target);
    c.field("DeleteObjects", &Derived::DeleteObjects);
    c.field("partner", &Derived::partner);
    c.inject("Screen", &Derived::Screen);
});
const ClassRegistration<Installer> installerReg("RegInstaller", "Component",
                                                [](auto& c) { c.field("screen", &Installer::screen); });

// A class the scene files may name but nothing can make.
class Abstract : public Component {
public:
    virtual void Act() = 0;
};
const ClassRegistration<Abstract> abstractReg("RegAbstract", "Component");

// Classes whose bindings count how often they ran: no test but the one below looks them up.
int lazyBaseBinds = 0;
int lazyDerivedBinds = 0;
class LazyBase : public Component {
public:
    ObjRef Screen;
    void Init() {}
};
class LazyDerived : public LazyBase {};
const ClassRegistration<LazyBase> lazyBaseReg("RegLazyBase", "Component", [](auto& c) {
    ++lazyBaseBinds;
    c.method("Init", &LazyBase::Init);
    c.inject("Screen", &LazyBase::Screen);
});
const ClassRegistration<LazyDerived> lazyDerivedReg("RegLazyDerived", "RegLazyBase", [](auto&) { ++lazyDerivedBinds; });

TEST(Registry, OperationsByNameWithErrorValues) {
    TestWorld w;
    auto* d = w->createObject("o")->addComponent<Derived>();
    EXPECT_TRUE(callMethod(*d, "Init", {std::string("OPEN")}).ok) << "found on the base class";
    EXPECT_EQ(d->received, "OPEN");
    struct Case {
        const char* name;
        Args args;
        bool ok;
    } cases[] = {
        {"Init", {}, false},     // an Init without its word
        {"Init", {7}, false},    // of the wrong type
        {"Missing", {}, false},  // no such operation
        {"Twice", {21}, true},
    };
    for (auto& c : cases) EXPECT_EQ(callMethod(*d, c.name, c.args).ok, c.ok) << c.name;
    auto r = callMethod(*d, "Twice", {21});
    EXPECT_EQ(std::get<int>(r.value), 42);
    EXPECT_FALSE(hasMethod(*d, "Gimmick"));
}

TEST(Registry, PropertiesByName) {
    TestWorld w;
    auto* o = w->createObject("o");
    auto* d = o->addComponent<Derived>();
    ASSERT_TRUE(setProperty(*d, "DeleteObjects", ObjList{o->ref()}).ok);
    auto r = getProperty(*d, "DeleteObjects");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(std::get<ObjList>(r.value).size(), 1u);
    EXPECT_FALSE(setProperty(*d, "count", std::string("x")).ok);
    EXPECT_FALSE(getProperty(*d, "nothing").ok);
    EXPECT_EQ(o->getComponentByClassName("RegDerived"), d);
    EXPECT_EQ(o->getComponentByClassName("RegBase"), nullptr) << "the exact class name only";
}

TEST(Registry, AnAbstractClassIsFoundButNeverMade) {
    TestWorld w;
    auto* o = w->createObject("o");
    const ClassInfo* info = Registry::instance().find("RegAbstract");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isA("RegAbstract"));
    EXPECT_EQ(o->addComponent("RegAbstract"), nullptr);
    EXPECT_EQ(o->getComponentByClassName("RegAbstract"), nullptr);
}

// Classes for a registry of the test's own, where registrations may be wrong on purpose.
class Unrelated : public Component {};
class Grandchild : public Derived {};

TEST(Registry, EveryFaultyBaseIsFoundAndNamed) {
    struct Entry {
        const char* name;
        const char* base;
        const ClassHooks& hooks;
    };
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        std::string problem;  // empty: nothing wrong
    } cases[] = {
        {"a chain down to the root",
         {{"B", "Component", kClassHooks<Base>}, {"D", "B", kClassHooks<Derived>}, {"G", "D", kClassHooks<Grandchild>}},
         ""},
        {"a base two steps up counts as a base",
         {{"B", "Component", kClassHooks<Base>}, {"G", "B", kClassHooks<Grandchild>}},
         ""},
        {"a misspelt base", {{"D", "Bsae", kClassHooks<Derived>}}, "\"Bsae\", which is not registered"},
        {"itself as its base", {{"D", "D", kClassHooks<Derived>}}, "names itself"},
        {"a circle", {{"B", "D", kClassHooks<Base>}, {"D", "B", kClassHooks<Derived>}}, "circle"},
        {"a base the C++ type does not derive from",
         {{"U", "Component", kClassHooks<Unrelated>}, {"D", "U", kClassHooks<Derived>}},
         "its C++ type does not derive from it"},
        {"a base above the C++ type",
         {{"G", "Component", kClassHooks<Grandchild>}, {"B", "G", kClassHooks<Base>}},
         "class \"B\" is registered with the base class \"G\""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Registry r;
        for (auto& e : c.entries) r.declare(e.name, e.base, e.hooks);
        auto problems = r.verify();
        if (c.problem.empty()) {
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        ASSERT_FALSE(problems.empty());
        EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
    }
}

// A class's operations are bound when it is first asked about them, once, base and derived
// alike, whichever look-up comes first; finding or checking a class binds nothing.
TEST(Registry, BindsEachClassOnFirstLookUpOnly) {
    const Registry& r = Registry::instance();
    ASSERT_TRUE(r.verify().empty());
    const ClassInfo* derived = r.find("RegLazyDerived");
    ASSERT_NE(derived, nullptr);
    EXPECT_TRUE(derived->isA("RegLazyBase"));
    EXPECT_EQ(lazyBaseBinds, 0);
    EXPECT_EQ(lazyDerivedBinds, 0);

    auto injected = derived->injectedProperties();
    ASSERT_EQ(injected.size(), 1u) << "inherited from the base, bound on the way";
    EXPECT_EQ(injected.front()->name, "Screen");
    EXPECT_NE(derived->findMethod("Init"), nullptr);
    EXPECT_NE(r.find("RegLazyBase")->findProperty("Screen"), nullptr);
    EXPECT_EQ(derived->findMethod("Missing"), nullptr);
    EXPECT_EQ(lazyBaseBinds, 1);
    EXPECT_EQ(lazyDerivedBinds, 1);
}

// Two threads asking about a class no one has asked about yet: its binding runs once, and
// both see what it bound.
std::atomic<int> racedBinds = 0;
class Raced : public Component {
public:
    int level = 0;
};
const ClassRegistration<Raced> racedReg("RegRaced", "Component", [](auto& c) {
    ++racedBinds;
    c.field("level", &Raced::level);
});

TEST(Registry, BindsOnceUnderLookUpsFromTwoThreads) {
    const ClassInfo* raced = Registry::instance().find("RegRaced");
    ASSERT_NE(raced, nullptr);
    std::atomic<bool> go = false;
    const PropertyInfo* seen[2] = {};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread([&, i] {
            while (!go) std::this_thread::yield();
            seen[i] = raced->findProperty("level");
        });
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(racedBinds, 1);
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
}

// Every class of the game inherits what the base it names offers.
TEST(Registry, EveryRegisteredBaseOfTheGameResolves) {
    const Registry& r = Registry::instance();
    for (const std::string& problem : r.verify()) ADD_FAILURE() << problem;
    size_t withGameBase = 0;
    for (const std::string& name : r.names()) {
        const ClassInfo* info = r.find(name);
        ASSERT_NE(info, nullptr);
        if (info->baseName == kRootClassName) continue;
        ASSERT_NE(info->base, nullptr) << name;
        EXPECT_EQ(info->base->name, info->baseName) << name;
        ++withGameBase;
    }
    // The walk saw the game's own classes, not only this file's.
    EXPECT_GT(withGameBase, 30u);
    const ClassInfo* seat = r.find("w_c_seat");
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(seat->isA("w_item_use_common"));
    EXPECT_NE(seat->findMethod("Init"), nullptr) << "inherited from its base";
}

TEST(SceneFiles, FieldsReferencesAndBindings) {
    TestWorld w;
    w.scenes->files["Part"] = R"({"objects":[{"name":"inner"}]})";
    w.load("S", R"({"objects":[
        {"name":"Installer","components":[{"type":"RegInstaller","screen":"/Strip"}]},
        {"name":"Strip"},
        {"name":"Holder","include":"Part","children":[{"name":"kid"}],
         "components":[{"type":"RegDerived","count":3,"speed":2.5,"target":"kid",
                        "DeleteObjects":["kid","inner","/Strip"],
                        "partner":{"$ref":"/Holder","component":"RegDerived"}}]}]})");
    auto* holder = w->findRoot("Holder");
    ASSERT_NE(holder, nullptr);
    auto* d = holder->getComponent<Derived>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->count, 3);
    EXPECT_FLOAT_EQ(d->speed, 2.5f);
    EXPECT_EQ(d->target.get(), holder->findChild("kid"));
    ASSERT_EQ(d->DeleteObjects.size(), 3u);
    EXPECT_EQ(d->DeleteObjects[1].get(), holder->findChild("inner")) << "included objects are children";
    EXPECT_EQ(d->partner.get(), d);
    EXPECT_EQ(d->Screen.get(), w->findRoot("Strip")) << "filled from the installer's binding";
    EXPECT_FALSE(w.logged("cannot"));
}

TEST(SceneFiles, FaultsNameTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* expected;
        bool loads;
    } cases[] = {
        {"{\"objects\":[{\"name\":\"a\",}]}", "Bad: line 1, column", false},
        {"[1,2]", "expected an object with a list \"objects\"", false},
        // Found by fuzzing: well-formed JSON whose number no double can hold.
        {R"({"objects":[{"name":"a","x":55555555E555}]})", "Bad: not valid JSON", false},
        {R"({"objects":[{"name":"a","components":[{"type":"NoSuchClass"}]}]})",
         "unknown component class \"NoSuchClass\"", true},
        {R"({"objects":[{"name":"a","components":[{"type":"RegDerived","colour":1}]}]})",
         "Bad: a/RegDerived.colour: unknown field", true},
        {R"({"objects":[{"name":"a","components":[{"type":"RegDerived","count":"three"}]}]})",
         "RegDerived.count: expected a number", true},
        {R"({"objects":[{"name":"a","components":[{"type":"RegDerived","target":"/nowhere"}]}]})",
         "no object at \"/nowhere\"", true},
        {R"({"objects":[{"name":"a","components":[{"type":"RegAbstract"}]}]})",
         "unknown component class \"RegAbstract\"", true},
        {R"({"objects":[{"name":"a","include":"Absent"}]})", "included file \"Absent\" does not exist", true},
        // Found by fuzzing: values of the wrong kind where the loader reads flags and names.
        {R"({"objects":[{"name":"a","stretch":[{"type":"Image"}]}]})", "Bad: a: \"stretch\" must be true or false",
         true},
        {R"({"objects":[{"name":5}]})", "an object's \"name\" must be a text", true},
    };
    for (auto& c : cases) {
        TestWorld w;
        w.load("Bad", c.text);
        EXPECT_TRUE(w.logged(c.expected)) << c.text;
        EXPECT_EQ(w->activeSceneName() == "Bad", c.loads) << c.text;
    }
}

TEST(SceneFiles, IncludesThatNeverEndAreCutShortWithAnError) {
    const struct {
        const char* what;
        const char* file;
        const char* expected;
    } cases[] = {
        {"a file that includes itself", R"({"objects":[{"name":"a","include":"Loop"}]})",
         "includes nest too deeply at \"Loop\""},
        // Each level twice as large: unchecked, 2^16 copies.
        {"a file that includes itself twice",
         R"({"objects":[{"name":"a","include":"Loop"},{"name":"b","include":"Loop"}]})",
         "more than 256 included files at \"Loop\""},
        {"an include that is not a name", R"({"objects":[{"name":"a","include":true}]})",
         "a: \"include\" must be the name of a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        w.scenes->files["Loop"] = c.file;
        w.load("Loop", c.file);
        EXPECT_TRUE(w.logged(c.expected));
        int objects = 0;
        w->forEachObject([&](GameObject&) { ++objects; });
        EXPECT_LE(objects, 2 * 257) << "the scene stops growing at the limit";
    }
}

// Levels of children nested a few thousand deep, directly or through a chain of includes:
// cut at 64 levels with an error naming the file, not a stack overflow.
TEST(SceneFiles, ObjectsNestedTooDeeplyAreCutShortWithAnError) {
    auto nested = [](int levels, const std::string& innermost) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += R"({"name":"n","children":[)";
        text += innermost;
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    const struct {
        const char* what;
        std::string deep;   // the file "Deep"
        std::string chain;  // the file "Chain", which "Deep" may include
    } cases[] = {
        {"children five thousand deep", R"({"objects":[)" + nested(5000, "") + "]}", ""},
        {"includes of ten levels each", R"({"objects":[)" + nested(10, R"({"name":"i","include":"Chain"})") + "]}",
         R"({"objects":[)" + nested(10, R"({"name":"i","include":"Chain"})") + "]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        if (!c.chain.empty()) w.scenes->files["Chain"] = c.chain;
        w.load("Deep", c.deep);
        EXPECT_TRUE(w.logged("objects nest more than 64 levels deep"));
        EXPECT_TRUE(w.logged(c.chain.empty() ? "Deep: " : "Chain: ")) << "the error names the file";
        int deepest = 0;
        w->forEachObject([&](GameObject& o) {
            int depth = 0;
            for (GameObject* p = &o; p; p = p->parent()) ++depth;
            deepest = std::max(deepest, depth);
        });
        EXPECT_EQ(deepest, 64);
    }
}

}  // namespace
