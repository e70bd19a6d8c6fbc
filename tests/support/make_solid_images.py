# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Writes the C++ tests' header of the solid images, the sizes and colours
that the Python harness holds (tests/harness/solid.py), so both harnesses
draw the same scene.

    make_solid_images.py OUTPUT.hpp

with PYTHONPATH naming the tests/ folder."""
import sys

from harness.solid import GROUND_WIDTH, SOLID_IMAGES, ground_colour


def colour(rgb):
    return "{%d, %d, %d}" % rgb


def main():
    images = []
    for name, (width, height, fill) in SOLID_IMAGES.items():
        # The ground's colour per column; its first one stands for it.
        first = fill if isinstance(fill, tuple) else fill[0]
        images.append(f'    {{"{name}", {{{width}, {height}}}, {colour(first)}}},')
    columns = ",\n".join(f"    {colour(ground_colour(c))}" for c in range(GROUND_WIDTH))
    header = f"""// Made by tests/support/make_solid_images.py from tests/harness/solid.py.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>

namespace support {{

struct SolidImage {{
    const char* name{{}};
    sf::Vector2u size;
    sf::Color colour; // the ground's: that of its first column
}};

inline constexpr std::array<SolidImage, {len(images)}> fixtureImages{{{{
{chr(10).join(images)}
}}}};

// The ground image's colour in each of its columns, left to right.
inline constexpr std::array<sf::Color, {GROUND_WIDTH}> groundColumns{{{{
{columns}
}}}};

}} // namespace support
"""
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write(header)


if __name__ == "__main__":
    main()
