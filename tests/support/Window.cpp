#include "Window.hpp"

#include <SFML/Graphics/Texture.hpp>

namespace support {

sf::RenderWindow& window()
{
    static sf::RenderWindow instance(sf::VideoMode(windowSize), "Gulvane tests");
    // Recreated in place: a game built earlier keeps pointing at this object.
    if (!instance.isOpen())
        instance.create(sf::VideoMode(windowSize), "Gulvane tests");
    return instance;
}

sf::Image screenshot()
{
    sf::Texture copy(window().getSize());
    copy.update(window());
    return copy.copyToImage();
}

} // namespace support
