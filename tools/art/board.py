"""The Ludo board: a 15 x 15 grid, 72 px cells, seats 0-3 at the bottom-left, top-left, top-right and
bottom-right corners. Tokens walk clockwise; seat s starts on global square 13 * s + 1."""

import math

from palette import SEAT, SEAT_LIGHT, SEAT_DARK, WHITE, MIST, SLATE, COLOR_NAMES
from raster import Canvas, rrect, circle, ring, polygon, star, shade, hex_rgb, vgrad, with_alpha

SIZE = 1080
CELL = 72
STOP_POINTS = [1, 9, 14, 22, 27, 35, 40, 48]


def track_cells():
    """The 52 shared squares as (col, row), global square 1 first (seat 0's start square)."""
    cells = []
    cells += [(6, r) for r in range(13, 8, -1)]      # up the bottom arm
    cells += [(c, 8) for c in range(5, -1, -1)]      # left along the left arm
    cells += [(0, 7)]
    cells += [(c, 6) for c in range(0, 6)]
    cells += [(6, r) for r in range(5, -1, -1)]      # up the top arm
    cells += [(7, 0)]
    cells += [(8, r) for r in range(0, 6)]
    cells += [(c, 6) for c in range(9, 15)]          # right along the right arm
    cells += [(14, 7)]
    cells += [(c, 8) for c in range(14, 8, -1)]
    cells += [(8, r) for r in range(9, 15)]          # down the bottom arm
    cells += [(7, 14), (6, 14)]
    assert len(cells) == 52
    return cells


def lane_cells(seat):
    """Five home-lane squares of a seat in walking order (home itself is the centre triangle)."""
    if seat == 0:
        return [(7, r) for r in range(13, 8, -1)]
    if seat == 1:
        return [(c, 7) for c in range(1, 6)]
    if seat == 2:
        return [(7, r) for r in range(1, 6)]
    return [(c, 7) for c in range(13, 8, -1)]


def home_point(seat):
    """Centroid of the seat's home triangle, in cell units."""
    return [(7.5, 8.5), (6.5, 7.5), (7.5, 6.5), (8.5, 7.5)][seat]


def yard_origin(seat):
    return [(0, 9), (0, 0), (9, 0), (9, 9)][seat]


def yard_places(seat):
    ox, oy = yard_origin(seat)
    return [(ox + 2, oy + 2), (ox + 4, oy + 2), (ox + 2, oy + 4), (ox + 4, oy + 4)]


def px(cell_xy):
    return (cell_xy[0] * CELL, cell_xy[1] * CELL)


def centre(cell):
    return ((cell[0] + 0.5) * CELL, (cell[1] + 0.5) * CELL)


