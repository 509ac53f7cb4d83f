#!/usr/bin/env python3
"""Writes the tiny images the skin tests read (tests/fixtures/skins/images), good and damaged."""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_skin import KEY, write_bmp, write_tga  # noqa: E402


def tga_header(width, height, bits=32, descriptor=8, id_length=0):
    return struct.pack("<BBB5sHHHHBB", id_length, 0, 2, b"\0" * 5, 0, 0, width, height, bits, descriptor)


def bmp_header(width, height, bits, data_size, offset=54, compression=0, image_size=None):
    image_size = data_size if image_size is None else image_size
    return (struct.pack("<2sIHHI", b"BM", offset + data_size, 0, 0, offset) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, image_size, 2835, 2835, 0, 0))


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(top, "tests", "fixtures", "skins", "images")
    os.makedirs(out, exist_ok=True)
    blue = (0, 0, 255)
    write_bmp(os.path.join(out, "blue16.bmp"), 16, 16, lambda x, y: blue)
    write_bmp(os.path.join(out, "keyed16.bmp"), 16, 16, lambda x, y: KEY if (x, y) == (0, 0) else blue)
    # Background with magenta only in its 2-pixel corners: shaped, keyed only in the borders.
    write_bmp(os.path.join(out, "round20.bmp"), 20, 20,
              lambda x, y: KEY if (x < 2 or x >= 18) and (y < 2 or y >= 18) else (40, 44, 52))
    # Magenta in the middle: every pixel of the bar must be tested.
    write_bmp(os.path.join(out, "holed20.bmp"), 20, 20, lambda x, y: KEY if (x, y) == (10, 10) else (40, 44, 52))
    write_bmp(os.path.join(out, "frames90.bmp"), 90, 10, lambda x, y: (x * 2, 0, 0))
    # Two pixels: (blue 200, green 100, red 50, alpha 128) and opaque white.
    write_tga(os.path.join(out, "alpha.tga"), 2, 1, lambda x, y: (50, 100, 200, 128) if x == 0 else (255, 255, 255, 255))
    write_tga(os.path.join(out, "fallback.tga"), 3, 2, lambda x, y: (0, 0, 0, 255))
    write_tga(os.path.join(out, "old.tga"), 4, 1, lambda x, y: (9, 9, 9, 255))
    with open(os.path.join(out, "alpha_id.tga"), "wb") as f:   # with a 5-byte image ID field
        f.write(tga_header(1, 1, id_length=5) + b"hello" + bytes((200, 100, 50, 128)))
    with open(os.path.join(out, "topleft.tga"), "wb") as f:
        f.write(tga_header(1, 1, descriptor=40) + bytes(4))
    with open(os.path.join(out, "rgb24.tga"), "wb") as f:
        f.write(tga_header(1, 1, bits=24) + bytes(3))
    with open(os.path.join(out, "truncated.tga"), "wb") as f:   # claims 100 x 100, holds 10 pixels
        f.write(tga_header(100, 100) + bytes(40))
    with open(os.path.join(out, "huge.tga"), "wb") as f:
        f.write(tga_header(65535, 65535) + bytes(16))
    with open(os.path.join(out, "header_only.tga"), "wb") as f:
        f.write(tga_header(4, 4)[:10])
    with open(os.path.join(out, "huge.bmp"), "wb") as f:
        f.write(bmp_header(100000, 100000, 24, 64) + bytes(64))
    with open(os.path.join(out, "truncated.bmp"), "wb") as f:   # claims 64 x 64, holds 10 bytes
        f.write(bmp_header(64, 64, 24, 64 * 64 * 3)[:54] + bytes(10))
    with open(os.path.join(out, "badoffset.bmp"), "wb") as f:
        f.write(bmp_header(2, 2, 24, 16, offset=0x7FFFFFF0) + bytes(16))
    # 8 bits a pixel: the colour table of 256 entries is missing, the pixels start "nowhere" (0)
    # or inside the header, or the run-length data has no size.
    with open(os.path.join(out, "notable8.bmp"), "wb") as f:
        f.write(bmp_header(4, 4, 8, 16) + bytes(16))
    with open(os.path.join(out, "zerooffset8.bmp"), "wb") as f:
        f.write(bmp_header(4, 4, 8, 16, offset=0) + bytes(16))
    with open(os.path.join(out, "rle8_nosize.bmp"), "wb") as f:
        f.write(bmp_header(4, 4, 8, 16, offset=54 + 1024, compression=1, image_size=0) + bytes(1024 + 16))
    with open(os.path.join(out, "garbage.bmp"), "wb") as f:
        f.write(b"this is not a picture\r\n")
    with open(os.path.join(out, "old.bmp.old"), "wb") as f:
        f.write(b"renamed away\r\n")


if __name__ == "__main__":
    main()
