# SPDX-FileCopyrightText: 2026 The Gulvane developers
#
# SPDX-License-Identifier: MIT

"""Screenshots of a window, as Pillow images, and the counts and look-ups
the tests ask of them, fast enough to ask once per frame."""
from PIL import Image, ImageChops
from Xlib import X

# How Pillow unpacks an X server's ZPixmap pixels: (bits per pixel, red,
# green and blue masks, byte order) to Pillow's raw mode. The game opens its
# window at depth 24 only (on a 16-bit screen it exits), which Xvfb on a
# little-endian host holds in 32 bits; any other layout is refused by name.
RAW_MODES = {
    (32, 0xFF0000, 0x00FF00, 0x0000FF, X.LSBFirst): "BGRX",
}


class PixelFormat:
    """How a window's pixels come from the server: the raw mode that
    unpacks them, and the pixel value of a colour to draw with."""

    def __init__(self, connection, window):
        depth = window.get_geometry().depth
        visual_id = window.get_attributes().visual
        visual = next(v for d in connection.screen().allowed_depths if d.depth == depth
                      for v in d.visuals if v.visual_id == visual_id)
        form = next(f for f in connection.display.info.pixmap_formats if f.depth == depth)
        key = (form.bits_per_pixel, visual.red_mask, visual.green_mask, visual.blue_mask,
               connection.display.info.image_byte_order)
        if visual.visual_class not in (X.TrueColor, X.DirectColor) or key not in RAW_MODES:
            raise ValueError(f"pixels of class {visual.visual_class}, layout {key} not handled")
        self.raw_mode = RAW_MODES[key]
        self.masks = key[1:4]
        self.scanline_pad = form.scanline_pad
        self.bits_per_pixel = form.bits_per_pixel

    def pixel_value(self, rgb):
        """The pixel value nearest an 8-bit colour."""
        value = 0
        for channel, mask in zip(rgb, self.masks):
            shift = (mask & -mask).bit_length() - 1
            value |= (channel * (mask >> shift) // 255) << shift
        return value

    def to_shot(self, width, height, data):
        stride = (width * self.bits_per_pixel + self.scanline_pad - 1) // self.scanline_pad * self.scanline_pad // 8
        image = Image.frombuffer("RGB", (width, height), data, "raw", self.raw_mode, stride, 1)
        return Shot(image)


def grab(connection, window, pixel_format, size=None):
    """The window's pixels as the server holds them (GetImage): all of them,
    or the top-left part of size (width, height)."""
    if size is None:
        geometry = window.get_geometry()
        size = geometry.width, geometry.height
    width, height = size
    image = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF)
    return pixel_format.to_shot(width, height, image.data)


class Shot:
    """A screenshot: an RGB Pillow image with the questions the tests ask."""

    def __init__(self, image):
        self.image = image if image.mode == "RGB" else image.convert("RGB")
        self.width, self.height = self.image.size
        self._pixels = self.image.load()

    @classmethod
    def from_rgb(cls, width, height, rgb):
        return cls(Image.frombytes("RGB", (width, height), bytes(rgb)))

    @classmethod
    def open(cls, path):
        with Image.open(path) as image:
            return cls(image.convert("RGB"))

    @property
    def rgb(self):
        """Packed 8-bit RGB, rows top to bottom."""
        return self.image.tobytes()

    def pixel(self, x, y):
        return self._pixels[x, y]

    def pixels(self, x0, y0, x1, y1):
        """The pixels of the box x0 <= x < x1, y0 <= y < y1, row by row."""
        return list(self.image.crop((x0, y0, x1, y1)).getdata())

    def count_bright(self, box, floor):
        """How many pixels of the box have all three channels at floor or
        above: the darkest channel of each pixel, counted by its histogram."""
        red, green, blue = self.image.crop(box).split()
        darkest = ImageChops.darker(ImageChops.darker(red, green), blue)
        return sum(darkest.histogram()[floor:])

    def colours(self):
        """The set of every colour in the shot."""
        return {colour for _count, colour in self.image.getcolors(self.width * self.height)}

    def __eq__(self, other):
        return (isinstance(other, Shot) and self.image.size == other.image.size
                and ImageChops.difference(self.image, other.image).getbbox() is None)

    def __hash__(self):
        return hash(self.rgb)

    def save_png(self, path):
        self.image.save(path, "PNG", optimize=True)
