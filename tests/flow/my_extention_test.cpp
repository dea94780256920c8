// The shared helpers: colour texts, time texts, list helpers, hierarchy walks and orientation.
#include "flow/my_extention.h"

#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Checks the static helpers of MyExtention one group at a time with fixed inputs and exact
// results. The helpers for colours, texts, numbers and lists need no world and are called
// directly. Those that walk or change objects work on a small tree which HierarchyTest builds anew
// for each test, and the rotation helper gets a world of its own.
TEST(MyExtentionTest, ColourTexts) {
    const engine::Color greenTen{1, 10 / 255.0f, 0, 1};
    std::string code = MyExtention::ColorToUInt(greenTen);
    EXPECT_EQ(code.size(), 6u) << code << ": '#', two, one and two digits";
    EXPECT_EQ(code.substr(0, 3), "#FF");
    EXPECT_EQ(code.substr(4), "00");
    EXPECT_EQ(MyExtention::ColorToUInt({1, 1, 1, 1}), "#FFFFFF");

    struct Case {
        engine::Color c;
        const char* code;
    };
    // No leading '#', two digits for each channel even when it is 0, and no alpha: white with
    // alpha 0 still gives "FFFFFF".
    for (Case k : {Case{{0, 0, 0, 1}, "000000"}, Case{{1, 1, 1, 0}, "FFFFFF"},
                   Case{{0x12 / 255.0f, 0x34 / 255.0f, 0xAB / 255.0f, 1}, "1234AB"}, Case{{0, 0, 1, 1}, "0000FF"}})
        EXPECT_EQ(MyExtention::ToColorCode(k.c), k.code);

    // Read as red, green and blue bytes from the top: 0x12, 0xFF, 0x00. The number carries no
    // alpha, so the colour comes out opaque.
    engine::Color c = MyExtention::UIntToColor(0x12FF00u);
    EXPECT_NEAR(c.r, 0x12 / 255.0f, 1e-6);
    EXPECT_NEAR(c.g, 1.0f, 1e-6);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 1.0f);
}

TEST(MyExtentionTest, SliceCountsCharactersNotBytes) {
    EXPECT_EQ(MyExtention::Slice("1ABCDEF", 1), "ABCDEF");
    // Each of these characters takes three bytes in UTF-8, so cutting one byte would leave a
    // broken text.
    EXPECT_EQ(MyExtention::Slice("あいう", 1), "いう");
    // Asking to drop more than there is gives an empty text, not an error.
    EXPECT_EQ(MyExtention::Slice("a", 3), "");
}

TEST(MyExtentionTest, TimeTexts) {
    // 125.7 seconds are 2 minutes and 5.7 seconds; this helper cuts the fraction off, while
    // CountToTime below rounds it up to 06.
    EXPECT_EQ(MyExtention::CountToMinutesTime(125.7), "02:05");
    EXPECT_EQ(MyExtention::CountToMinutesTime(0), "00:00");
    // There is no hours field, so the minutes simply grow past two digits.
    EXPECT_EQ(MyExtention::CountToMinutesTime(6000), "100:00");
    EXPECT_EQ(MyExtention::CountToTime(3725), "01:02:05");
    EXPECT_EQ(MyExtention::CountToTime(125.7), "00:02:06") << "the seconds' fraction rounds";
    EXPECT_EQ(MyExtention::CountToTime(0), "00:00:00");
}

TEST(MyExtentionTest, TextHelpers) {
    // The ideographic space U+3000 is removed along with the ordinary blanks, tabs and line
    // breaks.
    EXPECT_EQ(MyExtention::XMLReplace("a b\tc\nd\u3000e"), "abcde");
    EXPECT_EQ(MyExtention::XMLReplace("\u3000\u3000"), "");
    EXPECT_TRUE(MyExtention::MultipleContains("item_red_key", {"blue", "red"}));
    EXPECT_FALSE(MyExtention::MultipleContains("item_red_key", {"blue", "green"}));
    EXPECT_FALSE(MyExtention::MultipleContains("anything", {}));
    EXPECT_EQ(MyExtention::Join(std::vector<int>{1, 20, 3}), "1203");
    EXPECT_EQ(MyExtention::Join(std::vector<std::string>{"a", "", "bc"}), "abc");
}

TEST(MyExtentionTest, RotationRangeClampsItsBounds) {
    struct Case {
        float a, criteria, range;
        bool inside;
    };
    // Both ends count as inside, so 100 is within 10 of 90. The bounds are held to 0 and 180: 5
    // with a range of 10 gives 0 to 15 and not -5 to 15, which puts -1 outside, and 175 gives 165
    // to 180, which puts 181 outside.
    for (Case c : {Case{90, 90, 10, true}, Case{100, 90, 10, true}, Case{101, 90, 10, false}, Case{0, 5, 10, true},
                   Case{-1, 5, 10, false}, Case{180, 175, 10, true}, Case{181, 175, 10, false}})
        EXPECT_EQ(MyExtention::RotationRange(c.a, c.criteria, c.range), c.inside)
            << c.a << " within " << c.range << " of " << c.criteria;
}

enum class Bits { A = 1, B = 2, C = 4 };

TEST(MyExtentionTest, HasFlag) {
    EXPECT_TRUE(MyExtention::HasFlag(6, 2));
    EXPECT_FALSE(MyExtention::HasFlag(6, 1));
    // 5 is A and C together, so C is found and B is not.
    EXPECT_TRUE(MyExtention::HasFlag(static_cast<Bits>(5), Bits::C));
    EXPECT_FALSE(MyExtention::HasFlag(static_cast<Bits>(5), Bits::B));
}

