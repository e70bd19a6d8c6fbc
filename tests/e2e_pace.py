# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The real binary's pace: every frame is one step of 3 pixels of scroll,
and the frame-rate limit holds it at 60 a second.

A game held to 60 by its limit and one that the machine cannot draw faster
than 60 look the same from outside: a limit of 120 on a machine that draws
64 frames a second shows 64. So the game's main thread is watched as well,
and a limit of 90 or more counts as ruled out when either
- the share of the time it sleeps (in the limit's sleep) tells that it could
  draw 90 frames a second awake: such a limit would have shown; or
- it asked for a sleep of 1/90 s or more: the limit sleeps out what is left
  of its frame, so its frames are at least that long.
Where neither holds the test is skipped, with the figures. Whatever the
machine, the limit's sleep never asks for more than a frame of 60 a second,
and the game never runs faster than that."""
import time

from harness import (BIRD_HEIGHT, FRAMES_PER_GROUND_TURN, WindowTest, banner_shown, bird_rows, frame_number,
                     main)
from harness.sleeps import SleepWatch

MEASURED_SECONDS = 3.0
# Enough for the measured play many times over; a game the harness never
# sees in play twice ends it.
GIVE_UP_SHOTS = 3000
# Shots further apart than this are not counted on from one another: the
# ground's colours repeat every 401 frames, which a game drawing up to 401
# frames a second takes a second to show.
LONGEST_SHOT_GAP = 1.0
# Flap when the bird's top sinks below this row: a flap lifts it 67 rows,
# and it may fall 240 rows more before it reaches the ground.
FLAP_BELOW = 300
# SFML's limit of 60 gives some 59 frames a second (it sleeps out the rest
# of each frame and does not make up for oversleeping); 120 would give 118.
MOST_FRAMES_PER_SECOND = 64
# The limits the test rules out: this many frames a second or more.
RULED_OUT_LIMIT = 90.0
# A limit of 60 sleeps out what is left of a frame of 1/60 s, counted in
# microseconds: never more than 16.666 ms.
LONGEST_SLEEP = 0.0167
# A busy machine only slows the game down, and by how much is its own: the
# end-to-end tests side by side with two CPU hogs on two cores of a busy
# machine saw 13 to 58 a second. The lower bound only tells a game that
# crawls.
FEWEST_FRAMES_PER_SECOND = 5


def span(run):
    """The shortest time a run of shots can have taken."""
    return run[-1][0] - run[0][1] if len(run) > 1 else 0.0


class Pace(WindowTest):
    def test_sixty_frames_a_second(self):
        # Without pipe images nothing but the top edge and the ground ends
        # a flight. Each game in play is a run of shots of known frames:
        # (time of the request, time of the reply, frame). A game over ends
        # the run, and a press starts the next game.
        game = self.start_game(self.solid_assets(without=("pipedown.png", "pipe.png")))
        game.find_window()
        watch = SleepWatch(game.process.pid)
        runs = [[]]
        shots = 0
        while sum(map(span, runs)) < MEASURED_SECONDS:
            shots += 1
            self.assertLess(shots, GIVE_UP_SHOTS, f"{sum(map(span, runs)):.1f} s of play seen")
            before = time.monotonic()
            shot = game.shot()
            after = time.monotonic()
            frame = frame_number(shot)
            if frame is None:
                continue
            if banner_shown(shot):
                if runs[-1]:
                    runs.append([])
                game.key("space")
                continue
            run = runs[-1]
            if run and before - run[-1][1] > LONGEST_SHOT_GAP:
                runs.append([])
                run = runs[-1]
            if run:  # counted on from the run's last shot, less than a turn ago
                frame = run[-1][2] + (frame - run[-1][2]) % FRAMES_PER_GROUND_TURN
            run.append((before, after, frame))
            rows = bird_rows(shot)
            if len(rows) == BIRD_HEIGHT and rows[0] > FLAP_BELOW:
                game.key("space")
        sleeps = watch.stop()
        runs = [r for r in runs if len(r) > 1]
        # Each shot shows a frame that was on screen between its request and
        # its reply, so each run's count is good to one frame.
        frames = sum(r[-1][2] - r[0][2] for r in runs)
        shortest = sum(map(span, runs))
        longest = sum(r[-1][1] - r[0][0] for r in runs)
        fewest, most = (frames - len(runs)) / longest, (frames + len(runs)) / shortest
        print(f"{frames} frames in {shortest:.3f} to {longest:.3f} s over {len(runs)} games: "
              f"{fewest:.1f} to {most:.1f} frames a second; main thread {sleeps}")
        self.assertLessEqual(fewest, MOST_FRAMES_PER_SECOND, "faster than the limit")
        self.assertGreaterEqual(most, FEWEST_FRAMES_PER_SECOND, "the game crawls")
        if "error" in sleeps:
            self.skipTest(f"the limit cannot be told from the machine's pace: {sleeps['error']}")
        self.assertLessEqual(sleeps["longest"], LONGEST_SLEEP, "a sleep longer than a frame of 60 a second")
        awake = 1.0 - sleeps["asleep"] / max(sleeps["samples"], 1)
        # The slowest the measured play can have been, so as to judge only where sure.
        capacity = fewest / awake if awake > 0 else float("inf")
        print(f"awake {awake:.0%} of the time: at most {capacity:.0f} frames a second without the limit")
        if capacity < RULED_OUT_LIMIT and sleeps["longest"] < 1.0 / RULED_OUT_LIMIT:
            self.skipTest(f"the game, awake {awake:.0%} of the time at {fewest:.1f} frames a second, could draw "
                          f"at most {capacity:.0f} without its limit here, and its longest sleep was "
                          f"{sleeps['longest'] * 1e3:.1f} ms: a limit of {RULED_OUT_LIMIT:g} would not show")


if __name__ == "__main__":
    main()
