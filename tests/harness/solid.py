# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The solid scene: images of solid colours whose every pixel on screen tells
which sprite it belongs to, on a ground whose scroll tells the frame, and
with it where the bird must be. And the looks the window tests take at it.
The images themselves are in solidimages."""
import math
import os
import struct

from PIL import Image

from .assets import asset_files
from .display import wait_for
from .pilot import BANNER_MIN_PIXELS, BIRD_PROBE_X, GROUND_LINE_Y
from .solidimages import BIRD, BOTTOM_PIPE, GROUND_WIDTH, SKY, SOLID_IMAGES, TOP_PIPE, ground_colour  # noqa: F401

GROUND = frozenset(ground_colour(c) for c in range(GROUND_WIDTH))
_GROUND_COLUMNS = {ground_colour(c): c for c in range(GROUND_WIDTH)}
FRAMES_PER_GROUND_TURN = GROUND_WIDTH
# Column 2n mod 401 shows in frame n: frame (column * 201) mod 401, as
# 2 * 201 = 1 mod 401.
_HALF_MOD_GROUND = (GROUND_WIDTH + 1) // 2
GROUND_PROBE_Y = 700  # clear of the score and the banner


def frame_number(shot):
    """n mod 401 for a shot of the n-th frame of a game on the solid
    ground, or None where the window's left edge shows no ground."""
    column = _GROUND_COLUMNS.get(shot.pixel(0, GROUND_PROBE_Y))
    if column is None:
        return None
    return column * _HALF_MOD_GROUND % GROUND_WIDTH


def _single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def fall(frames, y=300.0, velocity=0.0):
    """The bird's y after this many frames of the game's own arithmetic
    (single precision): 0.45 of gravity a frame, falls capped at 10."""
    gravity = _single(0.45)
    y, velocity = _single(y), _single(velocity)
    for _ in range(frames):
        velocity = min(_single(velocity + gravity), 10.0)
        y = _single(y + velocity)
    return y


def flight(frame, flap_frame=None):
    """The bird's y in the given frame of a game that started at rest at
    (100, 300), flapping (velocity -8) in flap_frame and nowhere else."""
    if flap_frame is None or frame < flap_frame:
        return fall(frame)
    return fall(frame - flap_frame + 1, fall(flap_frame - 1), -8.0)


def top_row(y):
    """The first row drawn of an edge at y: a row is drawn when its
    centre lies below the edge."""
    return math.floor(y + 0.5)


# Where the banner is drawn; the solid scene has no white to mistake for it.
BANNER_BOX = (125, 300, 520, 400)
NEAR_WHITE = 230  # the texts' white, also where a glyph's edge blends in


def near_white(p):
    return min(p) >= NEAR_WHITE


def text_mask(shot, box):
    """Where a box shows text: its white pixels, whatever lies behind them."""
    x0, y0, x1, y1 = box
    return frozenset((x, y) for y in range(y0, y1) for x in range(x0, x1) if near_white(shot.pixel(x, y)))


def is_sky(shot, x, y):
    return shot.pixel(x, y) == SKY


def make_solid_assets(folder, fonts_and_sounds):
    """Writes the six solid images into folder and returns the eight asset
    files: those six, and the font and the sound of the folder
    fonts_and_sounds (the repository's assets/)."""
    for name, (width, height, colour) in SOLID_IMAGES.items():
        image = Image.new("RGB", (width, height), colour if isinstance(colour, tuple) else None)
        if not isinstance(colour, tuple):
            image.putdata(colour * height)
        image.save(os.path.join(folder, name))
    files = asset_files(folder, SOLID_IMAGES)
    files.update(asset_files(fonts_and_sounds, ("font.ttf", "jump.wav")))
    return files


def column_runs(shot, x):
    """Column x from top to bottom as (colour, first row, end row) runs."""
    runs = []
    for y in range(shot.height):
        colour = shot.pixel(x, y)
        if runs and runs[-1][0] == colour:
            runs[-1][2] = y + 1
        else:
            runs.append([colour, y, y + 1])
    return [tuple(r) for r in runs]


def wait_for_shot(take, predicate, timeout, what):
    """Takes screenshots with take() until one satisfies predicate; returns it."""
    def check():
        shot = take()
        return shot if predicate(shot) else None
    return wait_for(check, timeout, what)


# A scene that stays the same this many frames, and this long (some of its
# motion goes by the clock: the wings beat every 0.1 s), has stopped.
# GameRun.wait_frames counts the frames, on a busy machine too.
FROZEN_FRAMES = 10
FROZEN_GAP_SECONDS = 0.3
BIRD_HEIGHT = 36  # the 24-pixel image at 1.5
CRASH_FRAME = 35  # a bird left alone from its start reaches the ground in this frame


def grounded(shot):
    """The solid bird has reached the ground line, part of it under the
    ground: a shot of the game over."""
    rows = bird_rows(shot)
    return bool(rows) and rows[-1] == GROUND_LINE_Y - 1 and len(rows) < BIRD_HEIGHT


def banner_shown(shot):
    return shot.count_bright(BANNER_BOX, NEAR_WHITE) >= BANNER_MIN_PIXELS


def bird_rows(shot, x=BIRD_PROBE_X):
    """Rows where column x shows the solid bird, in order."""
    return [y for y in range(shot.height) if shot.pixel(x, y) in BIRD]


