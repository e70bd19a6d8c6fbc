// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Contact of the bird with the ceiling, the ground line and the pipes,
// judged on the sprites' bounds.
#include "Print.hpp"
#include "Scene.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace support;

namespace {

constexpr float farAway = 3000.f;

// Moves every pipe out of the bird's way.
void clearTheWay(Game& game)
{
    for (auto* pipes : {&GameAccess::topPipes(game), &GameAccess::bottomPipes(game)})
        for (auto& pipe : *pipes)
            pipe.setPosition({farAway, 0.f});
}

enum class Row { Upper, Lower };

struct Obstacle {
    Row row;
    std::size_t index;
    sf::Vector2f position;
};

} // namespace

// The fixture bird is 51 x 36 at x 100; an upper pipe is 78 x 480 and a
// lower one 120 x 480 on screen.
TEST(Collision, CeilingAndGroundCountOnContactPipesOnlyOnOverlap)
{
    const sf::Vector2f bird = screenSize(fixtureImage("bird1.png"));
    const sf::Vector2f upper = screenSize(fixtureImage("pipedown.png"));
    const sf::Vector2f lower = screenSize(fixtureImage("pipe.png"));
    const float birdRight = 100.f + bird.x;
    constexpr float y = 300.f; // the bird's top in the pipe rows
    struct Case {
        const char* name{};
        float birdTop{};
        std::optional<Obstacle> pipe;
        bool contact{};
    };
    const Case cases[] = {
        {"top exactly 0", 0.f, std::nullopt, true},
        {"top above the window", -5.f, std::nullopt, true},
        {"top 0.5", 0.5f, std::nullopt, false},
        {"bottom exactly 578", 578.f - bird.y, std::nullopt, true},
        {"bottom below 578", 578.f - bird.y + 4.f, std::nullopt, true},
        {"bottom 577.5", 578.f - bird.y - 0.5f, std::nullopt, false},
        {"right edge on an upper pipe's left edge", y, Obstacle{Row::Upper, 1, {birdRight, 0.f}}, false},
        {"right edge 0.5 into an upper pipe", y, Obstacle{Row::Upper, 1, {birdRight - 0.5f, 0.f}}, true},
        {"left edge on a lower pipe's right edge", y, Obstacle{Row::Lower, 2, {100.f - lower.x, 200.f}}, false},
        {"left edge 0.5 into a lower pipe", y, Obstacle{Row::Lower, 2, {100.f - lower.x + 0.5f, 200.f}}, true},
        {"bottom edge on a lower pipe's top edge", y, Obstacle{Row::Lower, 3, {80.f, y + bird.y}}, false},
        {"bottom edge 0.5 into a lower pipe", y, Obstacle{Row::Lower, 3, {80.f, y + bird.y - 0.5f}}, true},
        {"top edge on an upper pipe's bottom edge", y, Obstacle{Row::Upper, 0, {80.f, y - upper.y}}, false},
        {"top edge 0.5 into an upper pipe", y, Obstacle{Row::Upper, 0, {80.f, y - upper.y + 0.5f}}, true},
        {"top-right corner on an upper pipe's bottom-left corner", y, Obstacle{Row::Upper, 2, {birdRight, y - upper.y}},
         false},
        {"bottom-left corner on a lower pipe's top-right corner", y,
         Obstacle{Row::Lower, 0, {100.f - lower.x, y + bird.y}}, false},
        {"bird wholly inside a lower pipe", y, Obstacle{Row::Lower, 1, {50.f, 100.f}}, true},
    };
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearTheWay(g);
        GameAccess::bird(g)->setPosition({100.f, c.birdTop});
        if (c.pipe) {
            auto& pipes = c.pipe->row == Row::Upper ? GameAccess::topPipes(g) : GameAccess::bottomPipes(g);
            pipes[c.pipe->index].setPosition(c.pipe->position);
        }
        EXPECT_EQ(GameAccess::checkCollision(g), c.contact);
    }
}

// Without pipe images every pipe has zero size and never touches the bird,
// not even from inside it.
TEST(Collision, AZeroSizePipeNeverCollides)
{
    const sf::Vector2f bird = screenSize(fixtureImage("bird1.png"));
    const sf::Vector2f inside = sf::Vector2f(100.f, 300.f) + bird / 2.f;
    const sf::Vector2f onTheEdge{100.f, 300.f + bird.y / 2.f};
    Scene scene({"font.ttf", "pipedown.png", "pipe.png"});
    Game& g = scene.game;
    for (const auto& [name, place] : {std::pair{"inside the bird", inside}, std::pair{"on its left edge", onTheEdge}}) {
        for (const Row row : {Row::Upper, Row::Lower}) {
            SCOPED_TRACE(std::string(row == Row::Upper ? "upper pipe " : "lower pipe ") + name);
            clearTheWay(g);
            GameAccess::bird(g)->setPosition({100.f, 300.f});
            auto& pipes = row == Row::Upper ? GameAccess::topPipes(g) : GameAccess::bottomPipes(g);
            pipes[0].setPosition(place);
            ASSERT_EQ(pipes[0].getGlobalBounds().size, sf::Vector2f(0.f, 0.f));
            EXPECT_FALSE(GameAccess::checkCollision(g));
        }
    }
}

// In play the contact is found at the end of the step and ends the game.
TEST(Collision, AContactInUpdateSetsGameOver)
{
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    clearTheWay(g);
    GameAccess::bird(g)->setPosition({100.f, 5.f});
    GameAccess::velocity(g) = -8.f; // as after a flap: the move of -7.55 reaches the ceiling
    GameAccess::update(g);
    EXPECT_TRUE(GameAccess::gameOver(g));
}

// Contact is judged on this frame's positions: a pipe a little short of the
// bird before the step, overlapping it after the step's 3-pixel move, ends
// the game in that step, not in the next one.
TEST(Collision, APipeMovingIntoTheBirdEndsTheGameInThatStep)
{
    const float birdRight = 100.f + screenSize(fixtureImage("bird1.png")).x; // 151
    struct Case {
        const char* name;
        Row row;
        float gap; // gap between the bird's right edge and the pipe before the step
        bool contact;
    };
    const Case cases[] = {
        {"upper pipe 1 short", Row::Upper, 1.f, true},
        {"upper pipe 2 short", Row::Upper, 2.f, true},
        {"upper pipe 2.5 short", Row::Upper, 2.5f, true},
        {"lower pipe 1 short", Row::Lower, 1.f, true},
        {"lower pipe 2.5 short", Row::Lower, 2.5f, true},
        {"upper pipe 3 short: edge on edge after the move", Row::Upper, 3.f, false},
        {"lower pipe 3 short: edge on edge after the move", Row::Lower, 3.f, false},
    };
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameAccess::gameOver(g) = false;
        clearTheWay(g);
        GameAccess::bird(g)->setPosition({100.f, 300.f});
        GameAccess::velocity(g) = 0.f;
        // Either pipe reaches over the bird's rows: 0 to 480, or 200 to 680.
        auto& pipes = c.row == Row::Upper ? GameAccess::topPipes(g) : GameAccess::bottomPipes(g);
        pipes[1].setPosition({birdRight + c.gap, c.row == Row::Upper ? 0.f : 200.f});
        ASSERT_FALSE(GameAccess::checkCollision(g)) << "no contact before the step";
        GameAccess::update(g);
        EXPECT_EQ(GameAccess::gameOver(g), c.contact);
    }
}
