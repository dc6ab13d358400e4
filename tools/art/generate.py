#!/usr/bin/env python3
"""Draws every picture of the game into assets/art/ and writes assets/art/manifest.json.

Run from anywhere: python3 tools/art/generate.py [--out DIR]. Output is the same on every run.
Pictures are independent jobs, drawn in parallel worker processes.
"""

import argparse
import json
import math
import os
import random
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import board  # noqa: E402
import glyphs  # noqa: E402
import pieces  # noqa: E402
from palette import (COLOR_NAMES, SEAT, SEAT_DARK, SEAT_LIGHT, WHITE, INK, SLATE, MIST, CLOUD, NAVY,  # noqa: E402
                     NAVY_DEEP, VIOLET, GOLD, GOLD_DARK, SILVER, BRONZE, ACCENT, ACCENT_DARK, SUCCESS,
                     DANGER, SHADOW)
from raster import (Canvas, circle, ellipse, ring, rrect, capsule, polyline, polygon, arc, star,  # noqa: E402
                    union, subtract, intersect, grow, outline, translate, vgrad, radial, shade,
                    with_alpha, hex_rgb, mix, regular, star_points, bake)

ROOT = os.path.dirname(os.path.dirname(HERE))


# Every job returns a list of (key, canvas, extra manifest fields).


def job_board(color_index):
    name = COLOR_NAMES[color_index]
    return [("Board/Board_" + name, board.draw_board(color_index), {"seat0Color": name})]


def _backdrop(w, h, top, bottom, seed):
    cv = Canvas(w, h)
    cv.fill(rrect(0, 0, w, h, 0), vgrad(0, top, h, bottom))
    rng = random.Random(seed)
    for _ in range(9):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        r = rng.uniform(w * 0.05, w * 0.16)
        cv.soft(circle(x, y, r), WHITE, r * 0.6, rng.uniform(0.04, 0.08))
    return cv


def job_backgrounds():
    # Smooth gradients: drawn at half the reference size and stretched by the renderer.
    menu = _backdrop(540, 960, hex_rgb("5b4bd6"), hex_rgb("2a2f7a"), 7)
    # Soft diagonal light bands for the menus.
    for i in range(3):
        x = 90 + i * 190
        band = polygon([(x, 0), (x + 70, 0), (x - 240, 960), (x - 310, 960)])
        menu.fill(band, with_alpha(WHITE, 0.035))
    match = _backdrop(540, 960, hex_rgb("2b3a7a"), hex_rgb("161c45"), 11)
    return [("Background/MenuBackground", menu, {"stretch": True}),
            ("Background/MatchBackground", match, {"stretch": True})]


def job_tokens():
    out = []
    for c in COLOR_NAMES:
        out.append(("Tokens/Token_" + c, pieces.draw_pawn(c), {}))
        left = Canvas(96, 96)
        left.shadow(circle(48, 48, 36), dy=4, radius=6, alpha=0.3)
        left.fill(circle(48, 48, 36), WHITE)
        left.fill(ring(48, 48, 31, 6), SEAT[c])
        glyphs.logout(left, 50, 48, 46, SEAT_DARK[c])
        out.append(("Tokens/Left_" + c, left, {}))
    out.append(("Tokens/Highlight", pieces.draw_highlight(), {}))
    out.append(("Tokens/Glow", pieces.draw_glow(), {"tintable": True}))
    return out


def _sheet(frames, fw, fh, draw):
    cv = Canvas(fw * frames, fh)
    rects = []
    for i in range(frames):
        draw(cv, i * fw, 0, i)
        rects.append({"x": i * fw, "y": 0, "w": fw, "h": fh})
    return cv, rects


def job_dice(color_index):
    c = COLOR_NAMES[color_index]
    faces, fr = _sheet(6, 128, 128, lambda cv, x, y, i: pieces.draw_face(cv, x, y, 128, i + 1, c))
    anim, ar = _sheet(8, 128, 128, lambda cv, x, y, i: pieces.draw_tumble(cv, x, y, 128, i / 8.0, c))
    return [("Dices/" + c + "Dice", faces, {"frames": fr, "frameOrder": "face value 1 to 6"}),
            ("Dices/" + c + "DiceAnimation", anim, {"frames": ar})]


# The seat panel's gradient, top and bottom, as shade() amounts of the seat colour.
PANEL_SHADES = {"BLUE": (-0.15, -0.3), "YELLOW": (0.2, 0.0), "GREEN": (-0.3, -0.42), "RED": (-0.15, -0.3)}


