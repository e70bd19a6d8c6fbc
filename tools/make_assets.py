#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Draws Gulvane's pictures, builds its font and synthesizes its sound.

    python3 tools/make_assets.py            writes them into assets/, and
                                            the desktop icon into data/icons/
    python3 tools/make_assets.py --out DIR --icons DIR2
                                            writes them into DIR and DIR2

Nothing here reads the clock or draws random numbers, so a second run gives
the same pixels, glyphs and samples; tests/test_assets.py holds assets/ and
data/icons/ to that. The game
draws every picture at 1.5x with nearest-neighbour filtering, so each one is
plain pixel art on one shared palette.
"""
import argparse
import io
import math
import os
import struct
import wave

import PIL.Image
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

from harness.assets import ASSET_NAMES, ICON_SIZES

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)

CLEAR = (0, 0, 0, 0)


def rgb(r, g, b):
    return (r, g, b, 255)


# One palette for everything, so the sprites and the scenery belong together.
INK = rgb(46, 36, 58)  # every sprite's outline
SKY = [rgb(82, 170, 222), rgb(100, 184, 230), rgb(122, 198, 236),
       rgb(146, 211, 241), rgb(172, 224, 245)]
CLOUD = rgb(250, 253, 255)
CLOUD_SHADE = rgb(214, 236, 248)
FAR_HILL = rgb(146, 206, 192)
FAR_HILL_LIGHT = rgb(170, 222, 206)
HILL = rgb(108, 190, 96)
HILL_LIGHT = rgb(142, 212, 110)
HILL_EDGE = rgb(82, 164, 82)
TREE = rgb(66, 148, 74)
TREE_LIGHT = rgb(98, 178, 86)
TREE_DARK = rgb(46, 118, 66)
TRUNK = rgb(124, 86, 64)
WALL = rgb(246, 234, 208)
WALL_SHADE = rgb(214, 196, 170)
ROOF = rgb(208, 90, 70)
ROOF_SHADE = rgb(164, 62, 58)
IRON = rgb(92, 84, 104)
GRASS_LIGHT = rgb(164, 228, 92)
GRASS = rgb(120, 204, 64)
GRASS_DARK = rgb(84, 160, 50)
SAND_EDGE = rgb(196, 162, 88)
SAND = rgb(226, 212, 148)
SAND_DARK = rgb(214, 196, 130)
PIPE_HI = rgb(214, 246, 142)
PIPE_LIGHT = rgb(160, 224, 78)
PIPE = rgb(116, 190, 46)
PIPE_SHADE = rgb(82, 150, 38)
PIPE_DARK = rgb(56, 112, 34)
BIRD_LIGHT = rgb(255, 150, 104)
BIRD = rgb(236, 88, 62)
BIRD_SHADE = rgb(186, 54, 58)
BIRD_BELLY = rgb(255, 222, 170)
WING = rgb(255, 196, 120)
WING_SHADE = rgb(228, 150, 86)
EYE = rgb(255, 255, 255)
BEAK = rgb(255, 206, 62)
BEAK_SHADE = rgb(226, 148, 40)


class Image:
    def __init__(self, w, h, fill=CLEAR):
        self.w, self.h = w, h
        self.px = [fill] * (w * h)

    def get(self, x, y):
        return self.px[y * self.w + x]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Fills columns x0..x1-1 of rows y0..y1-1."""
        for y in range(max(y0, 0), min(y1, self.h)):
            for x in range(max(x0, 0), min(x1, self.w)):
                self.px[y * self.w + x] = c

    def flipped(self):
        out = Image(self.w, self.h)
        for y in range(self.h):
            row = self.px[y * self.w:(y + 1) * self.w]
            out.px[(self.h - 1 - y) * self.w:(self.h - y) * self.w] = row
        return out


def png_bytes(img):
    # Pillow writes no clock or other metadata: the same pixels, the same file.
    out = io.BytesIO()
    PIL.Image.frombytes("RGBA", (img.w, img.h), b"".join(bytes(p) for p in img.px)).save(out, "PNG", optimize=True)
    return out.getvalue()


def in_blobs(blobs, x, y):
    # Strictly inside, so a circle has no lone pixel sticking out at its top.
    return any((x - cx) ** 2 + (y - cy) ** 2 < r * r for cx, cy, r in blobs)