def layer_of(y_px):
    # Lower on the board draws on top, so overlapping tokens stack naturally.
    return 20 + int(y_px // CELL)


def check_walk():
    """The track must be one closed walk of neighbouring squares (diagonal at the four inner
    corners), and each lane must continue from its seat's last shared square."""
    cells = track_cells()
    assert len(set(cells)) == 52
    for i in range(52):
        (ax, ay), (bx, by) = cells[i], cells[(i + 1) % 52]
        assert max(abs(ax - bx), abs(ay - by)) == 1, (i, cells[i], cells[(i + 1) % 52])
    for s in range(4):
        last = cells[(13 * s + 50) % 52]
        first = lane_cells(s)[0]
        assert abs(last[0] - first[0]) + abs(last[1] - first[1]) == 1, s
        assert not set(lane_cells(s)) & set(cells)


def geometry():
    """Marker positions for the match scene, in board pixels (origin top-left, y down)."""
    check_walk()
    main = []
    for cell in track_cells():
        x, y = centre(cell)
        main.append({"x": x, "y": y, "layer": layer_of(y)})
    child = []
    yards = []
    for s in range(4):
        lane = []
        for cell in lane_cells(s):
            x, y = centre(cell)
            lane.append({"x": x, "y": y, "layer": layer_of(y)})
        hx, hy = px(home_point(s))
        lane.append({"x": hx, "y": hy, "layer": layer_of(hy)})
        child.append(lane)
        yards.append([{"x": p[0] * CELL, "y": p[1] * CELL, "layer": 10} for p in yard_places(s)])
    return {
        "size": SIZE,
        "cell": CELL,
        "grid": 15,
        "seatCorners": ["bottomLeft", "topLeft", "topRight", "bottomRight"],
        "seatColors": "seat s shows colour (boardColor + s) % 4",
        "stopPoints": STOP_POINTS,
        "mainWayPoints": main,
        "childWayPoint": child,
        "yardPlaces": yards,
    }


def arrow_shape(cx, cy, size, direction):
    """A chevron-like arrow pointing in direction (dx, dy)."""
    dx, dy = direction
    px_, py_ = -dy, dx
    s = size
    pts = [(0.55, 0), (-0.1, 0.5), (-0.1, 0.2), (-0.5, 0.2), (-0.5, -0.2), (-0.1, -0.2), (-0.1, -0.5)]
    return polygon([(cx + (u * dx + v * px_) * s, cy + (u * dy + v * py_) * s) for u, v in pts])


def draw_board(first_color):
    """Board whose seat 0 (bottom-left) is first_color; the other seats follow in BoardColors order."""
    colors = [COLOR_NAMES[(first_color + s) % 4] for s in range(4)]
    cv = Canvas(SIZE, SIZE)
    frame = hex_rgb("c9d3e3")
    cv.fill(rrect(0, 0, SIZE, SIZE, 40), vgrad(0, hex_rgb("d3dbe8"), SIZE, hex_rgb("bcc7da")))
    cv.fill(rrect(8, 8, SIZE - 8, SIZE - 8, 34), frame)

    cells = track_cells()
    start_cells = {cells[13 * s]: s for s in range(4)}
    star_cells = {cells[g - 1] for g in STOP_POINTS}
    entry_cells = {cells[(13 * s + 50) % 52]: s for s in range(4)}
    lanes = {}
    for s in range(4):
        for c in lane_cells(s):
            lanes[c] = s

    def cell_rect(cell, inset=3, r=12):
        x, y = px(cell)
        return rrect(x + inset, y + inset, x + CELL - inset, y + CELL - inset, r)

    # Shared track and home lanes.
    for cell in cells + [c for s in range(4) for c in lane_cells(s)]:
        x, y = px(cell)
        shp = cell_rect(cell)
        cv.fill(rrect(x + 3, y + 5, x + CELL - 3, y + CELL - 1, 12), shade(frame, -0.12))
        if cell in start_cells or cell in lanes:
            s = start_cells.get(cell, lanes.get(cell))
            col = SEAT[colors[s]]
            cv.fill(shp, vgrad(y, shade(col, 0.12), y + CELL, col))
        else:
            cv.fill(shp, vgrad(y, WHITE, y + CELL, hex_rgb("f4f6fa")))
        cx, cy = centre(cell)
        if cell in start_cells:
            cv.fill(star(cx, cy + 1.5, 25, 11, round_r=2.5), with_alpha(SEAT_DARK[colors[start_cells[cell]]], 0.35))
            cv.fill(star(cx, cy - 0.5, 25, 11, round_r=2.5), WHITE)
        elif cell in star_cells:
            cv.fill(star(cx, cy - 0.5, 25, 11, round_r=2.5), hex_rgb("c4cddb"))
            cv.fill(star(cx, cy - 2, 15, 6.6, round_r=1.5), hex_rgb("dde3ec"))
        elif cell in entry_cells:
            s = entry_cells[cell]
            hx, hy = px(home_point(s))
            d = (hx - cx, hy - cy)
            if abs(d[0]) > abs(d[1]):
                dirn = (1 if d[0] > 0 else -1, 0)
            else:
                dirn = (0, 1 if d[1] > 0 else -1)
            cv.fill(arrow_shape(cx, cy, 40, dirn), SEAT[colors[s]])

    # Yards: a coloured corner holding a white court with four start circles.
    for s in range(4):
        ox, oy = px(yard_origin(s))
        col = SEAT[colors[s]]
        corner = rrect(ox + 8, oy + 8, ox + 6 * CELL - 8, oy + 6 * CELL - 8, 34)
        cv.fill(translate_rect(ox, oy, 8, 13, 34), SEAT_DARK[colors[s]])
        cv.fill(corner, vgrad(oy, shade(col, 0.14), oy + 6 * CELL, col))
        court = rrect(ox + CELL - 6, oy + CELL - 6, ox + 5 * CELL + 6, oy + 5 * CELL + 6, 30)
        cv.shadow(court, dy=6, radius=14, alpha=0.30)
        cv.fill(court, vgrad(oy + CELL, WHITE, oy + 5 * CELL, hex_rgb("eef2f8")))
        for p in yard_places(s):
            cx, cy = p[0] * CELL, p[1] * CELL
            cv.fill(circle(cx, cy + 3, 44), with_alpha(SEAT_DARK[colors[s]], 0.25))
            cv.fill(circle(cx, cy, 44), SEAT_LIGHT[colors[s]])
            cv.fill(ring(cx, cy, 39, 8), col)
            cv.fill(circle(cx - 12, cy - 14, 8), with_alpha(WHITE, 0.7))

    # Home: four triangles meeting at the centre.
    c0, c1 = 6 * CELL, 9 * CELL
    mid = 7.5 * CELL
    cv.fill(rrect(c0, c0, c1, c1, 6), WHITE)
    tris = [
        [(c0, c1), (c1, c1), (mid, mid)],
        [(c0, c0), (c0, c1), (mid, mid)],
        [(c0, c0), (c1, c0), (mid, mid)],
        [(c1, c0), (c1, c1), (mid, mid)],
    ]
    for s, tri in enumerate(tris):
        col = SEAT[colors[s]]
        inset = shrink_triangle(tri, 4)
        hx, hy = px(home_point(s))
        cv.fill(polygon(inset), vgrad(min(p[1] for p in tri), shade(col, 0.16), max(p[1] for p in tri), col))
    cv.fill(circle(mid, mid + 3, 30), with_alpha(SLATE, 0.35))
    cv.fill(circle(mid, mid, 30), WHITE)
    cv.fill(star(mid, mid - 1, 20, 9, round_r=2), hex_rgb("ffc93c"))
    return cv


def translate_rect(ox, oy, inset, drop, r):
    return rrect(ox + inset, oy + inset + drop - 8, ox + 6 * CELL - inset, oy + 6 * CELL - inset + drop - 8, r)


def shrink_triangle(tri, k):
    cx = sum(p[0] for p in tri) / 3
    cy = sum(p[1] for p in tri) / 3
    out = []
    for x, y in tri:
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        out.append((x - dx / d * k * 2, y - dy / d * k * 2))
    return out
