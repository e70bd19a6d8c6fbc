# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The real binary on displays that cannot give it its window, and its window
resized by a window manager: as it appears, and far past what the driver
can draw."""
import contextlib
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

from Xlib import X
from Xlib import error as xerror
from Xlib.ext import res

from harness import (BIRD, BINARY, GROUND, SKY, SOURCE_DIR, TOP_PIPE, WINDOW_SIZE, WITH_XVFB, Display, WindowTest,
                     find_game_window, first_frame_shown, frame_number, main, type_key, wait_for, wait_for_shot)
NEEDS = "Gulvane needs an X display with OpenGL (GLX): "
# Not a hang: the game either exits at once or never.
EXIT_BOUND_SECONDS = 60.0


def unused_display():
    """A display number that no X server holds on this machine."""
    for number in range(400, 1000):
        if not any(os.path.exists(path) for path in (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise AssertionError("no free display number between 400 and 999")


class ScriptedServer(Display):
    """An Xvfb started by with-xvfb with options of the test's own, for as
    long as the test holds it: with-xvfb runs a shell that reports the
    display and waits for its standard input to close."""

    def __init__(self, options, scratch):
        # Display's own set-up reads DISPLAY; this one's name comes from start().
        self.name = None
        self.process = None
        self.options = options
        self.display_file = os.path.join(tempfile.mkdtemp(dir=scratch), "display")

    @property
    def display(self):
        return self.name

    def start(self, timeout=20.0):
        script = 'printf "%s\\n" "$DISPLAY" >"$1.new" && mv "$1.new" "$1" && exec cat >/dev/null'
        self.process = subprocess.Popen([WITH_XVFB, *self.options, "--", "sh", "-c", script, "sh", self.display_file],
                                        stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        try:
            wait_for(lambda: os.path.exists(self.display_file) or self.process.poll() is not None, timeout,
                     "with-xvfb to report its display")
            if self.process.poll() is not None:
                raise RuntimeError(f"with-xvfb exited with status {self.process.returncode}")
            with open(self.display_file) as f:
                self.name = f.read().strip()
        except BaseException:
            self.stop()
            raise
        return self

    def stop(self):
        if self.process is not None:
            # The shell's cat ends, and with-xvfb stops its server.
            self.process.stdin.close()
            self.process.wait(timeout=EXIT_BOUND_SECONDS)
            self.process = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class Displays(unittest.TestCase):
    """The game on displays of every kind, each on a server of its own."""

    def setUp(self):
        if not BINARY or not os.path.isfile(BINARY):
            raise unittest.SkipTest("GULVANE_BINARY does not name the game's binary")
        self.scratch = tempfile.mkdtemp(prefix="gulvane-display-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        # A working directory without assets: the game must not get as far
        # as loading them.
        self.workdir = os.path.join(self.scratch, "cwd")
        os.mkdir(self.workdir)

    def server(self, options):
        """A server of its own for one case, to use in a with statement."""
        return ScriptedServer(options, self.scratch)

    def test_exits_with_one_line_naming_the_cause_where_it_cannot_have_its_window(self):
        game = os.path.abspath(BINARY)
        nowhere = unused_display()
        # name, Xvfb's options (None: no server, DISPLAY as given), DISPLAY,
        # the cause with {display} for the server's display
        cases = [
            ("DISPLAY unset", None, None, "DISPLAY is not set"),
            ("DISPLAY empty", None, "", "DISPLAY is not set"),
            ("no server behind DISPLAY", None, nowhere, f"cannot connect to the X server on {nowhere}"),
            ("a server without GLX", ["-extension", "GLX"], None, "the X server on {display} has no GLX extension"),
            # Xvfb offers no GLX at all on a screen of 8 bits.
            ("a screen of depth 8", ["-screen", "0", "1024x1024x8"], None,
             "the X server on {display} has no GLX extension"),
            ("a screen of depth 15", ["-screen", "0", "1024x1024x15"], None,
             "the X server on {display} offers no 24-bit true-colour visual with OpenGL (its screen is 15 bits deep)"),
            ("a screen of depth 16", ["-screen", "0", "1024x1024x16"], None,
             "the X server on {display} offers no 24-bit true-colour visual with OpenGL (its screen is 16 bits deep)"),
        ]
        for name, options, display, cause in cases:
            with self.subTest(name), contextlib.ExitStack() as stack:
                env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY")}
                if options is not None:
                    env = stack.enter_context(self.server(options)).env
                    display = env["DISPLAY"]
                elif display is not None:
                    env["DISPLAY"] = display
                result = subprocess.run([game], cwd=self.workdir, env=env, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=EXIT_BOUND_SECONDS)
                stderr = result.stderr.decode(errors="replace")
                # Exit 1 by the game's own hand: an abort or a crash ends it
                # by a signal instead, which no core dump then hides.
                self.assertEqual(result.returncode, 1, f"stderr: {stderr}")
                self.assertEqual(stderr, NEEDS + cause.format(display=display) + "\n")
                self.assertEqual(result.stdout, b"")

    def test_opens_its_window_on_screens_of_8_bits_a_colour_and_more(self):
        for depth in (24, 30):
            with self.subTest(f"depth {depth}"), self.server(["-screen", "0", f"1024x1024x{depth}"]) as server:
                # Real assets, from the repository's own folder: the first
                # frame shows the sky.
                with open(os.path.join(self.scratch, f"stderr-{depth}"), "w+b") as stderr, subprocess.Popen(
                        [os.path.abspath(BINARY)], cwd=SOURCE_DIR, env=server.env, stdin=subprocess.DEVNULL,
                        stdout=subprocess.PIPE, stderr=stderr) as game:
                    x = server.connect()
                    try:
                        def window():
                            if game.poll() is not None:
                                stderr.seek(0)
                                self.fail(f"the game exited with status {game.returncode}: {stderr.read()!r}")
                            return find_game_window(x)
                        found = wait_for(window, 20.0, "the game's window")
                        wait_for(lambda: first_frame_shown(found), 20.0, "the first frame")
                        type_key(x, found, "Escape")
                        out, _ = game.communicate(timeout=EXIT_BOUND_SECONDS)
                    finally:
                        x.close()
                        if game.poll() is None:
                            game.kill()
                    self.assertEqual(game.returncode, 0)
                    self.assertEqual(out, b"")


# What a tiling window manager gives the game's window as it maps it.
TILE = (800, 900)
# The largest window side the game draws; past 32704 llvmpipe overflows.
WINDOW_CAP = 6144
OVERFLOWING_SIDE = 32705
# Resizes of the storm, 20 ms apart.
STORM_RESIZES = 300
# Not a colour of the game's: a window still showing it has not been drawn.
MARK = (255, 0, 255)


class TilingWindowManager:
    """The little of a window manager that a tiling one does to a new
    window: every window is made tile large at the top-left corner as it
    is mapped, and a client's own wish to move or resize it is refused (a
    client must live with that). Runs on a connection and a thread of its
    own until stop(); resize() makes each window it mapped another size, as
    a user's drag or a change of layout would."""

    def __init__(self, server, tile=TILE):
        self.x = server.connect()
        self.tile = tile
        self.x.screen().root.change_attributes(event_mask=X.SubstructureRedirectMask)
        self.x.sync()
        self.mapped = []
        self._stopping = threading.Event()
        self._lock = threading.Lock()
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while not self._stopping.is_set():
            with self._lock:
                pending = self.x.pending_events()
            if not pending:
                select.select([self.x], [], [], 0.05)
                continue
            with self._lock:
                event = self.x.next_event()
                if event.type != X.MapRequest:
                    continue
                try:
                    event.window.configure(x=0, y=0, width=self.tile[0], height=self.tile[1])
                    event.window.map()
                    self.x.flush()
                except xerror.XError:
                    continue
                self.mapped.append(event.window)

    def resize(self, size):
        with self._lock:
            for window in self.mapped:
                window.configure(width=size[0], height=size[1])
            self.x.sync()

    def stop(self):
        self._stopping.set()
        self._thread.join()
        self.x.close()


