"""Without font.ttf the game leaves its texts out and plays on: drawing a
text whose font never opened would abort the process."""
from xharness import (BIRD_START_Y, GROUND_LINE_Y, NEAR_WHITE, WindowTest, bird_rows, frozen,
                      main, wait_for, wait_for_shot)

WHOLE_WINDOW = (0, 0, 600, 768)


def bird_off_the_ground(shot):
    rows = bird_rows(shot)
    return bool(rows) and rows[-1] < GROUND_LINE_Y - 1


class WithoutFont(WindowTest):
    def test_plays_ends_and_starts_again_without_its_font(self):
        game = self.start_game(self.solid_assets(without=("font.ttf",)))
        first = game.wait_drawn()
        wait_for(lambda: game.shot() != first, 5.0, "the game to move")
        self.assertEqual(first.count_bright(WHOLE_WINDOW, NEAR_WHITE), 0, "a score without a font")

        for round_ in ("first game", "after a restart"):
            with self.subTest(round_):
                # Nothing on screen says so: the game is over once the scene stops.
                wait_for(lambda: frozen(game), 15.0, "the game to end")
                over = game.shot()
                self.save(over, "over")
                rows = bird_rows(over)
                self.assertTrue(rows and rows[-1] == GROUND_LINE_Y - 1, "the bird is not on the ground")
                self.assertEqual(over.count_bright(WHOLE_WINDOW, NEAR_WHITE), 0, "a banner without a font")
                self.assertTrue(game.alive(), "the game died")
                game.key("space")
                back = wait_for_shot(game.shot, bird_off_the_ground, 10.0, "the bird back at the start")
                self.assertLess(abs(bird_rows(back)[0] - BIRD_START_Y), 60)

        game.key("Escape")
        self.assertExitsWith(game, 0)
        self.assertEqual(game.stdout, "Failed to load font.ttf\n")


if __name__ == "__main__":
    main()
