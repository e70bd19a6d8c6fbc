// SPDX-FileCopyrightText: 2026 The Gulvane developers
//
// SPDX-License-Identifier: MIT

#include "Assets.hpp"

#include <cstdint>
#include <stdexcept>
#include <unordered_set>

namespace support {

std::string failureLine(std::string_view name)
{
    return "Failed to load " + std::string(name) + "\n";
}

// The reference points into fixtureImages itself, not a copy; a name that matches no entry exactly
// throws.
const SolidImage& fixtureImage(std::string_view name)
{
    for (const auto& solid : fixtureImages)
        if (name == solid.name)
            return solid;
    throw std::invalid_argument("no fixture image " + std::string(name));
}

bool isGround(sf::Color colour)
{
    // Asked for every pixel of many frames: a set, not a walk of the columns.
    static const std::unordered_set<std::uint32_t> colours = [] {
        std::unordered_set<std::uint32_t> all;
        for (const sf::Color c : groundColumns)
            all.insert(c.toInteger());
        return all;
    }();
    return colours.count(colour.toInteger()) != 0;
}

sf::Vector2f screenSize(const SolidImage& solid)
{
    // Multiples of 1.5 are exact in float at these sizes, so tests may compare with equality: a
    // 401-pixel width gives 601.5.
    constexpr float scale = 1.5f;
    return {static_cast<float>(solid.size.x) * scale, static_cast<float>(solid.size.y) * scale};
}

std::filesystem::path shippedAsset(std::string_view name)
{
    // Only joins the path; whether the file exists is not checked.
    return std::filesystem::path(GULVANE_ASSETS_DIR) / name;
}

} // namespace support
