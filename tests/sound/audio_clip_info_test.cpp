// Reading a clip's header: the built music is Ogg Vorbis of its recipe's exact length, and a
// damaged stream is refused with a reason instead of playing short.
#include <gtest/gtest.h>

#include <set>

#include "platform/audio_clip_info.h"
#include "platform/resource_bundle.h"
#include "synth/recipe.h"
#include "synth/render.h"

namespace {

using engine::ClipInfo;

// Checks engine::readClipInfo from two sides. Clips in both built bundles are compared with the
// recipe of the same name, and then one good music stream is damaged in several ways, with a
// refusal expected for each copy. The helpers report a failed load without stopping the test, so a
// test asserts that its bundle opened before it reads names or bytes from it.
engine::Result<engine::ResourceBundle> builtBundle(const std::string& name) {
    auto bundle = engine::ResourceBundle::open(std::filesystem::path(VILLA_ASSETS_DIR) / name);
    EXPECT_TRUE(bundle) << name << ": " << bundle.error().message();
    return bundle;
}

// A recipe that fails to load is reported here and replaced by a default one, so the caller can
// dereference nothing invalid and goes on to compare the remaining clips.
synth::Recipe recipeOf(const std::string& bundle, const std::string& name) {
    synth::RecipeError error;
    auto recipe = synth::loadRecipe(
        std::filesystem::path(VILLA_SOURCE_DIR) / "content" / "sound" / bundle / (name + ".recipe"), &error);
    EXPECT_TRUE(recipe) << error.text();
    return recipe ? *recipe : synth::Recipe{};
}

TEST(ClipInfo, TheBuiltMusicIsOggVorbisOfItsRecipesLengthAndTheEffectsStayWav) {
    for (const std::string bundleName : {"bgm", "se"}) {
        const auto bundle = builtBundle(bundleName);
        ASSERT_TRUE(bundle && !bundle->names().empty()) << bundleName;
        std::size_t encoded = 0, pcm = 0;
        for (const std::string& name : bundle->names()) {
            const std::string_view bytes = *bundle->bytes(name);
            std::string error;
            const auto info = engine::readClipInfo(bytes, &error);
            ASSERT_TRUE(info) << name << ": " << error;
            const auto recipe = recipeOf(bundleName, name);
            EXPECT_EQ(info->format, bundleName == "bgm" ? ClipInfo::Format::OggVorbis : ClipInfo::Format::Wav) << name;
            EXPECT_EQ(info->channels, recipe.channels) << name;
            EXPECT_EQ(info->sampleRate, recipe.sampleRate) << name;
            // The loop's seam depends on the length coming through the encoder unchanged.
            EXPECT_EQ(info->frames, synth::clipFrames(recipe)) << name;
            encoded += bytes.size();
            // Size of the same sound as 16-bit samples, two bytes each: 44,100 stereo frames count
            // as 44,100 * 2 * 2 = 176,400 bytes.
            pcm += static_cast<std::size_t>(info->frames) * static_cast<std::size_t>(info->channels) * 2;
        }
        // The totals are compared, not single clips: music worth 8,000,000 bytes of samples must
        // take less than 1,000,000 encoded.
        if (bundleName == "bgm") {
            EXPECT_LT(encoded * 8, pcm) << "the music is not compressed";
        }
    }
}

TEST(ClipInfo, DamagedOrForeignStreamsAreRefusedWithAReason) {
    const auto bundle = builtBundle("bgm");
    ASSERT_TRUE(bundle && !bundle->names().empty());
    const std::string whole(*bundle->bytes(bundle->names().front()));
    // The intact stream must be accepted first, or the refusals below would prove nothing. This
    // call also shows that the error pointer may be null.
    ASSERT_TRUE(engine::readClipInfo(whole, nullptr));
    const std::size_t lastPage = whole.rfind("OggS");
    std::string notVorbis = whole;
    // The replacement has the same length, so every later byte keeps its offset and only the
    // codec's name differs.
    notVorbis.replace(notVorbis.find("vorbis"), 6, "VORBIS");
    std::string otherStream = whole;
    // XOR with a nonzero value is certain to change the byte, so this page no longer matches the
    // pages before it.
    otherStream[lastPage + 14] ^= 0x5a;  // the last page's serial number

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"an empty clip", ""},
        {"words", "not a sound at all"},
        {"a page header alone", whole.substr(0, 30)},
        {"cut in the middle", whole.substr(0, whole.size() / 2)},
        {"without its last page", whole.substr(0, lastPage)},
        {"cut one byte short", whole.substr(0, whole.size() - 1)},
        {"another codec", notVorbis},
        {"a second stream", otherStream},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so that a reason left by the previous one cannot pass for
        // this one's.
        std::string error;
        EXPECT_FALSE(engine::readClipInfo(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
