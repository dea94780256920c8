// The placement and decorative helpers: the hint button fitting, the swaying lights and the
// bouncing dots, whose stagger survives every repeat.
#include <gtest/gtest.h>

#include "flow/hint_btn_fit.h"
#include "flow/lite_animation.h"
#include "flow/loading_anim_player.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

TEST(HintBtnFitTest, TakesTheTargetsMinimumCornerAndSize) {
    TestWorld w;
    auto* target = w->createObject("HintBtn");
    target->rect().sizeDelta = {200, 100};
    // An off-centre pivot tells the corner from the position. The target stands at the origin, so
    // its minimum corner is at -0.25 * 200 = -50 and -0.5 * 100 = -50.
    target->rect().pivot = {0.25f, 0.5f};
    auto* fit = w->createObject("Fit");
    fit->addComponent<HintBtnFit>()->target = target->ref();
    w.frames(1);
    EXPECT_NEAR(fit->position().x, -50, 1e-3);
    EXPECT_NEAR(fit->position().y, -50, 1e-3);
    EXPECT_EQ(fit->size(), (engine::Vec2{200, 100}));
}

TEST(LiteAnimationTest, BothLightsSwayBackAndForthForEver) {
    TestWorld w;
    auto* lights = w->createObject("Lights");
    auto* lite1 = w->createObject("lite1", lights);
    auto* lite2 = w->createObject("lite2", lights);
    lights->addComponent<LiteAnimation>();
    // A half-second wait, then one leg of six seconds. Lite1 turns 60 degrees down to -80 while
    // lite2 turns 60 up to 40, and the next leg brings both back to -20.
    w.seconds(0.5 + 6);
    EXPECT_NEAR(lite1->rotation(), -80, 0.5);
    EXPECT_NEAR(lite2->rotation(), 40, 0.5);
    w.seconds(6);
    EXPECT_NEAR(lite1->rotation(), -20, 0.5);
    EXPECT_NEAR(lite2->rotation(), -20, 0.5);
    // Three of six seconds cover 30 of the 60 degrees. Had the opening wait been repeated, the
    // light would be about five degrees short, well outside the tolerance.
    w.seconds(3);
    EXPECT_NEAR(lite1->rotation(), -50, 0.5) << "halfway through the next round, linearly";
}

TEST(LoadingAnimPlayerTest, DotsKeepTheirOrderAndSpacingOnEveryRound) {
    TestWorld w;
    auto* row = w->createObject("Loading");
    std::vector<engine::GameObject*> dots;
    auto* player = row->addComponent<LoadingAnimPlayer>();
    // The dots are filled in before the first frame, so the player has the whole list when it lays
    // them out.
    for (int k = 0; k < 4; ++k) {
        dots.push_back(w->createObject("dot" + std::to_string(k), row));
        player->circles.push_back(dots.back()->addComponent<engine::Image>()->refAs<engine::Image>());
    }
    w.frames(1);
    // With four dots, 50 apart, the places are -100, -50, 0 and 50.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(dots[k]->rect().anchoredPosition.x, (k - 2) * 50.0f);

    auto heights = [&] {
        std::vector<float> h;
        for (auto* d : dots) h.push_back(d->rect().anchoredPosition.y);
        return h;
    };
    w.seconds(0.2);
    std::vector<float> first = heights();
    EXPECT_GT(first[0], first[3]) << "the first dot leads";
    // A round lasts one second, so each dot must be back at the height it had at 0.2 seconds.
    w.seconds(1);
    std::vector<float> second = heights();
    // Compared with the first round again and not with the second, so a small drift in each round
    // would add up and show.
    w.seconds(3);
    std::vector<float> later = heights();
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(second[k], first[k], 0.5) << "dot " << k << " one round later";
        EXPECT_NEAR(later[k], first[k], 0.5) << "dot " << k << " four rounds later";
    }
}

}  // namespace
