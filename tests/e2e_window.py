# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The real binary's window, its ways out and its standard output."""
from harness import ASSET_NAMES, WINDOW_SIZE, WindowTest, banner_shown, main, wait_for, wait_for_shot

# Not a colour of the game's: a shot without it has been drawn by the game.
MARK = (255, 0, 255)


class WindowAndExit(WindowTest):
    def test_window_has_its_title_and_size(self):
        game = self.start_game(self.real_assets())
        self.assertEqual(game.text_property("WM_NAME"), "Gulvane")
        # SFML sets the UTF-8 title only where a window manager made its atom.
        self.assertIn(game.text_property("_NET_WM_NAME"), (None, "Gulvane"))
        self.assertEqual(game.size(), WINDOW_SIZE)
        shot = game.wait_drawn()
        self.assertEqual((shot.width, shot.height), WINDOW_SIZE)

    def test_without_assets_the_window_is_all_the_clear_colour(self):
        game = self.start_game(None)
        game.paint(MARK)
        shot = wait_for_shot(game.shot, lambda s: MARK not in s.colours(), 20.0, "a frame of the game")
        self.assertEqual(shot.colours(), {(0, 0, 0)})

    def test_every_way_out_exits_with_status_zero(self):
        cases = [
            ("Escape in play", False, lambda game: game.key("Escape")),
            ("Escape after a game over", True, lambda game: game.key("Escape")),
            ("close button in play", False, lambda game: game.close_request()),
            ("close button after a game over", True, lambda game: game.close_request()),
        ]
        for name, after_game_over, leave in cases:
            with self.subTest(name), self.start_game(self.solid_assets()) as game:
                # Left as soon as the window shows, the game handles it in its
                # first frame, in play.
                game.find_window()
                if after_game_over:
                    wait_for(lambda: banner_shown(game.shot()), 15.0, "the game to end")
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