def job_seat():
    out = []
    for c in COLOR_NAMES:
        w, h = 360, 140
        cv = Canvas(w, h)
        shape = rrect(8, 6, w - 8, h - 14, 32)
        cv.shadow(shape, dy=7, radius=9, alpha=0.35)
        cv.fill(translate(shape, 0, 5), SEAT_DARK[c])
        # Deep enough under the white name and marks (4.5:1 and more); the yellow panel stays light
        # under a dark name.
        top, bottom = PANEL_SHADES[c]
        cv.fill(shape, vgrad(6, shade(SEAT[c], top), h - 14, shade(SEAT[c], bottom)))
        cv.fill(rrect(22, 14, w - 22, 34, 10), with_alpha(WHITE, 0.12))
        out.append(("Seat/PanelBg_" + c, cv, {"slice": {"left": 44, "top": 40, "right": 44, "bottom": 44}}))
        glow = Canvas(480, 480)
        glow.soft(outline(rrect(34, 34, 446, 446, 48), 10), SEAT[c], 26, 0.95)
        glow.fill(outline(rrect(34, 34, 446, 446, 48), 6), with_alpha(shade(SEAT[c], 0.55), 0.9))
        out.append(("Seat/TurnGlow_" + c, glow, {}))
    frame = Canvas(132, 132)
    frame.shadow(circle(66, 66, 58), dy=4, radius=6, alpha=0.35)
    frame.fill(ring(66, 66, 56, 10), vgrad(8, WHITE, 124, hex_rgb("dfe5ef")))
    out.append(("Seat/AvatarFrame", frame, {}))
    photo_bg = Canvas(120, 120)
    photo_bg.fill(circle(60, 60, 58), vgrad(0, hex_rgb("e8ecf4"), 120, hex_rgb("c9d2e2")))
    glyphs.user(photo_bg, 60, 66, 96, with_alpha(hex_rgb("9aa7bd"), 1.0))
    out.append(("Seat/PhotoBG", photo_bg, {}))
    bar_bg = Canvas(240, 28)
    bar_bg.fill(rrect(0, 0, 240, 28, 14), with_alpha(NAVY_DEEP, 0.45))
    out.append(("Seat/TimerBarBg", bar_bg, {"slice": {"left": 14, "top": 14, "right": 14, "bottom": 14}}))
    bar = Canvas(240, 28)
    bar.fill(rrect(3, 3, 237, 25, 11), lambda x, y: mix(hex_rgb("ffd23c"), hex_rgb("3fd17f"), x / 240))
    bar.fill(rrect(10, 6, 230, 11, 3), with_alpha(WHITE, 0.35))
    out.append(("Seat/TimerBarFill", bar, {"fill": "horizontal, left to right"}))
    tr = Canvas(140, 140)
    tr.fill(arc(70, 70, 62, 10, -math.pi / 2, -math.pi / 2 + 2 * math.pi - 0.0001), hex_rgb("ffd23c"))
    out.append(("Seat/TimerRing", tr, {"fill": "radial, clockwise from the top"}))
    for key, filled in (("Seat/LifeFilled", True), ("Seat/LifeEmpty", False)):
        # A dark rim around a white one: one of the two stands out on every seat colour, the red
        # seat's included.
        cv = Canvas(48, 48)
        glyphs.heart(cv, 24, 25, 54, NAVY_DEEP)
        glyphs.heart(cv, 24, 25, 46, WHITE)
        if filled:
            glyphs.heart(cv, 24, 25, 38, hex_rgb("ff3347"))
            cv.fill(ellipse(17, 18, 3.5, 2.4), with_alpha(WHITE, 0.7))
        else:
            glyphs.heart(cv, 24, 25, 38, hex_rgb("5d6680"))
        out.append((key, cv, {}))
    bubble = Canvas(220, 140)
    body = union(rrect(8, 8, 212, 104, 30), polygon([(40, 96), (78, 96), (34, 132)]))
    bubble.shadow(body, dy=5, radius=8, alpha=0.3)
    bubble.fill(body, WHITE)
    out.append(("Seat/ChatBubble", bubble, {"slice": {"left": 40, "top": 36, "right": 40, "bottom": 50}}))
    return out


def _round_button(name, base, size=120):
    cv = Canvas(size, size)
    c = size / 2
    r = size * 0.42
    cv.shadow(circle(c, c, r), dy=size * 0.05, radius=size * 0.06, alpha=0.35)
    cv.fill(circle(c, c + size * 0.04, r), shade(base, -0.3))
    cv.fill(circle(c, c, r), vgrad(c - r, shade(base, 0.22), c + r, base))
    cv.fill(intersect(circle(c, c, r * 0.9), ellipse(c, c - r * 0.55, r * 0.8, r * 0.45)), with_alpha(WHITE, 0.18))
    glyphs.GLYPHS[name](cv, c, c, r * 1.05, WHITE)
    return cv


def _wide_button(base, w=360, h=120, text_col=None, border=None):
    cv = Canvas(w, h)
    shape = rrect(6, 6, w - 6, h - 18, 40)
    cv.shadow(shape, dy=8, radius=9, alpha=0.3)
    cv.fill(translate(shape, 0, 8), shade(base, -0.28) if border is None else shade(border, -0.1))
    cv.fill(shape, vgrad(6, shade(base, 0.2), h - 18, base))
    if border is not None:
        cv.fill(outline(rrect(9, 9, w - 9, h - 21, 37), 5), border)
    cv.fill(rrect(26, 14, w - 26, 34, 10), with_alpha(WHITE, 0.25))
    return cv


def job_buttons():
    out = []
    slice_ = {"slice": {"left": 48, "top": 40, "right": 48, "bottom": 52}}
    out.append(("Buttons/Primary", _wide_button(ACCENT), slice_))
    out.append(("Buttons/Secondary", _wide_button(WHITE, border=hex_rgb("5b4bd6")), slice_))
    out.append(("Buttons/Success", _wide_button(SUCCESS), slice_))
    out.append(("Buttons/Danger", _wide_button(DANGER), slice_))
    out.append(("Buttons/Blue", _wide_button(SEAT["BLUE"]), slice_))
    out.append(("Buttons/Disabled", _wide_button(hex_rgb("a9b3c4")), slice_))
    for name in ("back", "settings", "sound_on", "sound_off", "music_on", "music_off", "home", "share",
                 "chat", "gift", "info", "plus", "refresh", "like", "follow", "play", "copy", "edit", "trophy"):
        out.append(("Buttons/Round_" + name, _round_button(name, VIOLET), {}))
    out.append(("Buttons/Round_close", _round_button("close", DANGER), {}))
    return out


ICON_COLOURS = {
    "user": SEAT["BLUE"], "wallet": SUCCESS, "history": VIOLET, "leaderboard": ACCENT,
    "support": hex_rgb("17a2b8"), "logout": DANGER, "info": SEAT["BLUE"], "lock": SLATE,
    "check": SUCCESS, "cross": DANGER, "gift": hex_rgb("e94e9b"), "heart": hex_rgb("ff5a66"),
    "settings": SLATE, "share": SEAT["BLUE"], "chat": VIOLET, "home": VIOLET, "back": INK,
    "close": INK, "plus": SUCCESS, "like": SEAT["BLUE"], "follow": SEAT["BLUE"], "play": DANGER,
    "copy": VIOLET, "edit": VIOLET, "camera": INK, "gallery": INK, "bank": hex_rgb("17a2b8"),
    "card": VIOLET, "refresh": SEAT["BLUE"], "rules": VIOLET, "dice": INK,
    "sound_on": INK, "sound_off": INK, "music_on": INK, "music_off": INK,
}


