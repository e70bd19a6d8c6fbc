// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// One simulation step: gravity and the fall, the wing beat, the ground's
// scroll and wrap, and scoring.
#include "Expect.hpp"
#include "Print.hpp"
#include "Scene.hpp"
#include "Window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

using namespace support;

namespace {

constexpr float floatSlack = 1e-4f;

// Puts every pair but the first far to the right, out of scoring's reach.
void parkOtherPairs(Game& game)
{
    for (std::size_t i = 1; i < GameAccess::topPipes(game).size(); ++i)
        placePair(game, i, 2000.f + 300.f * static_cast<float>(i), centreOf(game, i));
}

} // namespace

TEST(Update, FallFromRestGravityAddsUpToTheCapReachedInThe23rdCall)
{
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    for (int call = 1; call <= 30; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        const float yBefore = GameAccess::bird(g)->getPosition().y;
        GameAccess::update(g);
        const float velocity = GameAccess::velocity(g);
        if (call <= 22)
            EXPECT_NEAR(velocity, 0.45f * static_cast<float>(call), floatSlack);
        else
            EXPECT_EQ(velocity, 10.f);
        // The bird moves by the speed after the cap.
        EXPECT_NEAR(GameAccess::bird(g)->getPosition().y - yBefore, velocity, floatSlack);
        EXPECT_EQ(GameAccess::bird(g)->getPosition().x, 100.f);
    }
    EXPECT_FALSE(GameAccess::gameOver(g));
}

// bird2 is another size than bird1: the bird keeps bird1's rectangle.
TEST(Update, WingBeatAfterTheIntervalFlipsTheFrameAndTextureKeepingTheRectangle)
{
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    const sf::IntRect firstRect = GameAccess::bird(g)->getTextureRect();
    ASSERT_EQ(firstRect, sf::IntRect({0, 0}, sf::Vector2i(fixtureImage("bird1.png").size)));
    ASSERT_NE(GameAccess::birdTexture2(g).getSize(), GameAccess::birdTexture1(g).getSize());

    // A stopped clock at zero: however long this call takes to come, the
    // interval has not passed.
    GameAccess::wingClock(g).reset();
    GameAccess::update(g);
    EXPECT_FALSE(GameAccess::wingFrame(g)) << "no beat before the interval";
    GameAccess::wingClock(g).start();

    struct Step {
        bool wingFrame;
        const sf::Texture* texture;
    };
    const Step beats[] = {{true, &GameAccess::birdTexture2(g)}, {false, &GameAccess::birdTexture1(g)}};
    for (const auto& beat : beats) {
        SCOPED_TRACE(beat.wingFrame ? "first beat" : "second beat");
        std::this_thread::sleep_for(pastWingInterval);
        const auto before = std::chrono::steady_clock::now();
        GameAccess::update(g);
        expectRestartedSince(GameAccess::wingClock(g), before);
        EXPECT_EQ(GameAccess::wingFrame(g), beat.wingFrame);
        EXPECT_EQ(&GameAccess::bird(g)->getTexture(), beat.texture);
        EXPECT_EQ(GameAccess::bird(g)->getTextureRect(), firstRect);
        EXPECT_EQ(GameAccess::bird(g)->getGlobalBounds().size, screenSize(fixtureImage("bird1.png")));
    }
}

TEST(Update, GroundATileWrapsWhenItsRightEdgeReachesZero)
{
    const float w = screenSize(fixtureImage("ground.png")).x; // 601.5
    struct Case {
        const char* name{};
        sf::Vector2f a, b;           // before the call
        sf::Vector2f aAfter, bAfter; // after it
    };
    const Case cases[] = {
        {"groundA's right edge exactly 0: wraps behind groundB, back on the ground line",
         {3.f - w, 590.f},
         {3.f, 578.f},
         {w, 578.f},
         {0.f, 578.f}},
        {"groundA's right edge 0.5: stays", {3.5f - w, 578.f}, {3.5f, 578.f}, {0.5f - w, 578.f}, {0.5f, 578.f}},
        {"groundB's right edge exactly 0: wraps behind groundA",
         {3.f, 578.f},
         {3.f - w, 560.f},
         {0.f, 578.f},
         {w, 578.f}},
        {"groundB's right edge 0.5: stays", {3.5f, 578.f}, {3.5f - w, 578.f}, {0.5f, 578.f}, {0.5f - w, 578.f}},
        {"right edge past 0: laid at the other's right edge, not at a fixed place",
         {1.f - w, 578.f},
         {1.f, 578.f},
         {w - 2.f, 578.f},
         {-2.f, 578.f}},
    };
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameAccess::groundA(g)->setPosition(c.a);
        GameAccess::groundB(g)->setPosition(c.b);
        keepAlive(g);
        GameAccess::update(g);
        EXPECT_EQ(GameAccess::groundA(g)->getPosition(), c.aAfter);
        EXPECT_EQ(GameAccess::groundB(g)->getPosition(), c.bAfter);
    }
}

