#!/usr/bin/env python3
"""Compares two screen shots (binary PPM, as `import -window root ppm:file` writes them) inside a
rectangle of rows top..bottom and columns left..right (screen pixels, right and bottom exclusive).

  screen_diff.py changed  <a.ppm> <b.ppm> <left> <top> <right> <bottom>
      prints "changed <first column> <last column + 1>" of the columns where any pixel differs,
      or "changed none"
  screen_diff.py inverted <a.ppm> <b.ppm> <left> <top> <right> <bottom>
      prints "inverted <first> <end>" for every run of columns whose pixels in those rows are all
      the exact inverse of the first shot's, or "inverted none"
"""
import sys


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            while data[pos:pos + 1] not in (b'\n', b''):
                pos += 1
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b'P6' or int(fields[3]) != 255:
        sys.exit('not a binary 8-bit PPM: ' + path)
    width = int(fields[1])
    return width, data[pos + 1:]


def pixel(shot, x, y):
    width, pixels = shot
    i = (y * width + x) * 3
    return pixels[i], pixels[i + 1], pixels[i + 2]


def runs(columns):
    out = []
    for x in columns:
        if out and out[-1][1] == x:
            out[-1][1] = x + 1
        else:
            out.append([x, x + 1])
    return out


def main():
    mode, first, second = sys.argv[1], read_ppm(sys.argv[2]), read_ppm(sys.argv[3])
    left, top, right, bottom = (int(v) for v in sys.argv[4:8])
    if mode == 'changed':
        columns = [x for x in range(left, right)
                   if any(pixel(first, x, y) != pixel(second, x, y) for y in range(top, bottom))]
        print('changed %d %d' % (columns[0], columns[-1] + 1) if columns else 'changed none')
    elif mode == 'inverted':
        columns = [x for x in range(left, right)
                   if all(tuple(255 - c for c in pixel(first, x, y)) == pixel(second, x, y)
                          for y in range(top, bottom))]
        found = runs(columns)
        print('\n'.join('inverted %d %d' % (a, b) for a, b in found) if found else 'inverted none')
    else:
        sys.exit('unknown mode ' + mode)


main()
