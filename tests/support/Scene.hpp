// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#pragma once

// A Game built in a scratch directory with its standard output captured,
// and the ways the tests read and arrange its scene.
#include "GameAccess.hpp"
#include "Scratch.hpp"

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// Comfortably over the 0.1 s wing interval, yet short.
inline constexpr auto pastWingInterval = std::chrono::milliseconds(120);

struct Built {
    std::string output; // what construction wrote to standard output
    std::unique_ptr<Game> game;
};

// Builds a Game on the test window from the current working directory's
// assets.
[[nodiscard]] Built build();

// A game built in a scratch directory on the fixture assets, all but the
// ones left out. Tests of the game's logic leave out the font, which only
// the shipped set has and which they do not need.
struct Scene {
    ScratchDir dir;
    Built built;
    Game& game;

    explicit Scene(std::initializer_list<std::string_view> leftOut);
};

[[nodiscard]] float rightEdge(const sf::Sprite& sprite);
[[nodiscard]] float bottomEdge(const sf::Sprite& sprite);

inline constexpr float gapHalf = 95.f;

// The opening of pair i as the two pipes show it: upper pipe's bottom edge
// and lower pipe's top edge.
struct Opening {
    float top;
    float bottom;
};
[[nodiscard]] Opening opening(const Game& game, std::size_t i);
[[nodiscard]] float centreOf(const Game& game, std::size_t i);

// The opening centres that the seed yields, in the order they are drawn.
// Leaves std::rand seeded with it and advanced by count.
[[nodiscard]] std::vector<float> centresFromSeed(unsigned seed, std::size_t count);

// Puts pair i at x with its opening centred on centre, as the layout would.
void placePair(Game& game, std::size_t i, float x, float centre);

// Brings the bird back to its start at rest and centres every opening on it,
// leaving every x alone, so a long run of update never ends in contact and
// the horizontal logic runs exactly as in play.
void keepAlive(Game& game);

// Clears the window as the frame loop does, draws the game and reads the
// pixels back.
[[nodiscard]] sf::Image frame(Game& game);

// Whether the resource that the named asset fills holds anything. A failed
// font is emptied, so it has no family name; the shipped font has one.
// Throws for a name that is no asset.
[[nodiscard]] bool loaded(const Game& game, std::string_view name);

} // namespace support
