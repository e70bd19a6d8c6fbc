"""Shared set-up of the window tests: the binary and the repository from the
environment ctest gives (GULVANE_BINARY, GULVANE_SOURCE_DIR), one Xvfb per
test module, and a scene of solid-colour images whose every pixel on screen
tells which sprite it belongs to."""
import os
import shutil
import sys
import tempfile
import time
import unittest

BINARY = os.environ.get("GULVANE_BINARY", "")
SOURCE_DIR = os.environ.get("GULVANE_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tools"))

import xshot  # noqa: E402  (found through the path set just above)
from xshot import (ASSET_NAMES, BANNER_MIN_PIXELS, BIRD_LEFT, BIRD_RIGHT, BIRD_START_Y,  # noqa: E402,F401
                   GROUND_LINE_Y, SCORE_BOX, WINDOW_SIZE, Autopilot, GameRun, Scene, XServer,
                   asset_files, through_the_gap, wait_for, write_png)

REAL_ASSETS = os.path.join(SOURCE_DIR, "assets")

# The solid scene's colours: nothing else on screen has them, and no text
# pixel (white blended with blue) comes near them.
SKY = (40, 90, 200)
GROUND = ((150, 100, 40), (110, 70, 30))  # stripes, so a scrolling ground shows
BIRD = ((230, 30, 30), (250, 140, 0))  # wings up, wings down
TOP_PIPE = (0, 200, 0)
BOTTOM_PIPE = (0, 120, 60)

# The images' sizes: those of the game's own art, so the play geometry
# (a 51x36 bird, 78-pixel-wide pipes) is the real one.
SOLID_IMAGES = {
    "bg.png": (400, 680, SKY),
    "ground.png": (400, 128, GROUND),
    "bird1.png": (34, 24, BIRD[0]),
    "bird2.png": (34, 24, BIRD[1]),
    "pipedown.png": (52, 320, TOP_PIPE),
    "pipe.png": (52, 320, BOTTOM_PIPE),
}
GROUND_STRIPE = 10  # image pixels per stripe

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


def make_solid_assets(folder):
    """Writes the six solid images into folder and returns the eight asset
    files: those six, and the repository's font and sound."""
    for name, (width, height, colour) in SOLID_IMAGES.items():
        stripes = colour if isinstance(colour[0], tuple) else (colour,)
        row = b"".join(bytes(stripes[x // GROUND_STRIPE % len(stripes)]) for x in range(width))
        write_png(os.path.join(folder, name), width, height, row * height)
    files = asset_files(folder, SOLID_IMAGES)
    files.update(asset_files(REAL_ASSETS, ("font.ttf", "jump.wav")))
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


FROZEN_GAP_SECONDS = 0.3


def frozen(game):
    """True once two screenshots apart in time match: in play the ground's
    stripes scroll, after a game over nothing moves."""
    first = game.shot()
    time.sleep(FROZEN_GAP_SECONDS)
    return first == game.shot()


def banner_shown(shot):
    return shot.count_bright(BANNER_BOX, NEAR_WHITE) >= BANNER_MIN_PIXELS


def bird_rows(shot, x=xshot.BIRD_PROBE_X):
    """Rows where column x shows the solid bird, in order."""
    return [y for y in range(shot.height) if shot.pixel(x, y) in BIRD]


class WindowTest(unittest.TestCase):
    """Starts one X server for the module's tests; each test starts its
    games with start_game, and they are killed when it ends."""

    @classmethod
    def setUpClass(cls):
        if not BINARY or not os.path.isfile(BINARY):
            raise unittest.SkipTest("GULVANE_BINARY does not name the game's binary")
        cls.server = XServer().start()
        cls.addClassCleanup(cls.server.stop)
        cls.scratch = tempfile.mkdtemp(prefix="gulvane-test-")
        cls.addClassCleanup(shutil.rmtree, cls.scratch, True)

    def start_game(self, assets):
        game = GameRun(self.server, BINARY, assets)
        self.addCleanup(game.close)
        return game

    def real_assets(self, without=()):
        missing = [n for n in ASSET_NAMES if not os.path.isfile(os.path.join(REAL_ASSETS, n))]
        self.assertEqual(missing, [], f"{REAL_ASSETS} lacks files; tools/make_assets.py makes them")
        return asset_files(REAL_ASSETS, [n for n in ASSET_NAMES if n not in without])

    def solid_assets(self, without=()):
        if not hasattr(type(self), "_solid"):
            folder = os.path.join(self.scratch, "solid")
            os.mkdir(folder)
            self.real_assets()  # the font and the sound come from there
            type(self)._solid = make_solid_assets(folder)
        return {n: p for n, p in type(self)._solid.items() if n not in without}

    def assertExitsWith(self, game, status=0, timeout=20.0):
        code = game.wait_exit(timeout)
        self.assertEqual(code, status, f"exit status {code}; stderr: {game.stderr_tail()}")

    def save(self, shot, name):
        """Keeps a screenshot when GULVANE_SHOTS names a folder, for a look."""
        folder = os.environ.get("GULVANE_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            shot.save_png(os.path.join(folder, f"{self.id().split('.')[-1]}-{name}.png"))


def main():
    unittest.main(verbosity=2)
