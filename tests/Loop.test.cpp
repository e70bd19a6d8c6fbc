// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

// The frame loop: what each window event means, and the real loop reading
// real X events, each press decided from the state at that press.
#include "Print.hpp"
#include "Scene.hpp"
#include "Window.hpp"
#include "XEvents.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace support;

namespace {

using Key = sf::Keyboard::Key;
using Scan = sf::Keyboard::Scancode;

constexpr float floatSlack = 1e-4f;

const char* nameOf(Input input)
{
    switch (input) {
    case Input::None:
        return "nothing";
    case Input::Quit:
        return "quit";
    case Input::Press:
        return "press";
    }
    return "?";
}

} // namespace

// Keys count by scancode, the physical key; only presses count.
TEST(Loop, InputEachEventMeansQuitPressOrNothing)
{
    struct Case {
        const char* name{};
        sf::Event event;
        Input expected{};
    };
    const Case cases[] = {
        {"close request", sf::Event::Closed{}, Input::Quit},
        {"Escape press", sf::Event::KeyPressed{Key::Escape, Scan::Escape}, Input::Quit},
        {"Escape press with every modifier", sf::Event::KeyPressed{Key::Escape, Scan::Escape, true, true, true, true},
         Input::Quit},
        {"Escape scancode, another layout's code", sf::Event::KeyPressed{Key::A, Scan::Escape}, Input::Quit},
        {"Escape code, another scancode", sf::Event::KeyPressed{Key::Escape, Scan::Q}, Input::None},
        {"Space press", sf::Event::KeyPressed{Key::Space, Scan::Space}, Input::Press},
        {"Space press with shift", sf::Event::KeyPressed{Key::Space, Scan::Space, false, false, true, false},
         Input::Press},
        {"Space scancode, another layout's code", sf::Event::KeyPressed{Key::Unknown, Scan::Space}, Input::Press},
        {"Space code, another scancode", sf::Event::KeyPressed{Key::Space, Scan::B}, Input::None},
        {"Enter press", sf::Event::KeyPressed{Key::Enter, Scan::Enter}, Input::None},
        {"letter press", sf::Event::KeyPressed{Key::A, Scan::A}, Input::None},
        {"Space release", sf::Event::KeyReleased{Key::Space, Scan::Space}, Input::None},
        {"Escape release", sf::Event::KeyReleased{Key::Escape, Scan::Escape}, Input::None},
        {"left button release", sf::Event::MouseButtonReleased{sf::Mouse::Button::Left, {300, 400}}, Input::None},
        {"space typed as text", sf::Event::TextEntered{U' '}, Input::None},
        {"mouse motion", sf::Event::MouseMoved{{300, 400}}, Input::None},
        {"wheel", sf::Event::MouseWheelScrolled{sf::Mouse::Wheel::Vertical, 1.f, {300, 400}}, Input::None},
        {"resize", sf::Event::Resized{{800, 900}}, Input::None},
        {"focus lost", sf::Event::FocusLost{}, Input::None},
        {"focus gained", sf::Event::FocusGained{}, Input::None},
        {"mouse entered", sf::Event::MouseEntered{}, Input::None},
        {"mouse left", sf::Event::MouseLeft{}, Input::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(nameOf(Game::inputOf(c.event)), nameOf(c.expected));
    }
    // Any button, anywhere in the window.
    for (unsigned button = 0; button < sf::Mouse::ButtonCount; ++button) {
        SCOPED_TRACE("button " + std::to_string(button) + " press");
        const auto pressed = sf::Event::MouseButtonPressed{static_cast<sf::Mouse::Button>(button), {599, 0}};
        EXPECT_STREQ(nameOf(Game::inputOf(pressed)), nameOf(Input::Press));
    }
}

// One pass of the real loop: the events are queued in the window before run,
// so they all come out in its first frame, and the Escape (or close request)
// that ends each list lets run return after that frame. The bird starts at
// rest at (100, 300), so the frame's update shows what the presses did: from
// rest it sinks 0.45, after a flap it rises 7.55.
TEST(Loop, FrameEachPressIsDecidedFromTheStateAtThatPressAndACloseDropsTheRest)
{
    struct Case {
        const char* name;
        bool over; // game over before the frame
        std::vector<XInput> events;
        bool overAfter;
        float velocityAfter;
    };
    const Case cases[] = {
        {"game over, one Space press: restarts without a flap",
         true,
         {keyPress("space"), keyPress("Escape")},
         false,
         0.45f},
        {"game over, two Space presses: restarts, then flaps in the new game",
         true,
         {keyPress("space"), keyPress("space"), keyPress("Escape")},
         false,
         -7.55f},
        {"game over, left then right button: restarts, then flaps",
         true,
         {buttonPress(1), buttonPress(3), keyPress("Escape")},
         false,
         -7.55f},
        {"playing, two Space presses: one flap",
         false,
         {keyPress("space"), keyPress("space"), keyPress("Escape")},
         false,
         -7.55f},
        {"playing, middle button: flaps", false, {buttonPress(2), keyPress("Escape")}, false, -7.55f},
        {"playing, releases and other keys: nothing",
         false,
         {keyRelease("space"), buttonRelease(1), keyPress("a"), keyPress("Return"), keyPress("Escape")},
         false,
         0.45f},
        {"playing, Escape then Space: closes, and the frame still runs to its end without a flap",
         false,
         {keyPress("Escape"), keyPress("space")},
         false,
         0.45f},
        {"game over, Escape then Space: only closes", true, {keyPress("Escape"), keyPress("space")}, true, 0.f},
        {"game over, close request then a button: only closes", true, {closeRequest(), buttonPress(1)}, true, 0.f},
        {"playing, close request then Space: only closes", false, {closeRequest(), keyPress("space")}, false, 0.45f},
    };
    Scene scene({"font.ttf"});
    Game& g = scene.game;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened again after the last case closed it, with whatever a new
        // window reports about itself dropped.
        sf::RenderWindow& target = window();
        ASSERT_EQ(GameAccess::window(g), &target);
        while (target.pollEvent()) {
        }
        GameAccess::restart(g);
        if (c.over) {
            // Frozen where the last game ended, far from the start.
            GameAccess::gameOver(g) = true;
            GameAccess::bird(g)->setPosition({100.f, 560.f});
            GameAccess::velocity(g) = 0.f;
            GameAccess::score(g) = 7;
        }
        const sf::Vector2f birdBefore = GameAccess::bird(g)->getPosition();
        const float pipeBefore = GameAccess::topPipes(g)[0].getPosition().x;

        send(target, c.events);
        // Every case ends in Escape or a close request; a loop that misses
        // it hangs until the test's timeout.
        g.run();

        EXPECT_FALSE(target.isOpen());
        EXPECT_EQ(GameAccess::gameOver(g), c.overAfter);
        EXPECT_NEAR(GameAccess::velocity(g), c.velocityAfter, floatSlack);
        if (c.overAfter) {
            EXPECT_EQ(GameAccess::bird(g)->getPosition(), birdBefore) << "the frozen scene stays";
            EXPECT_EQ(GameAccess::score(g), 7);
        } else {
            // Restarted or still playing: one step from (100, 300) in either case.
            EXPECT_EQ(GameAccess::bird(g)->getPosition().x, 100.f);
            EXPECT_NEAR(GameAccess::bird(g)->getPosition().y, 300.f + c.velocityAfter, floatSlack);
            EXPECT_EQ(GameAccess::score(g), 0);
            EXPECT_EQ(GameAccess::topPipes(g)[0].getPosition().x, c.over ? 647.f : pipeBefore - 3.f);
        }
    }
}
