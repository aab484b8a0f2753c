#!/usr/bin/python3
"""Counts pixels of window screenshots for the native Wayland end-to-end test.

Usage:
  shot-pixels.py background SHOT
      the number of pixels of SHOT that have the compositor's background colour
  shot-pixels.py differ REFERENCE SHOT
      the number of pixels in which SHOT differs from REFERENCE, the number of those that
      lie in REFERENCE's flat areas, and the number of pixels of those areas: the pixels
      more than EDGE_REACH pixels away from any edge (a pixel whose colour differs from a
      neighbour's), i.e. away from every text and line
  shot-pixels.py see-through REFERENCE SHOT
      REFERENCE is the window under X11 over a white root, where its white pixels are the
      see-through ones: how many pixels are white there, how many of those show the
      background in SHOT, and how many others (bars, frames, badges) show it in SHOT
The two shots of a comparison must have one size (exit 1 otherwise). They are read through
ImageMagick's convert as 8-bit RGB.
"""
import subprocess
import sys

BACKGROUND = (0xFF, 0x00, 0xFF)  # the compositor's background, a colour no window uses
WHITE = (0xFF, 0xFF, 0xFF)
# A text's glyphs, however they are antialiased or hinted and whichever digits the run
# clock shows, stay within their character cells, and every pixel of a cell lies within
# this many pixels of the edges of the glyph that the reference shows there.
EDGE_REACH = 3


def load(path):
    """The width, the height and the pixels (r, g, b) of a picture, row by row."""
    data = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "ppm:-"],
                          capture_output=True, check=True).stdout
    # A P6 header: the magic, the width, the height and the largest value, each followed
    # by one white space character, then the samples.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    width, height = int(fields[1]), int(fields[2])
    samples = data[at + 1:at + 1 + 3 * width * height]
    return width, height, [tuple(samples[i:i + 3]) for i in range(0, len(samples), 3)]


def both(reference_path, shot_path):
    reference, shot = load(reference_path), load(shot_path)
    if reference[:2] != shot[:2]:
        sys.exit("the shots differ in size: %dx%d under X11, %dx%d here" %
                 (reference[:2] + shot[:2]))
    return reference, shot


def near_edges(width, height, pixels):
    """For each pixel, whether an edge of the picture lies within EDGE_REACH pixels of it
    (in both directions: a square around it)."""
    def differs_from_a_neighbour(x, y, p):
        i = y * width + x
        return (x > 0 and pixels[i - 1] != p) or (x + 1 < width and pixels[i + 1] != p) or \
            (y > 0 and pixels[i - width] != p) or (y + 1 < height and pixels[i + width] != p)

    edge = [differs_from_a_neighbour(x, y, pixels[y * width + x])
            for y in range(height) for x in range(width)]
    # The square's reach, as a widening along the rows and then along the columns.
    wide = [False] * (width * height)
    for y in range(height):
        row = y * width
        for x in range(width):
            if edge[row + x]:
                for dx in range(max(0, x - EDGE_REACH), min(width, x + EDGE_REACH + 1)):
                    wide[row + dx] = True
    near = [False] * (width * height)
    for y in range(height):
        for x in range(width):
            if wide[y * width + x]:
                for dy in range(max(0, y - EDGE_REACH), min(height, y + EDGE_REACH + 1)):
                    near[dy * width + x] = True
    return near


def main(arguments):
    kind = arguments[0] if arguments else ""
    if kind == "background" and len(arguments) == 2:
        _, _, pixels = load(arguments[1])
        print(sum(1 for p in pixels if p == BACKGROUND))
    elif kind == "differ" and len(arguments) == 3:
        reference, shot = both(arguments[1], arguments[2])
        near = near_edges(*reference)
        differing = [i for i, (a, b) in enumerate(zip(reference[2], shot[2])) if a != b]
        print(len(differing), sum(1 for i in differing if not near[i]),
              sum(1 for n in near if not n))
    elif kind == "see-through" and len(arguments) == 3:
        reference, shot = both(arguments[1], arguments[2])
        white = through = leaked = 0
        for a, b in zip(reference[2], shot[2]):
            if a == WHITE:
                white += 1
                through += b == BACKGROUND
            else:
                leaked += b == BACKGROUND
        print(white, through, leaked)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
