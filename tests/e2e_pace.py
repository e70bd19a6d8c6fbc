"""The real binary's pace: every frame is one step of 3 pixels of scroll,
and the frame-rate limit holds it at 60 a second."""
import time

from harness import (BIRD_HEIGHT, FRAMES_PER_GROUND_TURN, WindowTest, banner_shown, bird_rows,
                      frame_number, main)

MEASURED_SECONDS = 3.0
GIVE_UP_SECONDS = 30.0
# Flap when the bird's top sinks below this row: a flap lifts it 67 rows,
# and it may fall 240 rows more before it reaches the ground.
FLAP_BELOW = 300
# SFML's limit of 60 gives some 59 frames a second (it sleeps out the rest
# of each frame and does not make up for oversleeping); 120 would give 118.
MOST_FRAMES_PER_SECOND = 64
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
        runs = [[]]
        give_up = time.monotonic() + GIVE_UP_SECONDS
        while sum(map(span, runs)) < MEASURED_SECONDS:
            self.assertLess(time.monotonic(), give_up, f"{sum(map(span, runs)):.1f} s of play seen")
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
            if run:  # counted on from the run's last shot, less than a turn ago
                frame = run[-1][2] + (frame - run[-1][2]) % FRAMES_PER_GROUND_TURN
            run.append((before, after, frame))
            rows = bird_rows(shot)
            if len(rows) == BIRD_HEIGHT and rows[0] > FLAP_BELOW:
                game.key("space")
        runs = [r for r in runs if len(r) > 1]
        # Each shot shows a frame that was on screen between its request and
        # its reply, so each run's count is good to one frame.
        frames = sum(r[-1][2] - r[0][2] for r in runs)
        shortest = sum(map(span, runs))
        longest = sum(r[-1][1] - r[0][0] for r in runs)
        fewest, most = (frames - len(runs)) / longest, (frames + len(runs)) / shortest
        print(f"{frames} frames in {shortest:.3f} to {longest:.3f} s over {len(runs)} games: "
              f"{fewest:.1f} to {most:.1f} frames a second")
        self.assertLessEqual(fewest, MOST_FRAMES_PER_SECOND, "faster than the limit")
        self.assertGreaterEqual(most, FEWEST_FRAMES_PER_SECOND, "the game crawls")


if __name__ == "__main__":
    main()
