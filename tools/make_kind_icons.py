#!/usr/bin/env python3
"""Draws the item kinds' icons (our own art, plain geometry).

Usage: tools/make_kind_icons.py [output folder]  (default resources)

kind_shortcut.ico: a page with a bent arrow in its corner; kind_special_menu.ico: a menu panel
with three lines and a marker; kind_folder_lists.ico: a folder tab behind a list with a star.
Each holds 16 and 32 pixel 32-bit images with alpha. menu_expander.bmp: the personalised menu's
expander, two downward chevrons on magenta (the colour left out when it is drawn).
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_theme_icons import write_icon  # noqa: E402

CLEAR = (0, 0, 0, 0)


def shortcut(x, y):
    if 0.15 <= x <= 0.8 and 0.08 <= y <= 0.92:
        edge = x < 0.2 or x > 0.75 or y < 0.13 or y > 0.87
        page = (90, 90, 110, 255) if edge else (245, 245, 250, 255)
        # the arrow in the lower left corner
        if 0.2 <= x <= 0.5 and 0.55 <= y <= 0.85:
            if abs((x - 0.2) - (0.85 - y)) < 0.07 or (y < 0.62 and x > 0.3) or (x > 0.43 and y < 0.72):
                return (30, 110, 210, 255)
        return page
    return CLEAR


def special_menu(x, y):
    if 0.1 <= x <= 0.9 and 0.1 <= y <= 0.9:
        if x < 0.15 or x > 0.85 or y < 0.15 or y > 0.85:
            return (60, 60, 80, 255)
        for top in (0.25, 0.45, 0.65):
            if top <= y <= top + 0.1:
                if 0.22 <= x <= 0.32:
                    return (220, 120, 30, 255)
                if 0.4 <= x <= 0.78:
                    return (70, 70, 90, 255)
        return (250, 250, 240, 255)
    return CLEAR


def folder_lists(x, y):
    # the folder behind
    if 0.06 <= x <= 0.94 and 0.2 <= y <= 0.86:
        if y < 0.3 and x > 0.45:
            return CLEAR
        if x < 0.1 or x > 0.9 or y < 0.24 or y > 0.82:
            return (150, 110, 30, 255)
        # the list in front, with a marker on each row
        for top in (0.38, 0.52, 0.66):
            if top <= y <= top + 0.08:
                if 0.18 <= x <= 0.28:
                    return (40, 120, 200, 255)
                if 0.34 <= x <= 0.8:
                    return (90, 70, 30, 255)
        return (240, 200, 90, 255)
    return CLEAR


def expander(x, y, width, height):
    """RGB of the expander picture at pixel (x, y)."""
    magenta = (255, 0, 255)
    cx = width / 2.0
    for top in (2, 6):
        for step in range(3):
            row = top + step
            if y in (row, row + 1) and abs(x + 0.5 - cx) in (3.5 - step, 2.5 - step):
                return (60, 60, 90)
    return magenta


def write_bitmap(path, width, height, pixel):
    """A 24-bit bottom-up BMP."""
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y, width, height)
            row += bytes((b, g, r))
        row += b'\0' * (stride - len(row))
        data += row
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(header) + len(data), 0, 0, 14 + len(header))
    with open(path, 'wb') as f:
        f.write(head + header + data)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'resources'
    write_icon(os.path.join(out, 'kind_shortcut.ico'), shortcut)
    write_icon(os.path.join(out, 'kind_special_menu.ico'), special_menu)
    write_icon(os.path.join(out, 'kind_folder_lists.ico'), folder_lists)
    write_bitmap(os.path.join(out, 'menu_expander.bmp'), 24, 12, expander)


if __name__ == '__main__':
    main()
