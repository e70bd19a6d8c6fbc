# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The window tests' own set-up: the binary and the repository from the
environment ctest gives (GULVANE_BINARY, GULVANE_SOURCE_DIR), the display
the test module is run on (ctest runs each module under with-xvfb, so
game windows never share a server), and the games each test starts."""
import os
import shutil
import tempfile
import unittest

from .assets import ASSET_NAMES, asset_files
from .display import Display
from .game import GameRun
from .solid import CRASH_FRAME, banner_shown, bird_rows, flight, frame_number, make_solid_assets, top_row

BINARY = os.environ.get("GULVANE_BINARY", "")
SOURCE_DIR = os.environ.get("GULVANE_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
REAL_ASSETS = os.path.join(SOURCE_DIR, "assets")


class WindowTest(unittest.TestCase):
    """The module's tests on the display DISPLAY names; each test starts its
    games with start_game, and they are killed when it ends."""

    @classmethod
    def setUpClass(cls):
        if not BINARY or not os.path.isfile(BINARY):
            raise unittest.SkipTest("GULVANE_BINARY does not name the game's binary")
        cls.server = Display()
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
            type(self)._solid = make_solid_assets(folder, REAL_ASSETS)
        return {n: p for n, p in type(self)._solid.items() if n not in without}

    # A press that has reached the server shows within 3 frames. The new
    # game is looked for in each frame the game draws after the press, so
    # not even a busy machine hides its 35 frames; a press that shows nothing
    # in this many frames was lost, and is made again (into a new game it
    # would flap, which no frame-counted wait lets happen).
    RESTART_TRIES = 3
    RESTART_LOOK_FRAMES = 12

    def assertRestarts(self, game, press, over):
        """Calls press() in the game over that the shot over shows, on the
        solid scene, and checks a shot of the new game: the bird back at
        its start and fallen from rest exactly as far as the frames since
        the press give. Returns that shot."""
        ended_in = frame_number(over)
        self.assertIsNotNone(ended_in, "no frame number in the shot of the game over")
        for _ in range(self.RESTART_TRIES):
            press()
            for _ in range(self.RESTART_LOOK_FRAMES):
                (shot,) = game.next_frames(1)
                frame = frame_number(shot)
                if frame is None or frame in (ended_in, CRASH_FRAME):
                    continue  # a game over, still or again
                self.save(shot, "restarted")
                self.assertLess(frame, CRASH_FRAME, "a new game runs longer than a fall")
                self.assertFalse(banner_shown(shot), "the banner stays")
                rows = bird_rows(shot)
                self.assertTrue(rows, "no bird after the restart")
                self.assertEqual(rows[0], top_row(flight(frame)), f"the bird's top in frame {frame}")
                return shot
        self.fail(f"{self.RESTART_TRIES} presses in the game over never showed a new game")

    def assertExitsWith(self, game, status=0, timeout=20.0):
        code = game.wait_exit(timeout)
        self.assertEqual(code, status, f"exit status {code}; stderr: {game.stderr_tail()}")

    def save(self, shot, name):
        """Keeps a screenshot when GULVANE_SHOTS names a folder, for a look."""
        folder = os.environ.get("GULVANE_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            shot.save_png(os.path.join(folder, f"{self.id().split('.')[-1]}-{name}.png"))

