// The pictures the game names as shown soon: those of hidden windows, for the frame loop to
// make ahead while nothing moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The pictures among what the named objects draw.
std::vector<std::string> picturesShownSoon(const World& world) {
    std::vector<std::string> out;
    for (const DrawCommand& c : world.drawnSoon())
        if (c.kind == DrawCommand::Kind::Sprite) out.push_back(c.sprite);
    return out;
}

struct ShownSoonTest : ::testing::Test {
    TestWorld w;
    GameObject* windows = nullptr;
    GameObject* others = nullptr;

    GameObject* picture(const std::string& name, GameObject* parent, const std::string& sprite) {
        auto* o = w->createObject(name, parent);
        o->addComponent<Image>()->sprite = sprite;
        return o;
    }
    // A hidden layer of windows: two windows with their pieces, one piece hidden itself; and a
    // screen's own pictures beside it.
    void SetUp() override {
        auto* layer = w->createObject("Layer");
        windows = w->createObject("Windows", layer);
        auto* table = picture("table", windows, "w_table");
        picture("cork", table, "item_cork");
        w->createObject("title", table)->addComponent<Text>()->text = "Table";
        auto* chair = picture("chair", windows, "w_chair");
        picture("open", chair, "chair_open")->setActive(false);
        picture("again", chair, "item_cork");
        // A colour with no picture of its own.
        w->createObject("shade", chair)->addComponent<Image>();
        layer->setActive(false);
        others = w->createObject("Screen");
        picture("bg", others, "bg");
        w.frames(1);
    }
};

TEST_F(ShownSoonTest, TheNamedHiddenObjectsGiveTheirPicturesInDrawingOrderEachOnce) {
    EXPECT_TRUE(w->drawnSoon().empty());
    w->showSoon({windows});
    EXPECT_EQ(picturesShownSoon(*w), (std::vector<std::string>{"w_table", "item_cork", "w_chair"}));
    // The texts come where they are drawn, for their faces and sizes to be set ahead too.
    const auto drawn = w->drawnSoon();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[2].kind, DrawCommand::Kind::Text);
    EXPECT_EQ(drawn[2].text, "Table");
}

// The screen beside first, then the windows: named objects give theirs in the order named, and
// a picture both draw comes once, where it came first. Objects gone since are passed over.
TEST_F(ShownSoonTest, SeveralNamedObjectsGiveTheirPicturesInTheOrderNamed) {
    auto* beside = w->createObject("Beside");
    picture("sea", beside, "b_sea");
    picture("cork", beside, "item_cork");
    auto* gone = w->createObject("Gone");
    picture("boat", gone, "boat");
    w.frames(1);
    w->showSoon({beside, gone, nullptr, windows});
    w->destroy(gone);
    w.frames(1);
    EXPECT_EQ(picturesShownSoon(*w), (std::vector<std::string>{"b_sea", "item_cork", "w_table", "w_chair"}));
}

TEST_F(ShownSoonTest, OtherObjectsOrANewSceneReplaceThem) {
    w->showSoon({windows});
    const auto first = w->shownSoonVersion();
    w->showSoon({others});
    EXPECT_NE(w->shownSoonVersion(), first);
    EXPECT_EQ(picturesShownSoon(*w), std::vector<std::string>{"bg"});

    // Objects destroyed leave nothing named.
    w->destroy(others);
    w.frames(1);
    EXPECT_TRUE(picturesShownSoon(*w).empty());

    w->showSoon({windows});
    const auto named = w->shownSoonVersion();
    w.load("Next", R"({"objects": [{"name": "x", "components": [{"type": "Image", "sprite": "x"}]}]})");
    EXPECT_NE(w->shownSoonVersion(), named);
    EXPECT_TRUE(picturesShownSoon(*w).empty());
}

TEST(ShownSoon, AnotherWorldIsNeverTakenForTheOneBefore) {
    TestWorld a, b;
    a->showSoon({});
    b->showSoon({});
    EXPECT_NE(a->shownSoonVersion(), b->shownSoonVersion());
}

}  // namespace
