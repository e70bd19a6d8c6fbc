#!/usr/bin/env python3
"""Checks the committed assets against their generator and the game's needs.

Run from anywhere: python3 tests/test_assets.py
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import wave

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(REPO, "assets")
GENERATOR = os.path.join(REPO, "tools", "make_assets.py")

ASSET_FILES = ["bg.png", "ground.png", "pipe.png", "pipedown.png",
               "bird1.png", "bird2.png", "font.ttf", "jump.wav"]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


class GeneratorTest(unittest.TestCase):
    def test_generator_reproduces_committed_assets(self):
        # A difference means either the generator is not deterministic or
        # assets/ was not regenerated after the generator changed.
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, GENERATOR, "--out", out],
                           check=True, stdout=subprocess.DEVNULL)
            self.assertEqual(sorted(os.listdir(out)), sorted(ASSET_FILES))
            for name in ASSET_FILES:
                with self.subTest(name=name):
                    with open(os.path.join(out, name), "rb") as f:
                        made = f.read()
                    with open(os.path.join(ASSETS, name), "rb") as f:
                        committed = f.read()
                    # Compared as a flag: a dump of two PNGs helps nobody.
                    self.assertTrue(made == committed,
                                    "%s differs from a fresh run of tools/make_assets.py" % name)


class GeometryTest(unittest.TestCase):
    # The game shows each picture at 1.5x; these are the smallest images that
    # still cover the parts of the window where they are placed.
    MIN_SIZES = [
        ("bg.png", 400, 679),
        ("ground.png", 400, 127),
        ("pipedown.png", 1, 256),
        ("pipe.png", 1, 170),
    ]

    def test_images_cover_their_place(self):
        for name, min_w, min_h in self.MIN_SIZES:
            with self.subTest(name=name):
                w, h = png_size(os.path.join(ASSETS, name))
                self.assertGreaterEqual(w, min_w)
                self.assertGreaterEqual(h, min_h)

    def test_bird_frames_match_and_stay_small(self):
        frames = [png_size(os.path.join(ASSETS, n)) for n in ("bird1.png", "bird2.png")]
        self.assertEqual(frames[0], frames[1])
        w, h = frames[0]
        self.assertLessEqual(w, 40)
        self.assertLessEqual(h, 30)


class FontTest(unittest.TestCase):
    TEXT = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ "

    @classmethod
    def setUpClass(cls):
        from fontTools.ttLib import TTFont
        cls.font = TTFont(os.path.join(ASSETS, "font.ttf"))
        cls.cmap = cls.font.getBestCmap()

    def test_every_character_has_a_glyph_with_ink(self):
        glyf = self.font["glyf"]
        for ch in self.TEXT:
            with self.subTest(char=ch):
                self.assertIn(ord(ch), self.cmap)
                if ch != " ":
                    self.assertGreater(glyf[self.cmap[ord(ch)]].numberOfContours, 0)

    def test_restart_line_fits_the_window(self):
        # "SPACE TO RESTART" is 16 characters at size 40 starting at x=125
        # in a 600 px window.
        advance = self.font["hmtx"][self.cmap[ord("S")]][0]
        width = advance / self.font["head"].unitsPerEm * 40 * 16
        self.assertLessEqual(width, 475)


class SoundTest(unittest.TestCase):
    def test_jump_is_a_short_audible_mono_clip(self):
        with wave.open(os.path.join(ASSETS, "jump.wav"), "rb") as w:
            self.assertEqual(w.getnchannels(), 1)
            self.assertEqual(w.getsampwidth(), 2)
            frames = w.getnframes()
            self.assertGreater(frames, 0)
            self.assertLess(frames / w.getframerate(), 0.5)
            samples = struct.unpack("<%dh" % frames, w.readframes(frames))
        self.assertGreater(max(abs(s) for s in samples), 1000, "jump.wav is silent")


if __name__ == "__main__":
    unittest.main()
