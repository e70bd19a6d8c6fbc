# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The X display the tests and tools are given, and the game's window on it
found from outside: by its title, typed into through XTEST, its first frame
told from its black start. Nothing here starts a server: with-xvfb, beside
this file, does that and sets DISPLAY."""
import os
import time

from Xlib import X, XK
from Xlib import display as xdisplay
from Xlib import error as xerror
from Xlib.ext import xtest

WINDOW_TITLE = "Gulvane"
WINDOW_SIZE = (600, 768)
WITH_XVFB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "with-xvfb")


class NoDisplay(RuntimeError):
    """DISPLAY names no X server."""


def wait_for(condition, timeout, what, interval=0.02):
    """Polls condition() until it gives a true value and returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"gave up after {timeout:g} s waiting for {what}")
        time.sleep(interval)


class Display:
    """The X server that DISPLAY names; the games of a test run on it."""

    def __init__(self, name=None):
        self.name = name or os.environ.get("DISPLAY", "")
        if not self.name:
            raise NoDisplay(f"DISPLAY is not set: run this under {WITH_XVFB} (ctest does)")
        try:
            self.connect().close()
        except (xerror.DisplayError, xerror.DisplayConnectionError, OSError) as e:
            raise NoDisplay(f"no X server at DISPLAY={self.name}: {e}") from None

    @property
    def env(self):
        """The environment of a program on this display."""
        env = dict(os.environ, DISPLAY=self.name)
        # Software OpenGL, as on a machine without a GPU (with-xvfb sets it too).
        env.setdefault("GALLIUM_DRIVER", "llvmpipe")
        return env

    def connect(self):
        """A new client connection to this server; the caller closes it."""
        return xdisplay.Display(self.name)


def _windows(parent):
    try:
        children = parent.query_tree().children
    except xerror.XError:  # gone meanwhile
        return
    for child in children:
        yield child
        yield from _windows(child)


def _viewable(window):
    try:
        return window.get_attributes().map_state == X.IsViewable
    except xerror.XError:
        return False


def _name(window):
    try:
        return window.get_wm_name()
    except xerror.XError:
        return None


def find_game_window(connection):
    """The game's viewable window on the connection's server, or None. The
    game sets no process id on its window, so its title is all there is to
    go by: one game at a time per server."""
    found = [w for w in _windows(connection.screen().root) if _viewable(w) and _name(w) == WINDOW_TITLE]
    if len(found) > 1:
        raise RuntimeError(f"{len(found)} game windows on {connection.get_display_name()}")
    return found[0] if found else None


# The row looked at for the first frame: the window starts black and the
# game's sky fills this row from its first frame on.
FIRST_FRAME_ROW = 100


def first_frame_shown(window):
    """Whether the window's first frame has reached the server: its row
    FIRST_FRAME_ROW shows anything but black. One small request, so it can
    be asked every few milliseconds."""
    try:
        image = window.get_image(0, FIRST_FRAME_ROW, WINDOW_SIZE[0], 1, X.ZPixmap, 0xFFFFFFFF)
    except xerror.XError:
        return False
    return any(image.data)


def keycode(connection, name):
    """The keycode of the keysym name ("space", "Escape")."""
    code = connection.keysym_to_keycode(XK.string_to_keysym(name))
    if not code:
        raise ValueError(f"no key for the keysym {name!r}")
    return code


def type_key(connection, window, name):
    """A press and release of the key, through XTEST, into the window. No
    window manager runs, so the window is given the focus first."""
    code = keycode(connection, name)
    window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
    xtest.fake_input(connection, X.KeyPress, code)
    xtest.fake_input(connection, X.KeyRelease, code)
    connection.sync()
