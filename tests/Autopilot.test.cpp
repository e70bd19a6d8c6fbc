// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Playability: a simple controller, reading only what the pipes show, flies
// the shipped game through at least a hundred pipes for a fixed seed.
#include "Pilot.hpp"
#include "Print.hpp"
#include "Scene.hpp"

#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <string>

using namespace support;

namespace {

constexpr int pipesWanted = 100;
// Enough calls for 120 pipes: the first at call 184, then one every 100.
constexpr int callLimit = 184 + 100 * 119;

// The hardest course: every opening at the other end of the range from the
// one before it.
void alternateExtremes(Game& g, std::size_t i, bool& high)
{
    placePair(g, i, GameAccess::topPipes(g)[i].getPosition().x, high ? 230.f : 479.f);
    high = !high;
}

} // namespace

TEST(Autopilot, PassesAHundredPipesAndEveryPassScoresOnce)
{
    struct Case {
        unsigned seed;
        bool hardestCourse;
    };
    const Case cases[] = {{1, false}, {42, false}, {2024, false}, {31337, false}, {987654321, false}, {7, true}};
    ScratchDir dir;
    dir.shippedAssets();
    auto built = build();
    Game& g = *built.game;
    for (const auto& c : cases) {
        const std::string name = "seed " + std::to_string(c.seed) + (c.hardestCourse ? ", hardest course" : "");
        SCOPED_TRACE(name);
        std::srand(c.seed);
        GameAccess::restart(g);
        bool high = true;
        if (c.hardestCourse)
            for (std::size_t i = 0; i < 4; ++i)
                alternateExtremes(g, i, high);

        const float birdX = GameAccess::bird(g)->getPosition().x;
        int passed = 0;
        int call = 0;
        for (; call < callLimit && !GameAccess::gameOver(g); ++call) {
            if (wantsFlap(g))
                GameAccess::flap(g);
            std::array<float, 4> before{};
            for (std::size_t i = 0; i < 4; ++i)
                before[i] = GameAccess::topPipes(g)[i].getPosition().x;
            GameAccess::update(g);
            for (std::size_t i = 0; i < 4; ++i) {
                const float x = GameAccess::topPipes(g)[i].getPosition().x;
                passed += static_cast<int>(before[i] > birdX && x < birdX);
                if (c.hardestCourse && x > before[i])
                    alternateExtremes(g, i, high);
            }
        }
        std::cout << name << ": score " << GameAccess::score(g) << " after " << call << " calls"
                  << (GameAccess::gameOver(g) ? ", game over" : "") << "\n";
        EXPECT_FALSE(GameAccess::gameOver(g)) << "ended in call " << call;
        EXPECT_GE(GameAccess::score(g), pipesWanted);
        EXPECT_EQ(GameAccess::score(g), passed);
    }
}
