#!/usr/bin/env python3
"""Draws the bitmaps of Lunavex's own sample skin "Slate" and writes its skin file.

Usage: tools/make_sample_skin.py [output folder]  (default resources/theme/Skins/Slate)

Slate.lvskin names SlatePopup.lvskin, the same look with room for a popup bar's title, as the
skin of the popup bars its items open.

Everything is drawn here from plain geometry: a dark rounded panel with a nine-grid border,
magenta (255 0 255) outside the rounded corners so the bar window takes the rounded shape, an
accent-blue highlight for the item states, a thin separator and small triangular arrows.
The popup arrow of the mouse-over and selected items is a 32-bit TGA with alpha.
"""
import os
import struct
import sys

KEY = (255, 0, 255)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def write_bmp(path, width, height, pixel):
    """24-bit bottom-up BMP; pixel(x, y) gives (r, g, b) with y from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_tga(path, width, height, pixel):
    """Uncompressed 32-bit TGA, rows from the bottom; pixel(x, y) gives (r, g, b, a)."""
    header = struct.pack("<BBB5sHHHHBB", 0, 0, 2, b"\0" * 5, 0, 0, width, height, 32, 8)
    data = bytearray()
    for y in range(height - 1, -1, -1):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            data += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + bytes(data))


def outside_round_corner(x, y, width, height, radius):
    """True for pixels outside a rectangle with corners of the given radius."""
    cx = radius - 0.5 if x < radius else (width - radius - 0.5 if x >= width - radius else None)
    cy = radius - 0.5 if y < radius else (height - radius - 0.5 if y >= height - radius else None)
    if cx is None or cy is None:
        return False
    return (x - cx) ** 2 + (y - cy) ** 2 > (radius - 0.35) ** 2


def on_round_edge(x, y, width, height, radius):
    """True for the one-pixel outline just inside the rounded rectangle."""
    if outside_round_corner(x, y, width, height, radius):
        return False
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        nx, ny = x + dx, y + dy
        if nx < 0 or ny < 0 or nx >= width or ny >= height or outside_round_corner(nx, ny, width, height, radius):
            return True
    return False


def panel(width, height, radius, top, bottom, edge, highlight=None, keyed=True):
    def pixel(x, y):
        if outside_round_corner(x, y, width, height, radius):
            return KEY if keyed else bottom
        if on_round_edge(x, y, width, height, radius):
            return edge
        if highlight and y == 1:
            return highlight
        return lerp(top, bottom, y / max(1, height - 1))
    return pixel


def triangle(width, height, direction, colour, background=KEY):
    """A filled triangle pointing right, left, up or down."""
    def pixel(x, y):
        if direction in ("right", "left"):
            px = x if direction == "right" else width - 1 - x
            half = (height - 1) / 2.0
            inside = abs(y - half) <= half - px * (half / max(1, width - 1)) + 0.01
        else:
            py = y if direction == "down" else height - 1 - y
            half = (width - 1) / 2.0
            inside = abs(x - half) <= half - py * (half / max(1, height - 1)) + 0.01
        return colour if inside else background
    return pixel


def alpha_triangle(width, height, colour, glow):
    """Right-pointing triangle with a soft edge, as straight (not premultiplied) alpha."""
    shape = triangle(width, height, "right", (1, 1, 1), (0, 0, 0))

    def pixel(x, y):
        if shape(x, y) == (1, 1, 1):
            return colour + (255,)
        near = any(shape(x + dx, y + dy) == (1, 1, 1)
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                   if 0 <= x + dx < width and 0 <= y + dy < height)
        return glow + ((110,) if near else (0,))
    return pixel


SKIN_FILE = """[General]
SkinName=Slate
CompanionSkin.Popup=SlatePopup.lvskin
NumberOfSectionStyles=2
ItemHeight=22
SkinHeight=22
ItemWidthBuffer=6
ItemSpacing.cx=0
ItemSpacing.cy=1
EdgeBuffer=4
ResizeBorderSize=4
SectionBuffer_Left=2
SectionBuffer_Right=2
SectionBuffer_Top=2
SectionBuffer_Bottom=2
ItemTextOnlyBuffer_LeftOfText=10
ItemIconBuffer_LeftOfIcon=6
ItemIconBuffer_BetweenTextAndIcon=6
ItemIconBuffer_RightTextClip=18
BackgroundColor=36 40 47
TitleOffset_Top=4
TitleOffset_Left=8
Font=Tahoma
FontSize=9
TextColor=228 232 239
DisabledTextColor=118 125 137
TitleFont=Tahoma
TitleFontSize=9
TitleFontBold=1
TitleTextColor=150 190 255
TaskbarGroupHeaderFont=Tahoma
TaskbarGroupHeaderFontSize=8
TaskbarGroupHeaderTextColor=150 160 175

[TaskbarBackgroundSkin]
hBitmap=background.bmp
LeftWidth=8
RightWidth=8
TopHeight=8
BottomHeight=8

