#!/usr/bin/env python3
"""Draws the program's icon and bitmaps into resources/images: PNG files, and the icon
as SVG for the icon theme's scalable size.

Run it again after changing a picture; the files are committed, so the build needs
nothing but this repository.
"""
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")


def write_png(name, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def solid(rgb):
    return lambda x, y: (*rgb, 255)


def coverage(inside, x, y, samples=4):
    """The share of pixel (x, y) that inside() covers, for smooth edges."""
    hits = 0
    for i in range(samples):
        for j in range(samples):
            if inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def rounded_box(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


# The icon's shapes on a 32 x 32 grid: (left, top, right, bottom, corner radius) boxes, the
# top of the charge and the lightning bolt's corners. The PNG and the SVG draw the same.
ICON_BODY = (7, 5, 25, 30, 2.5)
ICON_INNER = (9, 7, 23, 28, 1.2)
ICON_NUB = (12, 2, 20, 5.6, 1.0)
ICON_CHARGE_TOP = 13
ICON_BOLT = [(17.5, 9.5), (11.5, 19.0), (15.5, 19.0), (14.0, 26.5), (20.5, 16.0), (16.5, 16.0)]
ICON_OUTLINE = (52, 58, 64)
ICON_FIELD = (236, 240, 241)
ICON_CHARGE_TOP_COLOUR = (76, 190, 80)
ICON_CHARGE_BOTTOM_COLOUR = (46, 150, 60)
ICON_BOLT_COLOUR = (255, 214, 10)


def battery_icon(size):
    """An upright battery pack, three quarters charged, with a lightning bolt."""
    s = size / 32.0
    body = rounded_box(*(v * s for v in ICON_BODY))
    inner = rounded_box(*(v * s for v in ICON_INNER))
    nub = rounded_box(*(v * s for v in ICON_NUB))
    charge_top = ICON_CHARGE_TOP * s
    bolt = [(x * s, y * s) for x, y in ICON_BOLT]

    def in_bolt(x, y):
        # Even-odd rule over the polygon's edges.
        result = False
        for (x1, y1), (x2, y2) in zip(bolt, bolt[1:] + bolt[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                result = not result
        return result

    def pixel(x, y):
        layers = [
            (ICON_OUTLINE, coverage(lambda u, v: body(u, v) or nub(u, v), x, y)),
            (ICON_FIELD, coverage(inner, x, y)),
        ]
        green = coverage(lambda u, v: inner(u, v) and v >= charge_top, x, y)
        # A darker green towards the bottom of the charge.
        t = min(max((y - charge_top) / (ICON_INNER[3] * s - charge_top), 0.0), 1.0)
        top, bottom = ICON_CHARGE_TOP_COLOUR, ICON_CHARGE_BOTTOM_COLOUR
        layers.append((tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)), green))
        layers.append((ICON_BOLT_COLOUR, coverage(in_bolt, x, y)))
        r = g = b = 0.0
        alpha = 0.0
        for colour, a in layers:
            r = r * (1 - a) + colour[0] * a
            g = g * (1 - a) + colour[1] * a
            b = b * (1 - a) + colour[2] * a
            alpha = alpha * (1 - a) + a
        if alpha == 0:
            return (0, 0, 0, 0)
        return (int(r / alpha) if alpha < 1 else int(r), int(g / alpha) if alpha < 1 else int(g),
                int(b / alpha) if alpha < 1 else int(b), int(round(alpha * 255)))

    return pixel


def battery_svg():
    """The icon as SVG on its 32 x 32 grid, for the icon theme's scalable size."""
    def box(left, top, right, bottom, radius, colour, extra=""):
        return ('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"%s/>\n' %
                (left, top, right - left, bottom - top, radius, colour, extra))

    def hex_colour(rgb):
        return "#%02x%02x%02x" % rgb

    left, top, right, bottom, radius = ICON_INNER
    bolt = " ".join("%g,%g" % corner for corner in ICON_BOLT)
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">\n'
        '  <defs>\n'
        '    <linearGradient id="charge" x1="0" y1="%g" x2="0" y2="%g" '
        'gradientUnits="userSpaceOnUse">\n'
        '      <stop offset="0" stop-color="%s"/>\n'
        '      <stop offset="1" stop-color="%s"/>\n'
        '    </linearGradient>\n'
        '    <clipPath id="inside">\n'
        '  %s'
        '    </clipPath>\n'
        '  </defs>\n' % (ICON_CHARGE_TOP, bottom, hex_colour(ICON_CHARGE_TOP_COLOUR),
                          hex_colour(ICON_CHARGE_BOTTOM_COLOUR),
                          box(*ICON_INNER, "#000000"))
        + box(*ICON_NUB, hex_colour(ICON_OUTLINE))
        + box(*ICON_BODY, hex_colour(ICON_OUTLINE))
        + box(*ICON_INNER, hex_colour(ICON_FIELD))
        + box(left, ICON_CHARGE_TOP, right, bottom, 0, "url(#charge)",
              ' clip-path="url(#inside)"')
        + '  <polygon points="%s" fill="%s"/>\n' % (bolt, hex_colour(ICON_BOLT_COLOUR))
        + '</svg>\n')


def about_picture(width, height):
    """A charge chart on a dusk sky with a battery in front: the about box's picture."""
    icon = battery_icon(120)
    left, top = 14, 52

    def curve(x):
        return 70 + 0.45 * x + 10 * math.sin(x / 23.0)

    def pixel(x, y):
        t = y / height
        r, g, b = int(24 + 40 * t), int(52 + 70 * t), int(110 + 90 * t)
        if 140 <= x <= 268 and 30 <= y <= 190:
            r, g, b = 255, 255, 150  # the chart's field
            if (y - 30) % 32 == 0 and x % 6 < 3:
                r, g, b = 30, 30, 30  # dotted grid lines
            if abs(y - curve(x - 140) - 10) < 2.2:
                r, g, b = 0, 0, 0  # the charge curve
            if abs(y - (40 + 0.9 * (x - 140))) < 0.8 and x % 24 < 18:
                r, g, b = 0, 0, 255  # the projection line
            if x in (140, 268) or y in (30, 190):
                r, g, b = 0, 0, 0
        ix, iy = x - left, y - top
        if 0 <= ix < 120 and 0 <= iy < 120:
            ir, ig, ib, ia = icon(ix, iy)
            a = ia / 255.0
            r, g, b = (int(r * (1 - a) + ir * a), int(g * (1 - a) + ig * a),
                       int(b * (1 - a) + ib * a))
        return (r, g, b, 255)

    return pixel


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    # 16 to 64 for the windows; 128 too, and the SVG, for the icon theme.
    for size in (16, 32, 48, 64, 128):
        write_png("QUENVOR-%d.png" % size, size, size, battery_icon(size))
    with open(os.path.join(HERE, "QUENVOR.svg"), "w") as f:
        f.write(battery_svg())
    write_png("104.png", 5, 10, solid((255, 0, 0)))  # comparison line swatch
    write_png("105.png", 5, 10, solid((0, 0, 255)))  # projection line swatch
    write_png("106.png", 279, 225, about_picture(279, 225))  # the about box