# --- backdrop -------------------------------------------------------------

# The game shows image rows 167..552 of the backdrop; the ground hides the
# rest, so the skyline stands on HORIZON and the sky bands are spent on the
# rows a player sees.
HORIZON = 552
SKY_BANDS = [300, 372, 430, 476]  # first row of each lighter band

# Each cloud: a flat bottom row and the circles that puff up from it.
CLOUDS = [
    (238, [(40, 232, 12), (56, 226, 16), (74, 232, 11), (28, 236, 8)]),
    (282, [(250, 274, 13), (270, 268, 18), (292, 276, 12), (306, 280, 8)]),
    (214, [(330, 208, 10), (346, 202, 13), (362, 210, 9)]),
    (340, [(126, 334, 9), (140, 330, 12), (156, 336, 8)]),
    (392, [(20, 388, 8), (34, 384, 11), (48, 390, 7)]),
]


def sky_colour(x, y):
    band = sum(1 for b in SKY_BANDS if y >= b)
    # Two checkered rows above each band edge soften the step, the way a
    # small palette fakes a gradient.
    if band < len(SKY_BANDS) and SKY_BANDS[band] - y <= 2 and (x + y) % 2:
        band += 1
    return SKY[band]


def draw_cloud(img, bottom, blobs):
    for y in range(bottom - 40, bottom + 1):
        for x in range(img.w):
            if not in_blobs(blobs, x, y):
                continue
            # Shade the lower right rims: lit from the upper left.
            lit = in_blobs(blobs, x + 2, y + 3) and y + 3 <= bottom
            img.put(x, y, CLOUD if lit else CLOUD_SHADE)


# Hills are the tops of big circles sunk below the horizon: (x, y, radius).
FAR_HILLS = [(30, 640, 190), (180, 690, 230), (330, 650, 200), (470, 680, 220)]
NEAR_HILLS = [(-30, 610, 96), (120, 640, 124), (250, 630, 104),
              (360, 612, 92), (470, 640, 120)]
TREES = [(14, 7), (30, 5), (98, 6), (146, 7), (162, 5), (228, 6), (386, 7)]
FARM_X = 300  # the farmhouse with the weather vane


def hill_top(blobs, x):
    return min(cy - int(math.sqrt(r * r - (x - cx) ** 2) + 0.5)
               for cx, cy, r in blobs if abs(x - cx) < r)


def draw_hills(img, blobs, fill, light, edge):
    for x in range(img.w):
        top = hill_top(blobs, x)
        img.put(x, top, edge)
        img.rect(x, top + 1, x + 1, top + 3, light)
        img.rect(x, top + 3, x + 1, HORIZON + 1, fill)


