// The sound synthesiser: recipes into clips.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/wav_info.h"
#include "synth/recipe.h"
#include "synth/render.h"
#include "synth/wav_writer.h"

namespace {

// Follows a recipe from text to sound: parseRecipe builds a Recipe, render turns it into a Clip of
// samples, and encodeWav produces the WAV bytes. Tests of valid recipes go through a helper that
// records a failure but returns an empty recipe, so a test continues without dereferencing an
// empty result. Rendered clips are judged by measured properties such as length, zero crossings
// and peak level, not against stored samples.
synth::Recipe parse(const std::string& text) {
    synth::RecipeError error;
    auto recipe = synth::parseRecipe(text, "test.recipe", &error);
    EXPECT_TRUE(recipe) << error.text();
    return recipe ? *recipe : synth::Recipe{};
}

// Returns the largest absolute sample in the frames from `from` up to, but not including, `to`.
// Frame numbers are multiplied by the channel count: in a stereo clip, 10 and 20 select samples 20
// to 39. Indexes are not checked, so `to` must not exceed the clip's frame count.
double peak(const synth::Clip& clip, long long from, long long to) {
    double p = 0;
    for (long long i = from * clip.channels; i < to * clip.channels; ++i)
        p = std::max(p, static_cast<double>(std::abs(clip.samples[static_cast<std::size_t>(i)])));
    return p;
}

TEST(Synth, ARecipeBecomesAWavOfItsLengthAndLayout) {
    struct Case {
        std::string header;
        int channels;
        int rate;
        long long frames;
    };
    const std::vector<Case> cases = {
        {"tempo 120\nlength 4\nloop\nchannels 2\nrate 22050\n", 2, 22050, 44100},  // 4 beats at 120 = 2 s
        {"length 1.5\n", 1, 44100, 66150},                                         // a beat is a second by default
        {"tempo 100\nlength 64\nloop\n", 1, 44100, 1693440},                       // 38.4 s exactly
        {"", 1, 44100, 57330},  // until the note has died away: 1 s held + 0.3 s release
    };
    for (const Case& c : cases) {
        // The same one-beat note follows each header. An explicit length decides the frame count;
        // only the empty header leaves it to the note, giving 1.3 * 44100 = 57330.
        auto recipe = parse(c.header + "voice v release=0.3\nnotes v 0 A4:1\n");
        EXPECT_EQ(synth::clipFrames(recipe), c.frames) << c.header;
        if (c.frames > 200000) continue;  // the length is what matters; no need to render it
        const std::string wav = synth::encodeWav(synth::render(recipe));
        std::string error;
        auto info = engine::readWavInfo(wav, &error);
        ASSERT_TRUE(info) << error;
        EXPECT_EQ(info->channels, c.channels) << c.header;
        EXPECT_EQ(info->sampleRate, c.rate) << c.header;
        EXPECT_EQ(info->bitsPerSample, 16) << c.header;
        EXPECT_FALSE(info->floatSamples);
        EXPECT_EQ(info->frames, c.frames) << c.header;
        // A 44-byte header, then two bytes per sample: the first case comes to 44 + 44100 * 2 * 2
        // = 176444 bytes.
        EXPECT_EQ(wav.size(), 44 + static_cast<std::size_t>(c.frames * c.channels * 2));
    }
}

TEST(Synth, NotesSoundAtTheirPitch) {
    // Zero crossings of a held sine over one second: two per cycle.
    for (const auto& [note, hz] : std::vector<std::pair<std::string, double>>{
             {"A4", 440}, {"C4", 261.63}, {"F#3", 185.0}, {"Bb5", 932.33}, {"300hz", 300}}) {
        auto clip = synth::render(parse("length 1.2\nvoice v attack=0 sustain=1\nnotes v 0 " + note + ":1.2 # held\n"));
        int crossings = 0;
        // Starts 0.1 s in and covers about one second, ending before the clip's 52920 frames. A4
        // should give about 880 sign changes, which halve to 440.
        for (long long i = 4410 + 1; i < 4410 + 44100; ++i)
            crossings +=
                (clip.samples[static_cast<std::size_t>(i - 1)] < 0) != (clip.samples[static_cast<std::size_t>(i)] < 0);
        EXPECT_NEAR(crossings / 2.0, hz, 2) << note;
    }
}

TEST(Synth, ALoopCarriesWhatRingsPastItsEndOverToItsStart) {
    // The note ends at beat 4, exactly where the clip does, so its 0.5 s release falls wholly past
    // the end. The loop mixes that tail into its start; the plain clip cuts it off.
    const std::string notes = "voice v decay=2 sustain=0 release=0.5\nnotes v 3.5 C5:0.5\n";
    auto loop = synth::render(parse("length 4\nloop\n" + notes));
    auto once = synth::render(parse("length 4\n" + notes));
    EXPECT_GT(peak(loop, 0, 4410), 0.01) << "the tail sounds at the start of the loop";
    EXPECT_EQ(peak(once, 0, 4410), 0) << "without a loop the start is silent";
    EXPECT_LT(std::abs(loop.samples.back() - loop.samples.front()), 0.05) << "no jump at the seam";
}

TEST(Synth, TheMixIsScaledDownInsteadOfClipping) {
    // Four notes at full volume would add up to well over 1. The bounds want the peak at 0.9 or
    // less, but still above 0.8.
    auto clip = synth::render(parse("length 1\nvoice v volume=1 attack=0 sustain=1\nnotes v 0 A3+C4+E4+A4:1\n"));
    const double p = peak(clip, 0, clip.frames());
    EXPECT_LE(p, 0.9);
    EXPECT_GT(p, 0.8);
}

TEST(Synth, NotesLinesRepeatAndAdvanceByTheirLengths) {
    // One pass takes two beats: C4 for 1, a rest for 0.5 and the chord for 0.5. The rest advances
    // time without adding a note, so three passes give 9 notes. The last chord falls on 2 + 2 * 2
    // + 1.5 = 7.5.
    auto r = parse("voice v\nnotes v 2 *3 C4:1 r:0.5 E4+G4:0.5@0.5\n");
    ASSERT_EQ(r.notes.size(), 9u);
    EXPECT_DOUBLE_EQ(r.notes[0].beat, 2);
    EXPECT_DOUBLE_EQ(r.notes[1].beat, 3.5);
    EXPECT_DOUBLE_EQ(r.notes[2].beat, 3.5);
    EXPECT_DOUBLE_EQ(r.notes[2].velocity, 0.5);
    EXPECT_DOUBLE_EQ(r.notes[3].beat, 4);
    EXPECT_DOUBLE_EQ(r.notes[8].beat, 7.5);
}

TEST(Synth, AMalformedRecipeIsReportedWithFileAndLine) {
    struct Case {
        std::string text;
        int line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"tempo fast\n", 1, "tempo must be a number, not \"fast\""},
        {"# a comment\n\ntempo 0\n", 3, "tempo must be from 1 to 1000, not 0"},
        {"voice v\nnotes w 0 C4:1\n", 2, "unknown voice \"w\""},
        {"voice v wave=organ\n", 1, "unknown wave \"organ\" (sine, triangle, square, saw or noise)"},
        {"voice v colour=red\n", 1, "unknown voice setting \"colour\""},
        {"voice v\nvoice v\n", 2, "voice \"v\" is defined twice"},
        {"voice v\nnotes v 0 H4:1\n", 2, "\"H4\" is not a note"},
        {"voice v\nnotes v 0 C4\n", 2, "\"C4\" needs a length, as in C4:1"},
        {"voice v\nnotes v 0 x:1\n", 2, "voice \"v\" needs a pitch, not x"},
        {"voice v vibrato=5\n", 1, "vibrato takes two numbers, as in vibrato=5:0.2"},
        {"voice v\nloop\nnotes v 0 C4:1\n", 2, "a loop needs a length"},
        {"voice v\n", 1, "the recipe has no notes"},
        {"channels 3\n", 1, "channels must be from 1 to 2, not 3"},
        {"play loud\n", 1, "unknown statement \"play\""},
    };
    for (const Case& c : cases) {
        synth::RecipeError error;
        // The path only labels the message here, because the recipe text is passed in directly.
        EXPECT_FALSE(synth::parseRecipe(c.text, "content/sound/se/bad.recipe", &error)) << c.text;
        EXPECT_EQ(error.text(), "content/sound/se/bad.recipe:" + std::to_string(c.line) + ": " + c.message) << c.text;
    }
}

TEST(Synth, AMissingRecipeFileIsReported) {
    synth::RecipeError error;
    EXPECT_FALSE(synth::loadRecipe("/nonexistent/folder/x.recipe", &error));
    EXPECT_EQ(error.text(), "/nonexistent/folder/x.recipe:0: cannot be read");
}

}  // namespace
