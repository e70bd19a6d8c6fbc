// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The player's one action, and the way from game over back into play.
#include "Game.hpp"

namespace {

constexpr float flapVelocity = -8.f; // pixels per frame, upwards

} // namespace

void Game::flap()
{
    // Set, not added: several presses in one frame are one flap.
    velocity = flapVelocity;
    jumpSound->play();
}

// Rebuilds the starting scene that construction leaves.
void Game::restart()
{
    gameOver = false;
    score = 0;
    scoreText->setString("0");
    velocity = 0.f;
    bird->setPosition(birdStart);
    wingFrame = false;
    bird->setTexture(birdTexture1, false);
    wingClock.restart();
    groundA->setPosition({0.f, groundLineY});
    groundB->setPosition({groundA->getGlobalBounds().size.x, groundLineY});
    resetPipes();
}
