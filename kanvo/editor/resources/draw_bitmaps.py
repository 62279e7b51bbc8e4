#!/usr/bin/env python3
"""Draws the editor plug-in's two bitmaps as 32 x 32, 24-bit BMP files with
magenta (255, 0, 255) as their transparent colour:

  icon.bmp         resource 400, the object's icon when no stored image serves
  placeholder.bmp  resource 401, drawn in the frame editor where no image shows

Run it from anywhere; it writes the files beside itself. The pictures are
pixel art drawn with a few primitives, so they are the same on every run.
"""
import math
import os
import struct

SIZE = 32
MAGENTA = (255, 0, 255)

OUTLINE = (32, 28, 36)
WOOD = (150, 92, 44)
WOOD_LIGHT = (206, 150, 84)
WOOD_DARK = (104, 60, 28)
SKY = (104, 170, 236)
SKY_LIGHT = (176, 214, 248)
SUN = (252, 210, 64)
HILL = (76, 168, 72)
HILL_DARK = (44, 116, 56)
RED = (222, 52, 52)
YELLOW = (250, 204, 40)
BLUE = (44, 96, 210)
GREEN = (52, 170, 80)
WHITE = (250, 250, 250)
STEEL = (180, 186, 196)


class Picture:
    def __init__(self):
        self.pixels = [[MAGENTA] * SIZE for _ in range(SIZE)]

    def set(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.pixels[y][x] = colour

    def rect(self, x1, y1, x2, y2, colour):  # x2, y2 outside
        for y in range(y1, y2):
            for x in range(x1, x2):
                self.set(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour):  # pixel centres inside
        for y in range(SIZE):
            for x in range(SIZE):
                dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.set(x, y, colour)

    def line(self, x1, y1, x2, y2, colour, width=1):
        steps = max(abs(x2 - x1), abs(y2 - y1)) * 4 + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x1 + (x2 - x1) * t, y1 + (y2 - y1) * t
            for w in range(width):
                self.set(int(round(x)) + w, int(round(y)), colour)

    def outline(self, colour):
        """Rings everything drawn with `colour` where it meets the background."""
        ring = []
        for y in range(SIZE):
            for x in range(SIZE):
                if self.pixels[y][x] != MAGENTA:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < SIZE and 0 <= ny < SIZE and self.pixels[ny][nx] != MAGENTA:
                        ring.append((x, y))
                        break
        for x, y in ring:
            self.set(x, y, colour)

    def write_bmp(self, path):
        row_bytes = SIZE * 3  # 96: already a multiple of 4
        bits = bytearray()
        for y in reversed(range(SIZE)):  # bottom-up
            for r, g, b in self.pixels[y]:
                bits += bytes((b, g, r))
        header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(bits), 2835, 2835,
                             0, 0)
        file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(bits), 0, 0, 14 + 40)
        assert len(bits) == row_bytes * SIZE
        with open(path, "wb") as out:
            out.write(file_header + header + bits)


def icon():
    """A framed canvas with a landscape on an easel."""
    p = Picture()
    # The easel's legs and crossbar, behind the canvas.
    p.line(10, 20, 5, 31, WOOD_DARK, 2)
    p.line(21, 20, 26, 31, WOOD_DARK, 2)
    p.line(15, 20, 15, 30, WOOD_DARK, 2)
    p.rect(7, 27, 25, 28, WOOD)
    # The frame, light along its top and left edges.
    p.rect(3, 2, 29, 23, WOOD)
    p.rect(3, 2, 29, 3, WOOD_LIGHT)
    p.rect(3, 2, 4, 23, WOOD_LIGHT)
    p.rect(4, 3, 28, 4, WOOD_LIGHT)
    # The picture: sky, sun, two hills.
    p.rect(5, 4, 27, 21, SKY)
    p.rect(5, 4, 27, 9, SKY_LIGHT)
    p.ellipse(21.5, 8.5, 3.2, 3.2, SUN)
    for x in range(5, 27):
        back = 14 + 2.5 * math.cos((x - 9) / 4.0)
        front = 17 + 1.6 * math.cos((x - 22) / 3.0)
        for y in range(4, 21):
            if y >= front:
                p.set(x, y, HILL_DARK)
            elif y >= back:
                p.set(x, y, HILL)
    p.outline(OUTLINE)
    return p


def placeholder():
    """A painter's palette with five dabs of paint and a brush."""
    p = Picture()
    p.ellipse(15.5, 17.5, 14.0, 10.5, WOOD_LIGHT)
    p.ellipse(15.0, 19.0, 12.0, 8.0, WOOD_LIGHT)
    # The thumb hole shows through.
    p.ellipse(8.5, 22.5, 2.4, 2.2, MAGENTA)
    for cx, cy, colour in ((8.0, 15.0, RED), (13.5, 11.0, YELLOW), (19.5, 10.5, BLUE),
                           (23.5, 21.5, GREEN), (15.5, 23.0, WHITE)):
        p.ellipse(cx, cy, 2.6, 2.6, colour)
    p.outline(OUTLINE)
    # The brush across it: handle, ferrule, tip.
    p.line(30, 1, 25, 11, WOOD_DARK, 2)
    p.line(24, 12, 23, 14, STEEL, 2)
    p.line(22, 15, 22, 17, OUTLINE, 2)
    return p


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    icon().write_bmp(os.path.join(here, "icon.bmp"))
    placeholder().write_bmp(os.path.join(here, "placeholder.bmp"))
