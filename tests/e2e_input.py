# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Space and every mouse button flap on their press, held down across
frames, and not on their release, in the real binary."""
import time

from Xlib import X

from harness import (BIRD_HEIGHT, CRASH_FRAME, GROUND_LINE_Y, WindowTest, banner_shown, bird_rows,
                     flight, frame_number, main, top_row, wait_for_shot)

# A press that has reached the server while the window shows frame n is in
# the game's queue before it polls for frame n + 2 (n + 3 should the
# server lag behind the game's drawing); its flap shows then.
HANDLED_BY = 3
# Without a flap the key is held this long at least.
HOLD_SECONDS = 0.4
# The flap must come while the bird is still in the air.
LATEST_FRAME_AT_PRESS = CRASH_FRAME - HANDLED_BY - 1
# After the release the bird is watched to the ground, which a bird that
# flapped once reaches long before this frame.
LAST_FRAME_WATCHED = 120
ATTEMPTS = 3


def in_flight(shot):
    """(frame, the bird's top row) while the whole bird is in the air and
    the game is on, or None."""
    frame = frame_number(shot)
    rows = bird_rows(shot)
    if frame is None or banner_shown(shot) or len(rows) != BIRD_HEIGHT:
        return None
    if rows[0] < 1 or rows[-1] >= GROUND_LINE_Y - 1:
        return None
    return frame, rows[0]


def record(seen, shot):
    """Adds the shot to the list seen unless it shows the same frame as the
    last; returns False once the bird is no longer in flight."""
    now = in_flight(shot)
    if now is None:
        return False
    if not seen or seen[-1][0] != now[0]:
        seen.append(now)
    return True


def follows(seen, flap_frame):
    """Whether every (frame, top) seen is where the bird is with one flap in
    flap_frame (None: no flap) from its start at rest."""
    return all(top == top_row(flight(frame, flap_frame)) for frame, top in seen)


class HeldInput(WindowTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # A key held long enough makes the server repeat it (after some
        # 0.66 s), and a repeat would be a second flap: with the repeat off
        # on this module's own server, a busy machine may hold it any time.
        connection = cls.server.connect()
        connection.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        connection.sync()
        connection.close()

    def hold(self, game, down, up):
        """Presses right after the first frame shows, holds until the flap
        shows or must have, releases and watches the bird until the game ends. Returns
        (frame shown at the press, seen while held, seen after the
        release)."""
        wait_for_shot(game.shot, frame_number, 20.0, "the first frame")
        down()
        pressed = time.monotonic()
        shot = game.shot()
        first = frame_number(shot)
        held = []
        while record(held, shot) and follows(held, None) and (
                held[-1][0] < first + HANDLED_BY or time.monotonic() - pressed < HOLD_SECONDS):
            shot = game.shot()  # until the flap is on screen
        up()
        released = []
        while record(released, game.shot()) and released[-1][0] < LAST_FRAME_WATCHED:
            pass
        return first, held, released

    def test_space_and_mouse_buttons_flap_while_held(self):
        cases = [
            ("Space", lambda g: g.key_down("space"), lambda g: g.key_up("space")),
            ("left button", lambda g: g.button_down(1), lambda g: g.button_up(1)),
            ("middle button", lambda g: g.button_down(2), lambda g: g.button_up(2)),
            ("right button", lambda g: g.button_down(3), lambda g: g.button_up(3)),
        ]
        for name, down, up in cases:
            with self.subTest(name):
                for _ in range(ATTEMPTS):
                    with self.start_game(self.solid_assets()) as game:
                        first, held, released = self.hold(game, lambda: down(game), lambda: up(game))
                    # Pressed too late for the bird to flap before the
                    # ground: again.
                    if held and first <= LATEST_FRAME_AT_PRESS:
                        break
                else:
                    self.fail(f"no attempt in {ATTEMPTS} pressed early enough")
                self.assertFalse(follows(held, None), f"no flap while held: (frame, top) {held[:8]}")
                flaps = [k for k in range(1, held[-1][0] + 1) if follows(held, k)]
                self.assertTrue(flaps, f"the bird held down follows no single flap: (frame, top) {held[:8]}")
                self.assertTrue(any(follows(held + released, k) for k in flaps),
                                f"another flap after the release: (frame, top) {held} held, then {released[:8]}")


if __name__ == "__main__":
    main()
