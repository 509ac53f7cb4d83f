#!/usr/bin/env python3
"""Writes the icon fixtures of the icon-file tests: three .ico files that a resource-only test
DLL bundles as three icon groups.

Usage: tools/make_icon_fixtures.py [output folder]  (default tests/fixtures/icons)

four_bit.ico: one 16 x 16 image with a 16-colour palette; eight_bit.ico: one 32 x 32 image with
a 256-colour palette; mixed.ico: a 32 x 32 32-bit image with alpha and a 256 x 256 PNG image.
"""
import os
import struct
import sys
import zlib


def dib(size, bits, pixel):
    palette_entries = {4: 16, 8: 256}.get(bits, 0)
    palette = b''.join(struct.pack('<BBBB', (i * 37) & 255, (i * 91) & 255, (i * 53) & 255, 0)
                       for i in range(palette_entries))
    stride = ((size * bits + 31) // 32) * 4
    rows = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray()
        if bits == 32:
            for x in range(size):
                row += bytes(pixel(x, y))
        else:
            acc, n = 0, 0
            for x in range(size):
                acc = (acc << bits) | ((x + y) % palette_entries)
                n += bits
                if n == 8:
                    row.append(acc)
                    acc, n = 0, 0
        row += bytes(stride - len(row))
        rows += row
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bits, 0, len(rows) + len(mask), 0, 0,
                         0, 0)
    return header + palette + bytes(rows) + mask


def png(size):
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            raw += bytes((40, 120, 200, 255) if (x // 32 + y // 32) % 2 else (250, 250, 250, 255))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    ihdr = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')


def write_ico(path, images):
    """images: (width, height, colours, bits, data) tuples."""
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for width, height, colours, bits, data in images:
        out += struct.pack('<BBBBHHII', width & 255, height & 255, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    for image in images:
        out += image[4]
    with open(path, 'wb') as f:
        f.write(out)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'tests', 'fixtures', 'icons')
    os.makedirs(folder, exist_ok=True)
    write_ico(os.path.join(folder, 'four_bit.ico'), [(16, 16, 16, 4, dib(16, 4, None))])
    write_ico(os.path.join(folder, 'eight_bit.ico'), [(32, 32, 0, 8, dib(32, 8, None))])
    rgba = dib(32, 32, lambda x, y: (x * 8 & 255, y * 8 & 255, 200, 255))
    write_ico(os.path.join(folder, 'mixed.ico'), [(32, 32, 0, 32, rgba), (256, 256, 0, 32, png(256))])


if __name__ == '__main__':
    main()
