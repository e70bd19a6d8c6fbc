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

#include <cstdlib>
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

namespace {

// The first pixel where the two pictures differ, or an empty string, with
// the bird's two wing colours taken as one: the wings beat by each game's
// own clock.
std::string firstDifference(const sf::Image& shown, const sf::Image& expected)
{
    const sf::Color wingsUp = fixtureImage("bird1.png").colour;
    const sf::Color wingsDown = fixtureImage("bird2.png").colour;
    const auto wingsAsOne = [&](sf::Color c) { return c == wingsDown ? wingsUp : c; };
    const sf::Vector2u size = shown.getSize();
    if (expected.getSize() != size)
        return "the pictures differ in size";
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x) {
            const sf::Color s = wingsAsOne(shown.getPixel({x, y}));
            const sf::Color e = wingsAsOne(expected.getPixel({x, y}));
            if (s != e)
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + ::testing::PrintToString(s) +
                       " instead of " + ::testing::PrintToString(e);
        }
    return {};
}

} // namespace

// Frame after frame of the real loop, with presses queued before some of
// them: each picture it shows must be the scene after that frame's events
// and its one update, as a twin game stepped by hand in that order paints
// it. A picture of the scene before the update, an update missed, doubled
// or made before the events, or a press left for the next frame, each shows
// as a difference in the frame where it happens.
TEST(Loop, EachShownFrameIsTheSceneAfterThatFramesEventsAndUpdate)
{
    Scene played({"font.ttf"});
    Scene twin({"font.ttf"});
    Game& g = played.game;
    Game& t = twin.game;
    sf::RenderWindow& target = window();
    ASSERT_EQ(GameAccess::window(g), &target);
    while (target.pollEvent()) {
    }
    // Both games lay out the same pipes, and recycle them alike.
    constexpr unsigned seed = 17;
    for (Game* game : {&g, &t}) {
        std::srand(seed);
        GameAccess::restart(*game);
    }

    // One frame of each: the twin by hand, each press decided from the state
    // at it, then the one update; the played game through its loop. Both
    // draw their rand from the same seed, should a pipe be recycled or the
    // layout made anew.
    int frames = 0;
    const auto step = [&](const std::vector<XInput>& events) {
        ++frames;
        SCOPED_TRACE("frame " + std::to_string(frames));
        if (!events.empty())
            send(target, events);

        std::srand(seed + static_cast<unsigned>(frames));
        for (const XInput& event : events) {
            const bool press = (event.kind == XInput::Kind::KeyDown && event.keysym == "space") ||
                               event.kind == XInput::Kind::ButtonDown;
            if (press && GameAccess::gameOver(t))
                GameAccess::restart(t);
            else if (press)
                GameAccess::flap(t);
        }
        GameAccess::update(t);
        const sf::Image expected = support::frame(t);

        std::srand(seed + static_cast<unsigned>(frames));
        GameAccess::frame(g);
        const sf::Image shown = shownFrame(target);

        ASSERT_EQ(firstDifference(shown, expected), "");
        ASSERT_EQ(GameAccess::gameOver(g), GameAccess::gameOver(t));
    };
    // Without input the bird reaches the ground in 35 frames; with a flap
    // or two, well within this.
    constexpr int longestFlight = 100;
    const auto flyUntilOver = [&] {
        for (int n = 0; n < longestFlight && !GameAccess::gameOver(t); ++n) {
            step({});
            if (::testing::Test::HasFatalFailure())
                return;
        }
        ASSERT_TRUE(GameAccess::gameOver(t)) << "the game has not ended";
    };

    // A press in the first frame, others later, two in one frame, and
    // events that do nothing; then the flight ends.
    for (const std::vector<XInput>& events : std::vector<std::vector<XInput>>{
             {keyPress("space")},
             {},
             {},
             {buttonPress(1)},
             {},
             {buttonPress(2), keyPress("space")},
             {keyRelease("space"), buttonRelease(1), keyPress("a")},
         })
        ASSERT_NO_FATAL_FAILURE(step(events));
    ASSERT_NO_FATAL_FAILURE(flyUntilOver());
    // The frozen scene, then a press that restarts, then a flap.
    for (const std::vector<XInput>& events :
         std::vector<std::vector<XInput>>{{}, {}, {keyPress("space")}, {}, {buttonPress(3)}})
        ASSERT_NO_FATAL_FAILURE(step(events));
    EXPECT_FALSE(GameAccess::gameOver(t));
    ASSERT_NO_FATAL_FAILURE(flyUntilOver());
    // Two presses in one frame after a game over: a restart and a flap.
    for (const std::vector<XInput>& events :
         std::vector<std::vector<XInput>>{{keyPress("space"), keyPress("space")}, {}, {}})
        ASSERT_NO_FATAL_FAILURE(step(events));
    EXPECT_FALSE(GameAccess::gameOver(t)) << "the last game flies on";
    EXPECT_LT(GameAccess::velocity(t), 0.f) << "the second press flapped";
}
