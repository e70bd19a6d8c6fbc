# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Playing the real binary: what the screen shows in play and after a game
over, and starting again. The scene is made of solid-colour images, so
every pixel tells which sprite is drawn there."""
import time

from harness import (BIRD, BIRD_HEIGHT, BIRD_LEFT, BIRD_RIGHT, BOTTOM_PIPE, CRASH_FRAME,
                     FROZEN_FRAMES, FROZEN_GAP_SECONDS, GROUND, GROUND_LINE_Y, NEAR_WHITE, SCORE_BOX, SKY, TOP_PIPE,
                     Autopilot, Scene, WindowTest, banner_shown, bird_rows, column_runs, fall,
                     frame_number, is_sky, main, near_white, text_mask, through_the_gap, top_row,
                     wait_for_shot)

FLAP_RISE = 67  # rows a flap lifts the bird before it falls again
# The pilot reacts to screenshots, late on a busy machine: a flight that
# does not end as the test needs is flown again, within this time.
FLIGHT_SECONDS = 90.0
FINAL_APPROACH = 12  # pixels: four frames of the pipes' scroll


def first_pipe(shot):
    return Scene(shot, is_sky).next_pipe()


def into_the_wall(scene):
    """Aim that flies the bird into the side of the next pipe, where there
    is the most room above or below its opening; the pipe the bird is
    already in is passed. In the last frames before the hit the pilot keeps
    still: a press landing after it would start the next game."""
    pipe = scene.next_pipe()
    gap = scene.gap(pipe) if pipe else None
    if gap is None or pipe[0] < BIRD_RIGHT:
        return through_the_gap(scene)
    if pipe[0] < BIRD_RIGHT + FINAL_APPROACH:
        return float("inf")
    top, bottom = gap
    lowest_above = FLAP_RISE + BIRD_HEIGHT  # the apex still below the top edge
    if top - lowest_above > GROUND_LINE_Y - (bottom + lowest_above):
        return (lowest_above + top) // 2
    return (bottom + lowest_above + GROUND_LINE_Y) // 2


def into_a_pipe_after_a_point(over, zero_score):
    """Whether the flight the shot over ends scored a point and ended
    against the side of a pipe: the pipe's left edge within the bird's
    columns, the bird clear of the top edge and the ground. The bird is
    judged on its first column, which no such pipe covers."""
    pipe = first_pipe(over)
    rows = bird_rows(over, BIRD_LEFT)
    return (text_mask(over, SCORE_BOX) != zero_score and pipe is not None
            and BIRD_LEFT < pipe[0] < BIRD_RIGHT and len(rows) == BIRD_HEIGHT
            and rows[0] >= 1 and rows[-1] < GROUND_LINE_Y - 1)


class Play(WindowTest):
    def test_the_bird_falls_from_its_start_frame_by_frame(self):
        # Every shot tells its frame from the ground, so where the bird must
        # be in it is known exactly, however late the shot came.
        game = self.start_game(self.solid_assets())
        game.find_window()
        wrong = []
        shots = 0
        deadline = time.monotonic() + 20.0
        while True:
            shot = game.shot()
            frame = frame_number(shot)
            if frame is None:
                self.assertLess(time.monotonic(), deadline, "no frame shown")
                continue
            shots += 1
            rows = bird_rows(shot)
            top = top_row(fall(frame))
            columns = [x for x in range(shot.width) if shot.pixel(x, top + BIRD_HEIGHT // 2) in BIRD]
            if rows[:1] != [top]:
                wrong.append(f"frame {frame}: top row {rows[:1]}, not {top}")
            elif frame < CRASH_FRAME and len(rows) != BIRD_HEIGHT:  # then the ground hides part of it
                wrong.append(f"frame {frame}: {len(rows)} rows")
            elif columns != list(range(BIRD_LEFT, BIRD_RIGHT)):
                wrong.append(f"frame {frame}: columns {columns[:1]} to {columns[-1:]}")
            elif frame < CRASH_FRAME and banner_shown(shot):
                wrong.append(f"frame {frame}: the banner in play")
            if banner_shown(shot) or frame >= CRASH_FRAME:
                break
        self.assertEqual(wrong[:3], [], f"{len(wrong)} of {shots} shots show the bird elsewhere")
        self.assertEqual(frame, CRASH_FRAME, "the frame in which the bird hits the ground")
        self.assertTrue(banner_shown(shot), "no banner when the bird hits the ground")
        self.assertGreater(shots, 1)

    def test_without_input_the_bird_falls_and_the_scene_freezes_under_the_banner(self):
        game = self.start_game(self.solid_assets())
        over = wait_for_shot(game.shot, banner_shown, 20.0, "the game-over banner")
        self.save(over, "over")
        zero_score = text_mask(over, SCORE_BOX)
        frames = game.next_frames(FROZEN_FRAMES, FROZEN_GAP_SECONDS)
        self.assertTrue(all(frame == over for frame in frames), "the scene moved after the game over")

        with self.subTest("background behind everything"):
            self.assertEqual(over.pixel(50, 200), SKY)
        with self.subTest("the ground over the bird that hit it"):
            rows = bird_rows(over)
            self.assertEqual(rows, list(range(rows[0], GROUND_LINE_Y)), "bird not above the ground line")
            self.assertLess(len(rows), BIRD_HEIGHT, "the bird's lower edge is not under the ground")
            under = {over.pixel(x, y) for x in range(BIRD_LEFT, BIRD_RIGHT)
                     for y in range(GROUND_LINE_Y, GROUND_LINE_Y + 12)}
            self.assertLessEqual(under, GROUND)
        with self.subTest("pipes over the background, the ground over the pipes"):
            pipe = first_pipe(over)
            self.assertIsNotNone(pipe, "no pipe has come in")
            runs = column_runs(over, (pipe[0] + min(pipe[1], over.width)) // 2)
            self.assertEqual([r[0] for r in runs[:3]], [TOP_PIPE, SKY, BOTTOM_PIPE])
            self.assertEqual(runs[2][2], GROUND_LINE_Y, "the lower pipe shows below the ground line")
            self.assertTrue(all(r[0] in GROUND for r in runs[3:]), "not ground below the ground line")
        with self.subTest("score on top"):
            self.assertGreater(over.count_bright(SCORE_BOX, NEAR_WHITE), 0)

        # Any press starts again; each new game falls and ends in turn.
        for name, press in (("Space", lambda: game.key("space")), ("left button", lambda: game.click(1))):
            with self.subTest(f"{name} restarts"):
                shot = self.assertRestarts(game, press, over)
                self.assertTrue(text_mask(shot, SCORE_BOX) == zero_score, "the score is not 0 again")
                over = wait_for_shot(game.shot, banner_shown, 10.0, "the next game over")

    def test_a_flight_scores_a_point_ends_on_a_pipe_and_starts_again(self):
        game = self.start_game(self.solid_assets())
        first = game.wait_drawn()
        zero_score = text_mask(first, SCORE_BOX)
        self.assertTrue(zero_score, "no score drawn")
        text_box = (min(x for x, _ in zero_score), SCORE_BOX[1],
                    max(x for x, _ in zero_score) + 1, SCORE_BOX[3])
        text_over_pipe = []

        def scored(shot):
            pipe = first_pipe(shot)
            if pipe and pipe[0] < text_box[2] and pipe[1] > text_box[0]:
                # A pipe behind the score: judged by the subtest below.
                if pipe[0] <= text_box[0] and pipe[1] >= text_box[2]:
                    text_over_pipe.append(shot)
                return False
            return text_mask(shot, SCORE_BOX) != zero_score

        deadline = time.monotonic() + FLIGHT_SECONDS
        flights = 0
        while True:
            flights += 1
            pilot = Autopilot(game, is_sky, ended=banner_shown)
            over = wait_for_shot(lambda: pilot.step().shot, lambda s: banner_shown(s) or scored(s),
                                 30.0, "a point or a crash")
            if not banner_shown(over):
                self.save(over, "scored")
                pilot.aim = into_the_wall
                over = wait_for_shot(lambda: pilot.step().shot, banner_shown, 30.0, "the crash into a pipe")
            # Crashed before the point or into the top edge or the ground, a
            # flap that raced the crash began a game that ended without a
            # point, or no shot caught a pipe behind the score: fly again.
            if into_a_pipe_after_a_point(over, zero_score) and text_over_pipe:
                break
            self.save(over, f"flight{flights}-failed")
            self.assertLess(time.monotonic(), deadline,
                            f"no flight in {flights} scored a point and then hit the side of a pipe")
            self.assertRestarts(game, lambda: game.key("space"), over)
        self.save(over, "crashed")
        print(f"flights flown: {flights}")

        with self.subTest("the score is drawn over a pipe"):
            self.save(text_over_pipe[0], "score-over-pipe")
            colours = set(text_over_pipe[0].pixels(*text_box))
            self.assertNotIn(SKY, colours)
            self.assertTrue(any(near_white(p) for p in colours), "the pipe hides the score")
        with self.subTest("the bird in front of the pipe it hit"):
            left = first_pipe(over)[0]
            rows = bird_rows(over, BIRD_LEFT)  # whole there, as the flight ended
            # The banner (white) lies over everything, the bird included.
            overlap = {over.pixel(x, y) for x in range(left, BIRD_RIGHT) for y in rows}
            self.assertTrue(overlap & set(BIRD), "a pipe covers the bird")
            self.assertEqual({p for p in overlap if not near_white(p)} - set(BIRD), set(), "a pipe covers the bird")
            beside = {over.pixel(BIRD_RIGHT, y) for y in rows}
            self.assertTrue(beside & {TOP_PIPE, BOTTOM_PIPE}, "the bird does not overlap the pipe")

        shot = self.assertRestarts(game, lambda: game.key("space"), over)
        self.assertTrue(text_mask(shot, SCORE_BOX) == zero_score, "the score is not 0 again")


if __name__ == "__main__":
    main()
