// The hit zones and the scenery scripts in a small room: the real window stack and item box,
// the save in a temporary database, the ad network stand-in for the restaurant door.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/video_ads.h"
#include "ads/wait_adview.h"
#include "data/main_controller.h"
#include "data/singleton.h"
#include "flow/my_fade.h"
#include "platform/ad_network.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "puzzles/base/look_atari.h"
#include "puzzles/windows/c_fish_born_box1_atari.h"
#include "puzzles/windows/c_table_atari.h"
#include "puzzles/windows/d_store_atari.h"
#include "puzzles/windows/g_reheater_atari.h"
#include "puzzles/windows/w_c_table.h"
#include "puzzles/windows/w_e_tv_stand.h"
#include "puzzles/windows/w_e_tv_stand_open.h"
#include "puzzles/windows/w_f_wall_object_spotlight.h"
#include "puzzles/windows/w_g_bathtub.h"
#include "puzzles/windows/water_tank_animation.h"
#include "puzzles/windows/window_hit_zones.h"
#include "scene/area_scene_fixture.h"
#include "scene/room_feedback.h"
#include "sound/sound_manager.h"

using area_test::AreaScene;
using area_test::Row;
using Names = std::vector<std::string>;

namespace {

// Drives one small scene per test: build creates it, the tests then add pages, windows and scripts
// to it, start sets it running, and taps and frames move it on. Results are read back through the
// window stack, the stored status words, the item box, the log and the sound queue. The scene in s
// is shared by the helpers and by the derived fixtures, whose room methods pack that order of
// calls into one step. Raw object pointers taken from a scene are dead after the next build, so
// room assigns its members afresh.
class HitZoneTest : public ::testing::Test {
protected:
    std::unique_ptr<AreaScene> s;

    void build(const std::vector<Row>& rows) {
        // Assigning alone would construct the new scene before the old one is destroyed, so the
        // old one goes first.
        s.reset();  // one engine at a time
        s = std::make_unique<AreaScene>(rows);
    }

    // The scene's bindings, for whichever of them the script has.
    template <class T>
    void wire(T& c) {
        // Each test depends on the template parameter, so a script lacking the field drops the
        // assignment at compile time instead of failing to build. Only fields visible through the
        // static type T are found.
        if constexpr (requires { c.itemController; }) c.itemController = s->items->refAs<ItemController>();
        if constexpr (requires { c.queryManager; }) c.queryManager = s->query->refAs<QueryManager>();
        if constexpr (requires { c.upwinController; }) c.upwinController = s->upwin->refAs<UpwinController>();
        if constexpr (requires { c.screenController; }) c.screenController = s->screens->refAs<ScreenController>();
    }

    // Attaches a script as the scene file would: fields set and bindings filled before it wakes.
    template <class Script>
    Script* attach(engine::GameObject* o, std::function<void(Script&)> fields = {}) {
        // Switching the object off first holds back the script's wake-up until it is configured.
        // The bindings go in before the callback, so fields may override one of them. The object
        // ends up switched on, whatever its state was before.
        o->setActive(false);
        auto* script = o->addComponent<Script>();
        wire(*script);
        if (fields) fields(*script);
        o->setActive(true);
        return script;
    }

    engine::GameObject* button(const std::string& name, engine::GameObject* parent) {
        auto* o = s->tappable(name, parent);
        o->addComponent<engine::Button>();
        return o;
    }
    engine::GameObject* window(const std::string& area, const std::string& name) {
        return s->holder(name, s->container(area));
    }
    engine::GameObject* page(const std::string& area) { return s->pages->findChild(area); }

    void start(const std::string& area) {
        s->start(area);
        s->w.frames(2);
    }

