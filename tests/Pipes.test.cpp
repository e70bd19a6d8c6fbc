// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The pipe field: layout, recycling and the openings drawn from std::rand.
#include "Print.hpp"
#include "Scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace support;

namespace {

constexpr float openingHeight = 190.f;
const float topPipeWidth = screenSize(fixtureImage("pipedown.png")).x;

// Both pipes of pair i share x, and the opening between them is 190 high.
void expectWellFormedPair(const Game& game, std::size_t i)
{
    SCOPED_TRACE("pair " + std::to_string(i));
    EXPECT_EQ(GameAccess::topPipes(game)[i].getPosition().x, GameAccess::bottomPipes(game)[i].getPosition().x);
    const Opening gap = opening(game, i);
    EXPECT_EQ(gap.bottom - gap.top, openingHeight);
}

} // namespace

TEST(Pipes, LayoutPairsStandAtTheirPlacesWithOpeningsFromRand)
{
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    for (const unsigned seed : {1u, 7u, 2024u, 987654321u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::srand(seed);
        GameAccess::resetPipes(g);
        const std::vector<float> expected = centresFromSeed(seed, 4);

        ASSERT_EQ(GameAccess::topPipes(g).size(), 4u);
        ASSERT_EQ(GameAccess::bottomPipes(g).size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(GameAccess::topPipes(g)[i].getPosition().x, 650.f + 300.f * static_cast<float>(i));
            expectWellFormedPair(g, i);
            const float centre = centreOf(g, i);
            EXPECT_EQ(centre, std::floor(centre));
            EXPECT_GE(centre, 230.f);
            EXPECT_LE(centre, 479.f);
            EXPECT_EQ(centre, expected[i]);
            EXPECT_EQ(GameAccess::topPipes(g)[i].getScale(), sf::Vector2f(1.5f, 1.5f));
            EXPECT_EQ(&GameAccess::topPipes(g)[i].getTexture(), &GameAccess::topPipeTexture(g));
            EXPECT_EQ(&GameAccess::bottomPipes(g)[i].getTexture(), &GameAccess::bottomPipeTexture(g));
        }
    }
}

TEST(Pipes, LayoutLayingOutTwiceLeavesFourPairs)
{
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    GameAccess::resetPipes(g); // the second layout, after construction's
    GameAccess::resetPipes(g);
    EXPECT_EQ(GameAccess::topPipes(g).size(), 4u);
    EXPECT_EQ(GameAccess::bottomPipes(g).size(), 4u);
}

// One updatePipes call from chosen upper-pipe positions. The lower pipe is
// wider than the upper one, so in the rows where a pair leaves its lower pipe
// still reaches into the window: only the upper pipe decides.
TEST(Pipes, RecyclingPairsLeaveOnTheUpperPipesRightEdgeAndComeBackBeyondTheRightmost)
{
    ASSERT_LT(topPipeWidth, screenSize(fixtureImage("pipe.png")).x);
    struct Case {
        const char* name;
        std::array<float, 4> before; // x of each pair before the call
        std::array<float, 4> after;
        std::array<bool, 4> recycled;
    };
    const float w = topPipeWidth; // 78
    const Case cases[] = {
        {"right edge exactly 0 after the move stays",
         {3.f - w, 200.f, 500.f, 800.f},
         {-w, 197.f, 497.f, 797.f},
         {false, false, false, false}},
        {"right edge -1 after the move goes, lower pipe still in the window",
         {2.f - w, 200.f, 500.f, 800.f},
         {1097.f, 197.f, 497.f, 797.f},
         {true, false, false, false}},
        {"the frame after exactly 0 (right edge -3) goes",
         {-w, 197.f, 497.f, 797.f},
         {1094.f, 194.f, 494.f, 794.f},
         {true, false, false, false}},
        {"the rightmost is found at any index",
         {800.f, 200.f, 2.f - w, 500.f},
         {797.f, 197.f, 1097.f, 497.f},
         {false, false, true, false}},
        {"two pairs leave in one pass: the second lands beyond the first's new place",
         {-80.f, -90.f, 100.f, 400.f},
         {697.f, 997.f, 97.f, 397.f},
         {true, true, false, false}},
        {"no upper pipe above 0: the pair goes to 300",
         {-80.f, -10.f, -20.f, -2.f},
         {300.f, -13.f, -23.f, -5.f},
         {true, false, false, false}},
    };
    constexpr unsigned seed = 99;
    constexpr float untouchedCentre = 300.f;
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < 4; ++i)
            placePair(g, i, c.before[i], untouchedCentre);
        std::srand(seed);
        GameAccess::updatePipes(g);

        // Each recycled pair takes the next value of rand, in index order.
        const std::vector<float> centres = centresFromSeed(seed, 4);
        std::size_t drawn = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE("pair " + std::to_string(i));
            EXPECT_EQ(GameAccess::topPipes(g)[i].getPosition().x, c.after[i]);
            expectWellFormedPair(g, i);
            EXPECT_EQ(centreOf(g, i), c.recycled[i] ? centres[drawn++] : untouchedCentre);
        }
    }
}

// Over a long run the openings follow rand: four at layout, then one per
// pair in the order the pairs leave, each landing 300 beyond the rightmost.
TEST(Pipes, RecyclingOpeningsFollowRandInTheOrderPairsLeave)
{
    constexpr unsigned seed = 31337;
    constexpr std::size_t recyclings = 9; // more than two full turns of the field
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    const std::vector<float> centres = centresFromSeed(seed, 4 + recyclings);
    std::srand(seed);
    GameAccess::resetPipes(g);

    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(centreOf(g, i), centres[i]);

    std::vector<std::size_t> leavingOrder;
    std::size_t next = 4;
    for (int call = 0; call < 2000 && next < centres.size(); ++call) {
        std::array<float, 4> before{};
        for (std::size_t i = 0; i < 4; ++i)
            before[i] = GameAccess::topPipes(g)[i].getPosition().x;
        GameAccess::updatePipes(g);
        for (std::size_t i = 0; i < 4; ++i) {
            const float x = GameAccess::topPipes(g)[i].getPosition().x;
            if (x == before[i] - 3.f) {
                EXPECT_GE(x + topPipeWidth, 0.f) << "pair " << i << " should have left";
                continue;
            }
            SCOPED_TRACE("recycling " + std::to_string(next - 4) + ", pair " + std::to_string(i));
            float rightmostOther = 0.f;
            for (std::size_t j = 0; j < 4; ++j)
                if (j != i)
                    rightmostOther = std::max(rightmostOther, GameAccess::topPipes(g)[j].getPosition().x);
            EXPECT_EQ(x, rightmostOther + 300.f);
            EXPECT_LT(before[i] - 3.f + topPipeWidth, 0.f);
            expectWellFormedPair(g, i);
            ASSERT_LT(next, centres.size());
            EXPECT_EQ(centreOf(g, i), centres[next++]);
            leavingOrder.push_back(i);
        }
    }
    EXPECT_EQ(next, centres.size());
    // At layout index order is left-to-right order, so pairs leave in turn.
    EXPECT_EQ(leavingOrder, (std::vector<std::size_t>{0, 1, 2, 3, 0, 1, 2, 3, 0}));
}
