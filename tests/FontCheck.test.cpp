// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// A font counts as loaded only if the score's digits and the banner's letters
// draw with ink the way sf::Text draws them; every other font is one failed
// load, reported, and the game plays on without its texts.
#include "Expect.hpp"
#include "Scene.hpp"
#include "Window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace support;
namespace fs = std::filesystem;

namespace {

fs::path madeFont(const std::string& name)
{
    return fs::path(GULVANE_MADE_FIXTURES) / "fonts" / (name + ".ttf");
}

// fonts-urw-base35's folder of the system's fonts; empty without it.
fs::path urwFont(const char* name)
{
    const fs::path fonts = GULVANE_URW_FONTS;
    return fonts.empty() ? fs::path() : fonts / name;
}

// A game on the fixture assets with this file as its font.
Built buildWithFont(ScratchDir& dir, const fs::path& font)
{
    dir.fixtureAssets({"font.ttf"});
    fs::copy_file(font, dir.asset("font.ttf"));
    return build();
}

void expectRefused(const fs::path& font)
{
    ScratchDir dir;
    auto [output, game] = buildWithFont(dir, font);
    EXPECT_EQ(output, "Failed to load font.ttf\n");
    EXPECT_FALSE(loaded(*game, "font.ttf"));
    expectComplete(*game);
    // The texts are left out, not drawn as nothing (nor aborted on).
    GameAccess::gameOver(*game) = true;
    const sf::Image picture = frame(*game);
    EXPECT_EQ(whitePixels(picture, scoreArea), 0);
    EXPECT_EQ(whitePixels(picture, bannerArea), 0);
}

} // namespace

TEST(FontCheck, FontsThatCannotDrawTheTextsAreAFailedLoad)
{
    struct Case {
        std::string font;
        const char* why;
    };
    const Case cases[] = {
        {"ccmp_to_empty", "the character map gives 7 ink, a default-on substitution takes it away"},
        {"tiny_glyphs", "16384 units to the em: glyphs of 2 pixels"},
        {"huge_outlines", "outlines 46 times their size overflow the glyph texture"},
        {"huge_outlines_em_of_64", "outlines 46 times their size, 64 units to the em"},
        {"huge_outlines_em_of_200", "outlines 46 times their size, 200 units to the em"},
        {"em_of_64", "64 units to the em: glyphs over 10 ems tall"},
        {"em_of_200", "200 units to the em: glyphs 3.5 ems tall"},
        {"notdef_empty_digit_unmapped", "3 is not mapped and falls back to an empty .notdef"},
        {"letters_without_ink", "the digits have ink, the banner's letters none"},
        {"letters_of_zero_width", "every letter flattened onto a vertical line"},
        {"letters_of_zero_height", "every letter flattened onto a horizontal line"},
        {"no_line_spacing", "ascent, descent and line gap all zero"},
        {"capitals_ligated_to_empty", "each capital has ink alone, every pair of them ligates to an empty glyph"},
        {"pair_ligated_to_tall_glyph", "G and A ligate to a glyph 1400 ems tall"},
        {"digits_hinted_tall", "the digits' instructions move a point 20000 pixels from 20 pixels to the em on"},
        {"line_gap_30000", "a line gap of 30 ems puts the banner's second line below the window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font + ": " + c.why);
        expectRefused(madeFont(c.font));
    }
}

TEST(FontCheck, Type1FontIsAFailedLoad)
{
    // FreeType opens it and names its family; HarfBuzz shapes nothing of it.
    // Left out at configure time where fonts-urw-base35 is missing.
    const fs::path type1 = urwFont("type1/urw-base35/NimbusSans-Regular.t1");
    ASSERT_FALSE(type1.empty());
    expectRefused(type1);
}

TEST(FontCheck, FontsThatDrawTheTextsLoadSilentlyAndShowThem)
{
    // The shipped font; the same font passed through the fixture maker
    // unchanged, so each refused fixture fails for its own change only; and
    // real faces of other shapes: a sans, a serif, a tall script.
    const fs::path fonts[] = {
        shippedAsset("font.ttf"), madeFont("resaved"), urwFont("opentype/urw-base35/NimbusSans-Regular.otf"),
        urwFont("opentype/urw-base35/C059-Roman.otf"), urwFont("opentype/urw-base35/Z003-MediumItalic.otf")};
    for (const fs::path& font : fonts) {
        if (font.empty())
            continue; // no fonts-urw-base35 here
        SCOPED_TRACE(font.string());
        ScratchDir dir;
        auto [output, game] = buildWithFont(dir, font);
        EXPECT_EQ(output, "");
        EXPECT_TRUE(loaded(*game, "font.ttf"));
        GameAccess::gameOver(*game) = true;
        const sf::Image picture = frame(*game);
        EXPECT_GT(whitePixels(picture, scoreArea), 0);
        EXPECT_GT(whitePixels(picture, bannerArea), 0);
    }
}
