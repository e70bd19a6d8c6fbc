// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "Game.hpp"
#include "GlxDisplay.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>

namespace {

// The largest window side the game draws. Software OpenGL (llvmpipe)
// overflows and crashes at 32705 pixels a side, and its frame buffers grow
// with the area: drawn at 8192 a side the game holds some 270 MB more than at
// its start, at 16384 over 1 GB. 8192 leaves room for any screen (8K is 7680
// wide).
constexpr unsigned maxWindowSide = 8192;

// The game's window: no larger than the game can draw. The maximum is only a
// hint to window managers, which nothing enforces where none runs, so a
// resize past it is set back as soon as it is reported, before a frame is
// drawn at that size.
class GameWindow : public sf::RenderWindow {
public:
    using sf::RenderWindow::RenderWindow;

protected:
    void onResize() override
    {
        sf::RenderWindow::onResize();
        const sf::Vector2u size = getSize();
        if (size.x > maxWindowSide || size.y > maxWindowSide)
            setSize({std::min(size.x, maxWindowSide), std::min(size.y, maxWindowSide)});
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

} // namespace

int main()
{
    holdStandardDescriptors();
    // SFML would abort or crash on a display that cannot have the window.
    if (const std::optional<std::string> problem = glxDisplayProblem()) {
        std::cerr << "Gulvane needs an X display with OpenGL (GLX): " << *problem << '\n';
        return 1;
    }
    GameWindow window(sf::VideoMode({600, 768}, 32), "Gulvane", sf::Style::Default, sf::State::Windowed,
                      sf::ContextSettings{});
    window.setMaximumSize(sf::Vector2u{maxWindowSide, maxWindowSide});
    // The scene is 600x768 units whatever size the window has: SFML's default
    // view takes the size the window had when it was made, which a window
    // manager may already have changed as it mapped it.
    window.setView(sf::View(sf::FloatRect({0.f, 0.f}, {600.f, 768.f})));
    window.setFramerateLimit(60);

    // The game points into the window, so it lives in a scope of its own
    // and is gone before the window.
    {
        Game game(&window);
        game.run();
    }
    return 0;
}