[SectionSkin]
SectionType=Menu

[SeparatorItemSkin]
hBitmap=separator.bmp
LeftWidth=4
RightWidth=4

[NormalItemSkin]
TextColor=228 232 239

[MouseoverItemSkin]
hBitmap=item_mouseover.bmp
LeftWidth=5
RightWidth=5
TopHeight=5
BottomHeight=5
TextColor=255 255 255
GlowEffect=1
GlowEffectWidth=2
GlowEffectAmountText=90
GlowEffectColor=20 60 140

[SelectedItemSkin]
hBitmap=item_selected.bmp
LeftWidth=5
RightWidth=5
TopHeight=5
BottomHeight=5
TextColor=255 255 255

[ClickedItemSkin]
hBitmap=item_clicked.bmp
LeftWidth=5
RightWidth=5
TopHeight=5
BottomHeight=5
TextColor=220 230 255
TextOffset.x=1
TextOffset.y=1
IconOffset.x=1
IconOffset.y=1

[ArrowNormalItemSkin]
ForceValid=1

[ArrowMouseoverItemSkin]
hBitmap=item_mouseover.bmp
LeftWidth=5
RightWidth=5
TopHeight=5
BottomHeight=5

[ArrowSelectedItemSkin]
hBitmap=item_clicked.bmp
LeftWidth=5
RightWidth=5
TopHeight=5
BottomHeight=5

[SectionSkin_2]
SectionType=Header

[NormalItemSkin_2]
TextColor=150 190 255

[UpArrow]
hBitmap=arrow_up.bmp
yOffset=3

[DownArrow]
hBitmap=arrow_down.bmp
yOffset=3

[LeftArrow]
hBitmap=arrow_left.bmp

[RightArrow]
hBitmap=arrow_right.bmp

[PopupArrow]
hBitmap=popup_arrow.bmp
hBitmapMouseover=popup_arrow_hot.tga
hBitmapSelected=popup_arrow_hot.tga
hBitmapGrayed=popup_arrow_grayed.bmp
xOffset=7
"""


def popup_skin_file():
    """The companion for popup bars that items make in code (folder popups, item menus): those
    show their title, so the first section starts below it."""
    text = SKIN_FILE.replace("SkinName=Slate\nCompanionSkin.Popup=SlatePopup.lvskin\n", "SkinName=Slate Popup\n")
    return text.replace("SectionBuffer_Top=2\n", "SectionBuffer_Top=18\n")


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "resources", "theme", "Skins", "Slate")
    os.makedirs(out, exist_ok=True)

    write_bmp(os.path.join(out, "background.bmp"), 32, 32,
              panel(32, 32, 6, (50, 55, 64), (36, 40, 47), (74, 81, 92), highlight=(62, 68, 79)))
    write_bmp(os.path.join(out, "separator.bmp"), 16, 5,
              lambda x, y: (70, 77, 88) if y == 2 else ((28, 31, 37) if y == 3 else KEY))
    write_bmp(os.path.join(out, "item_mouseover.bmp"), 20, 22,
              panel(20, 22, 4, (72, 132, 235), (48, 100, 205), (98, 152, 245)))
    write_bmp(os.path.join(out, "item_selected.bmp"), 20, 22,
              panel(20, 22, 4, (60, 78, 110), (50, 66, 96), (80, 100, 138)))
    write_bmp(os.path.join(out, "item_clicked.bmp"), 20, 22,
              panel(20, 22, 4, (38, 84, 180), (48, 100, 205), (30, 70, 160)))
    write_bmp(os.path.join(out, "arrow_up.bmp"), 9, 5, triangle(9, 5, "up", (200, 206, 216)))
    write_bmp(os.path.join(out, "arrow_down.bmp"), 9, 5, triangle(9, 5, "down", (200, 206, 216)))
    write_bmp(os.path.join(out, "arrow_left.bmp"), 5, 9, triangle(5, 9, "left", (200, 206, 216)))
    write_bmp(os.path.join(out, "arrow_right.bmp"), 5, 9, triangle(5, 9, "right", (200, 206, 216)))
    write_bmp(os.path.join(out, "popup_arrow.bmp"), 5, 9, triangle(5, 9, "right", (170, 178, 190)))
    write_bmp(os.path.join(out, "popup_arrow_grayed.bmp"), 5, 9, triangle(5, 9, "right", (96, 102, 112)))
    write_tga(os.path.join(out, "popup_arrow_hot.tga"), 5, 9, alpha_triangle(5, 9, (255, 255, 255), (160, 200, 255)))
    with open(os.path.join(out, "Slate.lvskin"), "w", newline="\r\n") as f:
        f.write(SKIN_FILE)
    with open(os.path.join(out, "SlatePopup.lvskin"), "w", newline="\r\n") as f:
        f.write(popup_skin_file())


if __name__ == "__main__":
    main()
