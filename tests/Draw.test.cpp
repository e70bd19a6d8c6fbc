// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Painting the scene: the order of the layers, the score and the banner,
// and a game without a usable font.
#include "Print.hpp"
#include "Scene.hpp"
#include "Window.hpp"

#include <gtest/gtest.h>

#include <cstddef>

using namespace support;

namespace {

// Pixels that differ between two frames of the window.
int countDifferences(const sf::Image& a, const sf::Image& b)
{
    int differences = 0;
    for (unsigned y = 0; y < windowSize.y; ++y)
        for (unsigned x = 0; x < windowSize.x; ++x)
            if (a.getPixel({x, y}) != b.getPixel({x, y}))
                ++differences;
    return differences;
}

sf::Color colourOf(const char* image)
{
    return fixtureImage(image).colour;
}

} // namespace

// SFML aborts on drawing a text whose font never opened, so getting past
// draw at all is the first check.
TEST(Draw, WithoutAUsableFontDrawsTheSceneAndNoText)
{
    struct Case {
        const char* name;
        bool fixtureImages;
        bool gameOver;
    };
    const Case cases[] = {
        {"no font, playing", true, false},
        {"no font, game over", true, true},
        {"no assets at all, playing", false, false},
        {"no assets at all, game over", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        if (c.fixtureImages)
            dir.fixtureAssets({"font.ttf"});
        else
            dir.removeAssetsFolder();
        auto built = build();
        Game& g = *built.game;
        GameAccess::gameOver(g) = c.gameOver;
        const sf::Image image = frame(g);
        if (c.fixtureImages) {
            EXPECT_EQ(image.getPixel({120, 310}), colourOf("bird1.png"));
            EXPECT_EQ(image.getPixel({400, 200}), colourOf("bg.png"));
            EXPECT_TRUE(isGround(image.getPixel({300, 700})));
        } else {
            // Every sprite has zero size: the frame stays as cleared.
            EXPECT_EQ(image.getPixel({120, 310}), sf::Color::Black);
            EXPECT_EQ(image.getPixel({300, 60}), sf::Color::Black);
        }
        EXPECT_EQ(whitePixels(image, scoreArea), 0);
        EXPECT_EQ(whitePixels(image, bannerArea), 0);
    }
}

// Solid fixture colours show which layer lies on top: the bird in front of
// the pipes, the ground over both, and the texts over the scene.
TEST(Draw, LayersLieInTheirOrder)
{
    Scene scene({});
    Game& g = scene.game;
    // Pair 0 reaches over the bird: the upper pipe's bottom edge at 320
    // crosses it, the lower pipe runs from 510 down behind the ground.
    placePair(g, 0, 80.f, 415.f);
    for (std::size_t i = 1; i < 4; ++i)
        placePair(g, i, 2000.f, 415.f);

    const sf::Image image = frame(g);
    EXPECT_EQ(image.getPixel({125, 310}), colourOf("bird1.png")) << "the bird is in front of the upper pipe";
    EXPECT_EQ(image.getPixel({90, 250}), colourOf("pipedown.png"));
    EXPECT_EQ(image.getPixel({90, 540}), colourOf("pipe.png"));
    EXPECT_TRUE(isGround(image.getPixel({90, 600}))) << "the ground covers the lower pipe";
    EXPECT_EQ(image.getPixel({400, 200}), colourOf("bg.png"));
    EXPECT_GT(whitePixels(image, scoreArea), 0) << "the score shows";

    GameAccess::bird(g)->setPosition({100.f, 560.f});
    const sf::Image low = frame(g);
    EXPECT_EQ(low.getPixel({125, 570}), colourOf("bird1.png"));
    EXPECT_TRUE(isGround(low.getPixel({125, 590}))) << "the ground covers the bird";
}

// Every upper pipe is drawn before every lower pipe, so where one pair's
// lower pipe meets another pair's upper pipe on screen, the lower pipe lies
// on top, whichever pair comes first in the field.
TEST(Draw, EveryLowerPipeCoversEveryUpperPipeWhereTheyOverlap)
{
    struct Case {
        std::size_t lowerPair;
        std::size_t upperPair;
    };
    const Case cases[] = {{0, 1}, {1, 0}, {2, 3}, {3, 0}, {1, 3}};
    const sf::Color upper = colourOf("pipedown.png");
    const sf::Color lower = colourOf("pipe.png");
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "lower pipe of pair " << c.lowerPair << ", upper pipe of pair " << c.upperPair);
        for (std::size_t i = 0; i < 4; ++i)
            placePair(g, i, 2000.f, 415.f);
        // The lower pipe runs from x 100 to 220 and from y 345 down; the
        // upper one from x 150 to 228 and down to y 405. Both cross the
        // rectangle from (150, 345) to (220, 405), clear of the bird.
        placePair(g, c.lowerPair, 100.f, 250.f);
        placePair(g, c.upperPair, 150.f, 500.f);
        const sf::Image image = frame(g);
        EXPECT_EQ(image.getPixel({120, 375}), lower) << "the lower pipe alone";
        EXPECT_EQ(image.getPixel({224, 375}), upper) << "the upper pipe alone";
        EXPECT_EQ(image.getPixel({180, 375}), lower) << "where they overlap";
        EXPECT_EQ(image.getPixel({151, 346}), lower);
        EXPECT_EQ(image.getPixel({219, 404}), lower);
    }
}