def draw_tree(img, x, r):
    top = hill_top(NEAR_HILLS, x)
    img.rect(x - 1, top - r, x + 1, top + 2, TRUNK)
    crown = [(x, top - r - 3, r)]
    for y in range(top - 2 * r - 4, top):
        for cx in range(x - r, x + r + 1):
            if not in_blobs(crown, cx, y):
                continue
            if not all(in_blobs(crown, cx + dx, y + dy)
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                c = TREE_DARK
            elif not in_blobs(crown, cx - 2, y - 2):
                c = TREE_LIGHT
            else:
                c = TREE
            img.put(cx, y, c)


# The weather vane on the farmhouse roof: an arrow on a mast.
VANE = ["##.....#.",
        ".########",
        "##.....#.",
        "....#....",
        "....#....",
        "....#....",
        "...###..."]


def draw_farm(img):
    left, right = FARM_X - 9, FARM_X + 9
    # Sit below the hill's light rim at its lowest point under the walls,
    # so the house stands in the grass rather than on a bright seam.
    base = max(hill_top(NEAR_HILLS, x) for x in range(left, right)) + 3
    eaves = base - 11
    img.rect(left, eaves, right, base, WALL)
    img.rect(right - 3, eaves, right, base, WALL_SHADE)
    img.rect(left + 3, base - 6, left + 6, base, IRON)  # door
    img.rect(right - 8, eaves + 3, right - 5, eaves + 6, IRON)  # window
    for i in range(8):  # roof, one row narrower each step up
        img.rect(left - 2 + i, eaves - 1 - i, right + 2 - i, eaves - i,
                 ROOF_SHADE if i == 0 else ROOF)
    peak = eaves - 8
    for r, line in enumerate(VANE):
        for c, ch in enumerate(line):
            if ch == "#":
                img.put(FARM_X - 4 + c, peak - len(VANE) + r, IRON)


def draw_bg():
    img = Image(400, 680)
    for y in range(img.h):
        for x in range(img.w):
            img.put(x, y, sky_colour(x, y))
    for bottom, blobs in CLOUDS:
        draw_cloud(img, bottom, blobs)
    draw_hills(img, FAR_HILLS, FAR_HILL, FAR_HILL_LIGHT, FAR_HILL_LIGHT)
    draw_hills(img, NEAR_HILLS, HILL, HILL_LIGHT, HILL_EDGE)
    for x, r in TREES:
        draw_tree(img, x, r)
    draw_farm(img)
    return img


# --- ground ---------------------------------------------------------------

STRIPE = 20  # divides the 400 px tile, so two tiles meet without a seam


def draw_ground():
    img = Image(400, 128, SAND)
    for x in range(img.w):
        img.put(x, 0, INK)
        img.put(x, 1, GRASS_LIGHT)
        img.put(x, 2, GRASS_LIGHT)
        for y in range(3, 10):
            img.put(x, y, GRASS if (x - y) % STRIPE < STRIPE // 2 else GRASS_LIGHT)
        img.put(x, 10, GRASS_DARK)
        img.put(x, 11, GRASS_DARK)
        img.put(x, 12, SAND_EDGE)
        for y in range(13, img.h):
            if (x + y) % STRIPE < 3:
                img.put(x, y, SAND_DARK)
    return img


# --- pipes ----------------------------------------------------------------

PIPE_W, PIPE_H = 52, 320
RIM_H = 24
SHAFT_INSET = 2

# Colour across a pipe by how far along its width: a bright band left of
# middle and shade to the right make the cylinder look round.
PIPE_PROFILE = [(0.05, PIPE_SHADE), (0.12, PIPE), (0.18, PIPE_LIGHT),
                (0.30, PIPE_HI), (0.36, PIPE_LIGHT), (0.64, PIPE),
                (0.70, PIPE_SHADE), (0.76, PIPE), (0.90, PIPE_SHADE),
                (1.01, PIPE_DARK)]


def pipe_colour(i, n):
    t = (i + 0.5) / n
    return next(c for end, c in PIPE_PROFILE if t < end)


def draw_pipe_body(img, x0, x1, y0, y1):
    """Draws an outlined cylinder over columns x0..x1-1, rows y0..y1-1."""
    img.rect(x0, y0, x1, y1, INK)
    for x in range(x0 + 1, x1 - 1):
        c = pipe_colour(x - x0 - 1, x1 - x0 - 2)
        img.rect(x, y0 + 1, x + 1, y1 - 1, c)


def draw_pipe():
    """The lower pipe, standing up with its rim at the top."""
    img = Image(PIPE_W, PIPE_H)
    draw_pipe_body(img, SHAFT_INSET, PIPE_W - SHAFT_INSET, RIM_H - 1, PIPE_H + 1)
    # The rim throws a shadow on the shaft under it.
    img.rect(SHAFT_INSET + 1, RIM_H - 1, PIPE_W - SHAFT_INSET - 1, RIM_H + 2,
             PIPE_SHADE)
    draw_pipe_body(img, 0, PIPE_W, 0, RIM_H)
    img.rect(1, RIM_H - 4, PIPE_W - 1, RIM_H - 1, PIPE_SHADE)
    img.rect(1, 1, PIPE_W - 1, 2, PIPE_HI)
    return img


def draw_pipedown():
    """The upper pipe is the lower one hung from the top of the screen."""
    return draw_pipe().flipped()


# --- bird -----------------------------------------------------------------

BIRD_W, BIRD_H = 34, 24
# Layers: a pixel next to a lower layer (or to the air) becomes outline,
# so every part gets a one-pixel line on its own side.
AIR, BODY, WING_PART, EYE_PART, LOWER_BEAK, UPPER_BEAK = range(6)

# A tuft on the crown, so the bird reads as a bird even when small.
CREST = {(12, 0), (13, 0), (11, 1), (12, 1), (13, 1), (14, 1), (15, 1),
         (10, 2), (11, 2), (12, 2), (13, 2), (14, 2), (15, 2), (16, 2)}
# The beak, row by row: (row, first column, last column).
UPPER_BEAK_ROWS = [(12, 26, 30), (13, 25, 32), (14, 25, 33), (15, 25, 33)]
LOWER_BEAK_ROWS = [(16, 25, 32), (17, 25, 30), (18, 26, 28)]


def in_ellipse(px, py, cx, cy, rx, ry, skew=0.0):
    """Whether the point (px, py) lies in the ellipse; a pixel is judged by
    its centre."""
    dx, dy = px - cx, py - cy
    return (dx / rx) ** 2 + ((dy - skew * dx) / ry) ** 2 <= 1.0


def in_rows(rows, px, py):
    return any(int(py) == r and a <= int(px) <= b for r, a, b in rows)


def bird_part(frame, px, py):
    """Which part of the bird covers the point (px, py) of its 34x24 grid."""
    # The wing is raised on frame 0 and swept down on frame 1.
    wing_cy, wing_skew = (11.5, 0.6) if frame == 0 else (15.0, -0.45)
    part = AIR
    if in_ellipse(px, py, 15.5, 12.8, 14.5, 10.4) or (int(px), int(py)) in CREST:
        part = BODY
    if in_ellipse(px, py, 9.0, wing_cy, 7.5, 4.0, wing_skew):
        part = WING_PART
    if in_ellipse(px, py, 22.5, 9.0, 5.0, 5.0):
        part = EYE_PART
    if in_rows(LOWER_BEAK_ROWS, px, py):
        part = LOWER_BEAK
    if in_rows(UPPER_BEAK_ROWS, px, py):
        part = UPPER_BEAK
    return part


def bird_colour(part, px, py):
    if part == BODY:
        if in_ellipse(px, py, 21.0, 22.0, 10.0, 6.5):
            return BIRD_BELLY
        if py >= 20:
            return BIRD_SHADE
        if in_ellipse(px, py, 12.0, 5.0, 7.0, 3.0):
            return BIRD_LIGHT
        return BIRD
    if part == WING_PART:
        return WING_SHADE if py >= 15 or (py >= 12 and px < 6) else WING
    if part == EYE_PART:
        return EYE
    if part == UPPER_BEAK:
        return BEAK
    return BEAK_SHADE


def draw_bird(frame, w=BIRD_W, h=BIRD_H, left=0.0, top=0.0, step=1.0):
    """The bird on a w x h grid whose pixel (x, y) shows the point
    (left + (x + 0.5) * step, top + (y + 0.5) * step) of the sprite's own
    grid; the defaults give the sprite itself. Outlines are found on the new
    grid, so a small bird keeps lines one pixel wide."""
    points = [[(left + (x + 0.5) * step, top + (y + 0.5) * step) for x in range(w)] for y in range(h)]
    layers = [[bird_part(frame, px, py) for px, py in row] for row in points]
    img = Image(w, h)
    for y in range(h):
        for x in range(w):
            part = layers[y][x]
            if part == AIR:
                continue
            around = [layers[ny][nx] if 0 <= nx < w and 0 <= ny < h else AIR
                      for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1))]
            c = INK if min(around) < part else bird_colour(part, *points[y][x])
            img.put(x, y, c)
    for y in range(h):
        for x in range(w):
            px, py = points[y][x]
            if 24 <= px < 26 and 7 <= py < 11:  # the pupil looks ahead, where the pipes come from
                img.put(x, y, EYE if px < 25 and py < 8 else INK)  # with a glint
    return img


