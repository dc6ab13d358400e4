"""A tiny anti-aliased rasteriser: signed-distance shapes painted onto an RGBA canvas.

Every shape is a function (x, y) -> signed distance in pixels (negative inside). Coverage of a
pixel is taken from the distance at its centre, which gives clean one-pixel edges without
supersampling. Soft shadows and glows use the same distance with a wide falloff.
"""

import math
import struct
import zlib


def clamp01(v):
    return 0.0 if v < 0.0 else (1.0 if v > 1.0 else v)


def smooth(v):
    v = clamp01(v)
    return v * v * (3.0 - 2.0 * v)


def hex_rgb(text, a=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), a)


def mix(c1, c2, t):
    t = clamp01(t)
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(4))


def shade(c, k):
    """k > 0 lightens towards white, k < 0 darkens towards black."""
    if k >= 0:
        return (c[0] + (255 - c[0]) * k, c[1] + (255 - c[1]) * k, c[2] + (255 - c[2]) * k, c[3])
    k = -k
    return (c[0] * (1 - k), c[1] * (1 - k), c[2] * (1 - k), c[3])


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


# ---------------------------------------------------------------- shapes


def circle(cx, cy, r):
    def d(x, y):
        return math.hypot(x - cx, y - cy) - r
    d.bbox = (cx - r, cy - r, cx + r, cy + r)
    return d


def ellipse(cx, cy, rx, ry):
    def d(x, y):
        px_, py_ = x - cx, y - cy
        k0 = math.hypot(px_ / rx, py_ / ry)
        k1 = math.hypot(px_ / (rx * rx), py_ / (ry * ry))
        if k1 < 1e-9:
            return -min(rx, ry)
        return k0 * (k0 - 1.0) / k1
    d.bbox = (cx - rx, cy - ry, cx + rx, cy + ry)
    return d


def rrect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) * 0.5, (y0 + y1) * 0.5
    hw, hh = (x1 - x0) * 0.5, (y1 - y0) * 0.5
    r = min(r, hw, hh)

    def d(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        if qx > 0 and qy > 0:
            return math.hypot(qx, qy) - r
        return max(qx, qy) - r
    d.bbox = (x0, y0, x1, y1)
    k = r * 0.3 + 1
    d.inner = (x0 + k, y0 + k, x1 - k, y1 - k)
    return d


def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def d(x, y):
        t = clamp01(((x - ax) * dx + (y - ay) * dy) / ll)
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r
    d.bbox = (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r)
    return d


def polyline(points, r):
    """Thick stroke through points with round joins and caps."""
    parts = [capsule(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], r)
             for i in range(len(points) - 1)]
    return union(*parts)


def polygon(points):
    pts = list(points)
    n = len(pts)

    def d(x, y):
        best = float("inf")
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            ll = ex * ex + ey * ey or 1e-9
            t = clamp01((wx * ex + wy * ey) / ll)
            px, py = wx - ex * t, wy - ey * t
            dd = px * px + py * py
            if dd < best:
                best = dd
            if (yi > y) != (yj > y) and x < xi + (y - yi) * ex / (ey or 1e-9):
                inside = not inside
            j = i
        s = math.sqrt(best)
        return -s if inside else s
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    d.bbox = (min(xs), min(ys), max(xs), max(ys))
    return d


def star_points(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r_out, r_in=None, n=5, rot=-math.pi / 2, round_r=0.0):
    if r_in is None:
        r_in = r_out * 0.45
    base = polygon(star_points(cx, cy, r_out - round_r, r_in - round_r, n, rot))
    return grow(base, round_r) if round_r else base


def regular(cx, cy, r, n, rot=-math.pi / 2):
    return polygon([(cx + r * math.cos(rot + i * 2 * math.pi / n),
                     cy + r * math.sin(rot + i * 2 * math.pi / n)) for i in range(n)])


def arc(cx, cy, r, width, a0, a1):
    """Stroke along a circle from angle a0 to a1 (radians, clockwise on screen) with round caps."""
    half = width * 0.5
    span = a1 - a0
    p0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
    p1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))

    def d(x, y):
        a = math.atan2(y - cy, x - cx)
        t = (a - a0) % (2 * math.pi)
        if t <= span:
            return abs(math.hypot(x - cx, y - cy) - r) - half
        return min(math.hypot(x - p0[0], y - p0[1]), math.hypot(x - p1[0], y - p1[1])) - half
    d.bbox = (cx - r - half, cy - r - half, cx + r + half, cy + r + half)
    return d


