// The game's own music and effects: a recipe for every sound the game names, each one fit for
// its use.
#include <gtest/gtest.h>

#include <set>

#include "scene/room_feedback.h"
#include "synth/recipe.h"
#include "synth/render.h"

namespace {

// Checks the recipe files themselves, without a built bundle or an audio backend. Recipe names are
// listed from the folders and compared with the names expected in each bundle; then every recipe
// found is loaded and rendered, and its length, loudness and looping are measured. Because the
// later tests walk the folders, a new recipe is held to the same limits without being added to
// them.
std::filesystem::path soundFolder() { return std::filesystem::path(VILLA_SOURCE_DIR) / "content" / "sound"; }

// Names are file names without their extension, and other files are passed over. The set makes the
// result independent of the order in which the folder is read.
std::set<std::string> recipesIn(const std::string& bundle) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(soundFolder() / bundle))
        if (entry.path().extension() == ".recipe") names.insert(entry.path().stem().string());
    return names;
}

// A failed load is reported and yields a default recipe, so the checks for the remaining names
// still run.
synth::Recipe load(const std::string& bundle, const std::string& name) {
    synth::RecipeError error;
    auto recipe = synth::loadRecipe(soundFolder() / bundle / (name + ".recipe"), &error);
    EXPECT_TRUE(recipe) << error.text();
    return recipe ? *recipe : synth::Recipe{};
}

// The largest distance from zero in either direction; a clip without samples gives 0.
double peakOf(const synth::Clip& clip) {
    double p = 0;
    for (float s : clip.samples) p = std::max(p, static_cast<double>(std::abs(s)));
    return p;
}

TEST(SoundContent, EverySoundTheGameNamesHasARecipeInItsBundle) {
    // The sets must be equal, so a recipe that is not listed fails the test just as a missing one
    // does.
    EXPECT_EQ(recipesIn("bgm"), (std::set<std::string>{"mainbgm", "mainbgm2"}));
    EXPECT_EQ(recipesIn("se"), (std::set<std::string>{"decision28", "serif_tap", "keyboard1", "hako_open", "hako_open2",
                                                      "pura_btn", "woodlock", "kinko_open", "entrance_open", "airplane",
                                                      room_feedback::WINDOW_OPEN_SE, room_feedback::LOCKED_SE,
                                                      room_feedback::NOTHING_SE, room_feedback::KEY_TURN_SE}));
}

TEST(SoundContent, TheMusicLoopsForTwentyToFortySecondsInStereo) {
    for (const std::string& name : recipesIn("bgm")) {
        auto recipe = load("bgm", name);
        EXPECT_TRUE(recipe.loop) << name;
        EXPECT_EQ(recipe.channels, 2) << name;
        // The cast keeps the fraction: 1,000,000 frames at 44,100 Hz are about 22.7 seconds, not
        // 22.
        const double seconds = static_cast<double>(synth::clipFrames(recipe)) / recipe.sampleRate;
        EXPECT_GE(seconds, 20) << name;
        EXPECT_LE(seconds, 40) << name;
        const double peak = peakOf(synth::render(recipe));
        EXPECT_GT(peak, 0.2) << name;
        // Samples reach full scale at 1.0, so a peak of at most 0.9 leaves some room before
        // clipping.
        EXPECT_LE(peak, 0.9) << name;
    }
}

TEST(SoundContent, EffectsAreShortAudibleAndNeverClip) {
    for (const std::string& name : recipesIn("se")) {
        auto recipe = load("se", name);
        EXPECT_FALSE(recipe.loop) << name;
        const auto clip = synth::render(recipe);
        const double seconds = static_cast<double>(clip.frames()) / clip.sampleRate;
        // The airplane alone may last up to 8 seconds; the other effects get 3.
        EXPECT_LE(seconds, name == "airplane" ? 8 : 3) << name;
        const double peak = peakOf(clip);
        EXPECT_GT(peak, 0.1) << name;
        EXPECT_LE(peak, 0.9) << name;
        // The first and last samples must be exactly zero, since a jump to or from silence is
        // heard as a click.
        EXPECT_EQ(clip.samples.front(), 0) << name << " starts from silence";
        EXPECT_EQ(clip.samples.back(), 0) << name << " ends in silence";
    }
}

}  // namespace