    std::string stat(const std::string& name) { return s->query->GetObjectData(name); }
    // Null covers both an empty display and several windows at once, so comparing with one window
    // also proves that nothing else is on show.
    engine::GameObject* shown() { return s->show->childCount() == 1 ? s->show->child(0) : nullptr; }
    const Names& stack() { return s->upwin->LIFO; }
    // Looks through slots box0 to box11, so the caller need not know which slot the item landed
    // in.
    bool held(const std::string& item) {
        for (int i = 0; i < 12; ++i)
            if (s->ui->find("Itembox/box" + std::to_string(i) + "/" + item)) return true;
        return false;
    }
    // Runs frames until the condition holds; false if it never does within `limit` seconds.
    bool within(double limit, const std::function<bool()>& done) {
        // Counts 60 frames to the second: a limit of 2 allows 120 frames. The condition is tested
        // before each frame and once more after the last, so a condition that already holds costs
        // no frame.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (done()) return true;
            s->w.frames(1);
        }
        return done();
    }
};

// ---------------------------------------------------------------- window-opening hit zones

TEST_F(HitZoneTest, EachZoneOpensItsPuzzleWindowOverTheWindowItLiesIn) {
    struct Case {
        // Serves both as the object's name and as the class name the script is created from.
        const char* zone;
        const char* area;
        const char* opens;
    };
    const Case cases[] = {
        {"a_parasol_box_atari", "A", "w_a_parasol_box_inputbox"},
        {"a_airplane_toys_atari", "A", "w_a_airplane_toys_input_box"},
        {"b_desk_atari", "B", "w_b_desk_input_box"},
        {"c_bag_atari", "C", "w_c_bag_input_box"},
        {"c_case_atari", "C", "w_c_case_input_box"},
        {"d_entrance_input_box_atari", "D", "w_d_entrance_input_box"},
        {"d_shell_input_box_atari", "D", "w_d_shell_input_box"},
    };
    build({});
    s->page<A>("A");
    s->page<B>("B");
    s->page<C>("C");
    s->page<D>("D");
    std::vector<engine::GameObject*> zones;
    for (const auto& c : cases) {
        // Each zone gets a host window of its own, such as w_host_c_bag_atari, so all seven can
        // live in one scene without sharing a name.
        engine::GameObject* host = window(c.area, std::string("w_host_") + c.zone);
        engine::GameObject* zone = button(c.zone, host);
        // The same off, wire, on sequence as in attach, which cannot serve here because the class
        // is known only as a string.
        zone->setActive(false);
        // The cast gives null both for an unknown name and for a class that is not a
        // WindowHitZone, and the assertion below stops the test on either.
        auto* script = dynamic_cast<WindowHitZone*>(zone->addComponent(c.zone));
        ASSERT_NE(script, nullptr) << c.zone << " is registered under its class name";
        // Here T is WindowHitZone, not the concrete class, so just the bindings visible in that
        // base are filled.
        wire(*script);
        zone->setActive(true);
        zones.push_back(zone);
        window(c.area, c.opens);
    }
    start("A");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.zone);
        // The scene was started in A, so each case first names the area that its two windows
        // belong to.
        s->upwin->setCurrentScreen(c.area);
        const std::string host = std::string("w_host_") + c.zone;
        s->upwin->push(host);
        s->tap(zones[i]);
        // The stack lists the oldest window first. The host must stay beneath the puzzle window,
        // while only the puzzle window is on display.
        EXPECT_EQ(stack(), (Names{host, c.opens}));
        ASSERT_NE(shown(), nullptr);
        EXPECT_EQ(shown()->name(), c.opens);
        // Two pops undo the host and the puzzle window. A leftover name would break the next
        // case's comparison with an exact two-name stack.
        s->upwin->pop();
        s->upwin->pop();
    }
}

TEST_F(HitZoneTest, TheViewThroughTheSunglassesClosesOnATap) {
    build({});
    s->page<C>("C");
    engine::GameObject* caseWin = window("C", "w_c_case");
    engine::GameObject* view = window("C", "w_c_body_2");
    engine::GameObject* zone = button("c_body_2_atari", view);
    attach<c_body_2_atari>(zone);
    start("C");
    s->upwin->push("w_c_case");
    s->upwin->push("w_c_body_2");
    s->tap(zone);
    // The tap must take off just the top entry: the case window beneath it stays on the stack and
    // comes back on display.
    EXPECT_EQ(stack(), Names{"w_c_case"});
    EXPECT_EQ(shown(), caseWin);
}