def _gold_icon(fn, size):
    cv = Canvas(size, size)
    c = size / 2
    fn(cv, c, c + size * 0.03, size * 0.9, GOLD_DARK)
    layer = Canvas(size, size)
    fn(layer, c, c, size * 0.9, WHITE)
    # Recolour the white layer with a gold gradient and lay it over the darker copy.
    for y in range(size):
        col = mix(hex_rgb("ffe27a"), GOLD, y / size)
        for x in range(size):
            i = (y * size + x) * 4
            a = layer.px[i + 3]
            if a:
                cv.blend(i, col[0], col[1], col[2], a / 255.0)
    return cv


def job_icons():
    out = []
    size = 96
    for name, fn in glyphs.GLYPHS.items():
        white = Canvas(size, size)
        fn(white, size / 2, size / 2, size * 0.9, WHITE)
        out.append(("Icons/White/" + name, white, {}))
        if name in ("trophy", "crown", "star"):
            out.append(("Icons/" + name, _gold_icon(fn, size), {}))
        else:
            cv = Canvas(size, size)
            fn(cv, size / 2, size / 2, size * 0.9, ICON_COLOURS.get(name, INK))
            out.append(("Icons/" + name, cv, {}))
    cv = Canvas(size, size)
    glyphs.coin(cv, size / 2, size / 2, size)
    out.append(("Icons/coin", cv, {}))
    cv = Canvas(size, size)
    glyphs.money(cv, size / 2, size / 2, size)
    out.append(("Icons/money", cv, {}))
    return out


AVATAR_SKINS = [hex_rgb(h) for h in ("f6d2b4", "e8b48f", "c98b62", "8d5a3b", "f3c9a5", "d9a06f", "b07a53", "f1cfae")]
AVATAR_BG = [hex_rgb(h) for h in ("7fb3ff", "ffb86b", "7ee0a8", "ff8f9a", "b59cff", "6fd6e6", "ffd66b", "9fb0c8")]
AVATAR_HAIR = [hex_rgb(h) for h in ("3a2a1e", "1e1e2a", "8a4a22", "f0c05a", "2b2b3a", "c0502a", "141420", "6a3d1e")]
AVATAR_SHIRT = [SEAT["BLUE"], ACCENT, SUCCESS, DANGER, VIOLET, hex_rgb("17a2b8"), GOLD_DARK, NAVY]


def draw_avatar(i, size=256):
    cv = Canvas(size, size)
    k = size / 256.0
    c = size / 2
    disc = circle(c, c, 124 * k)
    cv.fill(disc, vgrad(0, shade(AVATAR_BG[i], 0.25), size, AVATAR_BG[i]))
    skin, hair, shirt = AVATAR_SKINS[i], AVATAR_HAIR[i], AVATAR_SHIRT[i]

    def clip(shape):
        return intersect(shape, disc)
    hx, hy = c, 112 * k
    if i in (1, 4, 7):  # long hair falls behind the shoulders
        cv.fill(clip(rrect(hx - 62 * k, hy - 40 * k, hx + 62 * k, hy + 86 * k, 50 * k)), hair)
    cv.fill(clip(ellipse(c, 262 * k, 92 * k, 74 * k)), vgrad(190 * k, shade(shirt, 0.15), size, shirt))
    cv.fill(clip(rrect(c - 18 * k, 150 * k, c + 18 * k, 200 * k, 10 * k)), shade(skin, -0.12))
    cv.fill(clip(ellipse(c, 200 * k, 26 * k, 12 * k)), shade(skin, -0.12))
    cv.fill(circle(hx - 52 * k, hy + 6 * k, 12 * k), shade(skin, -0.05))
    cv.fill(circle(hx + 52 * k, hy + 6 * k, 12 * k), shade(skin, -0.05))
    cv.fill(ellipse(hx, hy, 52 * k, 58 * k), skin)
    style = i % 4
    if style == 0:      # short crop
        cv.fill(intersect(ellipse(hx, hy - 18 * k, 56 * k, 48 * k), rrect(0, 0, size, hy - 16 * k, 0)), hair)
    elif style == 1:    # side fringe
        cv.fill(intersect(ellipse(hx, hy - 14 * k, 58 * k, 52 * k),
                          polygon([(0, 0), (size, 0), (size, hy - 30 * k), (hx - 10 * k, hy - 18 * k), (0, hy + 10 * k)])), hair)
    elif style == 2:    # cap
        cv.fill(intersect(ellipse(hx, hy - 20 * k, 56 * k, 50 * k), rrect(0, 0, size, hy - 22 * k, 0)), shirt)
        cv.fill(rrect(hx - 4 * k, hy - 30 * k, hx + 78 * k, hy - 18 * k, 6 * k), shade(shirt, -0.2))
        cv.fill(circle(hx, hy - 70 * k, 7 * k), shade(shirt, -0.2))
    else:               # bun
        cv.fill(circle(hx, hy - 66 * k, 22 * k), hair)
        cv.fill(intersect(ellipse(hx, hy - 16 * k, 56 * k, 50 * k), rrect(0, 0, size, hy - 14 * k, 0)), hair)
    eye = hex_rgb("2a2235")
    cv.fill(ellipse(hx - 20 * k, hy + 6 * k, 6 * k, 7.5 * k), eye)
    cv.fill(ellipse(hx + 20 * k, hy + 6 * k, 6 * k, 7.5 * k), eye)
    cv.fill(circle(hx - 18 * k, hy + 3 * k, 2 * k), WHITE)
    cv.fill(circle(hx + 22 * k, hy + 3 * k, 2 * k), WHITE)
    cv.fill(ellipse(hx - 32 * k, hy + 24 * k, 9 * k, 5 * k), with_alpha(hex_rgb("ff8a8a"), 0.45))
    cv.fill(ellipse(hx + 32 * k, hy + 24 * k, 9 * k, 5 * k), with_alpha(hex_rgb("ff8a8a"), 0.45))
    cv.fill(arc(hx, hy + 20 * k, 16 * k, 5 * k, 0.5, math.pi - 0.5), shade(skin, -0.55))
    if i in (5, 6):   # glasses
        cv.fill(ring(hx - 20 * k, hy + 6 * k, 14 * k, 4 * k), INK)
        cv.fill(ring(hx + 20 * k, hy + 6 * k, 14 * k, 4 * k), INK)
        cv.fill(capsule(hx - 6 * k, hy + 4 * k, hx + 6 * k, hy + 4 * k, 2 * k), INK)
    return cv