# --- icon -----------------------------------------------------------------

# The bird's inked pixels within its 34x24 grid: columns 1..33, rows 0..22.
BIRD_INK = (1, 0, 33, 23)


def scaled(img, k):
    out = Image(img.w * k, img.h * k)
    for y in range(out.h):
        for x in range(out.w):
            out.px[y * out.w + x] = img.get(x // k, y // k)
    return out


def icon_border(size):
    # The smallest icon spends no pixel on a frame: it needs all for the bird.
    return 0 if size < 24 else max(1, size // 64)


def icon_bird(size):
    """The flying bird, as wide as the icon leaves room for inside its frame:
    the sprite itself scaled by whole pixels where that still fills the
    icon, drawn again on a finer or coarser grid where it does not."""
    room = size - 2 * max(size // 16, icon_border(size) + 1)
    left, top, ink_w, ink_h = BIRD_INK
    k = room // ink_w
    if k >= 2:
        return scaled(draw_bird(0, ink_w, ink_h, left, top), k)
    step = ink_w / room
    return draw_bird(0, room, int(ink_h / step + 0.5), left, top, step)


def in_rounded_square(size, inset, x, y):
    """Whether pixel (x, y) lies inside the icon's rounded square shrunk by
    inset pixels on every side."""
    radius = size // 8 - inset
    lo, hi = inset + radius, size - inset - radius
    px, py = x + 0.5, y + 0.5
    dx = max(lo - px, 0.0, px - hi)
    dy = max(lo - py, 0.0, py - hi)
    if px < inset or py < inset or px > size - inset or py > size - inset:
        return False
    return dx * dx + dy * dy <= radius * radius


def draw_icon(size):
    """The bird on a tile of the backdrop's sky, lighter towards the bottom
    as the game's own sky is, in a rounded square with the sprites' outline."""
    img = Image(size, size)
    border = icon_border(size)
    for y in range(size):
        band = y * len(SKY) // size
        for x in range(size):
            if not in_rounded_square(size, 0, x, y):
                continue
            if not in_rounded_square(size, border, x, y):
                img.put(x, y, INK)
                continue
            # The same checkered row above each band edge as in the backdrop.
            edge = (y + 1) * len(SKY) // size != band
            img.put(x, y, SKY[band + 1] if edge and size >= 32 and (x + y) % 2 else SKY[band])
    bird = icon_bird(size)
    x0, y0 = (size - bird.w) // 2, (size - bird.h) // 2
    for y in range(bird.h):
        for x in range(bird.w):
            c = bird.get(x, y)
            if c[3]:
                img.put(x0 + x, y0 + y, c)
    return img


# --- font -----------------------------------------------------------------

UNIT = 100  # font units per pixel of a glyph grid
CAP_ROWS = 7
ADVANCE = 600  # five pixels of glyph and one of spacing

GLYPH_NAMES = {"notdef": ".notdef", "space": "space", ".": "period",
               ",": "comma", ":": "colon", "!": "exclam", "?": "question",
               "-": "hyphen", "'": "quotesingle"}
DIGIT_NAMES = ["zero", "one", "two", "three", "four", "five", "six",
               "seven", "eight", "nine"]


def read_glyphs(path):
    """Returns [(key, rows)] in file order, key being the "= key" of a grid."""
    glyphs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith(";") or not line.strip():
                continue
            if line.startswith("= "):
                glyphs.append((line[2:], []))
            else:
                glyphs[-1][1].append(line)
    return glyphs


def glyph_name(key):
    if key in GLYPH_NAMES:
        return GLYPH_NAMES[key]
    if key.isdigit():
        return DIGIT_NAMES[int(key)]
    return key


def pixel_rects(rows):
    """Ink runs of each row, stacked with identical runs of the rows below,
    as (x0, row0, x1, row1) in pixels with row1 exclusive."""
    open_runs, done = {}, []
    for r, line in enumerate(rows + [""]):
        runs = set()
        x = 0
        while x < len(line):
            if line[x] == "#":
                start = x
                while x < len(line) and line[x] == "#":
                    x += 1
                runs.add((start, x))
            else:
                x += 1
        for run in sorted(set(open_runs) - runs):
            done.append((run[0], open_runs.pop(run), run[1], r))
        for run in sorted(runs - set(open_runs)):
            open_runs[run] = r
    return sorted(done)


def glyph_outline(rows):
    pen = TTGlyphPen(None)
    for x0, r0, x1, r1 in pixel_rects(rows):
        left, right = x0 * UNIT, x1 * UNIT
        top, bottom = (CAP_ROWS - r0) * UNIT, (CAP_ROWS - r1) * UNIT
        # Clockwise, as TrueType wants a filled contour.
        pen.moveTo((left, bottom))
        pen.lineTo((left, top))
        pen.lineTo((right, top))
        pen.lineTo((right, bottom))
        pen.closePath()
    return pen.glyph()


# 2024-01-01 in the font's own clock (seconds since 1904), fixed so that
# rebuilding the font does not change it.
FONT_DATE = 3786825600


def make_font():
    glyphs = read_glyphs(os.path.join(HERE, "assets_src", "font.txt"))
    order = [glyph_name(k) for k, _ in glyphs]
    outlines = {glyph_name(k): glyph_outline(rows) for k, rows in glyphs}
    cmap = {32: "space"}
    for key, _ in glyphs:
        if len(key) == 1:
            cmap[ord(key)] = glyph_name(key)
            if key.isalpha():  # lower case borrows the capitals
                cmap[ord(key.lower())] = key

    fb = FontBuilder(1000, isTTF=True)
    fb.font.recalcTimestamp = False
    fb.updateHead(created=FONT_DATE, modified=FONT_DATE)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics(
        {n: (ADVANCE, getattr(g, "xMin", 0)) for n, g in outlines.items()})
    fb.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
    fb.setupNameTable({
        "familyName": "Gulvane Pixel",
        "styleName": "Regular",
        "uniqueFontIdentifier": "Gulvane Pixel Regular 1.000",
        "fullName": "Gulvane Pixel Regular",
        "psName": "GulvanePixel-Regular",
        "version": "Version 1.000",
    })
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=0,
                usWinAscent=800, usWinDescent=200, sCapHeight=700,
                sxHeight=700, fsType=0, achVendID="GULV")
    fb.setupPost(isFixedPitch=1, underlinePosition=-100, underlineThickness=100)
    out = io.BytesIO()
    fb.font.save(out)
    return out.getvalue()


# --- sound ----------------------------------------------------------------

RATE = 44100


def make_jump():
    """A short rising chirp for a flap.

    Only + - * / go into each sample (no sin or exp), so the result does not
    hang on the maths library of the machine that builds it."""
    n = RATE * 3 // 20  # 0.15 s
    attack = RATE // 200  # 5 ms: the flap answers the key at once
    phase = 0.0
    samples = []
    for i in range(n):
        t = i / n
        freq = 500.0 + 900.0 * (1.0 - (1.0 - t) * (1.0 - t))  # fast rise, eases off
        phase = (phase + freq / RATE) % 1.0
        triangle = 4.0 * abs(phase - 0.5) - 1.0
        # A triangle clipped at half height: as bright as a square but softer.
        tone = max(-1.0, min(1.0, 2.0 * triangle))
        env = min(1.0, i / attack) * (1.0 - t) * (1.0 - t)
        samples.append(int(round(0.5 * 32767 * env * tone)))
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % n, *samples))
    return out.getvalue()