TEST(Draw, TheBannerShowsOnlyWhileTheGameIsOver)
{
    Scene scene({});
    Game& g = scene.game;
    const sf::Image playing = frame(g);
    EXPECT_EQ(whitePixels(playing, bannerArea), 0);
    EXPECT_GT(whitePixels(playing, scoreArea), 0);

    GameAccess::gameOver(g) = true;
    const sf::Image over = frame(g);
    EXPECT_GT(whitePixels(over, bannerArea), 100);
    EXPECT_GT(whitePixels(over, scoreArea), 0) << "the score stays on screen";

    GameAccess::gameOver(g) = false;
    EXPECT_EQ(whitePixels(frame(g), bannerArea), 0) << "the banner was dropped with its frame";
}

// The ground tiles scroll and wrap; drawn together they cover the ground
// rows from edge to edge in every frame, with or without a usable font.
TEST(Draw, TheGroundCoversItsRowsAcrossTheWholeWidthAsItScrolls)
{
    // More than two wraps of the 601.5-pixel fixture tile at 3 per frame. A
    // gap, once open, stays and grows, so every 4th frame is looked at:
    // reading the window back is the slow part.
    constexpr int frames = 420;
    constexpr int lookEvery = 4;
    for (const bool withFont : {true, false}) {
        SCOPED_TRACE(withFont ? "with the font" : "without the font");
        ScratchDir dir;
        if (withFont)
            dir.fixtureAssets();
        else
            dir.fixtureAssets({"font.ttf"});
        auto built = build();
        Game& g = *built.game;
        for (int call = 1; call <= frames; ++call) {
            keepAlive(g);
            GameAccess::update(g);
            if (call % lookEvery != 0)
                continue;
            const sf::Image image = frame(g);
            // From the ground line at 578 to the window's bottom row.
            int uncovered = 0;
            sf::Vector2u first;
            for (unsigned y = 578; y < windowSize.y; ++y)
                for (unsigned x = 0; x < windowSize.x; ++x)
                    if (!isGround(image.getPixel({x, y})) && uncovered++ == 0)
                        first = {x, y};
            ASSERT_EQ(uncovered, 0) << "frame " << call << ", first at " << ::testing::PrintToString(first);
        }
        EXPECT_FALSE(GameAccess::gameOver(g));
    }
}

// Pixel for pixel, the game-over frame is the scene with the banner's text
// over it: "GAME OVER\nSPACE TO RESTART" at size 40, white, at (125, 300).
TEST(Draw, TheGameOverFrameIsTheSceneWithTheBannerText)
{
    Scene scene({});
    Game& g = scene.game;
    sf::Font font;
    ASSERT_TRUE(font.openFromFile(shippedAsset("font.ttf")));
    sf::Text banner(font, "GAME OVER\nSPACE TO RESTART", 40);
    banner.setFillColor(sf::Color::White);
    banner.setPosition({125.f, 300.f});

    const sf::Image withoutBanner = frame(g);
    window().draw(banner);
    const sf::Image expected = screenshot();
    ASSERT_GT(countDifferences(expected, withoutBanner), 1000) << "the reference banner shows";

    GameAccess::gameOver(g) = true;
    EXPECT_EQ(countDifferences(frame(g), expected), 0);
}
