// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The pipe field: four pairs that scroll left and come back on the right
// with a new opening. Only resetPipes makes or drops pipe sprites.
#include "Game.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int pipePairCount = 4;
constexpr float firstPipeX = 650.f; // just beyond the window's right edge
constexpr float pipeSpacing = 300.f;
constexpr float pipeGapHalf = 95.f;
constexpr int gapCentreMin = 230;
constexpr int gapCentreSpan = 250;

// One value of std::rand per opening: the seed fixes the whole course.
float randomGapCentre()
{
    return static_cast<float>(gapCentreMin + std::rand() % gapCentreSpan);
}

// The upper pipe hangs with its bottom edge on the opening, the lower one
// stands with its top edge on it; both share x.
void placePair(sf::Sprite& top, sf::Sprite& bottom, float x, float gapCentre)
{
    top.setPosition({x, gapCentre - pipeGapHalf - top.getGlobalBounds().size.y});
    bottom.setPosition({x, gapCentre + pipeGapHalf});
}

} // namespace

void Game::resetPipes()
{
    topPipes.clear();
    bottomPipes.clear();
    for (int i = 0; i < pipePairCount; ++i) {
        sf::Sprite top(topPipeTexture);
        sf::Sprite bottom(bottomPipeTexture);
        top.setScale({spriteScale, spriteScale});
        bottom.setScale({spriteScale, spriteScale});
        const float x = static_cast<float>(i) * pipeSpacing + firstPipeX;
        placePair(top, bottom, x, randomGapCentre());
        topPipes.push_back(top);
        bottomPipes.push_back(bottom);
    }
}

void Game::updatePipes()
{
    for (auto& pipe : topPipes)
        pipe.move({-pipeSpeed, 0.f});
    for (auto& pipe : bottomPipes)
        pipe.move({-pipeSpeed, 0.f});

    for (std::size_t i = 0; i < topPipes.size(); ++i) {
        const sf::FloatRect bounds = topPipes[i].getGlobalBounds();
        // The upper pipe alone decides; a right edge exactly at 0 is still in.
        if (bounds.position.x + bounds.size.x >= 0.f)
            continue;
        // Read now, so a pair recycled earlier in this pass already counts.
        float rightmost = 0.f;
        for (const auto& pipe : topPipes)
            rightmost = std::max(rightmost, pipe.getPosition().x);
        placePair(topPipes[i], bottomPipes[i], rightmost + pipeSpacing, randomGapCentre());
    }
}
