// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "Window.hpp"

#include <SFML/Graphics/Texture.hpp>

#include <cstdint>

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

int whitePixels(const sf::Image& image, Area area)
{
    constexpr std::uint8_t nearlyFull = 240;
    int count = 0;
    for (unsigned y = area.top; y < area.bottom; ++y)
        for (unsigned x = area.left; x < area.right; ++x) {
            const sf::Color c = image.getPixel({x, y});
            if (c.r >= nearlyFull && c.g >= nearlyFull && c.b >= nearlyFull)
                ++count;
        }
    return count;
}

} // namespace support