def ring(cx, cy, r, width):
    half = width * 0.5

    def d(x, y):
        return abs(math.hypot(x - cx, y - cy) - r) - half
    d.bbox = (cx - r - half, cy - r - half, cx + r + half, cy + r + half)
    return d


def union(*shapes):
    def d(x, y):
        return min(s(x, y) for s in shapes)
    d.bbox = bbox_union(shapes)
    return d


def intersect(a, b):
    def d(x, y):
        return max(a(x, y), b(x, y))
    d.bbox = a.bbox
    return d


def subtract(a, b):
    def d(x, y):
        return max(a(x, y), -b(x, y))
    d.bbox = a.bbox
    return d


def grow(a, r):
    """Offset a shape outwards (r > 0) or inwards (r < 0); rounds its corners."""
    def d(x, y):
        return a(x, y) - r
    b = a.bbox
    d.bbox = (b[0] - r, b[1] - r, b[2] + r, b[3] + r)
    return d


def outline(a, width):
    half = width * 0.5

    def d(x, y):
        return abs(a(x, y)) - half
    b = a.bbox
    d.bbox = (b[0] - half, b[1] - half, b[2] + half, b[3] + half)
    return d


def translate(a, dx, dy):
    def d(x, y):
        return a(x - dx, y - dy)
    b = a.bbox
    d.bbox = (b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy)
    return d


def bbox_union(shapes):
    bs = [s.bbox for s in shapes]
    return (min(b[0] for b in bs), min(b[1] for b in bs), max(b[2] for b in bs), max(b[3] for b in bs))


# ---------------------------------------------------------------- paints


def vgrad(y0, c0, y1, c1):
    span = (y1 - y0) or 1e-9

    def p(x, y):
        return mix(c0, c1, (y - y0) / span)
    return p


def radial(cx, cy, r, c0, c1):
    def p(x, y):
        return mix(c0, c1, math.hypot(x - cx, y - cy) / r)
    return p


# ---------------------------------------------------------------- canvas


