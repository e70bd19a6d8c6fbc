# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Without font.ttf the game leaves its texts out and plays on: drawing a
text whose font never opened would abort the process."""

from harness import FROZEN_FRAMES, FROZEN_GAP_SECONDS, NEAR_WHITE, WindowTest, grounded, main, wait_for_shot

WHOLE_WINDOW = (0, 0, 600, 768)


class WithoutFont(WindowTest):
    def test_plays_ends_and_starts_again_without_its_font(self):
        game = self.start_game(self.solid_assets(without=("font.ttf",)))
        first = game.wait_drawn()
        self.assertEqual(first.count_bright(WHOLE_WINDOW, NEAR_WHITE), 0, "a score without a font")

        for round_ in ("first game", "after a restart"):
            with self.subTest(round_):
                # Nothing on screen says so: the game is over once the bird is on the ground.
                over = wait_for_shot(game.shot, grounded, 15.0, "the bird on the ground")
                self.save(over, "over")
                frames = game.next_frames(FROZEN_FRAMES, FROZEN_GAP_SECONDS)
                self.assertTrue(all(frame == over for frame in frames), "the scene moved after the game over")
                self.assertEqual(over.count_bright(WHOLE_WINDOW, NEAR_WHITE), 0, "a banner without a font")
                self.assertTrue(game.alive(), "the game died")
                self.assertRestarts(game, lambda: game.key("space"), over)

        game.key("Escape")
        self.assertExitsWith(game, 0)
        self.assertEqual(game.stdout, "Failed to load font.ttf\n")


if __name__ == "__main__":
    main()
