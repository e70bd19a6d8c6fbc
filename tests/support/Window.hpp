#pragma once

// The one real window of a test process: the game loads its textures into
// its GL context and draws into it.
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

namespace support {

inline constexpr sf::Vector2u windowSize{600, 768};

// Opened on first use, and opened again if a test closed it (the frame loop
// closes it on Escape), so every caller gets an open window.
sf::RenderWindow& window();

// What the window holds now, read back before any display.
[[nodiscard]] sf::Image screenshot();

} // namespace support
