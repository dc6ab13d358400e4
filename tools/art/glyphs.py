"""Icon glyphs drawn from simple shapes. Each glyph draws into a square of side s centred at (cx, cy)."""

import math

from raster import (circle, ellipse, ring, rrect, capsule, polyline, polygon, arc, star, union,
                    subtract, intersect, grow, outline, regular, vgrad, radial, shade, with_alpha,
                    hex_rgb)
from palette import WHITE, GOLD, GOLD_DARK, SEAT

TAU = math.pi * 2


def _u(cx, cy, s):
    """Map unit coordinates (-0.5..0.5) into the glyph box."""
    return lambda x, y: (cx + x * s, cy + y * s)


def back(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    w = s * 0.085
    cv.fill(polyline([p(0.05, -0.28), p(-0.2, 0), p(0.05, 0.28)], w), col)
    cv.fill(capsule(*p(-0.2, 0), *p(0.28, 0), w), col)


def close(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    w = s * 0.085
    cv.fill(union(capsule(*p(-0.24, -0.24), *p(0.24, 0.24), w), capsule(*p(-0.24, 0.24), *p(0.24, -0.24), w)), col)


cross = close


def check(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(polyline([p(-0.28, 0.02), p(-0.08, 0.22), p(0.3, -0.2)], s * 0.09), col)


def plus(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    w = s * 0.085
    cv.fill(union(capsule(*p(0, -0.28), *p(0, 0.28), w), capsule(*p(-0.28, 0), *p(0.28, 0), w)), col)


def settings(cv, cx, cy, s, col):
    teeth = []
    for i in range(8):
        a = i * TAU / 8
        teeth.append(capsule(cx + math.cos(a) * s * 0.2, cy + math.sin(a) * s * 0.2,
                             cx + math.cos(a) * s * 0.33, cy + math.sin(a) * s * 0.33, s * 0.07))
    gear = union(circle(cx, cy, s * 0.27), *teeth)
    cv.fill(subtract(gear, circle(cx, cy, s * 0.11)), col)


def speaker(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    body = union(rrect(*p(-0.34, -0.12), *p(-0.14, 0.12), s * 0.03),
                 polygon([p(-0.2, -0.12), p(0.02, -0.3), p(0.02, 0.3), p(-0.2, 0.12)]))
    cv.fill(grow(body, s * 0.02), col)


def sound_on(cv, cx, cy, s, col):
    speaker(cv, cx - s * 0.04, cy, s, col)
    cv.fill(arc(cx + s * 0.02, cy, s * 0.16, s * 0.065, -0.85, 0.85), col)
    cv.fill(arc(cx + s * 0.02, cy, s * 0.3, s * 0.065, -0.85, 0.85), col)


def sound_off(cv, cx, cy, s, col):
    speaker(cv, cx - s * 0.06, cy, s, col)
    p = _u(cx, cy, s)
    w = s * 0.06
    cv.fill(union(capsule(*p(0.12, -0.12), *p(0.34, 0.12), w), capsule(*p(0.12, 0.12), *p(0.34, -0.12), w)), col)


def note(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(ellipse(*p(-0.16, 0.22), s * 0.12, s * 0.09), col)
    cv.fill(ellipse(*p(0.2, 0.14), s * 0.12, s * 0.09), col)
    cv.fill(capsule(*p(-0.06, 0.2), *p(-0.06, -0.22), s * 0.035), col)
    cv.fill(capsule(*p(0.3, 0.12), *p(0.3, -0.3), s * 0.035), col)
    cv.fill(polygon([p(-0.095, -0.19), p(0.335, -0.33), p(0.335, -0.18), p(-0.095, -0.04)]), col)


def music_on(cv, cx, cy, s, col):
    note(cv, cx, cy, s, col)


def music_off(cv, cx, cy, s, col):
    note(cv, cx, cy, s, with_alpha(col, 0.55))
    p = _u(cx, cy, s)
    cv.fill(capsule(*p(-0.32, -0.32), *p(0.34, 0.34), s * 0.055), col)


def home(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    roof = polygon([p(0, -0.33), p(0.36, 0.0), p(-0.36, 0.0)])
    body = rrect(*p(-0.24, -0.06), *p(0.24, 0.32), s * 0.04)
    cv.fill(grow(roof, s * 0.02), col)
    cv.fill(subtract(body, rrect(*p(-0.07, 0.1), *p(0.07, 0.34), s * 0.03)), col)


def share(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    a, b, c = p(0.22, -0.24), p(-0.22, 0), p(0.22, 0.24)
    w = s * 0.045
    cv.fill(union(capsule(*a, *b, w), capsule(*b, *c, w)), col)
    for q in (a, b, c):
        cv.fill(circle(*q, s * 0.11), col)


def chat(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    bubble = union(rrect(*p(-0.36, -0.3), *p(0.36, 0.2), s * 0.14),
                   polygon([p(-0.2, 0.1), p(-0.04, 0.18), p(-0.26, 0.36)]))
    cv.fill(bubble, col)
    for x in (-0.16, 0, 0.16):
        cv.fill(circle(*p(x, -0.05), s * 0.045), _hole(col))


def _hole(col):
    # Dots and cut-outs on a glyph take a light tint of the glyph colour so they read on any background.
    return shade(col, 0.75) if col[0] + col[1] + col[2] < 600 else shade(col, -0.55)


def coin(cv, cx, cy, s, col=None):
    r = s * 0.38
    cv.fill(circle(cx, cy + s * 0.04, r), GOLD_DARK)
    cv.fill(circle(cx, cy, r), radial(cx - r * 0.4, cy - r * 0.4, r * 2, hex_rgb("ffe17a"), GOLD))
    cv.fill(ring(cx, cy, r * 0.74, s * 0.04), with_alpha(GOLD_DARK, 0.7))
    cv.fill(star(cx, cy, r * 0.46, r * 0.2, round_r=s * 0.01), with_alpha(GOLD_DARK, 0.9))
    cv.fill(ellipse(cx - r * 0.45, cy - r * 0.5, r * 0.2, r * 0.12), with_alpha(WHITE, 0.6))


def money(cv, cx, cy, s, col=None):
    coin(cv, cx + s * 0.12, cy + s * 0.1, s * 0.8)
    coin(cv, cx - s * 0.12, cy - s * 0.08, s * 0.8)


def trophy(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cup = union(intersect(circle(*p(0, -0.12), s * 0.26), rrect(*p(-0.3, -0.12), *p(0.3, 0.2), 0)),
                rrect(*p(-0.26, -0.33), *p(0.26, -0.1), s * 0.02))
    handles = union(ring(*p(-0.26, -0.15), s * 0.09, s * 0.05), ring(*p(0.26, -0.15), s * 0.09, s * 0.05))
    cv.fill(handles, col)
    cv.fill(cup, col)
    cv.fill(rrect(*p(-0.05, 0.1), *p(0.05, 0.24), 0), col)
    cv.fill(rrect(*p(-0.2, 0.22), *p(0.2, 0.34), s * 0.03), col)
    cv.fill(star(*p(0, -0.15), s * 0.1, s * 0.045), _hole(col))


def crown(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    body = polygon([p(-0.36, -0.16), p(-0.18, 0.02), p(0, -0.26), p(0.18, 0.02), p(0.36, -0.16),
                    p(0.28, 0.22), p(-0.28, 0.22)])
    cv.fill(grow(body, s * 0.02), col)
    for q in (p(-0.36, -0.18), p(0, -0.28), p(0.36, -0.18)):
        cv.fill(circle(*q, s * 0.055), col)
    cv.fill(rrect(*p(-0.28, 0.26), *p(0.28, 0.34), s * 0.03), col)
    cv.fill(circle(*p(0, 0.08), s * 0.05), _hole(col))


def star_icon(cv, cx, cy, s, col):
    cv.fill(star(cx, cy + s * 0.02, s * 0.4, s * 0.19, round_r=s * 0.03), col)


def user(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(circle(*p(0, -0.14), s * 0.16), col)
    body = intersect(ellipse(*p(0, 0.34), s * 0.32, s * 0.3), rrect(*p(-0.4, 0.0), *p(0.4, 0.34), 0))
    cv.fill(body, col)


def follow(cv, cx, cy, s, col):
    user(cv, cx - s * 0.08, cy, s, col)
    p = _u(cx, cy, s)
    w = s * 0.05
    cv.fill(union(capsule(*p(0.3, -0.2), *p(0.3, 0.0), w), capsule(*p(0.2, -0.1), *p(0.4, -0.1), w)), col)


def wallet(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(rrect(*p(-0.32, -0.3), *p(0.2, -0.1), s * 0.06), with_alpha(col, 0.6))
    body = rrect(*p(-0.36, -0.2), *p(0.36, 0.3), s * 0.08)
    cv.fill(subtract(body, rrect(*p(0.08, -0.04), *p(0.44, 0.14), s * 0.06)), col)
    cv.fill(outline(rrect(*p(0.1, -0.02), *p(0.4, 0.12), s * 0.05), s * 0.035), col)
    cv.fill(circle(*p(0.2, 0.05), s * 0.03), col)


def history(cv, cx, cy, s, col):
    w = s * 0.07
    cv.fill(arc(cx, cy, s * 0.3, w, -2.6 + TAU, -2.6 + TAU + 5.0), col)
    ax, ay = cx + math.cos(-2.6) * s * 0.3, cy + math.sin(-2.6) * s * 0.3
    cv.fill(polygon([(ax - s * 0.14, ay - s * 0.02), (ax + s * 0.1, ay - s * 0.06), (ax - s * 0.04, ay + s * 0.14)]), col)
    p = _u(cx, cy, s)
    cv.fill(polyline([p(0, -0.16), p(0, 0), p(0.12, 0.08)], w * 0.7), col)


def leaderboard(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(rrect(*p(-0.12, -0.14), *p(0.12, 0.34), s * 0.04), col)
    cv.fill(rrect(*p(-0.38, 0.02), *p(-0.15, 0.34), s * 0.04), with_alpha(col, 0.75))
    cv.fill(rrect(*p(0.15, 0.1), *p(0.38, 0.34), s * 0.04), with_alpha(col, 0.75))
    cv.fill(star(*p(0, -0.3), s * 0.1, s * 0.045), col)


def support(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(arc(cx, cy, s * 0.28, s * 0.06, math.pi, TAU), col)
    cv.fill(rrect(*p(-0.38, -0.06), *p(-0.2, 0.22), s * 0.07), col)
    cv.fill(rrect(*p(0.2, -0.06), *p(0.38, 0.22), s * 0.07), col)
    cv.fill(arc(cx, cy + s * 0.02, s * 0.28, s * 0.045, 0.35, 1.3), col)
    cv.fill(rrect(*p(-0.1, 0.25), *p(0.04, 0.35), s * 0.04), col)


def logout(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    w = s * 0.07
    cv.fill(polyline([p(0.02, -0.3), p(-0.3, -0.3), p(-0.3, 0.3), p(0.02, 0.3)], w * 0.8), col)
    cv.fill(capsule(*p(-0.1, 0), *p(0.3, 0), w * 0.8), col)
    cv.fill(polyline([p(0.16, -0.15), p(0.32, 0), p(0.16, 0.15)], w * 0.8), col)


def info(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(ring(cx, cy, s * 0.34, s * 0.07), col)
    cv.fill(circle(*p(0, -0.16), s * 0.05), col)
    cv.fill(capsule(*p(0, -0.02), *p(0, 0.18), s * 0.045), col)


def lock(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(arc(*p(0, -0.1), s * 0.17, s * 0.07, math.pi, TAU), col)
    cv.fill(capsule(*p(-0.17, -0.1), *p(-0.17, 0.0), s * 0.035), col)
    cv.fill(capsule(*p(0.17, -0.1), *p(0.17, 0.0), s * 0.035), col)
    cv.fill(subtract(rrect(*p(-0.3, -0.04), *p(0.3, 0.34), s * 0.07),
                     union(circle(*p(0, 0.11), s * 0.05), rrect(*p(-0.02, 0.11), *p(0.02, 0.22), s * 0.02))), col)


def gift(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(rrect(*p(-0.3, -0.06), *p(0.3, 0.34), s * 0.05), col)
    cv.fill(rrect(*p(-0.36, -0.2), *p(0.36, -0.04), s * 0.04), col)
    cv.fill(ring(*p(-0.11, -0.27), s * 0.08, s * 0.05), col)
    cv.fill(ring(*p(0.11, -0.27), s * 0.08, s * 0.05), col)
    cv.fill(rrect(*p(-0.04, -0.2), *p(0.04, 0.34), 0), _hole(col))
    cv.fill(rrect(*p(-0.36, -0.04), *p(0.36, 0.0), 0), _hole(col))


def like(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(rrect(*p(-0.36, -0.04), *p(-0.2, 0.32), s * 0.04), col)
    hand = union(rrect(*p(-0.14, -0.06), *p(0.3, 0.32), s * 0.1),
                 polygon([p(-0.14, -0.02), p(-0.02, -0.34), p(0.1, -0.3), p(0.06, -0.04)]))
    cv.fill(hand, col)


def play(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(grow(polygon([p(-0.16, -0.26), p(0.28, 0), p(-0.16, 0.26)]), s * 0.04), col)


def copy(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(outline(rrect(*p(-0.3, -0.3), *p(0.1, 0.14), s * 0.06), s * 0.06), with_alpha(col, 0.65))
    cv.fill(rrect(*p(-0.12, -0.12), *p(0.3, 0.32), s * 0.06), col)


def edit(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(capsule(*p(-0.18, 0.18), *p(0.2, -0.2), s * 0.09), col)
    cv.fill(polygon([p(-0.3, 0.3), p(-0.26, 0.12), p(-0.12, 0.26)]), col)


def camera(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    body = union(rrect(*p(-0.38, -0.18), *p(0.38, 0.3), s * 0.08), rrect(*p(-0.14, -0.28), *p(0.14, -0.1), s * 0.04))
    cv.fill(subtract(body, circle(*p(0, 0.06), s * 0.15)), col)
    cv.fill(circle(*p(0, 0.06), s * 0.09), col)


def gallery(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(outline(rrect(*p(-0.36, -0.28), *p(0.36, 0.28), s * 0.08), s * 0.06), col)
    cv.fill(polygon([p(-0.28, 0.2), p(-0.08, -0.06), p(0.06, 0.1), p(0.14, 0.02), p(0.28, 0.2)]), col)
    cv.fill(circle(*p(0.16, -0.12), s * 0.06), col)


def bank(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(grow(polygon([p(0, -0.34), p(0.36, -0.14), p(-0.36, -0.14)]), s * 0.02), col)
    for x in (-0.24, -0.08, 0.08, 0.24):
        cv.fill(rrect(*p(x - 0.045, -0.08), *p(x + 0.045, 0.2), s * 0.015), col)
    cv.fill(rrect(*p(-0.36, 0.24), *p(0.36, 0.34), s * 0.03), col)


def card(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(subtract(rrect(*p(-0.38, -0.26), *p(0.38, 0.26), s * 0.06),
                     union(circle(*p(-0.18, -0.05), s * 0.08), rrect(*p(0.0, -0.12), *p(0.28, -0.06), s * 0.02),
                           rrect(*p(0.0, 0.02), *p(0.22, 0.08), s * 0.02),
                           rrect(*p(-0.3, 0.1), *p(-0.06, 0.16), s * 0.02))), col)


def refresh(cv, cx, cy, s, col):
    cv.fill(arc(cx, cy, s * 0.28, s * 0.07, -1.2, -1.2 + 4.9), col)
    ax, ay = cx + math.cos(-1.2) * s * 0.28, cy + math.sin(-1.2) * s * 0.28
    cv.fill(polygon([(ax - s * 0.06, ay - s * 0.14), (ax + s * 0.14, ay), (ax - s * 0.06, ay + s * 0.13)]), col)


def rules(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(subtract(rrect(*p(-0.28, -0.34), *p(0.28, 0.34), s * 0.06),
                     union(*[rrect(*p(-0.16, y), *p(0.16, y + 0.06), s * 0.02) for y in (-0.2, -0.06, 0.08)])), col)


def dice_icon(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    cv.fill(subtract(rrect(*p(-0.32, -0.32), *p(0.32, 0.32), s * 0.1),
                     union(*[circle(*p(x, y), s * 0.06) for x, y in ((-0.15, -0.15), (0, 0), (0.15, 0.15))])), col)


def heart(cv, cx, cy, s, col):
    p = _u(cx, cy, s)
    shape = union(circle(*p(-0.16, -0.1), s * 0.19), circle(*p(0.16, -0.1), s * 0.19),
                  polygon([p(-0.33, -0.02), p(0.33, -0.02), p(0, 0.34)]))
    cv.fill(grow(shape, s * 0.01), col)


GLYPHS = {
    "back": back, "settings": settings, "sound_on": sound_on, "sound_off": sound_off,
    "music_on": music_on, "music_off": music_off, "close": close, "home": home, "share": share,
    "chat": chat, "trophy": trophy, "crown": crown, "star": star_icon, "user": user,
    "wallet": wallet, "history": history, "leaderboard": leaderboard, "support": support,
    "logout": logout, "info": info, "lock": lock, "check": check, "cross": cross, "gift": gift,
    "plus": plus, "like": like, "follow": follow, "play": play, "copy": copy, "edit": edit,
    "camera": camera, "gallery": gallery, "bank": bank, "card": card, "refresh": refresh,
    "rules": rules, "dice": dice_icon, "heart": heart,
}
