# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Writes the C++ tests' header of the solid images, the sizes and colours
that the Python harness holds, so both harnesses draw the same scene.

    make_solid_images.py tests/harness/solidimages.py OUTPUT.hpp

It runs that one file, not the harness package, which needs the X library:
the game builds where the tests' tools are missing."""
import runpy
import sys


def colour(rgb):
    return "{%d, %d, %d}" % rgb


def main():
    source, output = sys.argv[1:]
    solid = runpy.run_path(source)
    SOLID_IMAGES, GROUND_WIDTH, ground_colour = solid["SOLID_IMAGES"], solid["GROUND_WIDTH"], solid["ground_colour"]
    images = []
    for name, (width, height, fill) in SOLID_IMAGES.items():
        # The ground's colour per column; its first one stands for it.
        first = fill if isinstance(fill, tuple) else fill[0]
        images.append(f'    {{"{name}", {{{width}, {height}}}, {colour(first)}}},')
    columns = ",\n".join(f"    {colour(ground_colour(c))}" for c in range(GROUND_WIDTH))
    header = f"""// Made by tests/support/make_solid_images.py from tests/harness/solidimages.py.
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
    with open(output, "w", encoding="utf-8") as out:
        out.write(header)


if __name__ == "__main__":
    main()
