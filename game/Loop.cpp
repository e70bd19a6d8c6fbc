// The frame loop: events, one simulation step, one painted frame. This is
// the only reader of input.
#include "Game.hpp"

void Game::run()
{
    while (window->isOpen()) {
        // A closed window has no further events, so whatever was queued
        // behind a close request is dropped.
        while (const std::optional event = window->pollEvent()) {
            bool pressed = false;
            if (event->is<sf::Event::Closed>()) {
                window->close();
            } else if (const auto* key = event->getIf<sf::Event::KeyPressed>()) {
                // The physical key, whatever the keyboard layout calls it.
                if (key->scancode == sf::Keyboard::Scancode::Escape)
                    window->close();
                else if (key->scancode == sf::Keyboard::Scancode::Space)
                    pressed = true;
            } else if (event->is<sf::Event::MouseButtonPressed>()) {
                pressed = true;
            }
            // Decided per press: after a game over the first press restarts,
            // a second one in the same frame already flaps.
            if (pressed) {
                if (gameOver)
                    restart();
                else
                    flap();
            }
        }

        update();

        window->clear(sf::Color::Black);
        draw();
        // Also waits out the rest of the frame: the limit paces the game.
        window->display();
    }
}
