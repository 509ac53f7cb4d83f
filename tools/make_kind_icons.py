#!/usr/bin/env python3
"""Draws the item kinds' icons (our own art, plain geometry).

Usage: tools/make_kind_icons.py [output folder]  (default resources)

kind_shortcut.ico: a page with a bent arrow in its corner; kind_special_menu.ico: a menu panel
with three lines and a marker. Each holds 16 and 32 pixel 32-bit images with alpha.
"""
import os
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


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'resources'
    write_icon(os.path.join(out, 'kind_shortcut.ico'), shortcut)
    write_icon(os.path.join(out, 'kind_special_menu.ico'), special_menu)


if __name__ == '__main__':
    main()
