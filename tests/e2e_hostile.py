# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""The real binary on hostile files and with its standard descriptors closed:
it reports what it could not load, plays to a game over, and exits 0 on
Escape."""
import os
import shlex
import stat
import struct

from harness import (BINARY, FROZEN_FRAMES, FROZEN_GAP_SECONDS, NEAR_WHITE, REAL_ASSETS, SCORE_BOX, GameRun,
                     WindowTest, banner_shown, grounded, main, wait_for_shot)

# Far below the 4.2 GB a header claiming 0xFFFFFFF0 bytes of samples would
# take, far above what the game needs.
MEMORY_CEILING_KB = 1024 * 1024


def fixture(name):
    """A file that the tests cannot make here; fixtures/make_bitmap_fonts.py
    made it."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", name), "rb") as f:
        return f.read()


def bdf_font(pixel_size):
    """A bitmap font with one strike of pixel_size pixels: it opens and has
    a family name, and no other size."""
    lines = ["STARTFONT 2.1",
             f"FONT -gulvane-block-medium-r-normal--{pixel_size}-{pixel_size * 10}-75-75-c-80-iso10646-1",
             f"SIZE {pixel_size} 75 75", f"FONTBOUNDINGBOX 8 {pixel_size} 0 0", "STARTPROPERTIES 6",
             'FAMILY_NAME "Block"', f"PIXEL_SIZE {pixel_size}", f"FONT_ASCENT {pixel_size}", "FONT_DESCENT 0",
             'CHARSET_REGISTRY "ISO10646"', 'CHARSET_ENCODING "1"', "ENDPROPERTIES", f"CHARS {126 - 32 + 1}"]
    for code in range(32, 127):
        lines += [f"STARTCHAR c{code}", f"ENCODING {code}", "SWIDTH 500 0", "DWIDTH 8 0",
                  f"BBX 8 {pixel_size} 0 0", "BITMAP"] + ["FF"] * pixel_size + ["ENDCHAR"]
    return ("\n".join(lines + ["ENDFONT"]) + "\n").encode()


def font_cut_in_names():
    """The shipped font cut in the middle of its naming table, found from
    the table directory."""
    with open(os.path.join(REAL_ASSETS, "font.ttf"), "rb") as f:
        font = f.read()
    (tables,) = struct.unpack(">H", font[4:6])
    for i in range(tables):
        tag, _, offset, length = struct.unpack(">4sIII", font[12 + 16 * i:28 + 16 * i])
        if tag == b"name":
            return font[:offset + length // 2]
    raise AssertionError("the shipped font has no naming table")


def wav_claiming_gigabytes():
    """A bare 44-byte header of 16-bit mono PCM whose data chunk claims
    0xFFFFFFF0 bytes, followed by none."""
    claimed = 0xFFFFFFF0
    header = (b"RIFF" + struct.pack("<I", (claimed + 36) & 0xFFFFFFFF) + b"WAVEfmt " +
              struct.pack("<IHHIIHH", 16, 1, 1, 44100, 88200, 2, 16) + b"data" + struct.pack("<I", claimed))
    assert len(header) == 44
    return header


class Hostile(WindowTest):
    def hostile_file(self, name, data):
        path = os.path.join(self.scratch, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def play_to_game_over(self, game):
        """Flaps once, then lets the bird fall to the ground, which ends the
        game; returns the frozen scene."""
        game.wait_drawn()
        game.key("space")  # a flap, with its sound
        over = wait_for_shot(game.shot, grounded, 15.0, "the bird on the ground")
        frames = game.next_frames(FROZEN_FRAMES, FROZEN_GAP_SECONDS)
        self.assertTrue(game.alive(), "the game died at its game over")
        self.assertTrue(all(frame == over for frame in frames), "the scene moved after the game over")
        return over

    def test_plays_on_with_hostile_files(self):
        cases = [
            # name, asset, contents, expected output, texts shown
            ("bitmap font of 16 px only (BDF)", "font.ttf", bdf_font(16), "Failed to load font.ttf\n", False),
            # The score's size but not the banner's: the old way out was the
            # first game over.
            ("bitmap font of 48 px only (BDF)", "font.ttf", bdf_font(48), "Failed to load font.ttf\n", False),
            ("bitmap font of 16 px only (OTB)", "font.ttf", fixture("block16.otb"), "Failed to load font.ttf\n",
             False),
            ("bitmap font of 16 px only (gzipped PCF)", "font.ttf", fixture("block16.pcf.gz"),
             "Failed to load font.ttf\n", False),
            ("font cut inside its naming table", "font.ttf", font_cut_in_names(), "", True),
            ("header claiming 4 GB of samples", "jump.wav", wav_claiming_gigabytes(),
             "Failed to load jump.wav\n", True),
        ]
        for name, asset, data, expected, texts in cases:
            with self.subTest(name):
                assets = dict(self.solid_assets())
                assets[asset] = self.hostile_file(name.replace(" ", "-"), data)
                with self.start_game(assets) as game:
                    over = self.play_to_game_over(game)
                    self.save(over, name.replace(" ", "-"))
                    self.assertEqual(banner_shown(over), texts, "banner")
                    self.assertEqual(over.count_bright(SCORE_BOX, NEAR_WHITE) > 0, texts, "score")
                    self.assertLess(game.peak_memory_kb(), MEMORY_CEILING_KB)
                    game.key("Escape")
                    self.assertExitsWith(game, 0)
                    self.assertEqual(game.stdout, expected)

    def test_runs_with_standard_descriptors_closed(self):
        # With standard error closed, the X connection took its number and
        # SFML's first message went into the X stream.
        cases = [
            ("standard error closed", "2>&-"),
            ("standard output and error closed", ">&- 2>&-"),
            ("all three closed", "<&- >&- 2>&-"),
        ]
        for name, redirections in cases:
            with self.subTest(name):
                launcher = os.path.join(self.scratch, f"closed-{len(redirections)}.sh")
                with open(launcher, "w") as f:
                    f.write(f"#!/bin/sh\nexec {shlex.quote(os.path.abspath(BINARY))} {redirections}\n")
                os.chmod(launcher, os.stat(launcher).st_mode | stat.S_IXUSR)
                with GameRun(self.server, launcher, self.solid_assets()) as game:
                    over = self.play_to_game_over(game)
                    self.assertTrue(banner_shown(over), "no banner")
                    game.key("Escape")
                    self.assertExitsWith(game, 0)


if __name__ == "__main__":
    main()
