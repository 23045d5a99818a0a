#!/usr/bin/env python3
"""Compares where the editor's texts are drawn in two pictures of it at scale 1, typically
vrak-snapshot's on Linux and the standalone window's under Wine:

    tools/snapshot/compare-text-bounds.py LINUX.png OTHER.png [--offset X,Y]

For each text (preset name, tagline, the five knob names, "Sub Clean" and its three values) it
finds the box of the text's light pixels inside a fixed area of the 600 x 800 design and prints
both boxes. OTHER may hold the editor inside a window: its position there is given with
--offset, or found by matching a text-free part of the two pictures. Exits 1 if an edge of any
box differs by more than one pixel, 2 on bad input. Needs ImageMagick's `convert`.
"""
import subprocess
import sys

# Areas of the design (x, y, width, height) that hold one text each and nothing else as light,
# and the least brightness (0-255, the largest channel) that counts as ink there. The dim
# frequency values and the half-transparent tagline are darker than the names.
TEXTS = [
    ("preset name", (54, 4, 118, 28), 120),
    ("tagline", (170, 150, 232, 26), 100),
    ("Mix", (110, 500, 90, 30), 140),
    ("Bite", (300, 392, 72, 28), 140),
    ("Stereo", (440, 392, 92, 28), 140),
    ("Drive", (300, 555, 72, 28), 140),
    ("Weight", (440, 555, 92, 28), 140),
    ("Sub Clean", (220, 603, 156, 26), 140),
    ("80hz", (195, 690, 50, 24), 90),
    ("120hz", (265, 690, 65, 24), 140),
    ("160hz", (350, 690, 49, 24), 90),
]

# A text-free part of the picture (the spider) to find the editor inside a window.
LANDMARK = (440, 100, 48, 48)


def load(path):
    """The picture as (width, height, bytes of RGB rows)."""
    try:
        size = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], check=True,
                              capture_output=True, text=True).stdout.split()
        rgb = subprocess.run(["convert", path + "[0]", "-alpha", "remove", "-background", "black",
                              "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"compare-text-bounds: cannot read {path}: {error}")
    return int(size[0]), int(size[1]), rgb


def brightness(picture, x, y):
    width, height, rgb = picture
    if not (0 <= x < width and 0 <= y < height):
        return 0
    i = 3 * (y * width + x)
    return max(rgb[i], rgb[i + 1], rgb[i + 2])


def ink_box(picture, area, threshold, offset):
    x0, y0, w, h = area
    dx, dy = offset
    xs, ys = [], []
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            if brightness(picture, x + dx, y + dy) >= threshold:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def find_offset(reference, other):
    x0, y0, w, h = LANDMARK
    best = None
    for dy in range(0, other[1] - 800 + 1):
        for dx in range(0, other[0] - 600 + 1):
            cost = 0
            for y in range(y0, y0 + h, 3):
                for x in range(x0, x0 + w, 3):
                    cost += abs(brightness(reference, x, y) - brightness(other, x + dx, y + dy))
                if best is not None and cost >= best[0]:
                    break
            if best is None or cost < best[0]:
                best = (cost, (dx, dy))
    return best[1]


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--offset")]
    offsets = [a for a in argv[1:] if a.startswith("--offset")]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2

    reference, other = load(args[0]), load(args[1])
    if reference[:2] != (600, 800) or other[0] < 600 or other[1] < 800:
        print("compare-text-bounds: the first picture must be 600 x 800 and the second at least that",
              file=sys.stderr)
        return 2

    if offsets:
        value = offsets[0].split("=", 1)[1] if "=" in offsets[0] else argv[argv.index(offsets[0]) + 1]
        offset = tuple(int(v) for v in value.split(","))
        args = [a for a in args if a != value]
    else:
        offset = find_offset(reference, other)
    print(f"editor at {offset[0]},{offset[1]} in {args[1]}")

    worst = 0
    for name, area, threshold in TEXTS:
        a = ink_box(reference, area, threshold, (0, 0))
        b = ink_box(other, area, threshold, offset)
        if a is None or b is None:
            print(f"{name:12s} no ink found in {'the first' if a is None else 'the second'} picture")
            worst = max(worst, 99)
            continue
        difference = max(abs(p - q) for p, q in zip(a, b))
        worst = max(worst, difference)
        print(f"{name:12s} {a} {b} {'ok' if difference <= 1 else f'off by {difference} px'}")

    print(f"largest edge difference: {worst} px")
    return 0 if worst <= 1 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