def job_avatars():
    return [("Avatars/Avatar_%d" % i, draw_avatar(i), {}) for i in range(8)]


CONFETTI = [hex_rgb(h) for h in ("ff5a66", "ffc93c", "3fd17f", "2f7fe8", "b59cff", "ff8a3d", "6fd6e6", "ff7ac2")]


def job_effects():
    out = []

    def piece(cv, x, y, i):
        c = CONFETTI[i]
        cx, cy = x + 24, y + 24
        kind = i % 4
        if kind == 0:
            cv.fill(polygon([(cx - 14, cy - 6), (cx + 12, cy - 12), (cx + 14, cy + 6), (cx - 12, cy + 12)]), c)
        elif kind == 1:
            cv.fill(circle(cx, cy, 9), c)
        elif kind == 2:
            cv.fill(grow(regular(cx, cy + 2, 11, 3), 1.5), c)
        else:
            cv.fill(polyline([(cx - 14, cy + 4), (cx - 7, cy - 5), (cx, cy + 4), (cx + 7, cy - 5), (cx + 14, cy + 4)], 3.5), c)
    conf, rects = _sheet(8, 48, 48, piece)
    out.append(("Effects/Confetti", conf, {"frames": rects}))

    rays = Canvas(512, 512)
    n = 16
    for j in range(n):
        a0 = j * 2 * math.pi / n
        a1 = a0 + math.pi / n * 0.9
        tri = polygon([(256, 256), (256 + math.cos(a0) * 360, 256 + math.sin(a0) * 360),
                       (256 + math.cos(a1) * 360, 256 + math.sin(a1) * 360)])
        rays.fill(intersect(tri, circle(256, 256, 252)), radial(256, 256, 256, with_alpha(hex_rgb("fff1b8"), 0.85),
                                                           with_alpha(hex_rgb("ffd54a"), 0.0)))
    out.append(("Effects/Rays", rays, {"rotate": "spins slowly behind a winner"}))

    burst = Canvas(384, 384)
    burst.soft(circle(192, 192, 40), hex_rgb("ffe27a"), 120, 0.6)
    burst.fill(star(192, 192, 150, 70, n=12, round_r=6), with_alpha(hex_rgb("ffd54a"), 0.55))
    burst.fill(star(192, 192, 110, 52, n=12, round_r=5), with_alpha(hex_rgb("fff1b8"), 0.8))
    burst.fill(star(192, 196, 64, 30, round_r=6), GOLD_DARK)
    burst.fill(star(192, 192, 64, 30, round_r=6), vgrad(130, hex_rgb("fff0a0"), 250, GOLD))
    rng = random.Random(3)
    for _ in range(10):
        a = rng.uniform(0, 2 * math.pi)
        d = rng.uniform(120, 170)
        sx, sy = 192 + math.cos(a) * d, 192 + math.sin(a) * d
        burst.fill(star(sx, sy, rng.uniform(7, 13), None, n=4, rot=0), WHITE)
    out.append(("Effects/StarBurst", burst, {"use": "home celebration and result screen"}))

    spark = Canvas(64, 64)
    spark.soft(circle(32, 32, 4), WHITE, 18, 0.7)
    spark.fill(star(32, 32, 28, 5, n=4, rot=0), WHITE)
    out.append(("Effects/Sparkle", spark, {"tintable": True}))
    glow = Canvas(256, 256)
    glow.soft(circle(128, 128, 24), WHITE, 100, 0.9)
    out.append(("Effects/Glow", glow, {"tintable": True}))
    dglow = Canvas(200, 200)
    dglow.soft(rrect(46, 46, 154, 154, 28), hex_rgb("ffe27a"), 40, 0.95)
    out.append(("Effects/DiceGlow", dglow, {}))
    flash = Canvas(64, 64)
    flash.fill(rrect(0, 0, 64, 64, 0), WHITE)
    out.append(("Effects/Flash", flash, {"stretch": True}))
    win = Canvas(200, 200)
    win.soft(circle(100, 100, 50), hex_rgb("ffe27a"), 46, 0.7)
    glyphs.crown(win, 100, 104, 120, GOLD_DARK)
    glyphs.crown(win, 100, 100, 120, GOLD)
    win.fill(ellipse(70, 84, 6, 4), with_alpha(WHITE, 0.7))
    out.append(("Effects/SeatWin", win, {"use": "WinEffect over a finished seat"}))
    return out


