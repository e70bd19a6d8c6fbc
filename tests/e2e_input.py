"""Space and every mouse button make the bird flap, in the real binary."""
import time

from xharness import Autopilot, WindowTest, banner_shown, is_sky, main

# x of the first pipe's left edge some 84 frames into a game, long after a
# bird left alone has hit the ground (35 frames, the pipe then at 545).
STILL_FLYING_PIPE_X = 400


class Flap(WindowTest):
    def test_space_and_mouse_buttons_flap(self):
        cases = [
            ("Space", lambda game: game.key("space")),
            ("left button", lambda game: game.click(1)),
            ("middle button", lambda game: game.click(2)),
            ("right button", lambda game: game.click(3)),
        ]
        for name, press in cases:
            with self.subTest(name), self.start_game(self.solid_assets()) as game:
                game.wait_drawn()
                pilot = Autopilot(game, is_sky, flap=lambda: press(game), ended=banner_shown)
                deadline = time.monotonic() + 30.0
                while True:
                    scene = pilot.step()
                    self.assertFalse(banner_shown(scene.shot), f"game over after {pilot.flaps} flaps")
                    pipe = scene.next_pipe()
                    if pipe and pipe[0] <= STILL_FLYING_PIPE_X:
                        break
                    self.assertLess(time.monotonic(), deadline, "the pipes do not come")
                self.assertGreater(pilot.flaps, 0)


if __name__ == "__main__":
    main()
