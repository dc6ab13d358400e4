"""Pawns, their highlight and glow, and dice (faces and tumbling roll frames)."""

import math

from palette import SEAT, SEAT_DARK, SEAT_LIGHT, WHITE, SHADOW, GOLD
from raster import (Canvas, circle, ellipse, polygon, rrect, ring, union, grow, vgrad, radial,
                    shade, with_alpha, hex_rgb)


def pawn_shape(cx, top, scale=1.0):
    s = scale
    head = circle(cx, top + 22 * s, 18 * s)
    body = polygon([(cx - 11 * s, top + 34 * s), (cx + 11 * s, top + 34 * s),
                    (cx + 27 * s, top + 70 * s), (cx - 27 * s, top + 70 * s)])
    base = ellipse(cx, top + 70 * s, 30 * s, 11 * s)
    collar = ellipse(cx, top + 40 * s, 14.5 * s, 5 * s)
    return union(grow(body, 3 * s), base, head, collar), head, collar, base


def draw_pawn(color, size=96):
    cv = Canvas(size, size)
    k = size / 96.0
    cx = size / 2
    top = 8 * k
    col = SEAT[color]
    dark = SEAT_DARK[color]
    shape, head, collar, base = pawn_shape(cx, top, k)
    cv.soft(ellipse(cx, top + 78 * k, 30 * k, 7 * k), SHADOW, 6 * k, 0.35)
    cv.fill(grow(shape, 4.5 * k), WHITE)
    cv.fill(shape, vgrad(top, shade(col, 0.18), top + 82 * k, dark))
    cv.fill(ellipse(cx, top + 70 * k, 30 * k, 11 * k), vgrad(top + 60 * k, col, top + 82 * k, shade(dark, -0.15)))
    cv.fill(ellipse(cx, top + 68 * k, 24 * k, 7 * k), with_alpha(shade(col, 0.25), 0.55))
    cv.fill(collar, vgrad(top + 34 * k, shade(col, 0.05), top + 46 * k, dark))
    cv.fill(head, radial(cx - 6 * k, top + 14 * k, 26 * k, shade(col, 0.35), col))
    cv.fill(ellipse(cx - 6 * k, top + 14 * k, 6.5 * k, 4.5 * k), with_alpha(WHITE, 0.85))
    cv.fill(ellipse(cx - 11 * k, top + 52 * k, 3.2 * k, 8 * k), with_alpha(WHITE, 0.35))
    return cv


def draw_highlight(size=128):
    """Ring shown around a movable pawn's base."""
    cv = Canvas(size, size)
    c = size / 2
    cv.soft(ring(c, c, size * 0.36, size * 0.06), GOLD, size * 0.08, 0.7)
    cv.fill(ring(c, c, size * 0.36, size * 0.055), hex_rgb("fff3c4"))
    for i in range(12):
        a = i * math.pi / 6
        x, y = c + math.cos(a) * size * 0.36, c + math.sin(a) * size * 0.36
        cv.fill(circle(x, y, size * 0.018), with_alpha(GOLD, 0.9))
    return cv


def draw_glow(size=160, color=WHITE):
    cv = Canvas(size, size)
    c = size / 2
    cv.soft(circle(c, c, size * 0.12), color, size * 0.36, 0.9)
    return cv


# ---------------------------------------------------------------- dice

PIPS = {
    1: [(0, 0)],
    2: [(-1, -1), (1, 1)],
    3: [(-1, -1), (0, 0), (1, 1)],
    4: [(-1, -1), (1, -1), (-1, 1), (1, 1)],
    5: [(-1, -1), (1, -1), (0, 0), (-1, 1), (1, 1)],
    6: [(-1, -1), (1, -1), (-1, 0), (1, 0), (-1, 1), (1, 1)],
}