def job_result():
    out = []
    w, h = 900, 1100
    panel = Canvas(w, h)
    body = rrect(20, 90, w - 20, h - 30, 56)
    panel.shadow(body, dy=14, radius=22, alpha=0.4)
    panel.fill(body, vgrad(90, WHITE, h, hex_rgb("eef1f8")))
    panel.fill(intersect(body, rrect(20, 90, w - 20, 300, 0)), vgrad(90, hex_rgb("6d5ce8"), 300, VIOLET))
    panel.fill(intersect(body, rrect(20, 296, w - 20, 304, 0)), with_alpha(NAVY_DEEP, 0.15))
    out.append(("Result/Panel", panel, {"slice": {"left": 80, "top": 240, "right": 80, "bottom": 90}}))

    def ribbon(col):
        cv = Canvas(760, 180)
        tails = [polygon([(10, 60), (120, 60), (120, 150), (10, 150), (50, 105)]),
                 polygon([(750, 60), (640, 60), (640, 150), (750, 150), (710, 105)])]
        for t in tails:
            cv.fill(t, shade(col, -0.25))
        cv.fill(polygon([(90, 130), (130, 130), (130, 160)]), shade(col, -0.5))
        cv.fill(polygon([(670, 130), (630, 130), (630, 160)]), shade(col, -0.5))
        band = rrect(90, 20, 670, 132, 20)
        cv.shadow(band, dy=6, radius=8, alpha=0.3)
        cv.fill(band, vgrad(20, shade(col, 0.2), 132, col))
        cv.fill(rrect(110, 30, 650, 48, 9), with_alpha(WHITE, 0.25))
        return cv
    out.append(("Result/RibbonWin", ribbon(GOLD_DARK), {}))
    out.append(("Result/RibbonLose", ribbon(hex_rgb("6b7a99")), {}))

    medal_cols = [GOLD, SILVER, BRONZE, hex_rgb("8aa4d6")]
    for rank in range(1, 5):
        cv = Canvas(128, 128)
        col = medal_cols[rank - 1]
        cv.fill(polygon([(40, 8), (60, 8), (70, 60), (48, 60)]), SEAT["BLUE"] if rank != 2 else DANGER)
        cv.fill(polygon([(88, 8), (68, 8), (58, 60), (80, 60)]), shade(SEAT["BLUE"] if rank != 2 else DANGER, -0.2))
        cv.shadow(circle(64, 78, 40), dy=4, radius=6, alpha=0.3)
        cv.fill(circle(64, 81, 40), shade(col, -0.3))
        cv.fill(circle(64, 78, 40), radial(50, 62, 70, shade(col, 0.45), col))
        cv.fill(ring(64, 78, 31, 4), with_alpha(shade(col, -0.25), 0.6))
        draw_digit(cv, rank, 64, 78, 34, shade(col, -0.45))
        cv.fill(ellipse(48, 60, 9, 5), with_alpha(WHITE, 0.6))
        out.append(("Result/Rank_%d" % rank, cv, {}))
    crown = Canvas(180, 160)
    crown.soft(circle(90, 84, 40), hex_rgb("ffe27a"), 40, 0.6)
    glyphs.crown(crown, 90, 88, 150, GOLD_DARK)
    glyphs.crown(crown, 90, 82, 150, GOLD)
    for x, y, c in ((45, 48, DANGER), (90, 40, SEAT["BLUE"]), (135, 48, SUCCESS)):
        crown.fill(circle(x, y, 6), c)
    out.append(("Result/Crown", crown, {}))
    row = Canvas(800, 120)
    rshape = rrect(6, 6, 794, 108, 28)
    row.shadow(rshape, dy=4, radius=6, alpha=0.18)
    row.fill(rshape, WHITE)
    row.fill(outline(rrect(8, 8, 792, 106, 26), 3), MIST)
    out.append(("Result/Row", row, {"slice": {"left": 40, "top": 40, "right": 40, "bottom": 44}}))
    return out


# Seven-segment-like digits built from strokes, for rank badges.
DIGITS = {
    1: [[(-0.15, -0.3), (0.05, -0.45), (0.05, 0.45)], [(-0.2, 0.45), (0.3, 0.45)]],
    2: [[(-0.3, -0.25), (-0.1, -0.45), (0.15, -0.45), (0.3, -0.25), (0.3, -0.1), (-0.3, 0.45), (0.32, 0.45)]],
    3: [[(-0.3, -0.45), (0.3, -0.45), (0.0, -0.05), (0.2, -0.05), (0.32, 0.1), (0.32, 0.3), (0.15, 0.45), (-0.3, 0.45)]],
    4: [[(0.15, 0.45), (0.15, -0.45), (-0.32, 0.18), (0.35, 0.18)]],
}


def draw_digit(cv, d, cx, cy, s, col):
    for stroke in DIGITS[d]:
        cv.fill(polyline([(cx + x * s, cy + y * s) for x, y in stroke], s * 0.09), col)


