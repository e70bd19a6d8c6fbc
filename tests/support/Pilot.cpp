// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "Pilot.hpp"

#include "Scene.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace support {

namespace {

// Stay this far above the next opening's lower edge. A flap lifts the bird
// by about 67 pixels, so with the bird's 36 the top stays clear of the
// upper edge, 190 above.
constexpr float safetyMargin = 40.f;
// The game's gravity and fall cap, to foresee the next move.
constexpr float gravityPerFrame = 0.45f;
constexpr float maxFallSpeed = 10.f;

// The pair the bird has not yet cleared: the leftmost whose right edge is
// still right of the bird's left edge.
std::size_t nextPair(const Game& game)
{
    const float birdLeft = GameAccess::bird(game)->getPosition().x;
    std::size_t next = 0;
    float nextX = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < GameAccess::topPipes(game).size(); ++i) {
        const float right =
            std::max(rightEdge(GameAccess::topPipes(game)[i]), rightEdge(GameAccess::bottomPipes(game)[i]));
        const float x = GameAccess::topPipes(game)[i].getPosition().x;
        if (right > birdLeft && x < nextX) {
            next = i;
            nextX = x;
        }
    }
    return next;
}

} // namespace

bool wantsFlap(const Game& game)
{
    const float lowerEdge = GameAccess::bottomPipes(game)[nextPair(game)].getPosition().y;
    const float nextMove = std::min(GameAccess::velocity(game) + gravityPerFrame, maxFallSpeed);
    return bottomEdge(*GameAccess::bird(game)) + nextMove > lowerEdge - safetyMargin;
}

} // namespace support
