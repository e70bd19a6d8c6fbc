# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""What a screenshot shows of the bird and the pipes, and an autopilot that
flies the bird from it."""
import time

# Scene geometry the game fixes (window pixels).
GROUND_LINE_Y = 578
BIRD_LEFT, BIRD_RIGHT = 100, 151  # the bird's x never changes
BIRD_START_Y = 300
# Where the score is drawn, with room for its glyphs; and how many lit pixels
# of a banner box tell that the game-over banner shows (its two lines light
# some 5600, a scene without it none).
SCORE_BOX = (280, 40, 340, 100)
BANNER_MIN_PIXELS = 1000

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


