"""The real binary's window, its ways out and its standard output."""
from xharness import ASSET_NAMES, WINDOW_SIZE, WindowTest, frozen, main, wait_for


class WindowAndExit(WindowTest):
    def test_window_has_its_title_and_size(self):
        game = self.start_game(self.real_assets())
        self.assertEqual(game.text_property("WM_NAME"), "Gulvane")
        # SFML sets the UTF-8 title only where a window manager made its atom.
        self.assertIn(game.text_property("_NET_WM_NAME"), (None, "Gulvane"))
        self.assertEqual(game.size(), WINDOW_SIZE)
        shot = game.wait_drawn()
        self.assertEqual((shot.width, shot.height), WINDOW_SIZE)

    def test_every_way_out_exits_with_status_zero(self):
        cases = [
            ("Escape in play", False, lambda game: game.key("Escape")),
            ("Escape after a game over", True, lambda game: game.key("Escape")),
            ("close button in play", False, lambda game: game.close_request()),
            ("close button after a game over", True, lambda game: game.close_request()),
        ]
        for name, after_game_over, leave in cases:
            with self.subTest(name), self.start_game(self.real_assets()) as game:
                # Left at once, the game is still in its first frames; without
                # input the bird drops onto the ground in about half a second.
                game.wait_drawn()
                if after_game_over:
                    wait_for(lambda: frozen(game), 15.0, "the game to end")
                leave(game)
                self.assertExitsWith(game, 0)

    def test_standard_output_lists_the_assets_that_failed(self):
        every_line = "".join(f"Failed to load {name}\n" for name in ASSET_NAMES)
        cases = [
            ("all assets", self.real_assets(), ""),
            ("no assets folder", None, every_line),
            ("an empty assets folder", {}, every_line),
        ]
        for name, assets, expected in cases:
            with self.subTest(name), self.start_game(assets) as game:
                game.key("Escape")
                self.assertExitsWith(game, 0)
                # Written without a flush: complete only once the process is gone.
                self.assertEqual(game.stdout, expected)


if __name__ == "__main__":
    main()
