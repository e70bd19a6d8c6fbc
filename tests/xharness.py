"""Drives the real Gulvane binary on an X server of its own, for the window
tests and for tools/screenshot.py.

A private Xvfb; the game started in a scratch working directory with the
assets chosen; its window found by its title; screenshots read straight from
the window (GetImage); input through the XTEST extension, with presses and
releases apart so that a key or a button can be held across frames; the
close request a window manager sends; an autopilot that flies the bird from
what the screenshots show. Then the window tests' own set-up: the binary
and the repository from the environment ctest gives (GULVANE_BINARY,
GULVANE_SOURCE_DIR), one Xvfb per test module, and a scene of solid-colour
images whose every pixel on screen tells which sprite it belongs to, on a
ground whose scroll tells the frame, and with it where the bird must be.

The pieces that need no game of the harness's own starting (finding the
window, typing a key into it, whether it shows its first frame) also serve
tools/startup.py and tools/memcheck.py, which start the game themselves.

Needs Xvfb on PATH and python3-xlib.
"""
import math
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, XK, Xatom
from Xlib import display as xdisplay
from Xlib import error as xerror
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools"))
from pngfile import encode_png  # noqa: E402  (found through the path set just above)

WINDOW_TITLE = "Gulvane"
WINDOW_SIZE = (600, 768)
# Room for the whole window wherever the game puts it: the part of a window
# past the screen's edge has no pixels to read.
SCREEN_SIZE = (1024, 1024)

# The files the game reads from assets/, in the order it loads them.
ASSET_NAMES = ("bg.png", "ground.png", "bird1.png", "bird2.png",
               "pipedown.png", "pipe.png", "font.ttf", "jump.wav")

# Scene geometry the game fixes (window pixels).
GROUND_LINE_Y = 578
BIRD_LEFT, BIRD_RIGHT = 100, 151  # the bird's x never changes
BIRD_START_Y = 300
# Where the score is drawn, with room for its glyphs; and how many lit pixels
# of a banner box tell that the game-over banner shows (its two lines light
# some 5600, a scene without it none).
SCORE_BOX = (280, 40, 340, 100)
BANNER_MIN_PIXELS = 1000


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


class XServer:
    """An Xvfb on a display number of its own choosing, so several can run
    side by side."""

    def __init__(self, size=SCREEN_SIZE):
        self.size = size
        self.process = None
        self.display = None

    def start(self, timeout=20.0):
        read_end, write_end = os.pipe()
        width, height = self.size
        # -noreset: by default the server resets when its last client goes,
        # and a game starting during that reset finds no display.
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            write_end = None
            # Xvfb writes the display number once it accepts clients.
            number = b""
            deadline = time.monotonic() + timeout
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise RuntimeError("Xvfb did not report a display in time")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError("Xvfb exited before reporting a display")
                number += chunk
        except BaseException:
            self.stop()
            raise
        finally:
            if write_end is not None:
                os.close(write_end)
            os.close(read_end)
        self.display = ":" + number.decode().strip()
        return self

    @property
    def env(self):
        env = dict(os.environ, DISPLAY=self.display)
        env.pop("XAUTHORITY", None)
        # Software OpenGL, as on a machine without a GPU.
        env.setdefault("GALLIUM_DRIVER", "llvmpipe")
        return env

    def connect(self):
        """A new client connection to this server; the caller closes it."""
        return xdisplay.Display(self.display)

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


# --- screenshots ------------------------------------------------------------

