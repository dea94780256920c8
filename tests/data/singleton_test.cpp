// Every world keeps its own services: two worlds alive at once, in one thread or in two, each
// get their own instance, and a call made for one never reaches the other.
#include <gtest/gtest.h>

#include <thread>

#include "data/main_controller.h"
#include "data/singleton.h"
#include "flow/toast.h"
#include "platform/ad_network.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

std::vector<std::string> drawnTexts(engine::World& world) {
    engine::DrawList list;
    world.buildDrawList(list);
    std::vector<std::string> out;
    for (auto& d : list.commands())
        if (d.kind == engine::DrawCommand::Kind::Text) out.push_back(d.text);
    return out;
}

}  // namespace

TEST(WorldServices, TwoWorldsAliveAtOnceEachHaveTheirOwnInstance) {
    TestWorld a, b;
    Toast* inA = Singleton<Toast>::Instance(*a);
    Toast* inB = Singleton<Toast>::Instance(*b);
    ASSERT_NE(inA, nullptr);
    ASSERT_NE(inB, nullptr);
    EXPECT_NE(inA, inB);
    EXPECT_EQ(&inA->world(), &*a);
    EXPECT_EQ(&inB->world(), &*b);
    EXPECT_EQ(Singleton<Toast>::existing(*a), inA);
    EXPECT_EQ(Singleton<Toast>::existing(*b), inB);

    // A world built while the others live starts with none, whichever was built last.
    TestWorld c;
    EXPECT_EQ(Singleton<Toast>::existing(*c), nullptr);
    EXPECT_EQ(Singleton<Toast>::Instance(*a), inA);

    // A second instance in one world gives way; the other world's own is untouched.
    auto* extra = a->createObject("extra");
    extra->addComponent<Toast>();
    a.frames(1);
    EXPECT_EQ(a->findRoot("extra"), nullptr);
    EXPECT_EQ(Singleton<Toast>::existing(*a), inA);
    EXPECT_EQ(Singleton<Toast>::existing(*b), inB);
}

TEST(WorldServices, ACallForOneWorldActsOnThatWorldAlone) {
    TestWorld a, b;
    a.frames(1);
    b.frames(1);
    Toast::Show(*a, "Saved");
    MainController::setAPPLY_CHECK(*b, true);
    a.frames(1);
    b.frames(1);
    EXPECT_EQ(drawnTexts(*a), std::vector<std::string>{"Saved"});
    EXPECT_TRUE(drawnTexts(*b).empty());
    EXPECT_EQ(Singleton<Toast>::existing(*b), nullptr) << "nothing was made in the other world";
    EXPECT_TRUE(MainController::APPLY_CHECK(*b));
    EXPECT_FALSE(MainController::APPLY_CHECK(*a));
}

// A world run on another thread gets its services as the main thread's world does, instead of
// finding no world there and silently doing nothing.
TEST(WorldServices, AWorldOnAnotherThreadGetsItsOwnServices) {
    TestWorld main;
    Toast* mainToast = Singleton<Toast>::Instance(*main);
    Toast* otherToast = nullptr;
    std::vector<std::string> otherTexts;
    engine::World* otherWorld = nullptr;
    std::thread worker([&] {
        engine::Services s;
        s.printLog = false;
        engine::World other(std::move(s));
        otherWorld = &other;
        other.frame(1.0 / 60, 1.0 / 60);
        Toast::Show(other, "Shared: Escape!");
        otherToast = Singleton<Toast>::existing(other);
        other.frame(1.0 / 60, 1.0 / 60);
        otherTexts = drawnTexts(other);
    });
    worker.join();
    ASSERT_NE(otherToast, nullptr);
    EXPECT_NE(otherToast, mainToast);
    EXPECT_EQ(otherTexts, std::vector<std::string>{"Shared: Escape!"});
    EXPECT_NE(otherWorld, &*main);
    EXPECT_EQ(Singleton<Toast>::existing(*main), mainToast);
    main.frames(1);
    EXPECT_TRUE(drawnTexts(*main).empty()) << "the other thread's card stays in its own world";
}

// The ad network shows its ads on the world it was given, and on no world once that one has
// gone: a show then fails as "no screen" instead of reaching a world that no longer exists.
TEST(WorldServices, TheAdNetworkServesTheWorldItWasGiven) {
    auto net = std::make_shared<engine::AdNetwork>(engine::AdNetworkConfig{}, 1);
    auto first = std::make_unique<TestWorld>();
    TestWorld second;
    (*first)->setAdNetwork(net);
    auto banner = net->createBanner("unit", engine::BannerSize::Standard);
    EXPECT_NE((*first)->findRoot("AdBanners"), nullptr);
    EXPECT_EQ(second->findRoot("AdBanners"), nullptr);

    std::mutex mutex;
    std::vector<std::string> failures;
    auto ad = net->createInterstitial("unit");
    ad->setEvents({.failedToShow = [&](const engine::AdError& e) {
        std::lock_guard lock(mutex);
        failures.push_back(e.message);
    }});
    first.reset();
    ad->show();
    net->drain();
    std::lock_guard lock(mutex);
    EXPECT_EQ(failures, std::vector<std::string>{"There is no screen to show the ad on"});
    EXPECT_EQ(second->findRoot("AdBanners"), nullptr);
}