# --------------------------------------------------------------------------

# What makes each of the game's files.
MAKERS = {
    "bg.png": lambda: png_bytes(draw_bg()),
    "ground.png": lambda: png_bytes(draw_ground()),
    "pipe.png": lambda: png_bytes(draw_pipe()),
    "pipedown.png": lambda: png_bytes(draw_pipedown()),
    "bird1.png": lambda: png_bytes(draw_bird(0)),
    "bird2.png": lambda: png_bytes(draw_bird(1)),
    "font.ttf": make_font,
    "jump.wav": make_jump,
}


def build():
    """Every asset of the game as {file name: bytes}: exactly the files the
    game loads, each from its maker."""
    return {name: MAKERS[name]() for name in ASSET_NAMES}


def build_icons():
    """The game's icon at each size as {file name: bytes}."""
    return {"gulvane-%d.png" % size: png_bytes(draw_icon(size)) for size in ICON_SIZES}


def write_all(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print("wrote %s (%d bytes)" % (os.path.join(folder, name), len(data)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(REPO, "assets"),
                        help="folder for the game's assets (default: assets/)")
    parser.add_argument("--icons", default=os.path.join(REPO, "data", "icons"),
                        help="folder for the installed icon's sizes (default: data/icons/)")
    args = parser.parse_args()
    write_all(args.out, build())
    write_all(args.icons, build_icons())


if __name__ == "__main__":
    main()
