#include "Game.hpp"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A standard descriptor closed at start would be taken by the first file the
// process opens, the X connection among them, and SFML's messages to
// standard error would then go into the X stream and hang the game. Each
// closed one is held on /dev/null instead.
void holdStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened != -1 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

} // namespace

int main()
{
    holdStandardDescriptors();
    sf::RenderWindow window(sf::VideoMode({600, 768}, 32), "Gulvane", sf::Style::Default, sf::State::Windowed,
                            sf::ContextSettings{});
    window.setFramerateLimit(60);

    // The game points into the window, so it lives in a scope of its own
    // and is gone before the window.
    {
        Game game(&window);
        game.run();
    }
    return 0;
}