class Shot:
    """A screenshot as packed 8-bit RGB, rows top to bottom."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def pixels(self, x0, y0, x1, y1):
        """The pixels of the box x0 <= x < x1, y0 <= y < y1, row by row."""
        return [self.pixel(x, y) for y in range(y0, y1) for x in range(x0, x1)]

    def count_bright(self, box, floor):
        """How many pixels of the box have all three channels at floor or
        above; done on whole rows, fast enough to ask once per frame."""
        x0, y0, x1, y1 = box
        bright = bytes(int(v >= floor) for v in range(256))
        total = 0
        for y in range(y0, y1):
            row = self.rgb[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
            r, g, b = (int.from_bytes(row[c::3].translate(bright), "big") for c in range(3))
            total += (r & g & b).bit_count()
        return total

    def colours(self):
        """The set of every colour in the shot."""
        return set(zip(self.rgb[0::3], self.rgb[1::3], self.rgb[2::3]))

    def __eq__(self, other):
        return (isinstance(other, Shot) and (self.width, self.height, self.rgb)
                == (other.width, other.height, other.rgb))

    def __hash__(self):
        return hash(self.rgb)

    def save_png(self, path):
        write_png(path, self.width, self.height, self.rgb)


def write_png(path, width, height, rgb):
    """Writes 8-bit RGB pixels, row by row, as a PNG file."""
    with open(path, "wb") as out:
        out.write(encode_png(width, height, rgb, 3))


def _channel_byte(mask, pixel_bytes, byte_order):
    """Which byte of a pixel holds the channel of mask (an 8-bit field)."""
    shift = (mask & -mask).bit_length() - 1 if mask else -1
    if shift < 0 or shift % 8 or mask >> shift != 0xFF:
        raise ValueError(f"colour mask {mask:#x} is not one whole byte")
    index = shift // 8
    if index >= pixel_bytes:
        raise ValueError(f"colour mask {mask:#x} lies outside the pixel")
    return index if byte_order == X.LSBFirst else pixel_bytes - 1 - index


class _PixelLayout:
    """How a window's ZPixmap image holds its pixels: bytes per pixel and
    per row, and which byte of a pixel is red, green and blue."""

    def __init__(self, connection, window):
        depth = window.get_geometry().depth
        visual_id = window.get_attributes().visual
        visual = next(v for d in connection.screen().allowed_depths if d.depth == depth
                      for v in d.visuals if v.visual_id == visual_id)
        if visual.visual_class not in (X.TrueColor, X.DirectColor):
            raise ValueError(f"visual class {visual.visual_class} is not true colour")
        form = next(f for f in connection.display.info.pixmap_formats if f.depth == depth)
        if form.bits_per_pixel not in (24, 32):
            raise ValueError(f"{form.bits_per_pixel} bits per pixel not handled")
        self.pixel_bytes = form.bits_per_pixel // 8
        self.pad_bits = form.scanline_pad
        order = connection.display.info.image_byte_order
        self.masks = (visual.red_mask, visual.green_mask, visual.blue_mask)
        self.offsets = [_channel_byte(m, self.pixel_bytes, order)
                        for m in (visual.red_mask, visual.green_mask, visual.blue_mask)]

    def pixel_value(self, rgb):
        """The pixel value of an 8-bit RGB colour in this layout."""
        return sum(c << ((m & -m).bit_length() - 1) for c, m in zip(rgb, self.masks))

    def to_shot(self, width, height, data):
        row_bytes = width * self.pixel_bytes
        stride = (width * self.pixel_bytes * 8 + self.pad_bits - 1) // self.pad_bits * self.pad_bits // 8
        if len(data) < stride * height:
            raise ValueError(f"image holds {len(data)} bytes, {width}x{height} needs {stride * height}")
        if stride != row_bytes:
            data = b"".join(data[y * stride:y * stride + row_bytes] for y in range(height))
        rgb = bytearray(width * height * 3)
        for channel, offset in enumerate(self.offsets):
            rgb[channel::3] = data[offset:width * height * self.pixel_bytes:self.pixel_bytes]
        return Shot(width, height, rgb)


# --- the game's window, found from outside ----------------------------------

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


# --- the game ---------------------------------------------------------------

def asset_files(folder, names=ASSET_NAMES):
    """Maps each of the names to its file in folder."""
    return {name: os.path.join(folder, name) for name in names}


class GameExited(RuntimeError):
    """The game ended while the harness still wanted its window."""


class GameRun:
    """One run of the game binary in a scratch working directory, with a
    connection of its own to the server.

    assets maps file names to the files copied into its assets/ folder; None
    starts the game without an assets folder at all.
    """

    def __init__(self, server, binary, assets=None):
        self.server = server
        self.scratch = tempfile.mkdtemp(prefix="gulvane-run-")
        self.workdir = os.path.join(self.scratch, "cwd")
        os.mkdir(self.workdir)
        if assets is not None:
            folder = os.path.join(self.workdir, "assets")
            os.mkdir(folder)
            for name, source in assets.items():
                shutil.copyfile(source, os.path.join(folder, name))
        self.x = server.connect()
        # SFML's own chatter goes to stderr; kept for a look when a test fails.
        self.stderr_path = os.path.join(self.scratch, "stderr.txt")
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen(
                [os.path.abspath(binary)], cwd=self.workdir, env=server.env, stdin=subprocess.DEVNULL,
                stdout=subprocess.PIPE, stderr=stderr)
        self._window = None
        self._layout = None
        self.stdout = None

    # The window.

    @property
    def window(self):
        """The game's window (an Xlib window object), waited for on first use."""
        return self.find_window()

    def find_window(self):
        if self._window is None:
            window = wait_for(self._find_window, 20.0, "the game's window")
            self._layout = _PixelLayout(self.x, window)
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

    def shot(self):
        window = self.window
        try:
            width, height = self.size()
            image = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
        except xerror.XError:
            if self.alive():
                raise
            raise self._exited() from None
        return self._layout.to_shot(width, height, image.data)

    def paint(self, rgb):
        """Fills the window with a colour of the harness's own. The game's
        next frame paints over all of it, so a shot without that colour is
        the game's drawing, whatever it shows."""
        window = self.window
        width, height = self.size()
        gc = window.create_gc(foreground=self._layout.pixel_value(rgb))
        window.fill_rectangle(gc, 0, 0, width, height)
        gc.free()
        self.x.sync()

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
# --- the autopilot --------------------------------------------------------

