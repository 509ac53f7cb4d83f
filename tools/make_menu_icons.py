#!/usr/bin/env python3
"""Draws the icons of the default theme's desktop-menu commands (our own art, plain geometry).

Usage: tools/make_menu_icons.py [output folder]  (default resources/theme/Bars/Icons)

run.ico: a small window with a prompt and an arrow leaving it; shut_down.ico: a red power sign;
edit_menu.ico: a menu of three rows with a pencil across it. Each holds 16 and 32 pixel 32-bit
images with alpha, drawn in the colours of the Slate skin (light on its dark panel).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_theme_icons import write_icon  # noqa: E402

CLEAR = (0, 0, 0, 0)
ACCENT = (110, 170, 255, 255)
FRAME = (200, 208, 222, 255)
PANEL = (52, 58, 70, 255)


def run(u, v):
    # The arrow: a thick diagonal towards the top right corner with a head there.
    du, dv = u - 0.62, 0.38 - v
    along = (du + dv) / math.sqrt(2)
    across = abs(du - dv) / math.sqrt(2)
    if -0.05 < along < 0.34 and across < 0.07:
        return ACCENT
    if 0.78 < u < 0.95 and 0.05 < v < 0.22 and (u - 0.78) + (0.22 - v) > 0.0:
        return ACCENT
    if u < 0.06 or u > 0.74 or v < 0.30 or v > 0.94:
        return CLEAR
    if u < 0.12 or u > 0.68 or v < 0.36 or v > 0.88:
        return FRAME
    # A prompt inside: a chevron and a short underline.
    if 0.20 < u < 0.38 and abs(abs(v - 0.62) - (0.38 - u)) < 0.06:
        return ACCENT
    if 0.42 < u < 0.58 and 0.72 < v < 0.78:
        return ACCENT
    return PANEL


def shut_down(u, v):
    du, dv = u - 0.5, v - 0.54
    d = math.hypot(du, dv)
    red = (230, 80, 70, 255)
    if abs(du) < 0.07 and 0.06 < v < 0.52:
        return red
    ring = 0.30 < d < 0.42
    gap = dv < 0 and abs(du) < 0.18
    if ring and not gap:
        return red
    return CLEAR


def edit_menu(u, v):
    # A pencil from the bottom left to the top right, over the menu.
    du, dv = u - 0.62, 0.56 - v
    along = (du + dv) / math.sqrt(2)
    across = abs(du - dv) / math.sqrt(2)
    if -0.30 < along < 0.36 and across < 0.09:
        if along > 0.26:
            return (240, 160, 170, 255)
        if along < -0.20:
            return (60, 60, 60, 255) if along < -0.26 else (235, 205, 150, 255)
        return (245, 190, 60, 255)
    if u < 0.08 or u > 0.72 or v < 0.06 or v > 0.94:
        return CLEAR
    if u < 0.13 or u > 0.67 or v < 0.11 or v > 0.89:
        return FRAME
    for row in (0.28, 0.50, 0.72):
        if abs(v - row) < 0.06 and 0.22 < u < 0.58:
            return ACCENT
    return PANEL


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), '..', 'resources', 'theme', 'Bars', 'Icons')
    os.makedirs(folder, exist_ok=True)
    write_icon(os.path.join(folder, 'run.ico'), run)
    write_icon(os.path.join(folder, 'shut_down.ico'), shut_down)
    write_icon(os.path.join(folder, 'edit_menu.ico'), edit_menu)


if __name__ == '__main__':
    main()
