"""The game's colours. Seat colours are listed in BoardColors order: BLUE 0, YELLOW 1, GREEN 2, RED 3."""

from raster import hex_rgb

COLOR_NAMES = ["BLUE", "YELLOW", "GREEN", "RED"]

SEAT = {
    "BLUE": hex_rgb("2f7fe8"),
    "YELLOW": hex_rgb("f5b82e"),
    "GREEN": hex_rgb("2eb86a"),
    "RED": hex_rgb("e8464a"),
}
SEAT_LIGHT = {
    "BLUE": hex_rgb("d9e8fc"),
    "YELLOW": hex_rgb("fdf0cf"),
    "GREEN": hex_rgb("d6f3e2"),
    "RED": hex_rgb("fbdcdc"),
}
SEAT_DARK = {
    "BLUE": hex_rgb("1d5bb0"),
    "YELLOW": hex_rgb("c98a12"),
    "GREEN": hex_rgb("1d8a4c"),
    "RED": hex_rgb("b52d33"),
}

WHITE = (255, 255, 255, 1.0)
INK = hex_rgb("1f2a44")          # dark text/outline colour
SLATE = hex_rgb("8a97ad")
MIST = hex_rgb("dfe5ef")          # board grid and quiet fills
CLOUD = hex_rgb("f3f6fb")
NAVY = hex_rgb("24305e")
NAVY_DEEP = hex_rgb("151c3b")
VIOLET = hex_rgb("5b4bd6")
GOLD = hex_rgb("ffc93c")
GOLD_DARK = hex_rgb("e0962a")
SILVER = hex_rgb("c9d2de")
BRONZE = hex_rgb("d38b52")
ACCENT = hex_rgb("ff7a3d")        # primary buttons
ACCENT_DARK = hex_rgb("d9572a")
SUCCESS = hex_rgb("34c27a")
DANGER = hex_rgb("ef4f5a")
SHADOW = (18, 22, 48, 1.0)
