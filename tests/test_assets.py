#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Checks the committed assets and icons against their generator and the
game's needs.

Run from anywhere: PYTHONPATH=tests python3 tests/test_assets.py (ctest sets
PYTHONPATH; the generator it runs imports the harness's asset names).
"""
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import wave

from PIL import Image

from harness.assets import ASSET_NAMES, ICON_SIZES
from harness.runner import main

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(REPO, "assets")
ICONS = os.path.join(REPO, "data", "icons")
GENERATOR = os.path.join(REPO, "tools", "make_assets.py")

ICON_FILES = ["gulvane-%d.png" % n for n in ICON_SIZES]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError("%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def decode_png(data):
    """(width, height, channels, pixels) of a PNG file's picture."""
    with Image.open(io.BytesIO(data)) as image:
        if image.format != "PNG":
            raise ValueError("not a PNG file")
        return image.width, image.height, len(image.getbands()), image.tobytes()


# Each kind of file is compared by what it holds, not byte for byte: zlib
# builds (zlib-ng among them) pack the same pixels differently, and another
# fontTools writes the same tables in its own way.

def picture_difference(made, committed):
    """None when two PNG files show the same picture, else what differs."""
    (w, h, c, a), (w2, h2, c2, b) = decode_png(made), decode_png(committed)
    if (w, h, c) != (w2, h2, c2):
        return "%dx%d with %d channels, committed %dx%d with %d" % (w, h, c, w2, h2, c2)
    if a != b:
        i = next(i for i in range(len(a)) if a[i] != b[i]) // c
        return "pixel (%d, %d) differs, and %d bytes in all" % (
            i % w, i // w, sum(x != y for x, y in zip(a, b)))
    return None


def font_tables(data):
    """Each table of a font as fontTools writes it out as text, less what
    depends on the file's byte layout or on the fontTools version alone."""
    from fontTools.ttLib import TTFont
    font = TTFont(io.BytesIO(data))
    tables = {}
    for tag in font.keys():
        if tag == "GlyphOrder":
            continue
        out = io.StringIO()
        font.saveXML(out, tables=[tag])
        text = re.sub(r' ttLibVersion="[^"]*"', "", out.getvalue())
        tables[tag] = re.sub(r'<checkSumAdjustment value="[^"]*"/>', "", text)
    return tables


def sound_content(data):
    with wave.open(io.BytesIO(data), "rb") as w:
        return w.getparams(), w.readframes(w.getnframes())


class MadeFiles:
    """What a run of tools/make_assets.py wrote into made_assets and
    made_icons, against what is committed. A difference means either the
    generator is not deterministic, or the files were not made again after
    the generator changed, or the run wrote them somewhere else."""

    @staticmethod
    def read(folder, name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()

    def test_makes_exactly_the_committed_files(self):
        self.assertEqual(sorted(os.listdir(self.made_assets)), sorted(ASSET_NAMES))
        self.assertEqual(sorted(os.listdir(self.made_icons)), sorted(ICON_FILES))
        self.assertEqual(sorted(os.listdir(ICONS)), sorted(ICON_FILES))

    def test_pictures(self):
        pictures = [(ASSETS, self.made_assets, n) for n in ASSET_NAMES if n.endswith(".png")]
        pictures += [(ICONS, self.made_icons, n) for n in ICON_FILES]
        for committed, made, name in pictures:
            with self.subTest(name=name):
                difference = picture_difference(self.read(made, name), self.read(committed, name))
                self.assertIsNone(difference, "%s: %s" % (name, difference))

    def test_font(self):
        made = font_tables(self.read(self.made_assets, "font.ttf"))
        committed = font_tables(self.read(ASSETS, "font.ttf"))
        self.assertEqual(sorted(made), sorted(committed))
        for tag in committed:
            with self.subTest(table=tag):
                self.assertEqual(made[tag], committed[tag])

    def test_sound(self):
        made_params, made_frames = sound_content(self.read(self.made_assets, "jump.wav"))
        params, frames = sound_content(self.read(ASSETS, "jump.wav"))
        self.assertEqual(made_params, params)
        self.assertTrue(made_frames == frames, "the samples of jump.wav differ")


class GeneratorTest(MadeFiles, unittest.TestCase):
    """A fresh run of the generator into folders given on its command line."""

    @classmethod
    def setUpClass(cls):
        out = tempfile.TemporaryDirectory()
        cls.addClassCleanup(out.cleanup)
        cls.made_assets = os.path.join(out.name, "assets")
        cls.made_icons = os.path.join(out.name, "icons")
        subprocess.run([sys.executable, GENERATOR, "--out", cls.made_assets, "--icons", cls.made_icons],
                       check=True, stdout=subprocess.DEVNULL)


class DefaultFoldersTest(MadeFiles, unittest.TestCase):
    """The generator run with no arguments, as `make assets` runs it, in a
    copy of the repository whose generated files are gone: it makes assets/
    and data/icons/ again, and only those."""

    # What the generator needs of the repository, and the folders it fills.
    COPIED = ["tools/make_assets.py", "tools/assets_src", "tests/harness", "assets", "data"]

    @classmethod
    def setUpClass(cls):
        scratch = tempfile.TemporaryDirectory()
        cls.addClassCleanup(scratch.cleanup)
        copy = os.path.join(scratch.name, "gulvane")
        for part in cls.COPIED:
            source, target = os.path.join(REPO, part), os.path.join(copy, part)
            if os.path.isdir(source):
                shutil.copytree(source, target, ignore=shutil.ignore_patterns("__pycache__"))
            else:
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copy2(source, target)
        cls.made_assets = os.path.join(copy, "assets")
        cls.made_icons = os.path.join(copy, "data", "icons")
        # A fresh checkout without them has not even the folders.
        shutil.rmtree(cls.made_assets)
        shutil.rmtree(cls.made_icons)
        before = cls.files_in(copy)
        subprocess.run([sys.executable, os.path.join("tools", "make_assets.py")], cwd=copy, check=True,
                       stdout=subprocess.DEVNULL, env=dict(os.environ, PYTHONPATH=os.path.join(copy, "tests")))
        cls.written = cls.files_in(copy) - before

    @staticmethod
    def files_in(folder):
        return {os.path.relpath(os.path.join(d, n), folder) for d, _, names in os.walk(folder) for n in names
                if "__pycache__" not in d}

    def test_writes_nothing_else(self):
        expected = {os.path.join("assets", n) for n in ASSET_NAMES}
        expected |= {os.path.join("data", "icons", n) for n in ICON_FILES}
        self.assertEqual(sorted(self.written), sorted(expected))


class PictureComparisonTest(unittest.TestCase):
    """The comparison itself: blind to how the pixels are packed, not to the
    pixels."""

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(ASSETS, "bird1.png"), "rb") as f:
            cls.original = f.read()
        cls.width, cls.height, cls.channels, cls.pixels = decode_png(cls.original)

    def packed(self, pixels, level):
        """The picture as a PNG whose image data zlib packed at level."""
        out = io.BytesIO()
        Image.frombytes("RGBA", (self.width, self.height), pixels).save(out, "PNG", compress_level=level)
        return out.getvalue()

    def test_other_packing_of_the_same_pixels_passes(self):
        other = self.packed(self.pixels, 1)
        self.assertNotEqual(other, self.original)
        self.assertIsNone(picture_difference(other, self.original))

    def test_one_changed_pixel_fails(self):
        changed = bytearray(self.pixels)
        at = (5 * self.width + 12) * self.channels
        changed[at] ^= 0x01
        difference = picture_difference(self.packed(bytes(changed), 9), self.original)
        self.assertEqual(difference, "pixel (12, 5) differs, and 1 bytes in all")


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


class IconTest(unittest.TestCase):
    BIRD_RED = (236, 88, 62)  # the bird's body
    SKY = [(82, 170, 222), (100, 184, 230), (122, 198, 236), (146, 211, 241), (172, 224, 245)]  # the backdrop's bands

    def test_each_size_is_a_square_of_that_size_showing_the_bird_on_sky(self):
        for size, name in zip(ICON_SIZES, ICON_FILES):
            with self.subTest(name=name):
                with open(os.path.join(ICONS, name), "rb") as f:
                    w, h, channels, pixels = decode_png(f.read())
                self.assertEqual((w, h, channels), (size, size, 4))
                colours = {tuple(pixels[i:i + 3]) for i in range(0, len(pixels), 4) if pixels[i + 3] == 255}
                self.assertIn(self.BIRD_RED, colours)
                self.assertLessEqual(set(self.SKY), colours)
                # The middle of the icon shows the bird, its corners nothing.
                middle = (size // 2 * size + size // 2) * 4
                self.assertNotIn(tuple(pixels[middle:middle + 3]), self.SKY)
                self.assertEqual(pixels[3], 0)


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
    main()
