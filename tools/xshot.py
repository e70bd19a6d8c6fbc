"""Drives the real Gulvane binary on an X server of its own.

Shared by the window tests (tests/xharness.py) and by tools/screenshot.py:
a private Xvfb, the game started in a scratch working directory, window
screenshots read from xwd's output, synthetic input through xdotool, the
close request a window manager sends, a small PNG writer, and an autopilot
that flies the bird from what the screenshots show.

Needs Xvfb, xdotool, xwd, xwininfo and xprop on PATH, and libX11.
"""
import ctypes
import os
import select
import shutil
import struct
import subprocess
import tempfile
import time

from pngfile import encode_png

WINDOW_TITLE = "Gulvane"
WINDOW_SIZE = (600, 768)
# Room for the whole window wherever the game puts it: a screenshot of a
# window reaching past the screen's edge would be cut off.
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

    def run(self, *args, timeout=10.0):
        """Runs an X client on this server and returns its standard output."""
        return subprocess.run(args, env=self.env, check=True, timeout=timeout,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE).stdout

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

    def __eq__(self, other):
        return (isinstance(other, Shot) and (self.width, self.height, self.rgb)
                == (other.width, other.height, other.rgb))

    def __hash__(self):
        return hash(self.rgb)

    def save_png(self, path):
        write_png(path, self.width, self.height, self.rgb)


def _channel_byte(mask, pixel_bytes, byte_order):
    """Which byte of a pixel holds the channel of mask (an 8-bit field)."""
    shift = (mask & -mask).bit_length() - 1 if mask else -1
    if shift < 0 or shift % 8 or mask >> shift != 0xFF:
        raise ValueError(f"XWD colour mask {mask:#x} is not one whole byte")
    index = shift // 8
    if index >= pixel_bytes:
        raise ValueError(f"XWD colour mask {mask:#x} lies outside the pixel")
    # byte_order 0 is LSBFirst: the lowest byte of the value comes first.
    return index if byte_order == 0 else pixel_bytes - 1 - index


XWD_HEADER = struct.Struct(">25I")  # the header is always big-endian
XWD_VERSION = 7
XWD_ZPIXMAP = 2
XWD_COLOR_SIZE = 12  # one colormap entry: pixel, r, g, b, flags, pad


def parse_xwd(data):
    """Reads an XWD image of a TrueColor window (what xwd writes for it)."""
    if len(data) < XWD_HEADER.size:
        raise ValueError("XWD data is shorter than its header")
    (header_size, version, pixmap_format, _depth, width, height, _xoffset,
     byte_order, _bitmap_unit, _bit_order, _bitmap_pad, bits_per_pixel,
     bytes_per_line, _visual_class, red_mask, green_mask, blue_mask,
     _bits_per_rgb, _colormap_entries, ncolors, *_window) = XWD_HEADER.unpack_from(data)
    if version != XWD_VERSION or pixmap_format != XWD_ZPIXMAP:
        raise ValueError(f"XWD version {version} format {pixmap_format} not handled")
    if bits_per_pixel not in (24, 32):
        raise ValueError(f"XWD with {bits_per_pixel} bits per pixel not handled")
    if byte_order not in (0, 1):
        raise ValueError(f"XWD byte order {byte_order} not handled")
    pixel_bytes = bits_per_pixel // 8
    if bytes_per_line < width * pixel_bytes:
        raise ValueError("XWD rows are shorter than their pixels")
    start = header_size + ncolors * XWD_COLOR_SIZE
    end = start + bytes_per_line * height
    if len(data) < end:
        raise ValueError(f"XWD data holds {len(data)} bytes, its header needs {end}")

    row_bytes = width * pixel_bytes
    if bytes_per_line == row_bytes:
        packed = data[start:end]
    else:  # rows padded to bitmap_pad
        packed = b"".join(data[start + y * bytes_per_line:start + y * bytes_per_line + row_bytes]
                          for y in range(height))
    rgb = bytearray(width * height * 3)
    for channel, mask in enumerate((red_mask, green_mask, blue_mask)):
        offset = _channel_byte(mask, pixel_bytes, byte_order)
        rgb[channel::3] = packed[offset::pixel_bytes]
    return Shot(width, height, rgb)


def write_png(path, width, height, rgb):
    """Writes 8-bit RGB pixels, row by row, as a PNG file."""
    with open(path, "wb") as out:
        out.write(encode_png(width, height, rgb, 3))