// ---------------------------------------------------------------- the beach table

class TableTest : public HitZoneTest {
protected:
    engine::GameObject* zone = nullptr;
    engine::GameObject* drawer = nullptr;
    // A reference instead of a raw pointer, because taking the key destroys this object and the
    // test then checks that the reference has gone empty.
    engine::ObjRef blueKey;
    engine::GameObject* box1 = nullptr;
    engine::GameObject* slot = nullptr;
    engine::GameObject* bone = nullptr;
    engine::GameObject* lock = nullptr;

    // The word is the stored state of c_table. With box1 the zone leads to the fishbone box, with
    // box2 to the light lock, and with box2_open the zone is off and the drawer shows.
    void room(const std::string& tableWord) {
        build({{"c_table", tableWord, "C", "Win"},
               {"c_fish_born_input_box", "NOT_OPEN", "C", ""},
               {"item_fishbone_parts", "AVAILABLE", "D", "Get"},
               {"item_blue_key", "NOT_AVAILABLE", "C", "Get"}});
        s->item("item_fishbone_parts");
        s->item("item_blue_key");
        s->page<C>("C");
        engine::GameObject* table = window("C", "w_c_table");
        zone = button("c_table_atari", table);
        attach<c_table_atari>(zone);
        drawer = s->holder("c_table_open", table);
        // Hidden from the outset, so a drawer seen open later was opened by a script and not by
        // this setup.
        drawer->setActive(false);
        engine::GameObject* key = button("item_blue_key", drawer);
        blueKey = key->ref();
        attach<w_c_table>(
            table, [&](auto& t) { t.Bluekeyobj = key->getComponent<engine::Button>()->refAs<engine::Button>(); });

        box1 = window("C", "w_c_fish_born_box1");
        slot = button("c_fish_born_box1_atari", box1);
        bone = s->holder("denti_use", box1);
        bone->setActive(false);
        // The slot holds the table's zone because fitting the bone in one window changes what the
        // zone in the other opens next. The test reads that back as isDentiUsed.
        attach<c_fish_born_box1_atari>(slot, [&](auto& z) {
            z.denti_use = bone->ref();
            z.c_table_atari = zone->ref();
        });
        lock = window("C", "w_c_fish_born_input_box");
        start("C");
        s->upwin->push("w_c_table");
    }
};

TEST_F(TableTest, TheZoneOpensTheFishboneBoxUntilTheFishboneIsInAndTheLightLockAfterwards) {
    room("box1");
    s->tap(zone);
    EXPECT_TRUE(s->w.logged("Check == False"));
    EXPECT_EQ(shown(), box1);

    // The stored row already says AVAILABLE, but no item has been picked up and selected, and the
    // stored word alone must not fit the bone.
    s->tap(slot);
    EXPECT_FALSE(bone->activeSelf()) << "nothing without the fishbone";

    // ItemGet fills the box and ItemUse selects the item. The box was empty before, so the item is
    // looked up in box0.
    s->items->ItemGet("item_fishbone_parts", {}, false);
    s->items->ItemUse(s->ui->find("Itembox/box0/item_fishbone_parts"));
    s->tap(slot);
    EXPECT_TRUE(bone->activeSelf());
    EXPECT_EQ(stat("item_fishbone_parts"), "USED");
    // The stored word moves from box1 to box2 at the tap itself, ahead of the window change. The
    // slot loses its button and its picture in the same step, so it cannot take a second bone.
    EXPECT_EQ(stat("c_table"), "box2");
    EXPECT_FALSE(held("item_fishbone_parts"));
    EXPECT_FALSE(slot->getComponent<engine::Button>()->enabled());
    EXPECT_FALSE(slot->getComponent<engine::Image>()->enabled());
    EXPECT_TRUE(zone->getComponent<c_table_atari>()->isDentiUsed);

    // The change of window falls between about 0.7 and 0.9 seconds after the tap. The lock then
    // takes the fishbone box's place on the stack instead of lying on top of it.
    s->w.seconds(0.7);
    EXPECT_EQ(stack(), (Names{"w_c_table", "w_c_fish_born_box1"})) << "the inserted bone stays in view a moment";
    s->w.seconds(0.2);
    EXPECT_EQ(stack(), (Names{"w_c_table", "w_c_fish_born_input_box"}));
    EXPECT_EQ(shown(), lock);

    // One pop is enough to get back to the table, because the fishbone box is no longer on the
    // stack. The zone now leads straight to the lock.
    s->upwin->pop();
    s->tap(zone);
    EXPECT_TRUE(s->w.logged("Check == True"));
    EXPECT_EQ(shown(), lock);
}