# Where the bird and the pipes are read from a screenshot.
BIRD_PROBE_X = (BIRD_LEFT + BIRD_RIGHT) // 2
PIPE_PROBE_Y = 2  # every upper pipe reaches above the window's top edge
PLAY_BOTTOM = GROUND_LINE_Y - 1  # last row above the ground


def _runs(flags):
    """(start, end) of each run of true flags, end exclusive."""
    runs, start = [], None
    for i, flag in enumerate(list(flags) + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            runs.append((start, i))
            start = None
    return runs


class Scene:
    """What a screenshot shows of the bird and the pipes. is_scenery(shot, x, y)
    tells the background apart from the bird and the pipes above the ground."""

    def __init__(self, shot, is_scenery):
        self.shot = shot
        self.is_scenery = is_scenery
        # Runs of window columns that pipes cover, left to right.
        self.pipes = _runs(not is_scenery(shot, x, PIPE_PROBE_Y) for x in range(shot.width))

    def _column(self, x):
        return [not self.is_scenery(self.shot, x, y) for y in range(PLAY_BOTTOM + 1)]

    def bird(self):
        """(top, bottom) rows of the bird, bottom exclusive, or None."""
        runs = [(a, b) for a, b in _runs(self._column(BIRD_PROBE_X))
                # A pipe's run touches the top edge or the ground; the bird
                # touching either has already ended the game.
                if a > 0 and b <= PLAY_BOTTOM]
        return (runs[0][0], runs[-1][1]) if runs else None

    def next_pipe(self):
        """(left, right) columns of the first pipe the bird has not yet
        passed, or None."""
        return next(((a, b) for a, b in self.pipes if b > BIRD_LEFT), None)

    def gap(self, pipe):
        """(top, bottom) rows of a pipe's opening: between the upper pipe's
        bottom edge and the lower pipe's top edge."""
        left, right = pipe
        # A column of the pipe clear of the bird, the rim's outline avoided.
        columns = [x for x in range(left + 3, right - 3) if not BIRD_LEFT <= x < BIRD_RIGHT]
        x = columns[len(columns) // 2] if columns else (left + right) // 2
        runs = _runs(self._column(x))
        if not runs or runs[0][0] != 0 or len(runs) < 2:
            return None
        return runs[0][1], runs[-1][0]


def through_the_gap(scene):
    """Aim of a pilot that means to pass: the lowest the bird's bottom edge
    may sink, clear of the next lower pipe. A flap lifts the bird about 67
    rows, which keeps a 36-row bird clear of the upper pipe of a 190-row
    opening."""
    pipe = scene.next_pipe()
    gap = scene.gap(pipe) if pipe else None
    if gap is None:
        return BIRD_START_Y + 40
    return gap[1] - 40


class Autopilot:
    """Flaps whenever the bird's bottom edge would sink below the aim before
    a flap decided at the next look could act. The bird's speed is read
    from two looks; how far ahead to look follows from how long a look
    takes, which grows on a busy machine."""

    # From a press to the frame that acts on it: the XTEST request and the
    # rest of the game's frame.
    PRESS_SECONDS = 0.04

    def __init__(self, game, is_scenery, aim=through_the_gap, flap=None, ended=None):
        """ended(shot) tells a game over apart: the pilot keeps still then,
        as a press would already start the next game."""
        self.game = game
        self.is_scenery = is_scenery
        self.aim = aim
        self.ended = ended or (lambda shot: False)
        self.flap = flap or (lambda: game.key("space"))
        self.flaps = 0
        self._last = None  # (time, bird bottom) of the previous look

    def step(self):
        """Looks once, flaps if needed and returns the scene it saw."""
        taken = time.monotonic()
        scene = Scene(self.game.shot(), self.is_scenery)
        bird = scene.bird()
        if bird is None or self.ended(scene.shot):
            self._last = None
            return scene
        bottom = bird[1]
        speed, period = 0.0, 0.0
        if self._last is not None and taken > self._last[0]:
            period = taken - self._last[0]
            speed = (bottom - self._last[1]) / period
        self._last = (taken, bottom)
        if bottom + max(speed, 0.0) * (period + self.PRESS_SECONDS) > self.aim(scene):
            self.flap()
            self.flaps += 1
        return scene


# --- the window tests -------------------------------------------------------

BINARY = os.environ.get("GULVANE_BINARY", "")
SOURCE_DIR = os.environ.get("GULVANE_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
REAL_ASSETS = os.path.join(SOURCE_DIR, "assets")

# The solid scene's colours: nothing else on screen has them, and no text
# pixel (white blended with blue) comes near them.
SKY = (40, 90, 200)
BIRD = ((230, 30, 30), (250, 140, 0))  # wings up, wings down
TOP_PIPE = (0, 200, 0)
BOTTOM_PIPE = (0, 120, 60)


# The solid ground counts the frames: each column of its image has a colour
# of its own (blue 170, which nothing else has). The ground scrolls 3 window
# pixels a frame, 2 image columns at the scale of 1.5, and its tiles are 600
# pixels wide, so the window's left edge shows image column 2n mod 400 in
# the n-th frame of a game. A game's first frame is its first step: n = 1.
def ground_colour(column):
    return (column & 0xFF, 60 + (column >> 8) * 100, 170)


GROUND_WIDTH = 400
GROUND = frozenset(ground_colour(c) for c in range(GROUND_WIDTH))
_GROUND_COLUMNS = {ground_colour(c): c for c in range(GROUND_WIDTH)}
FRAMES_PER_GROUND_TURN = 200
GROUND_PROBE_Y = 700  # clear of the score and the banner

# The images' sizes: those of the game's own art, so the play geometry
# (a 51x36 bird, 78-pixel-wide pipes) is the real one.
SOLID_IMAGES = {
    "bg.png": (400, 680, SKY),
    "ground.png": (GROUND_WIDTH, 128, [ground_colour(c) for c in range(GROUND_WIDTH)]),
    "bird1.png": (34, 24, BIRD[0]),
    "bird2.png": (34, 24, BIRD[1]),
    "pipedown.png": (52, 320, TOP_PIPE),
    "pipe.png": (52, 320, BOTTOM_PIPE),
}


def frame_number(shot):
    """n mod 200 for a shot of the n-th frame of a game on the solid
    ground, or None where the window's left edge shows no ground column
    that a frame can show."""
    column = _GROUND_COLUMNS.get(shot.pixel(0, GROUND_PROBE_Y))
    if column is None or column % 2:
        return None
    return column // 2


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


def make_solid_assets(folder):
    """Writes the six solid images into folder and returns the eight asset
    files: those six, and the repository's font and sound."""
    for name, (width, height, colour) in SOLID_IMAGES.items():
        columns = colour if isinstance(colour, list) else [colour] * width
        write_png(os.path.join(folder, name), width, height, b"".join(map(bytes, columns)) * height)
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


# Long enough for a few frames: a scene that stays the same that long has
# stopped.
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

    # A game started again ends on the ground 35 frames later, some 0.6 s:
    # screenshots too slow to catch it in play press again, once the press
    # must long have been handled (a second press into the new game would
    # flap).
    RESTART_TRIES = 3
    RESTART_LOOK_SECONDS = 5.0

    def assertRestarts(self, game, press, over):
        """Calls press() in the game over that the shot over shows, on the
        solid scene, and checks a shot of the new game: the bird back at
        its start and fallen from rest exactly as far as the frames since
        the press give. Returns that shot."""
        ended_in = frame_number(over)
        self.assertIsNotNone(ended_in, "no frame number in the shot of the game over")
        for _ in range(self.RESTART_TRIES):
            press()
            deadline = time.monotonic() + self.RESTART_LOOK_SECONDS
            while time.monotonic() < deadline:
                shot = game.shot()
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


def main():
    unittest.main(verbosity=2)
