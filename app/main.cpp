#include "Game.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace {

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
        // the descriptor stays closed.
        if (std::freopen("/dev/null", standard.mode, standard.stream) == nullptr)
            continue;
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
