#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Makes docs/screenshot.png: the game in play, on the X display DISPLAY
names (make screenshot gives it an Xvfb of its own).

    python3 tools/screenshot.py [--binary build/default/gulvane] [--out docs/screenshot.png]

The autopilot of the window tests' harness, tests/harness, flies the
bird through the pipes, and the picture is taken once a point is on the
board and the bird is between two pipes. To tell the bird and the pipes from the scenery the game is first
run with only the background and the ground, which gives the bare scene.
"""
import argparse
import os
import sys
import time

import harness

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

ASSETS = os.path.join(REPO, "assets")
WHITE = (255, 255, 255)  # the texts; the art's lightest cloud is off-white
BANNER_BOX = (160, 300, 520, 400)  # right of the bird, whose eye is white
# The picture: the bird has just left a pipe behind and the next one is on
# its way, far enough to leave the bird in the open.
NEXT_PIPE_LEFT = range(240, 321)
FLIGHT_SECONDS = 120.0


def white_pixels(shot, box):
    return frozenset((x, y) for y in range(box[1], box[3]) for x in range(box[0], box[2])
                     if shot.pixel(x, y) == WHITE)


def bare_scene(server, binary):
    """The background and the ground as the game draws them, nothing else."""
    with harness.GameRun(server, binary, harness.asset_files(ASSETS, ("bg.png", "ground.png"))) as game:
        return game.wait_drawn()


def fly(server, binary):
    bare = bare_scene(server, binary)
    with harness.GameRun(server, binary, harness.asset_files(ASSETS)) as game:
        start = game.wait_drawn()
        zero = white_pixels(start, harness.SCORE_BOX)

        def ended(shot):
            return shot.count_bright(BANNER_BOX, 255) >= harness.BANNER_MIN_PIXELS

        pilot = harness.Autopilot(game, lambda shot, x, y: shot.pixel(x, y) == bare.pixel(x, y),
                                ended=ended)
        fallback = start
        deadline = time.monotonic() + FLIGHT_SECONDS
        while time.monotonic() < deadline:
            scene = pilot.step()
            if ended(scene.shot):
                game.key("space")  # start again
                pilot = harness.Autopilot(game, pilot.is_scenery, ended=ended)
                continue
            if white_pixels(scene.shot, harness.SCORE_BOX) == zero or scene.bird() is None:
                continue
            fallback = scene.shot
            pipe = scene.next_pipe()
            if pipe and pipe[0] in NEXT_PIPE_LEFT:
                return scene.shot, True
        return fallback, False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(REPO, "build", "default", "gulvane"))
    parser.add_argument("--out", default=os.path.join(REPO, "docs", "screenshot.png"))
    args = parser.parse_args()
    for name in harness.ASSET_NAMES:
        if not os.path.isfile(os.path.join(ASSETS, name)):
            sys.exit(f"screenshot: {ASSETS} lacks {name}; tools/make_assets.py makes it")

    try:
        server = harness.Display()
    except harness.NoDisplay as e:
        sys.exit(f"screenshot: {e}")
    shot, composed = fly(server, args.binary)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    shot.save_png(args.out)
    note = "" if composed else " (the bird never got between two pipes with a point; best found)"
    print(f"screenshot: wrote {args.out}{note}")


if __name__ == "__main__":
    main()
