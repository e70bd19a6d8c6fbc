# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The solid scene's six images, their sizes and colours: the one set of
them for both harnesses. The C++ tests draw the same images, from the
header tests/support/make_solid_images.py writes from this file at build
time; it reads the file alone, so this module imports nothing."""

# The solid scene's colours: nothing else on screen has them, and no text
# pixel (white blended with blue) comes near them.
SKY = (40, 90, 200)
BIRD = ((230, 30, 30), (250, 140, 0))  # wings up, wings down
TOP_PIPE = (0, 200, 0)
BOTTOM_PIPE = (0, 120, 60)


# The solid ground counts the frames: each column of its image has a colour
# of its own (blue 170, which nothing else has). The ground scrolls 3 window
# pixels a frame, 2 image columns at the scale of 1.5, and its tiles are
# 601.5 pixels wide (401 columns), so the window's left edge shows image
# column 2n mod 401 in the n-th frame of a game. A game's first frame is its
# first step: n = 1.
def ground_colour(column):
    return (column & 0xFF, 60 + (column >> 8) * 100, 170)


GROUND_WIDTH = 401

# The images' sizes: the bird's and the upper pipe's those of the game's own
# art, so the play geometry (a 51x36 bird, 78-pixel-wide upper pipes) is the
# real one. The rest differ where a fault shows by it: the second wing frame
# has another size than the first (the bird keeps the first one's), the
# lower pipe is wider than the upper (only the upper one decides when a pair
# leaves), and the ground tile, 601.5 pixels on screen, is no multiple of
# the 3-pixel scroll.
SOLID_IMAGES = {
    "bg.png": (400, 680, SKY),
    "ground.png": (GROUND_WIDTH, 130, [ground_colour(c) for c in range(GROUND_WIDTH)]),
    "bird1.png": (34, 24, BIRD[0]),
    "bird2.png": (20, 30, BIRD[1]),
    "pipedown.png": (52, 320, TOP_PIPE),
    "pipe.png": (80, 320, BOTTOM_PIPE),
}