def job_ui():
    out = []
    pop = Canvas(240, 240)
    shape = rrect(12, 8, 228, 220, 48)
    pop.shadow(shape, dy=10, radius=12, alpha=0.35)
    pop.fill(translate(shape, 0, 6), hex_rgb("cfd6e6"))
    pop.fill(shape, vgrad(8, WHITE, 220, hex_rgb("f1f4fa")))
    out.append(("Popup/Panel", pop, {"slice": {"left": 72, "top": 72, "right": 72, "bottom": 80}}))
    head = Canvas(240, 120)
    hshape = rrect(0, 0, 240, 120, 48)
    head.fill(intersect(hshape, rrect(0, 0, 240, 120, 0)), vgrad(0, hex_rgb("6d5ce8"), 120, VIOLET))
    out.append(("Popup/Header", head, {"slice": {"left": 60, "top": 50, "right": 60, "bottom": 50}}))
    dim = Canvas(8, 8)
    dim.fill(rrect(0, 0, 8, 8, 0), with_alpha(NAVY_DEEP, 0.6))
    out.append(("Popup/Dim", dim, {"stretch": True}))

    field = Canvas(240, 100)
    fshape = rrect(4, 4, 236, 96, 26)
    field.fill(fshape, hex_rgb("eef1f7"))
    field.fill(outline(rrect(5, 5, 235, 95, 25), 3), hex_rgb("cdd5e3"))
    field.fill(rrect(8, 8, 232, 18, 8), with_alpha(hex_rgb("dfe4ee"), 0.8))
    out.append(("UI/InputField", field, {"slice": {"left": 34, "top": 34, "right": 34, "bottom": 34}}))
    ffocus = Canvas(240, 100)
    ffocus.fill(fshape, WHITE)
    ffocus.fill(outline(rrect(5, 5, 235, 95, 25), 4), VIOLET)
    out.append(("UI/InputFieldFocus", ffocus, {"slice": {"left": 34, "top": 34, "right": 34, "bottom": 34}}))

    for key, on in (("UI/ToggleOn", True), ("UI/ToggleOff", False)):
        cv = Canvas(160, 88)
        track = rrect(6, 10, 154, 78, 34)
        cv.fill(track, vgrad(10, shade(SUCCESS, 0.1), 78, SUCCESS) if on else hex_rgb("c3cbd9"))
        cv.fill(outline(rrect(7, 11, 153, 77, 33), 2), with_alpha(NAVY_DEEP, 0.12))
        kx = 120 if on else 40
        cv.shadow(circle(kx, 44, 28), dy=3, radius=5, alpha=0.35)
        cv.fill(circle(kx, 44, 28), vgrad(16, WHITE, 72, hex_rgb("e9edf4")))
        if on:
            glyphs.check(cv, 52, 44, 40, WHITE)
        else:
            glyphs.close(cv, 110, 44, 34, WHITE)
        out.append((key, cv, {}))

    spin = Canvas(128, 128)
    steps = 12
    for j in range(steps):
        a = -math.pi / 2 + j * 2 * math.pi / steps
        spin.fill(circle(64 + math.cos(a) * 44, 64 + math.sin(a) * 44, 5 + 5 * j / steps),
                  with_alpha(WHITE, 0.15 + 0.85 * j / steps))
    out.append(("UI/Spinner", spin, {"rotate": "spin clockwise", "tintable": True}))

    mask = Canvas(256, 256)
    mask.fill(circle(128, 128, 127), WHITE)
    out.append(("UI/CircleMask", mask, {"use": "Mask/Photo: clips a photo to a circle"}))

    for key, on in (("UI/TabOn", True), ("UI/TabOff", False)):
        cv = Canvas(240, 100)
        sh = rrect(4, 4, 236, 90, 30)
        if on:
            cv.fill(translate(sh, 0, 5), shade(ACCENT, -0.28))
            cv.fill(sh, vgrad(4, shade(ACCENT, 0.2), 90, ACCENT))
        else:
            cv.fill(sh, with_alpha(WHITE, 0.18))
            cv.fill(outline(rrect(5, 5, 235, 89, 29), 3), with_alpha(WHITE, 0.35))
        out.append((key, cv, {"slice": {"left": 36, "top": 36, "right": 36, "bottom": 40}}))

    card = Canvas(240, 240)
    cshape = rrect(10, 8, 230, 222, 36)
    card.shadow(cshape, dy=8, radius=10, alpha=0.3)
    card.fill(cshape, vgrad(8, hex_rgb("3b4a9a"), 222, hex_rgb("2a3578")))
    card.fill(outline(rrect(12, 10, 228, 220, 34), 3), with_alpha(WHITE, 0.16))
    out.append(("UI/Card", card, {"slice": {"left": 60, "top": 60, "right": 60, "bottom": 64}}))

    slot = Canvas(220, 220)
    slot.fill(circle(110, 110, 96), with_alpha(WHITE, 0.1))
    for j in range(24):
        a0 = j * 2 * math.pi / 24
        slot.fill(arc(110, 110, 100, 6, a0, a0 + 0.14), with_alpha(WHITE, 0.55))
    out.append(("UI/SearchSlot", slot, {"use": "an empty seat while matchmaking"}))

    vs = Canvas(180, 180)
    vs.shadow(circle(90, 90, 70), dy=6, radius=8, alpha=0.35)
    vs.fill(circle(90, 94, 70), ACCENT_DARK)
    vs.fill(circle(90, 90, 70), vgrad(20, hex_rgb("ffa25e"), 160, ACCENT))
    vs.fill(polyline([(38, 62), (58, 118), (78, 62)], 9), WHITE)
    vs.fill(polyline([(142, 66), (130, 60), (108, 62), (102, 76), (112, 88), (132, 94), (140, 106), (134, 118), (112, 120), (100, 112)], 8.5), WHITE)
    out.append(("UI/VS", vs, {}))

    cb = Canvas(64, 64)
    cb.fill(rrect(6, 6, 58, 58, 14), SUCCESS)
    glyphs.check(cb, 32, 32, 44, WHITE)
    out.append(("UI/CheckboxOn", cb, {}))
    cbo = Canvas(64, 64)
    cbo.fill(outline(rrect(8, 8, 56, 56, 12), 4), hex_rgb("b6c0d1"))
    out.append(("UI/CheckboxOff", cbo, {}))

    sel = Canvas(140, 140)
    sel.soft(ring(70, 70, 56, 6), WHITE, 10, 0.6)
    sel.fill(ring(70, 70, 56, 7), WHITE)
    sel.fill(circle(112, 28, 20), SUCCESS)
    glyphs.check(sel, 112, 28, 28, WHITE)
    out.append(("UI/SelectRing", sel, {"use": "the chosen colour on the colour choice screen"}))

    bar = Canvas(160, 32)
    bar.fill(rrect(0, 0, 160, 32, 16), with_alpha(WHITE, 0.25))
    out.append(("UI/ProgressBg", bar, {"slice": {"left": 16, "top": 16, "right": 16, "bottom": 16}}))
    barf = Canvas(160, 32)
    barf.fill(rrect(2, 2, 158, 30, 14), lambda x, y: mix(hex_rgb("ffd23c"), ACCENT, x / 160))
    out.append(("UI/ProgressFill", barf, {"fill": "horizontal, left to right"}))
    plain = Canvas(24, 24)
    plain.fill(rrect(0, 0, 24, 24, 8), WHITE)
    out.append(("UI/Bar", plain, {"slice": {"left": 8, "top": 8, "right": 8, "bottom": 8},
                                  "use": "a plain bar, tinted (the result screen's dice tally)"}))
    return out


