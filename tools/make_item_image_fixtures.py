#!/usr/bin/env python3
"""Writes the tiny icons and bitmaps the item image tests read (tests/fixtures/items)."""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_skin import KEY, write_bmp  # noqa: E402


def icon_image(size, rgb):
    """One 32-bit icon image (BITMAPINFOHEADER, XOR pixels, AND mask) of a single colour."""
    r, g, b = rgb
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytes((b, g, r, 255)) * (size * size)
    mask_stride = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_stride * size)
    return header + pixels + mask


def write_ico(path, images):
    """An icon file holding one image for each (size, colour)."""
    blobs = [icon_image(size, rgb) for size, rgb in images]
    directory = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    entries = b""
    for (size, _), blob in zip(images, blobs):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(directory + entries + b"".join(blobs))


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(top, "tests", "fixtures", "items")
    os.makedirs(os.path.join(out, "skin"), exist_ok=True)
    # Red at 16 pixels, green at 32: the size loaded shows in its colour.
    write_ico(os.path.join(out, "two_sizes.ico"), [(16, (220, 0, 0)), (32, (0, 200, 0))])
    green = (0, 200, 0)
    # The normal image exists only next to the bar file; its top-left pixel is the key colour.
    write_bmp(os.path.join(out, "normal.bmp"), 12, 12, lambda x, y: KEY if (x, y) == (0, 0) else green)
    # The mouse-over image in the skin's folder wins over the one next to the bar file.
    write_bmp(os.path.join(out, "skin", "hover.bmp"), 12, 12, lambda x, y: (255, 220, 0))
    write_bmp(os.path.join(out, "hover.bmp"), 12, 12, lambda x, y: (200, 0, 0))
    with open(os.path.join(out, "broken.bmp"), "wb") as f:
        f.write(b"not a picture\r\n")


if __name__ == "__main__":
    main()
