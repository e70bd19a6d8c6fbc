"""Playing the real binary: what the screen shows in play and after a game
over, and starting again. The scene is made of solid-colour images, so
every pixel tells which sprite is drawn there."""
import time

from xharness import (BIRD, BIRD_LEFT, BIRD_RIGHT, BIRD_START_Y, BOTTOM_PIPE,
                      FROZEN_GAP_SECONDS, GROUND, GROUND_LINE_Y, NEAR_WHITE, SCORE_BOX, SKY,
                      TOP_PIPE, Autopilot, Scene, WindowTest, banner_shown, bird_rows, column_runs,
                      is_sky, main, near_white, text_mask, through_the_gap, wait_for,
                      wait_for_shot)

BIRD_HEIGHT = 36  # the 24-pixel image at 1.5
FLAP_RISE = 67  # rows a flap lifts the bird before it falls again
COURSE_ATTEMPTS = 3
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


class Play(WindowTest):
    def assertRestarted(self, game, zero_score):
        """zero_score: the text mask of the score box showing 0."""
        shot = wait_for_shot(game.shot, lambda s: not banner_shown(s), 10.0, "the banner to go")
        self.save(shot, "restarted")
        rows = bird_rows(shot)
        self.assertTrue(rows, "no bird after the restart")
        # Back at the start, sunk by the few frames the screenshot took.
        self.assertTrue(BIRD_START_Y <= rows[0] < BIRD_START_Y + 60, f"bird top at {rows[0]}")
        self.assertTrue(text_mask(shot, SCORE_BOX) == zero_score, "the score is not 0 again")
        wait_for(lambda: game.shot() != shot, 5.0, "the new game to move")

    def test_without_input_the_bird_falls_and_the_scene_freezes_under_the_banner(self):
        game = self.start_game(self.solid_assets())
        first = game.wait_drawn()
        self.assertFalse(banner_shown(first), "banner in play")
        zero_score = text_mask(first, SCORE_BOX)
        # The ground scrolls in play, so frames differ.
        wait_for(lambda: game.shot() != first, 5.0, "a second, different frame")

        over = wait_for_shot(game.shot, banner_shown, 10.0, "the game-over banner")
        self.save(over, "over")
        time.sleep(FROZEN_GAP_SECONDS)
        self.assertTrue(game.shot() == over, "the scene moved after the game over")

        with self.subTest("background behind everything"):
            self.assertEqual(over.pixel(50, 200), SKY)
        with self.subTest("the ground over the bird that hit it"):
            rows = bird_rows(over)
            self.assertEqual(rows, list(range(rows[0], GROUND_LINE_Y)), "bird not above the ground line")
            self.assertLess(len(rows), BIRD_HEIGHT, "the bird's lower edge is not under the ground")
            under = {over.pixel(x, y) for x in range(BIRD_LEFT, BIRD_RIGHT)
                     for y in range(GROUND_LINE_Y, GROUND_LINE_Y + 12)}
            self.assertLessEqual(under, set(GROUND))
        with self.subTest("pipes over the background, the ground over the pipes"):
            pipe = first_pipe(over)
            self.assertIsNotNone(pipe, "no pipe has come in")
            runs = column_runs(over, (pipe[0] + min(pipe[1], over.width)) // 2)
            self.assertEqual([r[0] for r in runs[:3]], [TOP_PIPE, SKY, BOTTOM_PIPE])
            self.assertEqual(runs[2][2], GROUND_LINE_Y, "the lower pipe shows below the ground line")
            self.assertEqual(len(runs), 4)
            self.assertIn(runs[3][0], GROUND)
        with self.subTest("score on top"):
            self.assertGreater(over.count_bright(SCORE_BOX, NEAR_WHITE), 0)

        # Any press starts again; each new game falls and ends in turn.
        for name, press in (("Space", lambda: game.key("space")), ("left button", lambda: game.click(1))):
            with self.subTest(f"{name} restarts"):
                press()
                self.assertRestarted(game, zero_score)
                wait_for(lambda: banner_shown(game.shot()), 10.0, "the next game over")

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

        for attempt in range(COURSE_ATTEMPTS):
            pilot = Autopilot(game, is_sky, ended=banner_shown)
            shot = wait_for_shot(lambda: pilot.step().shot, lambda s: banner_shown(s) or scored(s),
                                 30.0, "a point or a crash")
            if not banner_shown(shot):
                self.save(shot, "scored")
                pilot.aim = into_the_wall
                over = wait_for_shot(lambda: pilot.step().shot, banner_shown, 30.0, "the crash into a pipe")
                if text_mask(over, SCORE_BOX) != zero_score:
                    break
            # Crashed before the point, or a flap that raced the crash began a
            # game that then ended without one: fly again.
            self.save(game.shot(), f"flight{attempt}-failed")
            game.key("space")
            self.assertRestarted(game, zero_score)
        else:
            self.fail(f"no flight in {COURSE_ATTEMPTS} scored a point and then hit a pipe")
        self.save(over, "crashed")

        with self.subTest("the score is drawn over a pipe"):
            self.assertTrue(text_over_pipe, "no screenshot caught a pipe behind the score")
            self.save(text_over_pipe[0], "score-over-pipe")
            colours = set(text_over_pipe[0].pixels(*text_box))
            self.assertNotIn(SKY, colours)
            self.assertTrue(any(near_white(p) for p in colours), "the pipe hides the score")
        with self.subTest("the bird in front of the pipe it hit"):
            pipe = first_pipe(over)
            self.assertIsNotNone(pipe)
            left = pipe[0]
            # The pipe hit the bird's front: its left edge lies inside the bird.
            self.assertTrue(BIRD_LEFT < left < BIRD_RIGHT, f"pipe at {pipe}")
            rows = bird_rows(over)
            self.assertEqual(len(rows), BIRD_HEIGHT, "the bird is not whole")
            overlap = {over.pixel(x, y) for x in range(left, BIRD_RIGHT) for y in rows}
            self.assertLessEqual(overlap, set(BIRD), "a pipe covers the bird")
            beside = {over.pixel(BIRD_RIGHT, y) for y in rows}
            self.assertTrue(beside & {TOP_PIPE, BOTTOM_PIPE}, "the bird does not overlap the pipe")

        game.key("space")
        self.assertRestarted(game, zero_score)


if __name__ == "__main__":
    main()
