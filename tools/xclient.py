"""A small X client for the measuring tools (tools/startup.py,
tools/memcheck.py): finds the game's window by its title, reads pixels of
it, and types into it through the XTEST extension, all with python3-xlib,
so no other X tool is needed. There is no window manager on the tools'
Xvfb, so focus is given by hand."""
import time

from Xlib import X, XK, display
from Xlib.error import BadDrawable, BadMatch, BadWindow
from Xlib.ext import xtest

WINDOW_TITLE = "Gulvane"
# The row looked at for the first frame: the window starts black and the
# game's sky fills this row from its first frame on.
PROBE_ROW = 100


class Client:
    def __init__(self, name=None):
        self.display = display.Display(name)
        if not self.display.has_extension("XTEST"):
            raise RuntimeError("the X server has no XTEST extension")
        self.root = self.display.screen().root

    def close(self):
        self.display.close()

    def find_window(self, title=WINDOW_TITLE):
        """The viewable top-level window of that title, or None. With one
        such window at a time on the server the title is enough."""
        for window in self.root.query_tree().children:
            try:
                if window.get_wm_name() == title and window.get_attributes().map_state == X.IsViewable:
                    return window
            except (BadWindow, BadMatch):
                continue  # gone meanwhile
        return None

    def painted(self, window, width=600):
        """Whether the probe row of the window shows anything but black."""
        try:
            image = window.get_image(0, PROBE_ROW, width, 1, X.ZPixmap, 0xFFFFFFFF)
        except (BadDrawable, BadMatch, BadWindow):
            return False
        return any(image.data)

    def press(self, window, keysym_name):
        """A key press and release, typed into the window."""
        keycode = self.display.keysym_to_keycode(XK.string_to_keysym(keysym_name))
        if not keycode:
            raise RuntimeError(f"no key for {keysym_name}")
        window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
        xtest.fake_input(self.display, X.KeyPress, keycode)
        xtest.fake_input(self.display, X.KeyRelease, keycode)
        self.display.sync()


def wait_for(condition, timeout, what, interval=0.002):
    """Polls condition() until it gives a true value and returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"gave up after {timeout:g} s waiting for {what}")
        time.sleep(interval)