TEST_F(TableTest, AfterARestartTheZoneOpensWhatTheStoredWordSays) {
    struct Case {
        const char* word;
        bool lockOpens;
    };
    // Each pass builds a fresh scene, so nothing set by an earlier tap survives and the stored
    // word alone decides. The room call also renews zone, lock and box1 before they are used.
    for (const Case c : {Case{"box1", false}, Case{"box2", true}}) {
        SCOPED_TRACE(c.word);
        room(c.word);
        s->tap(zone);
        EXPECT_EQ(shown(), c.lockOpens ? lock : box1);
        EXPECT_TRUE(zone->activeSelf());
        EXPECT_FALSE(drawer->activeSelf());
    }
}

TEST_F(TableTest, WithTheDrawerOpenTheBlueKeyCanBeTaken) {
    room("box2_open");
    // The setup left the zone on and the drawer off, so both values here come from the stored word
    // box2_open.
    EXPECT_FALSE(zone->activeSelf());
    EXPECT_TRUE(drawer->activeSelf());
    s->tap(blueKey.get());
    EXPECT_TRUE(held("item_blue_key"));
    EXPECT_EQ(stat("item_blue_key"), "AVAILABLE");
    EXPECT_FALSE(blueKey) << "the key leaves the drawer";
}

// ---------------------------------------------------------------- the restaurant door

class RestaurantTest : public HitZoneTest {
protected:
    engine::GameObject* door = nullptr;
    engine::GameObject* overlay = nullptr;
    engine::GameObject* store = nullptr;

    // `restrant` and `shownBefore` are the stored preferences (absent when negative).
    void room(int restrant, int shownBefore, double fill, bool review = false) {
        build({});
        MainController::setAPPLY_CHECK(*s->w, review);
        engine::AdNetworkConfig config;
        // A fill of 1 gives an interstitial that loads and 0 gives none; the assertion further
        // down holds the setup to that.
        config.interstitial.fill = fill;
        s->w->setAdNetwork(std::make_shared<engine::AdNetwork>(config, 5));
        // A negative value writes nothing, which leaves the code under test to its own default.
        // For ADS_RESTRANT that default shows up in the log as 9.
        if (restrant >= 0) s->w->services().prefs->setInt("ADS_RESTRANT", restrant);
        if (shownBefore >= 0) s->w->services().prefs->setInt("RESTRANADS", shownBefore);
        overlay = s->holder("WaitAdview", s->ui);
        overlay->setActive(false);
        overlay->addComponent<WaitAdview>();
        s->page<D>("D");
        engine::GameObject* entrance = window("D", "w_d_entrance");
        door = button("d_store_atari", entrance);
        attach<d_store_atari>(door);
        store = window("D", "w_d_store");
        start("D");
        VideoAds* ads = Singleton<VideoAds>::Instance(*s->w);
        // Loading needs both frames and drained network work. With a fill of 0 the loop runs its
        // full 60 frames, which gives an unwanted ad time to appear before the check.
        for (int i = 0; i < 60 && !ads->isAvailable_Interstitial(); ++i) {
            s->w.frames(1);
            s->w->services().ads->drain();
        }
        // A failed ASSERT in a helper returns from the helper only, so the calling test would
        // still go on.
        ASSERT_EQ(ads->isAvailable_Interstitial(), fill > 0);
        s->upwin->push("w_d_entrance");
        // Drops what the setup logged, so that later counts cover the visits alone.
        s->w.clearLog();
    }
    // One whole visit, ending back at the entrance so that it can be repeated from the same stack.
    void enter() {
        s->tap(door);
        EXPECT_EQ(stack(), (Names{"w_d_entrance", "w_d_store"}));
        EXPECT_EQ(shown(), store) << "the dining room opens in every case";
        s->upwin->pop();
    }
    long count(const std::string& entry) const { return s->w.countEntry(entry); }
    // The player closes the interstitial's card, which covers the whole screen.
    void closeAdCard() {
        // Waits up to 300 frames for an active close button, draining the network after each. Once
        // it is clicked, a frame, a drain and another frame let the closing take effect before the
        // test continues.
        for (int i = 0; i < 300; ++i) {
            engine::GameObject* close = nullptr;
            s->w->forEachObject([&](engine::GameObject& o) {
                if (o.name() == "AdClose" && o.activeInHierarchy()) close = &o;
            });
            if (close) {
                close->getComponent<engine::Button>()->click();
                s->w.frames(1);
                s->w->services().ads->drain();
                s->w.frames(1);
                return;
            }
            s->w.frames(1);
            s->w->services().ads->drain();
        }
        FAIL() << "no interstitial card came up";
    }
};