TEST(MyExtentionTest, ListEqual) {
    // Two empty lists do not count as equal, so a caller cannot take false to mean that the
    // contents differ.
    EXPECT_FALSE(MyExtention::ListEqual(std::vector<std::string>{}, std::vector<std::string>{}));
    EXPECT_TRUE(MyExtention::ListEqual(std::vector<std::string>{"a"}, std::vector<std::string>{"a"}));
    EXPECT_FALSE(MyExtention::ListEqual(std::vector<std::string>{"a"}, std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(MyExtention::ListEqual(std::vector<std::string>{"a", "b"}, std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(MyExtention::ListEqual(std::vector<float>{1.5f, 2}, std::vector<float>{1.5f, 2}));
    // The two values are neighbouring floats, so the comparison is exact and has no tolerance.
    EXPECT_FALSE(MyExtention::ListEqual(std::vector<float>{1.0000001f}, std::vector<float>{1.0000002f}));
}

TEST(MyExtentionTest, RandomSortNeverMovesTheLastElement) {
    // A fixed seed gives the same shuffle on every run, which the check that something moved
    // relies on.
    std::mt19937 rng(7);
    std::vector<int> list{0, 1, 2, 3, 4, 5};
    MyExtention::RandomSort(list, 50, rng);
    EXPECT_EQ(list.back(), 5);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "a permutation";
    EXPECT_NE(list, sorted) << "fifty swaps move something";
    // With a single element there is nothing to swap with; the call must return and leave it
    // alone.
    std::vector<int> one{9};
    MyExtention::RandomSort(one, 5);
    EXPECT_EQ(one, std::vector<int>{9});
}

// The tree has a case for each rule: children out of name order, one without an image, an inactive
// one, and a grandchild's child whose name sorts first. The root carries an image too, to show
// that it is left out of its own results.
struct HierarchyTest : ::testing::Test {
    TestWorld w;
    engine::GameObject* root = nullptr;
    void SetUp() override {
        root = w->createObject("root");
        root->addComponent<engine::Image>();
        for (const char* n : {"c", "a", "b"}) w->createObject(n, root)->addComponent<engine::Image>();
        w->createObject("nopicture", root);
        w->createObject("0deep", w->createObject("x", root->findChild("c")))->addComponent<engine::Image>();
        root->findChild("b")->setActive(false);
    }
    // A null entry becomes "-", so gaps in a result can be compared as well.
    static std::vector<std::string> names(const std::vector<engine::Image*>& found) {
        std::vector<std::string> out;
        for (auto* i : found) out.push_back(i ? i->gameObject()->name() : "-");
        return out;
    }
};

TEST_F(HierarchyTest, AllChildrenSortedByNameWithoutTheNodeItself) {
    // The flag lets inactive objects in: "b" is listed with true and missing with false. The
    // search goes through "x", which has no image, to reach "0deep".
    EXPECT_EQ(names(MyExtention::GetAllChildren<engine::Image>(root, true)),
              (std::vector<std::string>{"0deep", "a", "b", "c"}));
    EXPECT_EQ(names(MyExtention::GetAllChildren<engine::Image>(root, false)),
              (std::vector<std::string>{"0deep", "a", "c"}));
}

TEST_F(HierarchyTest, DirectChildrenOnlyWithGaps) {
    // One entry per direct child in the order of creation, with a null for the child that has no
    // image. The inactive "b" is included.
    EXPECT_EQ(names(MyExtention::GetChildrenWithoutGrandchildren<engine::Image>(root)),
              (std::vector<std::string>{"c", "a", "b", "-"}));
}

TEST_F(HierarchyTest, ActivationHelpers) {
    auto* a = root->findChild("a");
    MyExtention::SetActive(a, false);
    EXPECT_FALSE(a->activeSelf());
    MyExtention::SetActive(a->getComponent<engine::Image>(), true);
    EXPECT_TRUE(a->activeSelf());
    // The cast picks the overload for objects. A null is logged and otherwise ignored.
    MyExtention::SetActive(static_cast<engine::GameObject*>(nullptr), true);
    EXPECT_TRUE(w.logged("SetActive"));
    MyExtention::CheckActive(nullptr, true);
    auto* img = a->getComponent<engine::Image>();
    img->color = {0.1f, 0.2f, 0.3f, 1};
    // Replaces the alpha and leaves the three colour channels as they were.
    MyExtention::SetColor(img, 0.5f);
    EXPECT_EQ(img->color, (engine::Color{0.1f, 0.2f, 0.3f, 0.5f}));
}

TEST(MyExtentionLookTest, LookAt2DFacesTheTargetOnScreen) {
    TestWorld w;
    auto* parent = w->createObject("parent");
    // The turned parent separates local from world rotation: to stand at 0 in the world, the child
    // needs -30 of its own.
    parent->setRotation(30);
    auto* self = w->createObject("self", parent);
    auto* target = w->createObject("target");
    target->setPosition({0, 100, 0});
    // The last argument is the object's own direction that is to face the target, here its top.
    // Without it the right side is used, which has to turn by 90 to point at the same target.
    MyExtention::LookAt2D(self, target, {0, 1});
    EXPECT_NEAR(self->worldRotation(), 0, 1e-3) << "the top faces straight up";
    MyExtention::LookAt2D(self, target);
    EXPECT_NEAR(self->worldRotation(), 90, 1e-3) << "the right side faces up";
    // A plain point works as a target too: it lies to the left, so the right side turns half way
    // round.
    MyExtention::LookAt2D(self, engine::Vec2{-100, 0});
    EXPECT_NEAR(self->worldRotation(), 180, 1e-3);
}

}  // namespace
