#!/usr/bin/env python3
"""Reports the contrast of every text of screenshots against what is drawn under it.

    report.py [--worst N] [--below RATIO] DIR

DIR holds the PNG screenshots of tools/screenshot-all.sh with their NAME.texts.jsonl reports (each
text's box in window pixels and its colour as drawn). A text's background is the commonest
colour right around its glyphs among those far from the text's own colour; a text none of whose
pixels shows its colour is covered by something drawn over it and left out. Prints the N lowest
ratios (the guidelines ask 4.5:1 of text); with --below, exits 1 when any text is below RATIO.
Python standard library only.
"""
import argparse
import glob
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngread import read_png  # noqa: E402


# Pixels this close to a glyph's pixel are what the text is read against.
NEAR = 3


def luminance(rgb):
    def linear(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def ratio(la, lb):
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def distance(a, b):
    return sum(abs(x - y) for x, y in zip(a, b))


def text_contrast(rows, width, height, rect, colour):
    left, top, right, bottom = (int(round(v)) for v in rect)
    left, top = max(0, left), max(0, top)
    right, bottom = min(width, right), min(height, bottom)
    if right - left < 2 or bottom - top < 2:
        return None
    # The glyphs' own pixels, then what lies right around them (a box wider than what it sits on
    # would otherwise count the far background too).
    ink = [(x, y) for y in range(top, bottom) for x in range(left, right) if distance(rows[y][x], colour) < 60]
    if not ink:
        return None
    # The background is the commonest colour there (in steps of 16 per channel), so the glyphs'
    # smoothed edges, half ink and half background, do not count as background.
    near, counts = set(), {}
    for x, y in ink:
        for yy in range(max(0, y - NEAR), min(height, y + NEAR + 1)):
            for xx in range(max(0, x - NEAR), min(width, x + NEAR + 1)):
                if (xx, yy) in near:
                    continue
                near.add((xx, yy))
                pixel = rows[yy][xx]
                if distance(pixel, colour) > 150:
                    key = tuple(v // 16 for v in pixel)
                    total, n = counts.get(key, ((0, 0, 0), 0))
                    counts[key] = (tuple(t + v for t, v in zip(total, pixel)), n + 1)
    if not counts:
        return None
    total, n = max(counts.values(), key=lambda entry: entry[1])
    return ratio(luminance(colour), luminance(tuple(t / n for t in total)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--worst", type=int, default=10)
    parser.add_argument("--below", type=float, default=0)
    parser.add_argument("dir")
    args = parser.parse_args()
    found = []
    for report in sorted(glob.glob(os.path.join(args.dir, "*.texts.jsonl"))):
        shot = report[: -len(".texts.jsonl")] + ".png"
        if not os.path.exists(shot):
            continue
        width, height, rows = read_png(shot)
        with open(report, encoding="utf-8") as f:
            for line in f:
                text = json.loads(line)
                colour = text.get("color", "")
                if len(colour) != 9 or not text.get("rect") or int(colour[7:9], 16) < 0x80:
                    continue
                rgb = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
                value = text_contrast(rows, width, height, text["rect"], rgb)
                if value is not None:
                    found.append((value, os.path.basename(shot), text["path"], text["content"][:40]))
    found.sort()
    for value, shot, path, content in found[: args.worst]:
        print(f"{value:5.2f}:1  {shot}  {path}  \"{content}\"")
    if not found:
        print("no texts measured")
    if args.below and found and found[0][0] < args.below:
        sys.exit(1)


if __name__ == "__main__":
    main()