// Over many frames the two tiles stay edge to edge, on the ground line,
// and together cover the window's width.
TEST(Update, GroundTilesStayEdgeToEdgeOverManyFrames)
{
    struct Case {
        const char* name;
        std::function<void(ScratchDir&)> provide;
    };
    const Case cases[] = {
        {"fixture ground", [](ScratchDir& dir) { dir.fixtureAssets({"font.ttf"}); }},
        {"shipped ground", [](ScratchDir& dir) { dir.shippedAssets(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        c.provide(dir);
        auto built = build();
        Game& g = *built.game;
        const float w = GameAccess::groundA(g)->getGlobalBounds().size.x;
        int wraps = 0;
        for (int call = 1; call <= 1500; ++call) {
            const float leftBefore =
                std::min(GameAccess::groundA(g)->getPosition().x, GameAccess::groundB(g)->getPosition().x);
            keepAlive(g);
            GameAccess::update(g);
            const sf::Sprite& a = *GameAccess::groundA(g);
            const sf::Sprite& b = *GameAccess::groundB(g);
            const sf::Sprite& left = a.getPosition().x < b.getPosition().x ? a : b;
            const sf::Sprite& right = &left == &a ? b : a;
            ASSERT_EQ(rightEdge(left), right.getPosition().x) << "call " << call;
            ASSERT_EQ(a.getPosition().y, 578.f) << "call " << call;
            ASSERT_EQ(b.getPosition().y, 578.f) << "call " << call;
            ASSERT_LE(left.getPosition().x, 0.f) << "call " << call;
            ASSERT_GE(rightEdge(right), static_cast<float>(windowSize.x)) << "call " << call;
            if (left.getPosition().x > leftBefore)
                ++wraps;
        }
        EXPECT_GE(wraps, static_cast<int>(1500 * 3 / w) - 1);
        EXPECT_FALSE(GameAccess::gameOver(g));
    }
}

// The bird at x 100, one upper pipe moving 3 to the left in the call.
TEST(Update, ScoringAPointWhenThePipesXFallsInTheHalfOpenWindowLeftOfTheBird)
{
    struct Case {
        const char* name;
        float xBefore;
        int points;
    };
    const Case cases[] = {
        {"104 to 101", 104.f, 0}, {"103 to 100: b equal to p", 103.f, 0},
        {"101 to 98", 101.f, 1},  {"100 to 97: b equal to p + 3", 100.f, 1},
        {"98 to 95", 98.f, 0},
    };
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameAccess::score(g) = 4;
        GameAccess::scoreText(g)->setString("4");
        keepAlive(g);
        parkOtherPairs(g);
        placePair(g, 0, c.xBefore, centreOf(g, 0));
        GameAccess::update(g);
        ASSERT_FALSE(GameAccess::gameOver(g));
        EXPECT_EQ(GameAccess::score(g), 4 + c.points);
        EXPECT_EQ(GameAccess::scoreText(g)->getString().toAnsiString(), std::to_string(4 + c.points));
    }
}

TEST(Update, ScoringAtMostOnePointPerCall)
{
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    keepAlive(g);
    parkOtherPairs(g);
    // Two upper pipes in the window at once (the layout never does this).
    for (const std::size_t i : {0u, 2u})
        placePair(g, i, 101.f, centreOf(g, i));
    GameAccess::update(g);
    EXPECT_EQ(GameAccess::score(g), 1);
    EXPECT_EQ(GameAccess::scoreText(g)->getString().toAnsiString(), "1");
}

// With the standard layout the first pipe moves from 101 to 98 in the 184th
// call; the next one follows 300 pixels, that is 100 calls, later.
TEST(Update, ScoringFirstPointInCall184ThenEvery100)
{
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    std::vector<int> scoringCalls;
    for (int call = 1; call <= 184 + 100 * 9; ++call) {
        const int before = GameAccess::score(g);
        keepAlive(g);
        GameAccess::update(g);
        ASSERT_FALSE(GameAccess::gameOver(g)) << "call " << call;
        const int gained = GameAccess::score(g) - before;
        ASSERT_LE(gained, 1) << "call " << call;
        if (gained == 1) {
            scoringCalls.push_back(call);
            EXPECT_EQ(GameAccess::scoreText(g)->getString().toAnsiString(), std::to_string(GameAccess::score(g)));
        }
    }
    EXPECT_EQ(scoringCalls, (std::vector<int>{184, 284, 384, 484, 584, 684, 784, 884, 984, 1084}));
}

TEST(Update, ScoringAPointAndAContactInTheSameCallBothCount)
{
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    keepAlive(g);
    parkOtherPairs(g);
    // The opening sits too high: the bird runs into the lower pipe as it scores.
    placePair(g, 0, 101.f, 200.f);
    GameAccess::update(g);
    EXPECT_EQ(GameAccess::score(g), 1);
    EXPECT_EQ(GameAccess::scoreText(g)->getString().toAnsiString(), "1");
    EXPECT_TRUE(GameAccess::gameOver(g));
}