class Connections(WindowTest):
    def test_the_display_check_closes_its_connection_again(self):
        game = self.start_game(self.real_assets())
        game.wait_drawn()
        # The server tells each local client's process (X-Resource).
        reply = game.x.res_query_client_ids([{"client": 0, "mask": res.LocalClientPIDMask}])
        pids = [client.value[0] for client in reply.ids if client.spec.mask == res.LocalClientPIDMask]
        # SFML's own, and none left by the check made before it.
        self.assertEqual(pids.count(game.process.pid), 1, "the game's connections to the X server")


class Resized(WindowTest):
    def test_window_resized_as_it_appears_shows_the_whole_scene_stretched(self):
        manager = TilingWindowManager(self.server)
        self.addCleanup(manager.stop)
        game = self.start_game(self.solid_assets())
        wait_for(lambda: manager.mapped, 20.0, "the window manager to map the game's window")
        self.assertEqual(game.size(), TILE)
        shot = wait_for_shot(game.shot, lambda s: frame_number(s) is not None, 20.0, "a frame of the game")
        self.save(shot, "tiled")
        width, height = TILE
        # The scene fills the whole window: drawn 1:1 in the corner, it
        # would leave black to the right of x = 600.
        black = [(x, y) for y in range(0, height, 4) for x in range(0, width, 4) if shot.pixel(x, y) == (0, 0, 0)]
        self.assertEqual(black[:5], [], "black pixels in the window")
        # The ground line, 578 in the scene, at 578 * 900 / 768 = 677.3.
        column = 10
        first_ground = next(y for y in range(height) if shot.pixel(column, y) in GROUND)
        self.assertEqual(first_ground, 677)
        self.assertEqual(shot.pixel(column, first_ground - 1), SKY)
        # The bird, 51 wide from x = 100 in the scene, covers 133 to 200.
        bird_columns = {x for y in range(0, first_ground) for x in range(0, 400) if shot.pixel(x, y) in BIRD}
        self.assertEqual((min(bird_columns), max(bird_columns)), (133, 200))

    def test_window_resized_past_what_the_driver_draws_is_set_back_and_plays_on(self):
        game = self.start_game(self.solid_assets())
        game.wait_drawn()
        hints = game.window.get_wm_normal_hints()
        self.assertEqual((hints.max_width, hints.max_height), (WINDOW_CAP, WINDOW_CAP), "the maximum size hint")
        normal_kb = game.peak_memory_kb()
        # As a window manager would resize it (none runs here to hold the
        # game to its hint).
        game.window.configure(width=OVERFLOWING_SIDE, height=OVERFLOWING_SIDE)
        game.x.sync()

        def set_back_or_gone():
            try:
                return game.size() == (WINDOW_CAP, WINDOW_CAP)
            except xerror.XError:  # the window went with a crashed game
                return True

        wait_for(set_back_or_gone, 20.0, "the window to be set back to its maximum")
        self.assertTrue(game.alive(), f"the game died, status {game.process.poll()}: {game.stderr_tail()}")
        # Frames go on being drawn: each one paints over the harness's mark.
        box = 64
        game.paint(MARK, (box, box))
        shot = wait_for_shot(lambda: game.shot((box, box)), lambda s: MARK not in s.colours(), 20.0,
                             "a frame drawn at the maximum size")
        # The scene's top-left corner, stretched: sky, or a pipe passing.
        self.assertLessEqual(shot.colours(), {SKY, TOP_PIPE}, "the window's corner")
        self.assertEqual(game.size(), (WINDOW_CAP, WINDOW_CAP))
        # A frame at the maximum size takes a few hundred megabytes.
        self.assertLess(game.peak_memory_kb() - normal_kb, 512 * 1024, "kB beyond a normal start")
        game.key("Escape")
        self.assertExitsWith(game, 0)


    def test_window_resized_past_the_cap_on_one_side_is_set_back_on_that_side(self):
        for size, capped in (((OVERFLOWING_SIDE, 700), (WINDOW_CAP, 700)),
                             ((500, OVERFLOWING_SIDE), (500, WINDOW_CAP))):
            with self.subTest(size=size), self.start_game(self.solid_assets()) as game:
                game.wait_drawn()
                game.window.configure(width=size[0], height=size[1])
                game.x.sync()
                wait_for(lambda: not game.alive() or game.size() == capped, 20.0, f"the window to be set back to {capped}")
                self.assertTrue(game.alive(), f"the game died, status {game.process.poll()}: {game.stderr_tail()}")
                game.key("Escape")
                self.assertExitsWith(game, 0)

    def assertNoFrameWhileOversized(self, game, normal_kb):
        """The game's window is past the cap and stays so: the harness's mark
        in its corner stays (once a frame begun before the resize has been
        shown), the game lives on and holds no frame buffer of that size."""
        box = 64
        for _ in range(5):
            game.paint(MARK, (box, box))
            # Frames come every 17 ms: a second holds dozens, on a busy
            # machine too.
            time.sleep(1.0)
            self.assertTrue(game.alive(), f"the game died, status {game.process.poll()}: {game.stderr_tail()}")
            if MARK in game.shot((box, box)).colours():
                break
        else:
            self.fail("frames go on being drawn in the oversized window")
        self.assertLess(game.peak_memory_kb() - normal_kb, 512 * 1024, "kB beyond a normal start")

    def test_no_frame_is_drawn_while_a_window_manager_holds_the_window_past_the_cap(self):
        # From its mapping on, before the game's first frame: the window
        # manager refuses to give the size back.
        normal_kb = self.normal_peak_kb()
        manager = TilingWindowManager(self.server, (OVERFLOWING_SIDE, OVERFLOWING_SIDE))
        self.addCleanup(manager.stop)
        game = self.start_game(self.solid_assets())
        wait_for(lambda: manager.mapped, 20.0, "the window manager to map the game's window")
        game.find_window()
        self.assertNoFrameWhileOversized(game, normal_kb)
        # Given a size the game draws, it shows its frames there.
        manager.resize(TILE)
        shot = wait_for_shot(game.shot, lambda s: frame_number(s) is not None, 20.0, "a frame after the resize")
        self.assertEqual((shot.width, shot.height), TILE)
        # And taken past the cap again in play.
        manager.resize((OVERFLOWING_SIDE, OVERFLOWING_SIDE))
        self.assertNoFrameWhileOversized(game, normal_kb)
        game.key("Escape")
        self.assertExitsWith(game, 0)

    def test_a_storm_of_resizes_past_the_cap_and_back_neither_crashes_nor_starves_the_game(self):
        normal_kb = self.normal_peak_kb()
        manager = TilingWindowManager(self.server)
        self.addCleanup(manager.stop)
        game = self.start_game(self.solid_assets())
        wait_for(lambda: manager.mapped, 20.0, "the window manager to map the game's window")
        game.wait_drawn()
        # Every 20 ms, past the cap and back, as the measurement that
        # crashed it did, for a count of resizes rather than a time.
        for i in range(STORM_RESIZES):
            manager.resize((OVERFLOWING_SIDE, OVERFLOWING_SIDE) if i % 2 == 0 else WINDOW_SIZE)
            time.sleep(0.02)
        self.assertTrue(game.alive(), f"the game died, status {game.process.poll()}: {game.stderr_tail()}")
        self.assertLess(game.peak_memory_kb() - normal_kb, 512 * 1024, "kB beyond a normal start")
        shot = wait_for_shot(game.shot, lambda s: frame_number(s) is not None, 20.0, "a frame after the storm")
        self.assertEqual((shot.width, shot.height), WINDOW_SIZE)
        game.key("Escape")
        self.assertExitsWith(game, 0)

    def normal_peak_kb(self):
        """The peak of a game that starts and draws in a window of its own size."""
        with self.start_game(self.solid_assets()) as game:
            game.wait_drawn()
            return game.peak_memory_kb()


if __name__ == "__main__":
    main()
