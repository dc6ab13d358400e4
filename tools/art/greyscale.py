#!/usr/bin/env python3
"""Writes a PNG reduced to grey (luma, Rec. 601 weights), to check that the game's screens read
without colour: python3 tools/art/greyscale.py IN.png OUT.png. Reads 8-bit RGB or RGBA PNGs that
are not interlaced (what the window's --screenshot writes). Standard library only."""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contrast"))
from pngread import read_png  # noqa: E402


def write_grey_png(path, width, height, rows):
    out = bytearray()
    for row in rows:
        out.append(0)
        for r, g, b in row:
            out.append((299 * r + 587 * g + 114 * b + 500) // 1000)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    try:
        width, height, rows = read_png(sys.argv[1])
    except (OSError, ValueError) as e:
        raise SystemExit(str(e))
    write_grey_png(sys.argv[2], width, height, rows)


if __name__ == "__main__":
    main()
