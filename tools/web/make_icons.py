#!/usr/bin/env python3
"""Draws the installed app's icons (src/platform/web/page/icon-192.png, icon-512.png) with the
game's own rasteriser and colours: a die showing five on the menu's violet, the four seat colours
in its corners. The die keeps inside the middle 80 %, so a launcher's round or squircle mask
leaves it whole (the icons are listed as "any maskable").

Run from anywhere: python3 tools/web/make_icons.py [--out DIR]. Same bytes on every run.
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))

import pieces  # noqa: E402
from palette import COLOR_NAMES, SEAT, WHITE  # noqa: E402
from raster import Canvas, circle, rrect, vgrad, hex_rgb, with_alpha  # noqa: E402

SIZES = (192, 512)


def draw_icon(size):
    cv = Canvas(size, size)
    # Full bleed: the launcher's mask cuts the corners, not a transparent margin.
    cv.fill(rrect(0, 0, size, size, 0), vgrad(0, hex_rgb("5b4bd6"), size, hex_rgb("2a2f7a")))
    cv.soft(circle(size * 0.5, size * 0.42, size * 0.3), WHITE, size * 0.2, 0.10)
    corner = size * 0.27
    for i, name in enumerate(COLOR_NAMES):
        x = corner if i in (0, 3) else size - corner
        y = size - corner if i in (0, 1) else corner
        cv.fill(circle(x, y, size * 0.055), with_alpha(SEAT[name], 0.95))
    die = int(size * 0.5)
    offset = (size - die) // 2
    pieces.draw_face(cv, offset, offset + int(size * 0.02), die, 5, None)
    return cv


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "src", "platform", "web", "page"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for size in SIZES:
        path = os.path.join(args.out, f"icon-{size}.png")
        draw_icon(size).save(path)
        print(path)


if __name__ == "__main__":
    main()
