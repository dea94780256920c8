// Every text the player meets can be read where it stands, in every language the game ships.
// The checker is first shown to catch each kind of fault on a small frame; then the tour of
// tools/screenshots, which opens every screen and window of the game, is played and each of
// its sights is checked.
#include "gui/text_readability.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "app/translation_check.h"
#include "platform/draw_list.h"
#include "platform/resource_bundle.h"
#include "platform/text_layout.h"
#include "platform/text_table.h"
#include "support/headless_game.h"

namespace {

using engine::DrawCommand;
using engine::DrawList;

std::shared_ptr<const engine::ResourceBundle> gameBundle() {
    auto b = engine::ResourceBundle::open(std::filesystem::path(VILLA_ASSETS_DIR) / "myresources");
    EXPECT_TRUE(b) << b.error().message();
    return b ? std::make_shared<const engine::ResourceBundle>(std::move(*b)) : nullptr;
}

engine::DrawQuad box(float x, float y, float w, float h) { return {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}; }
DrawCommand fill(engine::Color c, engine::DrawQuad q = box(-320, -568, 640, 1136)) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Fill;
    d.quad = q;
    d.color = c;
    return d;
}
DrawCommand text(const char* s, engine::Color c, float size = 28, bool bold = false,
                 engine::DrawQuad q = box(-250, -30, 500, 60)) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    d.quad = q;
    d.text = s;
    d.color = c;
    d.fontSize = size;
    d.bold = bold;
    d.align = 1;
    return d;
}

DrawCommand leftAligned(DrawCommand d) {
    d.align = 0;
    return d;
}

TEST(TextReadability, ContrastRatioFollowsTheWcagFormula) {
    const unsigned char black[3] = {0, 0, 0}, white[3] = {255, 255, 255}, grey[3] = {118, 118, 118};
    EXPECT_NEAR(testing_support::contrastRatio(black, white), 21.0, 1e-9);
    EXPECT_NEAR(testing_support::contrastRatio(white, white), 1.0, 1e-9);
    // #767676 is the lightest grey that passes 4.5 on white.
    EXPECT_NEAR(testing_support::contrastRatio(grey, white), 4.54, 0.01);
}

TEST(TextReadability, EachKindOfFaultIsFoundAndGoodTextPasses) {
    const engine::Color white{1, 1, 1, 1}, ink{0.15f, 0.2f, 0.22f, 1}, paleGrey{0.62f, 0.62f, 0.62f, 1};
    const engine::Color midGrey{0.54f, 0.54f, 0.54f, 1};  // 3.5 against white
    struct Case {
        const char* name;
        std::vector<DrawCommand> frame;
        const char* fault;  // part of the expected fault, or nullptr for none
    } cases[] = {
        {"dark on white", {fill(white), text("Four digits", ink)}, nullptr},
        {"pale grey on white", {fill(white), text("Four digits", paleGrey)}, "contrast"},
        {"dark on dark wood", {fill({0.3f, 0.2f, 0.12f, 1}), text("Cellar lock", {0.2f, 0.15f, 0.1f, 1})}, "contrast"},
        {"half on a dark stripe",
         {fill(white), fill({0.1f, 0.1f, 0.1f, 1}, box(-320, -568, 640, 568)), text("Restaurant entrance", ink)},
         "contrast"},
        {"an iron band over it",
         {fill(white), text("Four digits", ink), fill({0.4f, 0.4f, 0.4f, 1}, box(-320, -3, 640, 6))},
         "hidden"},
        {"too long for a one-line box",
         {fill(white), text("Iron plate and letter, joined", ink, 30, false, box(-100, -28, 200, 56))},
         "leaves its box"},
        {"beyond the screen's edge",
         {fill(white), leftAligned(text("Lighthouse Escape", ink, 28, false, box(150, 0, 300, 60)))},
         "off the screen"},
        {"behind an open window", {fill(white), text("Four digits", ink), fill(white)}, nullptr},
        {"mid grey, body size", {fill(white), text("Notebook", midGrey, 28)}, "contrast"},
        {"mid grey, large bold", {fill(white), text("Notebook", midGrey, 34, true)}, nullptr},
        {"a fading text is not judged", {fill(white), text("Four digits", {0.62f, 0.62f, 0.62f, 0.5f})}, nullptr},
    };
    auto bundle = gameBundle();
    ASSERT_TRUE(bundle);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        for (auto& d : c.frame) list.add(d);
        auto faults = testing_support::unreadableTexts(list, bundle);
        if (!c.fault) {
            for (auto& f : faults) ADD_FAILURE() << f.text << ": " << f.why;
            continue;
        }
        bool found = false;
        for (auto& f : faults) found = found || f.why.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << "no fault \"" << c.fault << "\" among " << faults.size();
    }
}

// The tour is played once in each language the game ships; in Japanese, words the player
// reads in English are a fault too (a text the tables or the code left untranslated).
class TextReadabilityIn : public ::testing::TestWithParam<engine::Language> {};

TEST_P(TextReadabilityIn, EveryTextOfEveryScreenAndWindowCanBeRead) {
    std::ifstream in(std::filesystem::path(VILLA_SOURCE_DIR) / "tools/screenshots/screenshots.play");
    ASSERT_TRUE(in);
    std::stringstream tour;
    tour << in.rdbuf();

    testing_support::TestWorld scratch;
    AppOptions options = testing_support::headlessGameIn(scratch);
    options.deviceLanguage = GetParam();
    GameApp app(options);
    std::string error;
    ASSERT_TRUE(app.prepare(error)) << error;
    app.launch();
    std::set<std::string> japanese;
    const auto table = engine::loadTextTables(*app.resources());
    for (auto& [english, ja] : table->rows()) japanese.insert(ja);
    std::vector<std::string> unreadable;
    int sights = 0, japaneseTexts = 0;
    AutoplayRunner runner(app, [&](const std::string& sight, std::string&) {
        DrawList list;
        app.world().buildDrawList(list);
        for (auto& f : testing_support::unreadableTexts(list, app.resources()))
            unreadable.push_back(sight + ": \"" + f.text + "\" " + f.why);
        if (GetParam() == engine::Language::Japanese)
            for (auto& d : list.commands()) {
                if (d.kind != DrawCommand::Kind::Text) continue;
                japaneseTexts += engine::writingSystemOf(d.text) == engine::WritingSystem::Japanese;
                const bool english = isWords(d.text) && engine::writingSystemOf(d.text) == engine::WritingSystem::Latin;
                if (english && !japanese.count(d.text)) unreadable.push_back(sight + ": \"" + d.text + "\" in English");
            }
        ++sights;
        return true;
    });
    std::string failure;
    ASSERT_TRUE(runner.run(parseScript(tour.str()), failure)) << failure;
    EXPECT_GT(sights, 0);
    if (GetParam() == engine::Language::Japanese) {
        EXPECT_GT(japaneseTexts, sights);
    }
    for (auto& u : unreadable) ADD_FAILURE() << u;
}

INSTANTIATE_TEST_SUITE_P(Languages, TextReadabilityIn,
                         ::testing::Values(engine::Language::English, engine::Language::Japanese),
                         [](const auto& info) {
                             return std::string(info.param == engine::Language::Japanese ? "Japanese" : "English");
                         });

}  // namespace
