// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The asset files the tests give the game: names, the report of a failed
// load, solid fixture images of known sizes and colours, and the shipped set.
#include "SolidImages.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace support {

// The eight assets, in the order construction loads them.
inline constexpr std::array<const char*, 8> assetNames{"bg.png",       "ground.png", "bird1.png", "bird2.png",
                                                       "pipedown.png", "pipe.png",   "font.ttf",  "jump.wav"};

[[nodiscard]] std::string failureLine(std::string_view name);

// Solid images of distinct sizes and colours (fixtureImages, SolidImages.hpp,
// made from the Python harness's tests/harness/solidimages.py): sizes give exact geometry and colours make
// the draw order readable from the pixels. bird2 differs in size from bird1
// on purpose, the lower pipe is wider than the upper one, and the ground tile
// (601.5 on screen) is no multiple of the 3-pixel scroll. The ground has a
// colour per column (groundColumns), by which the Python tests count frames.

// Throws for a name that has no fixture image.
[[nodiscard]] const SolidImage& fixtureImage(std::string_view name);

// Whether a pixel shows the ground: one of its columns' colours.
[[nodiscard]] bool isGround(sf::Color colour);

// On screen every sprite is 1.5 times its image.
[[nodiscard]] sf::Vector2f screenSize(const SolidImage& solid);

// The file the game ships under that name.
[[nodiscard]] std::filesystem::path shippedAsset(std::string_view name);

} // namespace support
