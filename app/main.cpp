#include "Game.hpp"

int main()
{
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
