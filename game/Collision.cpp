// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Contact between the bird and the ceiling, the ground line or a pipe,
// judged on the sprites' bounds; changes nothing.
#include "Game.hpp"

#include <algorithm>

bool Game::checkCollision() const
{
    const sf::FloatRect birdBounds = bird->getGlobalBounds();
    // Reaching the ceiling or the ground line already counts...
    if (birdBounds.position.y <= 0.f)
        return true;
    if (birdBounds.position.y + birdBounds.size.y >= groundLineY)
        return true;
    // ...whereas a pipe must overlap: a shared edge or corner is no contact.
    const auto overlaps = [&](const sf::Sprite& pipe) {
        return birdBounds.findIntersection(pipe.getGlobalBounds()).has_value();
    };
    return std::any_of(topPipes.begin(), topPipes.end(), overlaps) ||
           std::any_of(bottomPipes.begin(), bottomPipes.end(), overlaps);
}
