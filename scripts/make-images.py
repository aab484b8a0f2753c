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


# Pixel digits of 5 x 7, for the slot icons: "#" is ink.
DIGITS = {
    "1": ["..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "#####"],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
}


def small_slot_icon(digit):
    """A 16 x 16 badge that numbers a mini monitor bar: a dark battery lying on its side,
    the bar's number in bright yellow inside it. No pixel is pure white, the mini window's
    see-through colour, and the corners stay transparent."""
    glyph = DIGITS[digit]

    def pixel(x, y):
        # The body spans columns 0 to 13 and rows 1 to 14, its nub columns 14 and 15.
        body = 0 <= x <= 13 and 1 <= y <= 14
        nub = 14 <= x <= 15 and 5 <= y <= 10
        corner = (x in (0, 13)) and (y in (1, 14))
        if not (body or nub) or corner:
            return (0, 0, 0, 0)
        gx, gy = x - 4, y - 4  # the digit at columns 4 to 8, rows 4 to 10, doubled in width
        if 0 <= gy < 7 and 0 <= gx < 6:
            row = glyph[gy]
            if (gx < 5 and row[gx] == "#") or (gx > 0 and row[gx - 1] == "#"):
                return (255, 214, 10, 255)
        edge = x in (0, 13) or y in (1, 14) or nub
        return (20, 24, 28, 255) if edge else (52, 58, 64, 255)

    return pixel


def small_slot_icon_2x(digit):
    """The same badge at twice the pixels, for screens of two device pixels to each: the
    body's corners rounded and the digit's strokes smooth at that resolution, not the 16 x 16
    picture doubled."""
    glyph = DIGITS[digit]
    cells = [(c, r) for r in range(7) for c in range(5) if glyph[r][c] == "#"]
    # The digit's strokes: each ink cell of the glyph (doubled in width, as the small badge
    # draws it) as a stroke between its two halves' centres, joined to each neighbouring ink
    # cell, all of one width.
    def centre(c, r):
        return (9.0 + 2 * c, 9.0 + 2 * r)
    strokes = []
    for c, r in cells:
        x, y = centre(c, r)
        strokes.append((x, y, x + 2, y))
        for dc, dr in ((1, 0), (0, 1), (1, 1), (-1, 1)):
            if (c + dc, r + dr) in cells:
                nx, ny = centre(c + dc, r + dr)
                strokes.append((x + 1, y, nx + 1, ny))
    width = 1.15

    def near_stroke(px, py):
        for x1, y1, x2, y2 in strokes:
            dx, dy = x2 - x1, y2 - y1
            t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((px - x1) * dx + (py - y1) * dy) /
                                                   (dx * dx + dy * dy)))
            if (px - x1 - t * dx) ** 2 + (py - y1 - t * dy) ** 2 <= width * width:
                return True
        return False

    body = rounded_box(0, 2, 28, 30, 2.5)
    inside = rounded_box(2, 4, 26, 28, 1.0)
    nub = rounded_box(27, 10, 32, 22, 1.0)
    edge_colour, inside_colour, ink = (20, 24, 28), (52, 58, 64), (255, 214, 10)

    def pixel(x, y):
        shape = max(coverage(body, x, y), coverage(nub, x, y))
        if shape == 0:
            return (0, 0, 0, 0)
        inner = coverage(inside, x, y)
        digit = coverage(near_stroke, x, y)
        rgb = [e * (1 - inner) + i * inner for e, i in zip(edge_colour, inside_colour)]
        rgb = [c * (1 - digit) + k * digit for c, k in zip(rgb, ink)]
        return (*(int(round(c)) for c in rgb), int(round(shape * 255)))

    return pixel


def slot_icon(number, size=32):
    """The battery icon, smaller and to the left, with the slot's number beside it; drawn
    on its 32 x 32 grid scaled to size (64: for screens of two device pixels to each)."""
    s = size / 32.0
    side = int(round(24 * s))
    battery = battery_icon(side)
    cell = 2.2 * s
    left, top = 19.0 * s, 8.5 * s
    dx, dy = int(round(3 * s)), int(round(5 * s))
    glyph = DIGITS[str(number)]

    def in_digit(x, y):
        col = int((x - left) // cell)
        row = int((y - top) // cell)
        return 0 <= row < 7 and 0 <= col < 5 and glyph[row][col] == "#"

    def pixel(x, y):
        inside = 0 <= x + dx < side and 0 <= y - dy < side
        r, g, b, a = battery(x + dx, y - dy) if inside else (0, 0, 0, 0)
        d = coverage(in_digit, x, y)
        if d > 0:
            ink = (20, 40, 110)
            alpha = a / 255.0
            out_a = d + alpha * (1 - d)
            r = int((ink[0] * d + r * alpha * (1 - d)) / out_a)
            g = int((ink[1] * d + g * alpha * (1 - d)) / out_a)
            b = int((ink[2] * d + b * alpha * (1 - d)) / out_a)
            a = int(round(out_a * 255))
        return (r, g, b, a)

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
    for slot in (1, 2, 3, 4):
        write_png("Slot%d-32.png" % slot, 32, 32, slot_icon(slot))  # the slot buttons
        write_png("Slot%d-64.png" % slot, 64, 64, slot_icon(slot, 64))
    write_png("104.png", 5, 10, solid((255, 0, 0)))  # comparison line swatch
    write_png("105.png", 5, 10, solid((0, 0, 255)))  # projection line swatch
    write_png("106.png", 279, 225, about_picture(279, 225))  # the about box
    for number in "1234":  # the mini monitor's bars, numbered from the top
        write_png("SMALLSLOT%s-16.png" % number, 16, 16, small_slot_icon(number))
        write_png("SMALLSLOT%s-32.png" % number, 32, 32, small_slot_icon_2x(number))
