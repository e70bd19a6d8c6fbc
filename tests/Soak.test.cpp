// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// A long run of play: a million updates per seed with flaps and restarts at
// random, the world checked after every single one.
#include "Pilot.hpp"
#include "Scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

using namespace support;

namespace {

bool finite(sf::Vector2f v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// What must hold after any update, in play and after a game over alike.
// Returns the broken rule, or nullptr.
const char* brokenRule(const Game& g)
{
    const sf::Sprite& bird = *GameAccess::bird(g);
    if (bird.getPosition().x != 100.f)
        return "the bird moved sideways";
    const auto& tops = GameAccess::topPipes(g);
    const auto& bottoms = GameAccess::bottomPipes(g);
    if (tops.size() != 4 || bottoms.size() != 4)
        return "not four plus four pipes";
    std::array<float, 4> xs{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (!finite(tops[i].getPosition()) || !finite(bottoms[i].getPosition()))
            return "a pipe position is not finite";
        if (tops[i].getPosition().x != bottoms[i].getPosition().x)
            return "a pair does not share its x";
        const Opening gap = opening(g, i);
        if (gap.bottom - gap.top != 190.f)
            return "an opening is not 190 pixels high";
        const float centre = gap.top + 95.f;
        if (centre < 230.f || centre > 479.f || centre != std::floor(centre))
            return "an opening's centre is out of [230, 479]";
        xs[i] = tops[i].getPosition().x;
    }
    // Each recycled pair is laid 300 beyond the rightmost, so in order of x
    // the pairs always stand 300 apart.
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 1; i < xs.size(); ++i)
        if (xs[i] - xs[i - 1] != 300.f)
            return "neighbouring pairs are not 300 apart";

    const sf::Sprite& a = *GameAccess::groundA(g);
    const sf::Sprite& b = *GameAccess::groundB(g);
    if (!finite(a.getPosition()) || !finite(b.getPosition()))
        return "a ground position is not finite";
    if (a.getPosition().y != 578.f || b.getPosition().y != 578.f)
        return "a ground tile left the ground line";
    if (rightEdge(a) != b.getPosition().x && rightEdge(b) != a.getPosition().x)
        return "the ground tiles are not edge to edge";

    if (!finite(bird.getPosition()) || !std::isfinite(GameAccess::velocity(g)))
        return "the bird's position or speed is not finite";
    return nullptr;
}

// The score moves by nothing or by one in a call, and its text reads it.
const char* brokenScoreRule(const Game& g, int before)
{
    const int after = GameAccess::score(g);
    if (after < before || after > before + 1)
        return "the score moved by other than nothing or one";
    if (after != before && GameAccess::scoreText(g)->getString() != std::to_string(after))
        return "the score's text does not read the score";
    return nullptr;
}

// Presses as a player might before a frame's update: the pilot's flaps,
// now and then ignored or added to so that games end at every kind of
// place, some early and some after many points; and a restart a few frames
// after each game over. Says whether it restarted.
struct Player {
    std::mt19937 random;
    std::bernoulli_distribution ignorePilot{0.0005};
    std::bernoulli_distribution flapAnyway{0.002};
    std::bernoulli_distribution restartNow{0.05};

    bool press(Game& g)
    {
        if (GameAccess::gameOver(g)) {
            if (!restartNow(random))
                return false;
            GameAccess::restart(g);
            return true;
        }
        if ((wantsFlap(g) && !ignorePilot(random)) || flapAnyway(random))
            GameAccess::flap(g);
        return false;
    }
};

} // namespace

// One test per seed, so that the seeds run side by side. The run is a fixed
// amount of work; tests/CMakeLists.txt gives it a time limit that only a
// hang reaches.
class Soak : public testing::TestWithParam<unsigned> {};

TEST_P(Soak, AMillionUpdatesWithRandomFlapsAndRestartsKeepTheWorldWhole)
{
    // The logic alone: no font, and no sound to play on every flap.
    Scene scene({"font.ttf", "jump.wav"});
    Game& g = scene.game;
    constexpr long updates = 1'000'000;
    const unsigned seed = GetParam();
    Player player{std::mt19937(seed)};
    std::srand(seed);
    GameAccess::restart(g);
    long restarts = 0;
    int bestScore = 0;
    for (long call = 0; call < updates; ++call) {
        const bool restarted = player.press(g);
        restarts += restarted ? 1 : 0;
        const int before = restarted ? 0 : GameAccess::score(g);
        GameAccess::update(g);
        const char* broken = brokenRule(g);
        if (broken == nullptr)
            broken = brokenScoreRule(g, before);
        if (broken != nullptr) {
            ADD_FAILURE() << broken << " after update " << call;
            return;
        }
        bestScore = std::max(bestScore, GameAccess::score(g));
    }
    // The run is only worth its length if it saw both short and long games.
    EXPECT_GT(restarts, 100) << "too few games";
    EXPECT_GT(bestScore, 50) << "no long game";
    std::cout << "seed " << seed << ": " << restarts << " restarts, best score " << bestScore << "\n";
}

// No instantiation name, so that the tests are named Soak.<test>/seed<N>
// like every other test of this file's suite.
INSTANTIATE_TEST_SUITE_P(, Soak, testing::Values(1u, 20240611u, 4242u),
                         [](const testing::TestParamInfo<unsigned>& seed) {
                             return "seed" + std::to_string(seed.param);
                         });
