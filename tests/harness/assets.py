# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The files the game reads from its assets/ folder, in the order it loads
them, and the sizes of its icons (data/icons): the one list of each for the
tests and the tools. CMakeLists.txt names the icon sizes for the install."""
import os

ASSET_NAMES = ("bg.png", "ground.png", "bird1.png", "bird2.png",
               "pipedown.png", "pipe.png", "font.ttf", "jump.wav")
IMAGE_NAMES = tuple(name for name in ASSET_NAMES if name.endswith(".png"))
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def asset_files(folder, names=ASSET_NAMES):
    """Maps each of the names to its file in folder."""
    return {name: os.path.join(folder, name) for name in names}
