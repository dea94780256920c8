// No tofu: every character of every text table has a glyph in the face it is set in, the
// English in the Latin faces and the Japanese in the face the painter picks for it.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "platform/resource_bundle.h"
#include "platform/sdl_painter.h"
#include "platform/text_layout.h"
#include "platform/text_table.h"

namespace {

std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        const std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t c = len == 1 ? lead : lead & (0x7F >> len);
        for (std::size_t k = 1; k < len && i + k < s.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += len;
    }
    return out;
}

TEST(Glyphs, EveryCharacterOfEveryTextTableHasAGlyphInItsFace) {
    std::string error;
    ASSERT_TRUE(engine::initSdlMedia(error)) << error;
    auto bundle = engine::ResourceBundle::open(std::filesystem::path(VILLA_ASSETS_DIR) / "myresources");
    ASSERT_TRUE(bundle) << bundle.error().message();
    std::vector<std::pair<std::string, TTF_Font*>> faces;
    for (const char* name : {"font", "font-latin", "font-latin-bold"}) {
        auto bytes = bundle->bytes(name);
        ASSERT_TRUE(bytes) << name;
        TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, 28);
        ASSERT_NE(f, nullptr) << name << ": " << TTF_GetError();
        faces.emplace_back(name, f);
    }
    // The painter sets a text with Japanese in it in the Japanese face, any other in a Latin
    // face, regular or bold.
    auto check = [&](const std::string& text) {
        const bool japanese = engine::writingSystemOf(text) == engine::WritingSystem::Japanese;
        for (auto& [name, face] : faces) {
            if ((name == "font") != japanese) continue;
            for (char32_t c : codePoints(text))
                if (c != '\n' && !TTF_GlyphIsProvided32(face, c))
                    ADD_FAILURE() << name << " has no glyph U+" << std::hex << static_cast<unsigned>(c) << " of \""
                                  << text << "\"";
        }
    };
    const auto table = engine::loadTextTables(*bundle);
    ASSERT_GT(table->rows().size(), 100u);
    for (auto& [english, japanese] : table->rows()) {
        check(english);
        check(japanese);
    }
    for (auto& [name, face] : faces) TTF_CloseFont(face);
}

}  // namespace
