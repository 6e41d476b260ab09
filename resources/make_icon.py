#!/usr/bin/env python3
"""Makes the program's icon, resources/files/rovanta.ico: one 128 x 128 image
at 32 bits per pixel (BGRA rows bottom-up, then the 1-bit mask), 67,646 bytes.

A blue rounded square with a white globe and a green badge with an upward
arrow: a fresh address for the world. Each pixel is the average of 4 x 4
samples, so the edges are smooth. Run it again after changing the drawing:
python3 resources/make_icon.py
"""
import math
import os
import struct

SIZE = 128
GRID = 4  # samples per pixel along each axis


def rounded_square(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def ring(d, radius, width):
    return abs(d - radius) <= width / 2


def globe(x, y):
    """White lines of the globe, or None."""
    cx, cy, r = 58.0, 58.0, 38.0
    d = math.hypot(x - cx, y - cy)
    if ring(d, r, 6):
        return True
    if d > r:
        return False
    # meridian: an ellipse of half width 17
    e = math.hypot((x - cx) / 17.0, (y - cy) / r)
    if abs(e - 1.0) * 17.0 <= 2.0:
        return True
    if abs(x - cx) <= 2.0:
        return True
    for lat in (-19.0, 0.0, 19.0):
        if abs(y - (cy + lat)) <= 2.0:
            return True
    return False


def badge(x, y):
    """Colour of the badge at (x, y), or None."""
    cx, cy, r = 96.0, 96.0, 24.0
    d = math.hypot(x - cx, y - cy)
    if d > r:
        return None
    if d > r - 4:
        return (255, 255, 255)
    # upward arrow: a head and a stem
    head = y >= cy - 13 and y <= cy - 1 and abs(x - cx) <= (y - (cy - 13))
    stem = abs(x - cx) <= 4 and cy - 2 <= y <= cy + 13
    if head or stem:
        return (255, 255, 255)
    return (46, 170, 84)


def sample(x, y):
    """RGBA of one sample point."""
    b = badge(x, y)
    if b is not None:
        return b + (255,)
    if not rounded_square(x, y, 4, 4, 124, 124, 26):
        return (0, 0, 0, 0)
    if not rounded_square(x, y, 6, 6, 122, 122, 24):
        return (16, 62, 128, 255)  # border
    if globe(x, y):
        return (255, 255, 255, 255)
    t = (y - 4) / 120.0
    top, bottom = (52, 148, 222), (22, 82, 168)
    return tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)


def pixel(px, py):
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(GRID):
        for sx in range(GRID):
            r, g, b, a = sample(px + (sx + 0.5) / GRID, py + (sy + 0.5) / GRID)
            acc[0] += r * a
            acc[1] += g * a
            acc[2] += b * a
            acc[3] += a
    n = GRID * GRID
    alpha = acc[3] / n
    if alpha == 0:
        return (0, 0, 0, 0)
    return tuple(round(c / acc[3]) for c in acc[:3]) + (round(alpha),)


def icon_bytes():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up
        bits = 0
        line = bytearray()
        for x, (r, g, b, a) in enumerate(row):
            xor += bytes((b, g, r, a))
            bits = (bits << 1) | (1 if a == 0 else 0)
            if x % 8 == 7:
                line.append(bits)
                bits = 0
        mask += line  # 16 bytes a row: already a multiple of 4
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', 128, 128, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main():
    data = icon_bytes()
    assert len(data) == 67646, len(data)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'files', 'rovanta.ico')
    with open(out, 'wb') as f:
        f.write(data)
    print(out, len(data), 'bytes')


if __name__ == '__main__':
    main()
