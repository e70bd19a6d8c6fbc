# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The files the game reads from its assets/ folder, in the order it loads
them: the one list of them for the tests and the tools."""
import os

ASSET_NAMES = ("bg.png", "ground.png", "bird1.png", "bird2.png",
               "pipedown.png", "pipe.png", "font.ttf", "jump.wav")
IMAGE_NAMES = tuple(name for name in ASSET_NAMES if name.endswith(".png"))


def asset_files(folder, names=ASSET_NAMES):
    """Maps each of the names to its file in folder."""
    return {name: os.path.join(folder, name) for name in names}
