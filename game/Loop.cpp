// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The frame loop: events, one simulation step, one painted frame. This is
// the only reader of input.
#include "Game.hpp"
#include "WindowCap.hpp"

#include <SFML/System/Sleep.hpp>

namespace {

// The pace main sets on the window, kept by hand in a frame that is not
// displayed.
constexpr float framesPerSecond = 60.f;

} // namespace

Input Game::inputOf(const sf::Event& event)
{
    if (event.is<sf::Event::Closed>())
        return Input::Quit;
    if (const auto* key = event.getIf<sf::Event::KeyPressed>()) {
        // The physical key, whatever the keyboard layout calls it.
        if (key->scancode == sf::Keyboard::Scancode::Escape)
            return Input::Quit;
        if (key->scancode == sf::Keyboard::Scancode::Space)
            return Input::Press;
        return Input::None;
    }
    if (event.is<sf::Event::MouseButtonPressed>())
        return Input::Press;
    return Input::None;
}

void Game::handle(const sf::Event& event)
{
    switch (inputOf(event)) {
    case Input::Quit:
        // The frame that read it still runs to its end.
        window->close();
        break;
    case Input::Press:
        // Decided per press: after a game over the first press restarts, a
        // second one in the same frame already flaps.
        if (gameOver)
            restart();
        else
            flap();
        break;
    case Input::None:
        break;
    }
}

void Game::run()
{
    while (window->isOpen())
        frame();
}

void Game::frame()
{
    // A closed window has no further events, so whatever was queued behind
    // a close request is dropped.
    while (const std::optional event = window->pollEvent())
        handle(*event);

    update();

    // A frame drawn into a window larger than the driver can draw crashes
    // it or costs gigabytes, so none is: the window is asked back to the cap
    // as soon as its resize is read, and until a window manager gives in,
    // the game plays on unseen. The clear is the frame's first drawing,
    // where the driver sizes its buffers: it is made while the size is held.
    bool fits = false;
    {
        const WindowSizeHold hold(*window);
        fits = hold.withinCap();
        if (fits)
            window->clear(sf::Color::Black);
    }
    if (!fits) {
        sf::sleep(sf::seconds(1.f / framesPerSecond));
        return;
    }
    draw();
    // Also waits out the rest of the frame: the limit paces the game.
    window->display();
}