# --- the close request --------------------------------------------------------

class _XClientMessageEvent(ctypes.Structure):
    # Xlib.h's layout; ctypes adds the same padding as the C compiler
    # (on x86_64: 4 bytes after type, send_event and format).
    _fields_ = [("type", ctypes.c_int),
                ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    # XSendEvent reads a whole XEvent, which is 24 longs.
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


_CLIENT_MESSAGE = 33
_CURRENT_TIME = 0
_NO_EVENT_MASK = 0


def _xlib():
    lib = ctypes.CDLL("libX11.so.6")
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                               ctypes.c_long, ctypes.POINTER(_XEvent)]
    lib.XSendEvent.restype = ctypes.c_int
    lib.XFlush.argtypes = [ctypes.c_void_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return lib


def send_close_request(display, window):
    """Asks the window to close as a window manager does for its close
    button: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. (xdotool's
    windowclose destroys the window instead, which no user can do.)"""
    lib = _xlib()
    connection = lib.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError(f"cannot open X display {display}")
    try:
        event = _XEvent()
        message = event.xclient
        message.type = _CLIENT_MESSAGE
        message.display = connection
        message.window = window
        message.message_type = lib.XInternAtom(connection, b"WM_PROTOCOLS", False)
        message.format = 32
        message.data[0] = lib.XInternAtom(connection, b"WM_DELETE_WINDOW", False)
        message.data[1] = _CURRENT_TIME
        # No event mask: the event goes to the client that made the window.
        if not lib.XSendEvent(connection, window, False, _NO_EVENT_MASK, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        lib.XFlush(connection)
    finally:
        lib.XCloseDisplay(connection)


# --- the game ---------------------------------------------------------------

def asset_files(folder, names=ASSET_NAMES):
    """Maps each of the names to its file in folder."""
    return {name: os.path.join(folder, name) for name in names}


class GameRun:
    """One run of the game binary in a scratch working directory.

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
        # SFML's own chatter goes to stderr; kept for a look when a test fails.
        self.stderr_path = os.path.join(self.scratch, "stderr.txt")
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen(
                [os.path.abspath(binary)], cwd=self.workdir, env=server.env, stdin=subprocess.DEVNULL,
                stdout=subprocess.PIPE, stderr=stderr)
        self._window = None
        self.stdout = None

    @property
    def window(self):
        """The game's window, waited for on first use."""
        return self.find_window()

    def find_window(self):
        if self._window is None:
            self._window = wait_for(self._find_window, 20.0, "the game's window")
            # No window manager runs, so focus and pointer are set by hand:
            # keys go to the focused window, clicks to the one under the pointer.
            self.xdotool("windowfocus", str(self._window))
            self.xdotool("mousemove", "--window", str(self._window),
                         str(WINDOW_SIZE[0] // 2), str(WINDOW_SIZE[1] // 3))
        return self._window

    def _find_window(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"the game exited with status {self.process.returncode} "
                               f"before showing a window; stderr: {self.stderr_tail()}")
        found = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{WINDOW_TITLE}$"],
            env=self.server.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            timeout=10).stdout.split()
        # The game sets no process id on its window, so its title is all
        # there is to go by: one game at a time per server.
        if len(found) > 1:
            raise RuntimeError(f"{len(found)} game windows on {self.server.display}")
        return int(found[0]) if found else None

    def xdotool(self, *args):
        self.server.run("xdotool", *args)

    def shot(self):
        try:
            return parse_xwd(self.server.run("xwd", "-id", str(self.window), "-silent"))
        except subprocess.CalledProcessError:
            if self.alive():
                raise
            raise RuntimeError(f"the game exited with status {self.process.returncode}; "
                               f"stderr: {self.stderr_tail()}") from None

    def wait_drawn(self, timeout=20.0):
        """Waits for the first painted frame (the window starts black) and
        returns it."""
        def painted():
            shot = self.shot()
            return shot if any(shot.pixel(x, 100) != (0, 0, 0) for x in (50, 300, 550)) else None
        return wait_for(painted, timeout, "the first frame")

    def key(self, name):
        self.find_window()  # which also focuses it
        self.xdotool("key", name)

    def click(self, button=1):
        self.find_window()  # which also puts the pointer in it
        self.xdotool("click", str(button))

    def close_request(self):
        send_close_request(self.server.display, self.window)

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

    # From a press to the frame that acts on it: the xdotool call and the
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