class Canvas:
    def __init__(self, w, h):
        self.w = w
        self.h = h
        self.px = bytearray(w * h * 4)

    def blend(self, i, r, g, b, a):
        px = self.px
        da = px[i + 3] / 255.0
        if da <= 0.0 or a >= 0.999:
            px[i] = int(r + 0.5)
            px[i + 1] = int(g + 0.5)
            px[i + 2] = int(b + 0.5)
            px[i + 3] = int(a * 255 + 0.5)
            return
        oa = a + da * (1.0 - a)
        k = da * (1.0 - a)
        px[i] = int((r * a + px[i] * k) / oa + 0.5)
        px[i + 1] = int((g * a + px[i + 1] * k) / oa + 0.5)
        px[i + 2] = int((b * a + px[i + 2] * k) / oa + 0.5)
        px[i + 3] = int(oa * 255 + 0.5)

    def _span(self, bbox, pad):
        x0 = max(0, int(math.floor(bbox[0] - pad)))
        y0 = max(0, int(math.floor(bbox[1] - pad)))
        x1 = min(self.w, int(math.ceil(bbox[2] + pad)) + 1)
        y1 = min(self.h, int(math.ceil(bbox[3] + pad)) + 1)
        return x0, y0, x1, y1

    def fill(self, shape, paint, alpha=1.0):
        """Paint a shape with a colour tuple or a paint function of (x, y)."""
        x0, y0, x1, y1 = self._span(shape.bbox, 2)
        solid = not callable(paint)
        inner = getattr(shape, "inner", None)
        if solid and paint[3] * alpha >= 0.999 and inner:
            ix0, iy0 = max(x0, int(math.ceil(inner[0]))), max(y0, int(math.ceil(inner[1])))
            ix1, iy1 = min(x1, int(math.floor(inner[2]))), min(y1, int(math.floor(inner[3])))
        else:
            ix0 = iy0 = 1
            ix1 = iy1 = 0
        if solid:
            cr, cg, cb, ca = paint
            ca *= alpha
            row = bytes((int(cr + 0.5), int(cg + 0.5), int(cb + 0.5), 255)) * max(0, ix1 - ix0)
        w = self.w
        for y in range(y0, y1):
            fy = y + 0.5
            fast = iy0 <= y < iy1 and ix1 > ix0
            if fast:
                self.px[(y * w + ix0) * 4:(y * w + ix1) * 4] = row
            for x in range(x0, x1):
                if fast and ix0 <= x < ix1:
                    continue
                cov = 0.5 - shape(x + 0.5, fy)
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                if solid:
                    a = ca * cov
                    if a > 0.0:
                        self.blend((y * w + x) * 4, cr, cg, cb, a)
                else:
                    c = paint(x + 0.5, fy)
                    a = c[3] * alpha * cov
                    if a > 0.0:
                        self.blend((y * w + x) * 4, c[0], c[1], c[2], a)

    def soft(self, shape, colour, radius, alpha=1.0):
        """Soft-edged fill (shadows, glows): coverage falls off over `radius` pixels outside."""
        x0, y0, x1, y1 = self._span(shape.bbox, radius + 2)
        cr, cg, cb, ca = colour
        ca *= alpha
        w = self.w
        inv = 1.0 / max(radius, 1e-6)
        for y in range(y0, y1):
            fy = y + 0.5
            for x in range(x0, x1):
                dd = shape(x + 0.5, fy)
                if dd >= radius:
                    continue
                t = 1.0 - (dd + radius * 0.35) * inv
                if t <= 0.0:
                    continue
                a = ca * smooth(t)
                if a > 0.002:
                    self.blend((y * w + x) * 4, cr, cg, cb, a)

    def shadow(self, shape, dy=6, radius=10, alpha=0.28, dx=0, colour=(20, 20, 40, 1.0)):
        self.soft(translate(shape, dx, dy), colour, radius, alpha)

    def blit(self, other, ox, oy):
        """Composite another canvas at integer offset."""
        for y in range(other.h):
            ty = y + oy
            if ty < 0 or ty >= self.h:
                continue
            for x in range(other.w):
                tx = x + ox
                if tx < 0 or tx >= self.w:
                    continue
                j = (y * other.w + x) * 4
                a = other.px[j + 3]
                if a:
                    self.blend((ty * self.w + tx) * 4, other.px[j], other.px[j + 1], other.px[j + 2], a / 255.0)

    def copy_rect(self, other, ox, oy):
        """Overwrite a region with another canvas (fast row copy, no blending)."""
        for y in range(other.h):
            s = y * other.w * 4
            d = ((y + oy) * self.w + ox) * 4
            self.px[d:d + other.w * 4] = other.px[s:s + other.w * 4]

    def png(self):
        raw = bytearray()
        stride = self.w * 4
        for y in range(self.h):
            raw.append(0)
            raw += self.px[y * stride:(y + 1) * stride]

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))

    def crop(self, x, y, w, h):
        """A new canvas holding the w x h rectangle at (x, y)."""
        out = Canvas(w, h)
        for row in range(h):
            src = ((y + row) * self.w + x) * 4
            out.px[row * w * 4:(row + 1) * w * 4] = self.px[src:src + w * 4]
        return out

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.png())


def bake(shapes, w, h, pad):
    """Union of shapes sampled once at pixel centres of a w x h canvas; far pixels read as `pad`.

    Use for a union of many parts that is painted several times (outline, shadow, fill): each
    later lookup costs one index instead of evaluating every part. Only integer translations keep
    exact values."""
    grid = [float(pad)] * (w * h)
    for s in shapes:
        b = s.bbox
        x0, y0 = max(0, int(b[0] - pad)), max(0, int(b[1] - pad))
        x1, y1 = min(w, int(b[2] + pad) + 1), min(h, int(b[3] + pad) + 1)
        for y in range(y0, y1):
            row = y * w
            fy = y + 0.5
            for x in range(x0, x1):
                v = s(x + 0.5, fy)
                if v < grid[row + x]:
                    grid[row + x] = v

    def d(x, y):
        ix, iy = int(x), int(y)
        if 0 <= ix < w and 0 <= iy < h:
            return grid[iy * w + ix]
        return float(pad)
    d.bbox = bbox_union(shapes)
    return d
