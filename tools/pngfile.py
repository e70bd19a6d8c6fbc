"""The one PNG encoder of the project's tools: 8-bit RGB or RGBA, unfiltered
rows, zlib at its best level. It holds no clock or metadata, so the same
pixels always give the same bytes."""
import struct
import zlib


def encode_png(width, height, pixels, channels):
    """pixels: width * height * channels bytes, row by row; channels 3 or 4."""
    colour_type = {3: 2, 4: 6}[channels]
    stride = width * channels
    raw = b"".join(b"\x00" + bytes(pixels[y * stride:(y + 1) * stride]) for y in range(height))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))

    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