# Wordmark strokes in letter units: height 1, y down.
LETTERS = {
    "Z": (0.72, [[(0, 0), (0.72, 0), (0, 1), (0.72, 1)]]),
    "E": (0.62, [[(0.62, 0), (0, 0), (0, 1), (0.62, 1)], [(0, 0.5), (0.5, 0.5)]]),
    "N": (0.74, [[(0, 1), (0, 0), (0.74, 1), (0.74, 0)]]),
    "T": (0.72, [[(0, 0), (0.72, 0)], [(0.36, 0), (0.36, 1)]]),
    "A": (0.8, [[(0, 1), (0.4, 0), (0.8, 1)], [(0.17, 0.62), (0.63, 0.62)]]),
    "R": (0.66, [[(0, 1), (0, 0), (0.38, 0)], [(0.38, 0.52), (0, 0.52)], [(0.34, 0.52), (0.66, 1)]]),
    "I": (0.0, [[(0, 0), (0, 1)]]),
}


def job_logo():
    w, h = 1000, 360
    cv = Canvas(w, h)
    word = "ZENTARI"
    H = 136
    stroke = 18
    gap = 0.32
    kern = {"TA": -0.14}
    total = (sum(LETTERS[ch][0] for ch in word) + gap * (len(word) - 1)
             + sum(kern.get(word[i:i + 2], 0) for i in range(len(word) - 1))) * H
    x = (w - total) / 2
    top = 80
    shapes = []
    for i, ch in enumerate(word):
        lw, strokes = LETTERS[ch]
        x += kern.get(word[i - 1:i + 1], 0) * H if i else 0
        for st in strokes:
            shapes.append(polyline([(x + px * H, top + py * H) for px, py in st], stroke))
        if ch == "R":
            shapes.append(arc(x + 0.38 * H, top + 0.26 * H, 0.26 * H, stroke * 2, -math.pi / 2, math.pi / 2))
        x += lw * H + gap * H
    word_shape = bake(shapes, w, h, 40)
    cv.shadow(grow(word_shape, 14), dy=12, radius=14, alpha=0.45)
    cv.fill(grow(word_shape, 16), NAVY_DEEP)
    cv.fill(grow(word_shape, 10), WHITE)
    cv.fill(translate(word_shape, 0, 5), ACCENT_DARK)
    cv.fill(word_shape, vgrad(top - stroke, hex_rgb("ffd45c"), top + H + stroke, ACCENT))
    # Four seat-coloured pips under the word, like a die's face.
    for j, c in enumerate(COLOR_NAMES):
        cx = w / 2 + (j - 1.5) * 64
        cv.fill(circle(cx, 300, 20), WHITE)
        cv.fill(circle(cx, 300, 15), SEAT[c])
    return [("Logo/Zentari", cv, {})]


def draw_gift(name, size=128):
    cv = Canvas(size, size)
    c = size / 2
    s = size
    cv.soft(ellipse(c, s * 0.9, s * 0.3, s * 0.05), SHADOW, s * 0.05, 0.25)
    if name == "rose":
        cv.fill(capsule(c, s * 0.5, c, s * 0.88, s * 0.03), hex_rgb("2e9e55"))
        cv.fill(ellipse(c + s * 0.12, s * 0.7, s * 0.12, s * 0.05), hex_rgb("3fbf6a"))
        cv.fill(circle(c, s * 0.36, s * 0.22), hex_rgb("e8334a"))
        cv.fill(arc(c, s * 0.36, s * 0.12, s * 0.05, -2.5, 1.5), hex_rgb("b71f36"))
        cv.fill(arc(c, s * 0.36, s * 0.19, s * 0.03, 0.5, 3.5), hex_rgb("c42339"))
        cv.fill(ellipse(c - s * 0.08, s * 0.26, s * 0.05, s * 0.03), with_alpha(WHITE, 0.5))
    elif name == "cake":
        cv.fill(rrect(c - s * 0.34, s * 0.5, c + s * 0.34, s * 0.86, s * 0.06), hex_rgb("f7c59f"))
        cv.fill(rrect(c - s * 0.34, s * 0.46, c + s * 0.34, s * 0.6, s * 0.06), hex_rgb("ff7ac2"))
        for j in range(4):
            cv.fill(circle(c - s * 0.25 + j * s * 0.167, s * 0.6, s * 0.05), hex_rgb("ff7ac2"))
        cv.fill(rrect(c - s * 0.34, s * 0.72, c + s * 0.34, s * 0.76, 0), hex_rgb("e39a6c"))
        cv.fill(rrect(c - s * 0.03, s * 0.26, c + s * 0.03, s * 0.46, s * 0.02), hex_rgb("7fb3ff"))
        cv.fill(ellipse(c, s * 0.2, s * 0.04, s * 0.07), GOLD)
    elif name == "coffee":
        cv.fill(ring(c + s * 0.26, s * 0.58, s * 0.1, s * 0.05), WHITE)
        cv.fill(rrect(c - s * 0.3, s * 0.4, c + s * 0.26, s * 0.86, s * 0.12), WHITE)
        cv.fill(outline(rrect(c - s * 0.3, s * 0.4, c + s * 0.26, s * 0.86, s * 0.12), s * 0.02), hex_rgb("cfd6e6"))
        cv.fill(ellipse(c - s * 0.02, s * 0.44, s * 0.24, s * 0.05), hex_rgb("7a4a2a"))
        for j in range(3):
            x0 = c - s * 0.14 + j * s * 0.12
            cv.fill(polyline([(x0, s * 0.32), (x0 + s * 0.03, s * 0.24), (x0, s * 0.16), (x0 + s * 0.03, s * 0.08)], s * 0.018),
                    with_alpha(SLATE, 0.7))
    elif name == "heart":
        glyphs.heart(cv, c, c + s * 0.04, s * 0.95, shade(hex_rgb("ff5a66"), -0.3))
        glyphs.heart(cv, c, c, s * 0.95, hex_rgb("ff5a66"))
        cv.fill(ellipse(c - s * 0.18, s * 0.3, s * 0.07, s * 0.045), with_alpha(WHITE, 0.6))
    elif name == "icecream":
        cv.fill(polygon([(c - s * 0.2, s * 0.48), (c + s * 0.2, s * 0.48), (c, s * 0.9)]), hex_rgb("e3a35f"))
        for j in range(3):
            cv.fill(capsule(c - s * 0.14 + j * s * 0.1, s * 0.52, c - s * 0.04 + j * s * 0.1, s * 0.68, s * 0.008), hex_rgb("c9823f"))
        cv.fill(circle(c - s * 0.1, s * 0.42, s * 0.14), hex_rgb("ff9fcf"))
        cv.fill(circle(c + s * 0.1, s * 0.42, s * 0.14), hex_rgb("9fe3c2"))
        cv.fill(circle(c, s * 0.28, s * 0.15), hex_rgb("fff0c4"))
        cv.fill(circle(c + s * 0.02, s * 0.12, s * 0.05), DANGER)
    elif name == "balloon":
        cv.fill(polyline([(c, s * 0.66), (c - s * 0.04, s * 0.76), (c + s * 0.03, s * 0.86)], s * 0.012), SLATE)
        cv.fill(ellipse(c, s * 0.38, s * 0.22, s * 0.27), SEAT["BLUE"])
        cv.fill(polygon([(c - s * 0.04, s * 0.68), (c + s * 0.04, s * 0.68), (c, s * 0.62)]), SEAT["BLUE"])
        cv.fill(ellipse(c - s * 0.08, s * 0.26, s * 0.05, s * 0.08), with_alpha(WHITE, 0.55))
    elif name == "trophy":
        g = _gold_icon(glyphs.trophy, size)
        cv.blit(g, 0, 0)
    elif name == "star":
        g = _gold_icon(glyphs.star_icon, size)
        cv.blit(g, 0, 0)
    return cv


