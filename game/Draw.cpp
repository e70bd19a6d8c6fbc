// Paints one frame, back to front; changes no state of the game.
#include "Game.hpp"

namespace {

constexpr unsigned bannerCharacterSize = 40;
constexpr sf::Vector2f bannerPosition{125.f, 300.f};

// SFML aborts the process when it lays out a text whose font never opened,
// so without font.ttf the score and the banner are left out. Only a font
// that opened has a family name (a usable one without a name would lose
// its texts too, which is harmless).
bool usable(const sf::Font& font)
{
    return !font.getInfo().family.empty();
}

} // namespace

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

    if (!usable(font))
        return;
    window->draw(*scoreText);
    if (gameOver) {
        // Made anew for every frame that shows it, and dropped right after.
        sf::Text banner(font, "GAME OVER\nSPACE TO RESTART", bannerCharacterSize);
        banner.setFillColor(sf::Color::White);
        banner.setPosition(bannerPosition);
        window->draw(banner);
    }
}
