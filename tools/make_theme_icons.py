#!/usr/bin/env python3
"""Draws the icons of the theme browser and the styles dialog (our own art, plain geometry).

Usage: tools/make_theme_icons.py [output folder]  (default resources)

theme_browser.ico: a framed picture with a hill and a sun; theme_styles.ico: three colour
swatches fanned out; theme_web.ico: a globe with meridians; theme_info.ico: a card with lines
of text. Each holds 16 and 32 pixel 32-bit
images with alpha.
"""
import math
import os
import struct
import sys


def icon_image(size, pixel):
    """BITMAPINFOHEADER + bottom-up BGRA pixels + AND mask of one icon image."""
    rows = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = pixel(x / size, y / size)
            rows += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    return header + bytes(rows) + mask


def write_icon(path, pixel):
    images = [icon_image(s, pixel) for s in (16, 32)]
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in zip((16, 32), images):
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    with open(path, 'wb') as f:
        f.write(out)


def picture(u, v):
    if u < 0.06 or u > 0.94 or v < 0.12 or v > 0.88:
        return (0, 0, 0, 0)
    if u < 0.12 or u > 0.88 or v < 0.18 or v > 0.82:
        return (90, 70, 40, 255)
    if (u - 0.68) ** 2 + (v - 0.36) ** 2 < 0.008:
        return (250, 210, 60, 255)
    if v > 0.62 - 0.25 * math.sin(u * math.pi):
        return (60, 150, 70, 255)
    return (120, 180, 235, 255)


def swatches(u, v):
    colours = ((220, 70, 60), (70, 170, 90), (60, 110, 210))
    for i, colour in enumerate(colours):
        x0 = 0.08 + i * 0.26
        if x0 <= u <= x0 + 0.34 and 0.12 + i * 0.1 <= v <= 0.62 + i * 0.1:
            edge = u < x0 + 0.04 or u > x0 + 0.30 or v < 0.16 + i * 0.1 or v > 0.58 + i * 0.1
            return (40, 40, 40, 255) if edge else colour + (255,)
    return (0, 0, 0, 0)


def globe(u, v):
    du, dv = u - 0.5, v - 0.5
    d = math.hypot(du, dv)
    if d > 0.45:
        return (0, 0, 0, 0)
    if d > 0.41 or abs(dv) < 0.02 or abs(du) < 0.02 or abs(math.hypot(du * 2.2, dv) - 0.42) < 0.025:
        return (20, 70, 140, 255)
    return (90, 160, 230, 255)


def card(u, v):
    if u < 0.14 or u > 0.86 or v < 0.06 or v > 0.94:
        return (0, 0, 0, 0)
    if u < 0.19 or u > 0.81 or v < 0.11 or v > 0.89:
        return (70, 70, 80, 255)
    for row in (0.3, 0.45, 0.6, 0.75):
        if abs(v - row) < 0.035 and 0.28 < u < (0.72 if row != 0.75 else 0.55):
            return (60, 110, 210, 255)
    return (250, 250, 245, 255)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'resources')
    write_icon(os.path.join(folder, 'theme_browser.ico'), picture)
    write_icon(os.path.join(folder, 'theme_styles.ico'), swatches)
    write_icon(os.path.join(folder, 'theme_web.ico'), globe)
    write_icon(os.path.join(folder, 'theme_info.ico'), card)


if __name__ == '__main__':
    main()
