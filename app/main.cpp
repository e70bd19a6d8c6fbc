// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "Game.hpp"
#include "GlxDisplay.hpp"
#include "WindowCap.hpp"

#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Context.hpp>
#include <SFML/Window/WindowBase.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>

namespace {

sf::Vector2u capped(sf::Vector2u size)
{
    return {std::min(size.x, maxWindowSide), std::min(size.y, maxWindowSide)};
}

// The game's window: no larger than the game can draw. The maximum is only a
// hint to window managers, which nothing enforces where none runs, so a
// resize past it is set back as soon as it is reported; the frame loop draws
// no frame while the window is larger (WindowCap.hpp).
class GameWindow : public sf::RenderWindow {
public:
    using sf::RenderWindow::RenderWindow;

protected:
    void onResize() override
    {
        sf::RenderWindow::onResize();
        if (getSize() != capped(getSize()))
            setSize(capped(getSize()));
    }
};

// A standard descriptor closed at start would be taken by the first file the
// process opens, the X connection among them, and SFML's messages to
// standard error would then go into the X stream and hang the game. Each
// closed one is held on /dev/null instead; reopening takes the lowest free
// number, which is the closed one since the lower ones are open by then.
void holdStandardDescriptors()
{
    struct Standard {
        int descriptor;
        const char* mode;
        std::FILE* stream;
    };
    for (const Standard& standard : {Standard{0, "r", stdin}, Standard{1, "w", stdout}, Standard{2, "w", stderr}}) {
        struct stat status{};
        if (fstat(standard.descriptor, &status) == 0 || errno != EBADF)
            continue;
        // Held for the whole process, as the standard streams are. Should
        // /dev/null be missing, there is nothing better to hold it with, and
        // the descriptor stays closed. The C library may mark freopen's
        // result as one to use (glibc does under _FORTIFY_SOURCE), and GCC
        // takes no cast to void as a use.
        [[maybe_unused]] const std::FILE* const held = std::freopen("/dev/null", standard.mode, standard.stream);
    }
}

// The window is made without OpenGL first, and given its OpenGL context only
// once it is no larger than the cap: the driver takes the window's size when
// the context is first made current and keeps it until a frame has been
// shown, so a window manager that makes the window huge as it maps it would
// have the first frame drawn at that size (a crash at 32705 a side, 1.2 GB
// at 16384) whatever the frame loop checks. Until then the window is asked
// back to the cap at each resize, and a close request or Escape ends the
// wait: no window then.
std::optional<GameWindow> windowWithinCap(sf::WindowBase& frame)
{
    // An OpenGL context of its own, on no window of the game's, through
    // which the window's size is asked.
    const sf::Context asking;
    constexpr sf::Time pause = sf::milliseconds(16);
    for (;;) {
        {
            const WindowSizeHold hold(frame);
            if (hold.withinCap())
                return std::optional<GameWindow>(std::in_place, frame.getNativeHandle(), sf::ContextSettings{});
        }
        while (const std::optional event = frame.pollEvent()) {
            if (Game::inputOf(*event) == Input::Quit)
                return std::nullopt;
            if (event->is<sf::Event::Resized>() && frame.getSize() != capped(frame.getSize()))
                frame.setSize(capped(frame.getSize()));
        }
        sf::sleep(pause);
    }
}

} // namespace

int main()
{
    holdStandardDescriptors();
    // SFML would abort or crash on a display that cannot have the window.
    if (const std::optional<std::string> problem = glxDisplayProblem()) {
        std::cerr << "Gulvane needs an X display with OpenGL (GLX): " << *problem << '\n';
        return 1;
    }
    // The X window, owned by frame and destroyed last; window draws into it.
    sf::WindowBase frame(sf::VideoMode({600, 768}, 32), "Gulvane", sf::Style::Default, sf::State::Windowed);
    frame.setMaximumSize(sf::Vector2u{maxWindowSide, maxWindowSide});
    std::optional<GameWindow> drawn = windowWithinCap(frame);
    if (!drawn)
        return 0;
    GameWindow& window = *drawn;
    // The scene is 600x768 units whatever size the window has: SFML's default
    // view takes the size the window had when it was made, which a window
    // manager may already have changed as it mapped it.
    window.setView(sf::View(sf::FloatRect({0.f, 0.f}, sceneSize)));
    window.setFramerateLimit(60);

    // The game points into the window, so it lives in a scope of its own
    // and is gone before the window.
    {
        Game game(&window);
        game.run();
    }
    return 0;
}