def draw_face(cv, ox, oy, size, value, color):
    k = size / 128.0
    x0, y0, x1, y1 = ox + 14 * k, oy + 10 * k, ox + size - 14 * k, oy + size - 18 * k
    cv.shadow(rrect(x0, y0, x1, y1, 24 * k), dy=8 * k, radius=8 * k, alpha=0.35)
    cv.fill(rrect(x0, y0 + 6 * k, x1, y1 + 6 * k, 24 * k), hex_rgb("c9d1de"))
    cv.fill(rrect(x0, y0, x1, y1, 24 * k), vgrad(y0, WHITE, y1, hex_rgb("eef1f6")))
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    step = 27 * k
    pip = SEAT_DARK[color] if color else hex_rgb("2a3350")
    for u, v in PIPS[value]:
        r = 10.5 * k if value != 1 else 14 * k
        px_, py_ = cx + u * step, cy + v * step
        cv.fill(circle(px_, py_ + 1.5 * k, r), with_alpha(WHITE, 0.9))
        cv.fill(circle(px_, py_, r), radial(px_ - r * 0.3, py_ - r * 0.3, r * 1.4, shade(pip, 0.25), pip))
    if color:
        cv.fill(_frame(x0, y0, x1, y1, k), with_alpha(SEAT[color], 0.55))


def _frame(x0, y0, x1, y1, k):
    from raster import outline
    return outline(rrect(x0 + 4 * k, y0 + 4 * k, x1 - 4 * k, y1 - 4 * k, 20 * k), 3.2 * k)


# Face values on the cube: opposite faces sum to seven.
CUBE_FACES = [
    ((0, 0, 1), (1, 0, 0), (0, 1, 0), 1),
    ((0, 0, -1), (-1, 0, 0), (0, 1, 0), 6),
    ((1, 0, 0), (0, 0, -1), (0, 1, 0), 3),
    ((-1, 0, 0), (0, 0, 1), (0, 1, 0), 4),
    ((0, 1, 0), (1, 0, 0), (0, 0, -1), 5),
    ((0, -1, 0), (1, 0, 0), (0, 0, 1), 2),
]


def rotate(v, ax, ay, az):
    x, y, z = v
    ca, sa = math.cos(ax), math.sin(ax)
    y, z = y * ca - z * sa, y * sa + z * ca
    cb, sb = math.cos(ay), math.sin(ay)
    x, z = x * cb + z * sb, -x * sb + z * cb
    cc, sc = math.cos(az), math.sin(az)
    x, y = x * cc - y * sc, x * sc + y * cc
    return (x, y, z)


def draw_tumble(cv, ox, oy, size, t, color):
    """One frame of a tumbling die; t in [0, 1) is the phase of the roll."""
    k = size / 128.0
    ax, ay, az = 0.5 + t * 5.2, 0.3 + t * 4.1, 0.2 + t * 2.3
    hop = math.sin(t * math.pi * 2) * 7 * k
    cx, cy = ox + size / 2, oy + size / 2 - 4 * k - abs(hop)
    half = 30 * k
    pip = SEAT_DARK[color]
    cv.soft(ellipse(ox + size / 2, oy + size - 16 * k, 38 * k - abs(hop), 8 * k), SHADOW, 7 * k, 0.3)
    light = (-0.4, -0.6, 0.7)
    ll = math.sqrt(sum(c * c for c in light))
    light = tuple(c / ll for c in light)
    corners = [rotate((sx, sy, sz), ax, ay, az) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    hull = convex_hull([(cx + p[0] * half, cy + p[1] * half) for p in corners])
    cv.fill(grow(polygon(hull), 2.5 * k), hex_rgb("d5dbe5"))
    for n, u, v, value in CUBE_FACES:
        nr = rotate(n, ax, ay, az)
        if nr[2] <= 0.02:
            continue
        ur, vr = rotate(u, ax, ay, az), rotate(v, ax, ay, az)

        def proj(a, b, inset=1.0):
            return (cx + (nr[0] + (ur[0] * a + vr[0] * b) * inset) * half,
                    cy + (nr[1] + (ur[1] * a + vr[1] * b) * inset) * half)
        quad = [proj(-1, -1, 0.93), proj(1, -1, 0.93), proj(1, 1, 0.93), proj(-1, 1, 0.93)]
        lit = max(0.0, sum(nr[i] * light[i] for i in range(3)))
        face = shade(WHITE, -0.22 + 0.22 * lit)
        cv.fill(grow(polygon(quad), 1.5 * k), face)
        for pu, pv in PIPS[value]:
            r = 0.2 if value != 1 else 0.27
            pts = [proj(pu * 0.5 + r * math.cos(a), pv * 0.5 + r * math.sin(a))
                   for a in [i * math.pi / 8 for i in range(16)]]
            cv.fill(polygon(pts), shade(pip, -0.1 + 0.15 * lit))


def convex_hull(points):
    pts = sorted(set((round(p[0], 4), round(p[1], 4)) for p in points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]
