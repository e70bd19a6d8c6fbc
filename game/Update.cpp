// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// One simulation step. The order is part of the game: the flap of this
// frame is already in velocity, the bird moves before the wings beat, the
// score reads the pipes after they moved, and contact is judged last.
#include "Game.hpp"

#include <algorithm>
#include <string>

namespace {

constexpr float gravityPerFrame = 0.45f;
constexpr float maxFallSpeed = 10.f;
constexpr float wingBeatSeconds = 0.1f;

float rightEdge(const sf::Sprite& sprite)
{
    return sprite.getGlobalBounds().size.x + sprite.getPosition().x;
}

} // namespace

void Game::update()
{
    if (gameOver)
        return;

    velocity += gravityPerFrame;
    velocity = std::min(velocity, maxFallSpeed);
    bird->move({0.f, velocity});

    if (wingClock.getElapsedTime().asSeconds() > wingBeatSeconds) {
        wingFrame = !wingFrame;
        // Keep the rectangle taken from the first image: it is the bird's size.
        bird->setTexture(wingFrame ? birdTexture2 : birdTexture1, false);
        wingClock.restart();
    }

    groundA->move({-groundSpeed, 0.f});
    groundB->move({-groundSpeed, 0.f});
    // Each tile is laid at the other's current right edge, so the two stay
    // edge to edge however far past the left edge a tile went.
    if (rightEdge(*groundA) <= 0.f)
        groundA->setPosition({rightEdge(*groundB), groundLineY});
    if (rightEdge(*groundB) <= 0.f)
        groundB->setPosition({rightEdge(*groundA), groundLineY});

    updatePipes();

    // A pipe moves pipeSpeed per frame, so exactly one of its positions falls
    // in this half-open window as it passes the bird: one point per pipe.
    const float birdX = bird->getPosition().x;
    for (const auto& pipe : topPipes) {
        const float pipeX = pipe.getPosition().x;
        if (birdX > pipeX && birdX <= pipeX + pipeSpeed) {
            ++score;
            scoreText->setString(std::to_string(score));
            break;
        }
    }

    if (checkCollision())
        gameOver = true;
}
