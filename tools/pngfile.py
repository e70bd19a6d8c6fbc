"""The PNG encoder of the project's tools (8-bit RGB or RGBA, unfiltered
rows, zlib at its best level) and the decoder for what it writes. Files hold
no clock or metadata, so the same pixels always give the same bytes with the
same zlib; another zlib may pack them differently, and decode_png tells
whether two files show the same picture."""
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


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {2: 3, 6: 4}  # colour type: bytes per pixel at 8 bits


def decode_png(data):
    """Reads what encode_png writes back into (width, height, channels,
    pixels). Compressed data varies between zlib builds for the same pixels;
    what this returns does not."""
    if data[:8] != PNG_SIGNATURE:
        raise ValueError("not a PNG file")
    pos, header, idat = 8, None, []
    while pos < len(data):
        if pos + 8 > len(data):
            raise ValueError("PNG chunk header cut short")
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = data[pos + 8 + length:pos + 12 + length]
        if len(body) != length or crc != struct.pack(">I", zlib.crc32(tag + body)):
            raise ValueError("PNG chunk %r is damaged" % tag)
        pos += 12 + length
        if tag == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif tag == b"IDAT":
            idat.append(body)
        elif tag == b"IEND":
            break
    if header is None:
        raise ValueError("PNG without IHDR")
    width, height, depth, colour_type, _compression, _filter, interlace = header
    if depth != 8 or colour_type not in CHANNELS or interlace:
        raise ValueError("PNG of depth %d, colour type %d, interlace %d not handled"
                         % (depth, colour_type, interlace))
    channels = CHANNELS[colour_type]
    stride = width * channels
    raw = zlib.decompress(b"".join(idat))
    if len(raw) != height * (stride + 1):
        raise ValueError("PNG image data holds %d bytes, its size needs %d" % (len(raw), height * (stride + 1)))
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        if raw[start] != 0:
            # encode_png writes every row unfiltered.
            raise ValueError("PNG row %d uses filter %d, not handled" % (y, raw[start]))
        rows.append(raw[start + 1:start + 1 + stride])
    return width, height, channels, b"".join(rows)
