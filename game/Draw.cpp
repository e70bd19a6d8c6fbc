// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// Paints one frame, back to front; changes no state of the game.
#include "Game.hpp"

void Game::draw()
{
    window->draw(*background);
    for (const auto& pipe : topPipes)
        window->draw(pipe);
    for (const auto& pipe : bottomPipes)
        window->draw(pipe);
    // The bird flies in front of the pipes; the ground covers both.
    window->draw(*bird);
    window->draw(*groundA);
    window->draw(*groundB);

    // SFML aborts the process when it lays out a text on a font that never
    // opened or cannot take the text's size; construction only keeps a font
    // that can lay out both texts.
    if (!fontLoaded)
        return;
    window->draw(*scoreText);
    if (gameOver) {
        // Made anew for every frame that shows it, and dropped right after.
        sf::Text banner(font, bannerString, bannerCharacterSize);
        banner.setFillColor(sf::Color::White);
        banner.setPosition(bannerPosition);
        window->draw(banner);
    }
}
