# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""One run of the game binary on the display: started in a scratch working
directory with the assets chosen, its window found by its title,
screenshots read straight from the window, input through the XTEST
extension with presses and releases apart (so that a key or a button can be
held across frames), and the close request a window manager sends."""
import os
import shutil
import subprocess
import tempfile
import time

from Xlib import X, Xatom
from Xlib import error as xerror
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

from .display import WINDOW_SIZE, Display, find_game_window, keycode, wait_for
from .shots import PixelFormat, grab


def peak_memory_kb(pid):
    """The most memory process pid has held so far (VmHWM of its
    /proc/PID/status), in kB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise AssertionError(f"no VmHWM for process {pid} in /proc")


class GameExited(RuntimeError):
    """The game ended while the harness still wanted its window."""


class GameRun:
    """One run of the game binary in a scratch working directory, with a
    connection of its own to the server.

    assets maps file names to the files copied into its assets/ folder; None
    starts the game without an assets folder at all.
    """

    def __init__(self, server, binary, assets=None):
        """server: the Display to play on (None: the one DISPLAY names)."""
        self.server = server if server is not None else Display()
        self.scratch = tempfile.mkdtemp(prefix="gulvane-run-")
        self.workdir = os.path.join(self.scratch, "cwd")
        os.mkdir(self.workdir)
        if assets is not None:
            folder = os.path.join(self.workdir, "assets")
            os.mkdir(folder)
            for name, source in assets.items():
                shutil.copyfile(source, os.path.join(folder, name))
        self.x = self.server.connect()
        # SFML's own chatter goes to stderr; kept for a look when a test fails.
        self.stderr_path = os.path.join(self.scratch, "stderr.txt")
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen(
                [os.path.abspath(binary)], cwd=self.workdir, env=self.server.env, stdin=subprocess.DEVNULL,
                stdout=subprocess.PIPE, stderr=stderr)
        self._window = None
        self._format = None
        self.stdout = None

    # The window.

    @property
    def window(self):
        """The game's window (an Xlib window object), waited for on first use."""
        return self.find_window()

    def find_window(self):
        if self._window is None:
            window = wait_for(self._find_window, 20.0, "the game's window")
            self._format = PixelFormat(self.x, window)
            # No window manager runs, so focus and pointer are set by hand:
            # keys go to the focused window, clicks to the one under the pointer.
            window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
            window.warp_pointer(WINDOW_SIZE[0] // 2, WINDOW_SIZE[1] // 3)
            self.x.sync()
            self._window = window
        return self._window

    def _find_window(self):
        if self.process.poll() is not None:
            raise GameExited(f"the game exited with status {self.process.returncode} "
                             f"before showing a window; stderr: {self.stderr_tail()}")
        return find_game_window(self.x)

    def text_property(self, name):
        """The text of the window's property name (WM_NAME, _NET_WM_NAME, ...),
        or None where the server has no such atom or the window no such
        property."""
        atom = self.x.get_atom(name, only_if_exists=True)
        if atom == X.NONE:
            return None
        prop = self.window.get_full_property(atom, X.AnyPropertyType)
        if prop is None:
            return None
        value = prop.value if isinstance(prop.value, bytes) else bytes(prop.value)
        # STRING is Latin-1; UTF8_STRING and the like are UTF-8.
        return value.decode("latin-1" if prop.property_type == Xatom.STRING else "utf-8")

    def size(self):
        geometry = self.window.get_geometry()
        return geometry.width, geometry.height

    def _exited(self):
        return GameExited(f"the game exited with status {self.process.returncode}; "
                          f"stderr: {self.stderr_tail()}")

    # Screenshots.

    def shot(self, size=None):
        """A screenshot of the window, or of its top-left part of size
        (width, height): of a window larger than the screen, only the part
        on it can be read."""
        window = self.window
        try:
            return grab(self.x, window, self._format, size)
        except xerror.XError:
            if self.alive():
                raise
            raise self._exited() from None

    def paint(self, rgb, size=None):
        """Fills the window, or its top-left part of size (width, height),
        with a colour of the harness's own. The game's next frame paints
        over all of it, so a shot without that colour is the game's drawing,
        whatever it shows."""
        window = self.window
        width, height = size or self.size()
        gc = window.create_gc(foreground=self._format.pixel_value(rgb))
        window.fill_rectangle(gc, 0, 0, width, height)
        gc.free()
        self.x.sync()

    # Not a colour of the game's: a shot without it has been drawn by the game.
    MARK = (255, 0, 255)

    def next_frames(self, count, seconds=0.0, timeout=60.0):
        """Shots of frames the game draws from now on, each of another
        frame, at least count of them and over at least seconds, however
        slowly the game draws: before each shot the window is painted MARK,
        which the game's next frame covers."""
        start = time.monotonic()

        def drawn():
            shot = self.shot()
            return shot if self.MARK not in shot.colours() else None

        shots = []
        while len(shots) < count or time.monotonic() < start + seconds:
            self.paint(self.MARK)
            shots.append(wait_for(drawn, timeout, "a frame of the game"))
        return shots

    def wait_drawn(self, timeout=20.0):
        """Waits for the first painted frame (the window starts black) and
        returns it."""
        def painted():
            shot = self.shot()
            return shot if any(shot.pixel(x, 100) != (0, 0, 0) for x in (50, 300, 550)) else None
        return wait_for(painted, timeout, "the first frame")

    # Input, through XTEST: the server takes the events as from real devices.

    def _fake(self, kind, detail):
        self.find_window()  # which also focuses it and puts the pointer in it
        if not self.alive():
            raise self._exited()
        xtest.fake_input(self.x, kind, detail)
        self.x.sync()

    def key_down(self, name):
        """Presses the key of the keysym name ("space", "Escape") and keeps it
        down until key_up."""
        self._fake(X.KeyPress, keycode(self.x, name))

    def key_up(self, name):
        self._fake(X.KeyRelease, keycode(self.x, name))

    def key(self, name):
        self.key_down(name)
        self.key_up(name)

    def button_down(self, button=1):
        self._fake(X.ButtonPress, button)

    def button_up(self, button=1):
        self._fake(X.ButtonRelease, button)

    def click(self, button=1):
        self.button_down(button)
        self.button_up(button)

    def close_request(self):
        """Asks the window to close as a window manager does for its close
        button: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW
        (destroying the window instead is nothing a user can do)."""
        window = self.window
        message = xevent.ClientMessage(
            window=window, client_type=self.x.get_atom("WM_PROTOCOLS"),
            data=(32, [self.x.get_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        # No event mask: the event goes to the client that made the window.
        window.send_event(message, event_mask=X.NoEventMask)
        self.x.sync()

    # The process.

    def peak_memory_kb(self):
        """The most memory the game has held so far (VmHWM), in kB."""
        return peak_memory_kb(self.process.pid)

    def alive(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=20.0):
        """Waits for the process to end by itself and returns its status;
        standard output is complete then and kept in self.stdout."""
        try:
            out, _ = self.process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.kill()
            raise TimeoutError(f"the game did not exit within {timeout:g} s") from None
        self.stdout = out.decode(errors="replace")
        return self.process.returncode

    def stderr_tail(self, lines=5):
        with open(self.stderr_path, errors="replace") as stderr:
            return " | ".join(stderr.read().splitlines()[-lines:])

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()

    def close(self):
        self.kill()
        if self.process.stdout is not None:
            self.process.stdout.close()
        if self.x is not None:
            self.x.close()
            self.x = None
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
