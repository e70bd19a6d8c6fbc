# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Each launch of the real binary lays out a course of its own: the
openings come from a generator seeded with the time in seconds."""
import time

from harness import Scene, WindowTest, banner_shown, is_sky, main, wait_for_shot

OPENING = 190  # rows between the upper and the lower pipe
LAUNCHES = 3  # two launches share a first opening once in 250
SEED_SECONDS = 1.05


class Course(WindowTest):
    def first_opening(self):
        """(top, bottom) rows of the first pair's opening in a new launch,
        read from the shot of its game over: the bird left alone hits the
        ground with that pair in the window."""
        with self.start_game(self.solid_assets()) as game:
            over = wait_for_shot(game.shot, banner_shown, 20.0, "the game over")
        scene = Scene(over, is_sky)
        self.assertEqual(len(scene.pipes), 1, "not one pipe in the window")
        gap = scene.gap(scene.pipes[0])
        self.assertIsNotNone(gap, "no opening in the pipe")
        self.assertEqual(gap[1] - gap[0], OPENING)
        return gap

    def test_launches_a_second_apart_lay_out_different_openings(self):
        openings = []
        for _ in range(LAUNCHES):
            openings.append(self.first_opening())
            if len(set(openings)) > 1:
                break
            # The seed is the time in seconds, taken before the first frame of
            # the launch that has just ended: the next one gets another.
            time.sleep(SEED_SECONDS)
        self.assertGreater(len(set(openings)), 1, f"{len(openings)} launches, each with the opening {openings[0]}")


if __name__ == "__main__":
    main()
