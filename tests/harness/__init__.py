# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Drives the real Gulvane binary on an X display, for the window and install
tests and for the tools: the display DISPLAY names (with-xvfb starts one),
screenshots, the game process and its input, the autopilot, the solid
scene, the asset names (assets) and the install kit (installkit).

    from harness import GameRun, WindowTest, wait_for, ...

with PYTHONPATH naming the tests/ folder (ctest and the Makefile set it).
Needs python3-xlib and python3-pil.
"""
from .assets import ASSET_NAMES, IMAGE_NAMES, asset_files
from .display import (FIRST_FRAME_ROW, WINDOW_SIZE, WINDOW_TITLE, WITH_XVFB, Display, NoDisplay, find_game_window,
                      first_frame_shown, keycode, type_key, wait_for)
from .game import GameExited, GameRun, peak_memory_kb
from .pilot import (BANNER_MIN_PIXELS, BIRD_LEFT, BIRD_PROBE_X, BIRD_RIGHT, BIRD_START_Y, GROUND_LINE_Y, PIPE_PROBE_Y,
                    PLAY_BOTTOM, SCORE_BOX, Autopilot, Scene, through_the_gap)
from .shots import PixelFormat, Shot, grab
from .solid import (BANNER_BOX, BIRD, BIRD_HEIGHT, BOTTOM_PIPE, CRASH_FRAME, FRAMES_PER_GROUND_TURN, FROZEN_FRAMES,
                    FROZEN_GAP_SECONDS, GROUND, GROUND_PROBE_Y, GROUND_WIDTH, NEAR_WHITE, SKY, SOLID_IMAGES, TOP_PIPE,
                    banner_shown, bird_rows, column_runs, fall, flight, frame_number, ground_colour, grounded, is_sky,
                    make_solid_assets, near_white, text_mask, top_row, wait_for_shot)
from .runner import SKIPPED, main
from .windowtest import BINARY, REAL_ASSETS, SOURCE_DIR, WindowTest
