#!/usr/bin/env python3
"""Draws the menu editor's icons (our own art, plain geometry).

Usage: tools/make_editor_icons.py [output folder]  (default resources)

One icon per kind of element the editor adds (popup menu, clock, taskbar, system tray, plug-in,
separator, most-used list, command, widget) and the editor's own window icon. Each holds 16 and
32 pixel 32-bit images with alpha.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_theme_icons import write_icon  # noqa: E402

CLEAR = (0, 0, 0, 0)
INK = (50, 55, 75, 255)
PAPER = (248, 248, 244, 255)


def panel(x, y, inner):
    """A framed panel from 0.1 to 0.9 whose inside inner() paints (or None for paper)."""
    if not (0.1 <= x <= 0.9 and 0.1 <= y <= 0.9):
        return CLEAR
    if x < 0.16 or x > 0.84 or y < 0.16 or y > 0.84:
        return INK
    return inner(x, y) or PAPER


def popup(x, y):
    def inner(x, y):
        if 0.42 <= y <= 0.58 and abs(x - 0.72) < (0.58 - abs(y - 0.5) * 2 - 0.42) + 0.1:
            return (40, 120, 220, 255)
        if 0.25 <= x <= 0.55 and any(t <= y <= t + 0.08 for t in (0.28, 0.46, 0.64)):
            return (90, 90, 110, 255)
        return None
    return panel(x, y, inner)


def clock(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    if d > 0.42:
        return CLEAR
    if d > 0.36:
        return INK
    if abs(x - 0.5) < 0.04 and 0.22 <= y <= 0.52:
        return (200, 40, 40, 255)
    if abs(y - 0.5) < 0.04 and 0.48 <= x <= 0.72:
        return INK
    return PAPER


def taskbar(x, y):
    if 0.6 <= y <= 0.88 and 0.05 <= x <= 0.95:
        if 0.66 <= y <= 0.82 and (0.12 <= x <= 0.4 or 0.46 <= x <= 0.74):
            return (230, 230, 240, 255)
        return (40, 90, 170, 255)
    if 0.12 <= y <= 0.52 and 0.2 <= x <= 0.8:
        return (180, 200, 230, 255) if 0.18 <= y and 0.26 <= x <= 0.74 else INK
    return CLEAR


def systray(x, y):
    if 0.55 <= y <= 0.88 and 0.08 <= x <= 0.92:
        for i, colour in enumerate(((220, 70, 60), (70, 170, 90), (240, 190, 40))):
            cx = 0.25 + i * 0.25
            if math.hypot(x - cx, y - 0.72) < 0.09:
                return colour + (255,)
        return (60, 70, 100, 255)
    return CLEAR


def plugin(x, y):
    if 0.3 <= x <= 0.4 and 0.08 <= y <= 0.3 or 0.6 <= x <= 0.7 and 0.08 <= y <= 0.3:
        return (150, 150, 160, 255)
    if 0.2 <= x <= 0.8 and 0.3 <= y <= 0.7:
        return (90, 160, 80, 255) if 0.25 <= x <= 0.75 and y <= 0.65 else INK
    if 0.45 <= x <= 0.55 and 0.7 <= y <= 0.92:
        return INK
    return CLEAR


def separator(x, y):
    if 0.44 <= y <= 0.56 and 0.08 <= x <= 0.92:
        return INK if y < 0.5 else (200, 200, 210, 255)
    return CLEAR


def mfu(x, y):
    def inner(x, y):
        for i, width in enumerate((0.6, 0.45, 0.3)):
            top = 0.26 + i * 0.18
            if top <= y <= top + 0.1 and 0.24 <= x <= 0.24 + width:
                return (220, 120, 30, 255) if x < 0.34 else (90, 90, 110, 255)
        return None
    return panel(x, y, inner)


def command(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    angle = math.atan2(y - 0.5, x - 0.5)
    tooth = 0.36 + 0.08 * (math.cos(angle * 8) > 0)
    if d > tooth:
        return CLEAR
    if d < 0.14:
        return PAPER
    return (110, 115, 130, 255)


def widget(x, y):
    if 0.12 <= x <= 0.88 and 0.12 <= y <= 0.88:
        if math.hypot(x - 0.5, y - 0.5) < 0.22:
            return (250, 200, 50, 255)
        return (70, 130, 200, 255) if x < 0.18 or x > 0.82 or y < 0.18 or y > 0.82 else (200, 225, 245, 255)
    return CLEAR


def editor(x, y):
    def inner(x, y):
        if abs((x - 0.3) - (0.75 - y)) < 0.07 and 0.3 <= x <= 0.78:
            return (230, 150, 30, 255)
        if 0.24 <= x <= 0.5 and any(t <= y <= t + 0.07 for t in (0.26, 0.42)):
            return (90, 90, 110, 255)
        return None
    return panel(x, y, inner)


ICONS = {
    'editor_popup.ico': popup,
    'editor_clock.ico': clock,
    'editor_taskbar.ico': taskbar,
    'editor_systray.ico': systray,
    'editor_plugin.ico': plugin,
    'menu_editor.ico': editor,
    'editor_separator.ico': separator,
    'editor_mfu.ico': mfu,
    'editor_command.ico': command,
    'editor_widget.ico': widget,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'resources'
    for name, pixel in ICONS.items():
        write_icon(os.path.join(out, name), pixel)


if __name__ == '__main__':
    main()