TEST_F(RestaurantTest, TheFirstVisitShowsTheOverlayOnceAndTheSecondOnlyOpensTheRoom) {
    room(1, -1, 1);
    enter();
    EXPECT_TRUE(s->w.logged("ads_restrant === 1"));
    EXPECT_TRUE(s->w.logged("レストランAds表示します"));
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(count("StartPauseAds"), 1);
    EXPECT_EQ(count("レストラん初回なのでインステ出します"), 1);
    // The fallback of 9 differs from the expected 1, so a match proves that the preference was
    // really written.
    EXPECT_EQ(s->w->services().prefs->getInt("RESTRANADS", 9), 1);

    s->w.seconds(2.2);
    EXPECT_FALSE(overlay->activeSelf()) << "the overlay hands over to the interstitial";
    closeAdCard();
    // The log is not cleared between the visits. Counts that stay at 1 therefore show that the
    // second visit started no further ad.
    enter();
    EXPECT_EQ(count("StartPauseAds"), 1);
    EXPECT_EQ(count("レストラん初回なのでインステ出します"), 1);
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(RestaurantTest, NoInterstitialWhenSwitchedOffUnderReviewAlreadyShownOrOutOfStock) {
    struct Case {
        const char* what;
        int restrant;
        int shownBefore;
        bool review;
        double fill;
        const char* logged;
    };
    // Each row changes one condition of the successful first visit, which is 1, -1, false and a
    // fill of 1. Two rows expect a log line that the successful visit writes too, so there the
    // missing StartPauseAds is what tells them apart.
    const Case cases[] = {
        {"switched off by default", -1, -1, false, 1, "ads_restrant === 9"},
        {"under review", 1, -1, true, 1, "レストランAds表示します"},
        {"shown on this install before", 1, 1, false, 1, "レストランAds表示します"},
        {"no interstitial loaded", 1, -1, false, 0, "インタースティシャル動画在庫なし"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        room(c.restrant, c.shownBefore, c.fill, c.review);
        enter();
        // The second visit checks that a refusal on the first does not open the way for an ad
        // later.
        enter();
        EXPECT_TRUE(s->w.logged(c.logged));
        EXPECT_FALSE(s->w.logged("StartPauseAds"));
        EXPECT_FALSE(overlay->activeSelf());
        // The fallback of -1 is also the table's mark for an absent value. One comparison thus
        // covers both a preference that must stay unwritten and a stored 1 that must stay 1.
        EXPECT_EQ(s->w->services().prefs->getInt("RESTRANADS", -1), c.shownBefore)
            << "the one-time interstitial stays pending";
    }
}

// ---------------------------------------------------------------- the bath

class BathTest : public HitZoneTest {
protected:
    // This and bathPicture are references because filling the bath destroys both objects, and the
    // tests check that they have gone empty.
    engine::ObjRef empty;
    engine::GameObject* filled = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* reheater = nullptr;
    engine::ObjRef bathPicture;
    engine::GameObject* flash = nullptr;

    // The word g_bathtub_1 stands for the empty bath and g_bathtub_2 for the full one. Without the
    // flash, the reheater's MyFade field is left unset.
    void room(const std::string& bathWord, bool withFlash = true) {
        build({{"g_bathtub", bathWord, "G", "Win"}, {"g_reheater_input_box", "OPEN", "G", "Win"}});
        s->page<G>("G");
        bathPicture = s->holder("bathtub_obj", page("G"))->ref();
        flash = s->w->createObject("MyFade");
        flash->setActive(false);
        flash->addComponent<engine::Image>()->color = {1, 1, 1, 0};
        auto* fade = flash->addComponent<myFade>();

        engine::GameObject* bath = window("G", "w_g_bathtub");
        empty = bath->ref();
        filled = window("G", "w_g_bathtub_2");
        // The bath's script and the reheater get the same replacement window and the same object
        // to delete, because either can make the exchange: the bath from the stored word when the
        // scene starts, the reheater after its flash.
        attach<w_g_bathtub>(bath, [&](auto& b) {
            b.w_open = filled->ref();
            b.Delobjctes = {bath->ref()};
        });
        panel = window("G", "w_g_reheater_input_box");
        reheater = button("g_reheater_atari", panel);
        attach<g_reheater_atari>(reheater, [&](auto& r) {
            r.w_open = filled->ref();
            r.Delobjctes = {bath->ref()};
            if (withFlash) r.MyFade = fade->refAs<myFade>();
        });
        start("G");
        s->upwin->push("w_g_reheater_input_box");
    }
    float flashAlpha() { return flash->getComponent<engine::Image>()->alpha(); }
};

TEST_F(BathTest, TheReheaterFillsTheBathBehindAWhiteFlash) {
    room("g_bathtub_1");
    s->tap(reheater);
    // The word is stored at the tap, while the window on display changes later, during the flash.
    EXPECT_EQ(stat("g_bathtub"), "g_bathtub_2");
    EXPECT_EQ(stack(), Names{"w_g_bathtub"});
    EXPECT_EQ(shown(), empty.get()) << "the bath opens at once, still empty";
    EXPECT_TRUE(flash->activeSelf());

    s->w.seconds(0.45);
    EXPECT_EQ(shown(), empty.get()) << "the flash waits half a second";
    ASSERT_TRUE(within(1, [&] { return shown() == filled; }));
    EXPECT_GT(flashAlpha(), 0.9f) << "the room changes behind a white screen";
    // The filled window was created as w_g_bathtub_2 and takes over the empty one's name. The
    // stack entry, which is only a name, therefore stays valid and now stands for the full bath.
    EXPECT_EQ(filled->name(), "w_g_bathtub");
    EXPECT_FALSE(empty);
    EXPECT_FALSE(bathPicture) << "the empty bath leaves screen G";
    EXPECT_EQ(stack(), Names{"w_g_bathtub"});

    ASSERT_TRUE(within(1, [&] { return !flash->activeSelf(); }));
    EXPECT_FLOAT_EQ(flashAlpha(), 0.0f) << "the flash is reset for its next use";
}

TEST_F(BathTest, TheReheaterDoesNothingOnceTheBathIsFull) {
    room("g_bathtub_2");
    s->tap(reheater);
    // Longer than the half-second wait and the start of the flash, so a fill set off by mistake
    // would have shown by now.
    s->w.seconds(1.5);
    EXPECT_EQ(stack(), Names{"w_g_reheater_input_box"});
    EXPECT_FALSE(flash->activeSelf());
}

TEST_F(BathTest, WithoutTheFlashTheBathIsFilledButShownFullOnlyAfterARestart) {
    room("g_bathtub_1", false);
    s->tap(reheater);
    // Even after the time a flash would have taken, the empty bath is still there: the exchange of
    // windows hangs on the flash, the stored word does not.
    s->w.seconds(1.5);
    EXPECT_EQ(stat("g_bathtub"), "g_bathtub_2");
    EXPECT_EQ(shown(), empty.get());
    EXPECT_TRUE(bathPicture);

    // Building the room again with the stored word stands for the restart. This time the exchange
    // is done without any tap on the reheater.
    room("g_bathtub_2", false);
    EXPECT_EQ(filled->name(), "w_g_bathtub");
    EXPECT_FALSE(empty);
    EXPECT_FALSE(bathPicture);
    s->upwin->pop();
    // The prefix and the name join to w_g_bathtub, which by now is the name of the filled window.
    s->upwin->push("g_bathtub", "w_");
    EXPECT_EQ(shown(), filled);
}

TEST_F(BathTest, WithoutTheBathPictureTheFillStillHappens) {
    room("g_bathtub_1");
    // Removing the picture beforehand checks that the fill does not stop halfway when there is
    // nothing to take off the page.
    s->w->destroy(bathPicture.get());
    s->tap(reheater);
    ASSERT_TRUE(within(2, [&] { return shown() == filled; }));
    EXPECT_FALSE(empty);
}

// ---------------------------------------------------------------- scenery

TEST_F(HitZoneTest, TheFedFishFadeInEachTimeTheirWindowOpens) {
    build({});
    s->page<D>("D");
    engine::GameObject* fed = window("D", "w_d_water_tank_feed_2");
    // Two children share the name on purpose: the first must keep its full alpha while the second
    // fades.
    auto* hidden = s->holder("after", fed)->addComponent<engine::Image>();
    auto* after = s->holder("after", fed)->addComponent<engine::Image>();
    fed->addComponent<water_tank_animation>();
    engine::GameObject* bare = window("D", "w_bare");
    bare->addComponent<water_tank_animation>();
    start("D");

    // The second opening starts from a picture left at alpha 1, so it shows that the fade is reset
    // on opening and not just once at the start.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        s->upwin->push("w_d_water_tank_feed_2");
        EXPECT_FLOAT_EQ(after->alpha(), 0.0f);
        EXPECT_FLOAT_EQ(hidden->alpha(), 1.0f) << "only the last picture of that name fades";
        // Half a second in, the fade must be under way but unfinished; after 1.1 seconds in total
        // it must be complete.
        s->w.seconds(0.5);
        EXPECT_GT(after->alpha(), 0.1f);
        EXPECT_LT(after->alpha(), 0.99f);
        s->w.seconds(0.6);
        EXPECT_FLOAT_EQ(after->alpha(), 1.0f);
        s->upwin->pop();
    }
    s->upwin->push("w_bare");
    EXPECT_EQ(shown(), bare) << "a window without the picture opens without the fade";
}

TEST_F(HitZoneTest, TheTurtleStartsHiddenAndEachTapShowsOrHidesItWithASound) {
    // Both scripts must behave alike. The string serves as window name and as class name, so the
    // script is added by name between switching the stand off and on.
    for (const char* script : {"w_e_tv_stand", "w_e_tv_stand_open"}) {
        SCOPED_TRACE(script);
        build({});
        SoundManager* sound = Singleton<SoundManager>::Instance(*s->w);
        sound->isPause = true;  // held requests stay where the test can read them
        s->page<E>("E");
        engine::GameObject* stand = window("E", script);
        engine::GameObject* turtle = button("turtle", stand);
        auto* picture = turtle->getComponent<engine::Image>();
        stand->setActive(false);
        ASSERT_NE(stand->addComponent(script), nullptr);
        stand->setActive(true);
        // Read before the scene is started, so the hiding must already have happened when the
        // stand was switched on.
        EXPECT_FLOAT_EQ(picture->alpha(), 0.0f);
        start("E");
        s->upwin->push(script);

        for (float expected : {1.0f, 0.0f, 1.0f}) {
            // Emptied before each tap, so that matching a queue of one entry proves exactly one
            // sound per tap.
            sound->seRequestQueue.clear();
            s->tap(turtle);
            EXPECT_FLOAT_EQ(picture->alpha(), expected);
            EXPECT_EQ(sound->seRequestQueue, std::deque<std::string>{"hako_open2"});
        }
    }
}

TEST_F(HitZoneTest, TheSpotlightBlinksWithTheGameClock) {
    build({});
    s->page<F>("F");
    engine::GameObject* wall = window("F", "w_f_wall_object_spotlight");
    auto* light = s->holder("spotlight", wall)->addComponent<engine::Image>();
    wall->addComponent<w_f_wall_object_spotlight>();
    engine::GameObject* dark = window("F", "w_dark");
    auto* unlit = dark->addComponent<w_f_wall_object_spotlight>();
    start("F");
    s->upwin->push("w_f_wall_object_spotlight");
    s->w.frames(1);
    // The tolerance allows for the script having read the clock at a slightly different moment
    // than the test.
    EXPECT_NEAR(light->alpha(), std::cos(2.0 * s->w->time()), 0.05);
    // Moves the clock to 1.0 second, whatever the setup used up. There cos(2) is about -0.42, and
    // the alpha must stop at 0 instead of going negative.
    s->w.seconds(1.0 - s->w->time());  // cos(2) < 0: the dark half shows nothing
    EXPECT_FLOAT_EQ(light->alpha(), 0.0f);
    s->w.seconds(2.2);  // about 3.2 s: cos(6.4) is close to 1
    EXPECT_NEAR(light->alpha(), std::cos(2.0 * s->w->time()), 0.05);
    EXPECT_GT(light->alpha(), 0.9f);

    s->upwin->push("w_dark");
    s->w.frames(2);
    EXPECT_FALSE(unlit->spotlight) << "without a spotlight there is nothing to blink";
    EXPECT_EQ(shown(), dark);
}

}  // namespace

