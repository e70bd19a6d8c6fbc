// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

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

struct Area {
    unsigned left, top, right, bottom; // right and bottom excluded
};
// The score's place and the banner's, with room for their glyphs.
inline constexpr Area scoreArea{280, 40, 400, 110};
inline constexpr Area bannerArea{125, 300, 600, 420};

// Pixels of the area that are (nearly) white, as the texts are; nothing of
// the fixture scene is.
[[nodiscard]] int whitePixels(const sf::Image& image, Area area);

} // namespace support