GIFTS = ["rose", "cake", "coffee", "heart", "icecream", "balloon", "trophy", "star"]


def job_gifts():
    return [("Gift/" + g, draw_gift(g), {"giftName": g}) for g in GIFTS]


# Colour-blind marks: one shape per seat colour (BoardColors order), white on a dark rim so that
# it reads on every seat colour and in grey. No star: the board's safe squares carry stars.
MARK_SHAPES = {
    "BLUE": lambda c, r: circle(c, c, r * 0.86),
    "YELLOW": lambda c, r: regular(c, c + r * 0.18, r * 1.08, 3),
    "GREEN": lambda c, r: rrect(c - r * 0.8, c - r * 0.8, c + r * 0.8, c + r * 0.8, r * 0.08),
    "RED": lambda c, r: union(rrect(c - r * 0.95, c - r * 0.32, c + r * 0.95, c + r * 0.32, r * 0.08),
                              rrect(c - r * 0.32, c - r * 0.95, c + r * 0.32, c + r * 0.95, r * 0.08)),
}


def job_marks():
    out = []
    size = 96
    for name in COLOR_NAMES:
        cv = Canvas(size, size)
        shape = MARK_SHAPES[name](size / 2, size * 0.34)
        cv.fill(grow(shape, 7), NAVY_DEEP)
        cv.fill(shape, WHITE)
        out.append(("Marks/Mark_" + name, cv, {}))
    # The token chosen with the keyboard: a bright ring with a dark rim around the pawn.
    ring_cv = Canvas(128, 128)
    ring_cv.fill(ring(64, 64, 54, 16), NAVY_DEEP)
    ring_cv.fill(ring(64, 64, 54, 8), GOLD)
    out.append(("Marks/KeyFocus", ring_cv, {}))
    # The badge behind a highlighted token's key number (1 to 4).
    badge = Canvas(64, 64)
    badge.fill(circle(32, 32, 29), GOLD)
    badge.fill(circle(32, 32, 24), NAVY_DEEP)
    out.append(("Marks/KeyNumber", badge, {}))
    return out


JOBS = ([(job_board, (i,)) for i in range(4)] + [(job_dice, (i,)) for i in range(4)] +
        [(job_backgrounds, ()), (job_tokens, ()), (job_seat, ()), (job_buttons, ()), (job_icons, ()),
         (job_avatars, ()), (job_effects, ()), (job_result, ()), (job_ui, ()), (job_logo, ()), (job_gifts, ()),
         (job_marks, ())])


def run_job(args):
    fn, params, out_dir = args
    entries = []
    for key, cv, extra in fn(*params):
        rel = key + ".png"
        path = os.path.join(out_dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        # A sheet ships as its frames only, each a picture of its own ("<key>_<n>", n from 1), for
        # picture sets; the game never draws the whole sheet.
        if extra.get("frames"):
            entry = {"width": cv.w, "height": cv.h}
        else:
            cv.save(path)
            entry = {"file": rel, "width": cv.w, "height": cv.h}
        entry.update(extra)
        for i, r in enumerate(extra.get("frames", [])):
            fkey = "%s_%d" % (key, i + 1)
            cv.crop(r["x"], r["y"], r["w"], r["h"]).save(os.path.join(out_dir, fkey + ".png"))
            entries.append((fkey, {"file": fkey + ".png", "width": r["w"], "height": r["h"], "frameOf": key}))
        entries.append((key, entry))
    return entries


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "art"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    work = [(fn, params, args.out) for fn, params in JOBS]
    pictures = {}
    if args.jobs > 1:
        with ProcessPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(run_job, work))
    else:
        results = [run_job(w) for w in work]
    for entries in results:
        for key, entry in entries:
            pictures[key] = entry
    manifest = {
        "version": 1,
        "about": "Every picture of the game. Keys are resource paths (file without .png). Sizes in pixels. "
                 "frames: rects of a sheet in order. slice: nine-slice margins. board: marker positions "
                 "in board pixels (origin top-left, y down).",
        "pictures": {k: pictures[k] for k in sorted(pictures)},
        "board": board.geometry(),
    }
    with open(os.path.join(args.out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=False)
        f.write("\n")
    print("wrote %d pictures to %s" % (len(pictures), args.out))


if __name__ == "__main__":
    main()