// ---------------------------------------------------------------- scenery

TEST_F(HitZoneTest, SceneryAnswersATapWithItsLineAndAnItemTriedOnItWithNothingHappens) {
    build({{"item_cork", "AVAILABLE", "A", "Get"}});
    s->item("item_cork");
    s->page<G>("G");
    auto* towel = attach<look_atari>(button("towel_atari", page("G")),
                                     [](look_atari& z) { z.lookText = "A fluffy towel. Dry."; });
    s->start("G");
    s->w.frames(2);
    auto* sound = Singleton<SoundManager>::Instance(*s->w);
    sound->isPause = true;  // held requests stay queued where the test can read them
    struct Case {
        bool itemSelected;
        const char* logged;
        const char* notLogged;
    };
    // The order matters: the first case needs nothing selected, and the item is picked up and
    // selected only in the second.
    const Case cases[] = {
        {false, "RoomFeedback/look: （通常）A fluffy towel. Dry.", "RoomFeedback/nothingHappens"},
        {true, "RoomFeedback/nothingHappens", "RoomFeedback/look"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        if (c.itemSelected) {
            s->items->ItemGet("item_cork", {}, false);
            s->items->ItemUse(s->ui->find("Itembox/box0/item_cork"));
        }
        // Cleared after the item is selected, so the log and the queue hold just what the tap
        // itself causes.
        s->w.clearLog();
        sound->seRequestQueue.clear();
        s->tap(towel->gameObject());
        // Both answers play the same sound, so the log lines are what tells the look from the
        // failed use.
        EXPECT_EQ(sound->seRequestQueue, (std::deque<std::string>{room_feedback::NOTHING_SE}));
        EXPECT_TRUE(s->w.logged(c.logged));
        EXPECT_FALSE(s->w.logged(c.notLogged));
        EXPECT_TRUE(s->upwin->LIFO.empty()) << "scenery opens nothing";
    }
    EXPECT_NE(s->ui->find("Itembox/box0/item_cork"), nullptr) << "the item stays in the box";
}
