#!/usr/bin/env python3
"""Writes the settings screens of both scenes (assets/templates/*.json): one shared panel of
switches and links ("settings_panel"), the main menu's full page around it ("menu_settings") and
the match's pop-up around it ("screen_settings"). Standard library only; deterministic output."""
import argparse
import json
import os

from profile_screens import node  # the shared node builder of the screen generators

DARK = "#2B2D42"
GREY = "#5C6378"
WHITE = "#FFFFFF"
PALE = "#C9CCF5"
INK = "#4B3FC4"

PANEL_W = 920
ROW_H = 130
LINK_H = 120
GAP = 16


def text(content, size, color, bold=False, align="center"):
    t = {"content": content, "fontSize": size, "color": color, "bold": bold}
    if align != "center":
        t["align"] = align
    t["wrap"] = False
    return t


def caption(name, y, content):
    return node(name, (0, y), (780, 56), text=text(content, 36, GREY, True))


# A switch row: icon, label and the toggle the event is bound to ("<Row>/Switch").
def switch_row(name, y, label, icon, event):
    # An icon is a picture, or a short text drawn as one ("Aa").
    art = ({"picture": {"path": icon, "raycast": False}} if icon.startswith("art/")
           else {"text": text(icon, 44, DARK, True)})
    return node(name, (0, y), (780, ROW_H), children=[
        node("Icon", (-330, 0), (90, 90), **art),
        node("Label", (-50, 0), (440, 70), text=text(label, 42, DARK, True, "left")),
        node("Switch", (300, 0), (170, 94), picture={"path": "art/UI/ToggleOn.png"}, button={"event": event}),
    ])


# The language row: the language shown, in its own name, on a button that moves to the next one.
def language_row(y):
    return node("Language", (0, y), (780, ROW_H), children=[
        node("Icon", (-330, 0), (90, 90), text=text("\u0905", 50, DARK, True)),
        node("Label", (-90, 0), (360, 70), text=text("Language", 42, DARK, True, "left")),
        node("Choice", (250, 0), (270, 94), picture={"path": "art/Buttons/Secondary.png"}, button={"event": "language"},
             children=[node("Text", (0, 2), (240, 80), text=text("English", 36, INK, True))]),
    ])


def link(name, y, label, event, art, color):
    return node(name, (0, y), (680, LINK_H), picture={"path": art}, button={"event": event},
                children=[node("Label", (0, 4), (640, 100), text=text(label, 40, color, True))])


SWITCHES = [
    ("Music", "Music", "art/Icons/music_on.png", "music"),
    ("Sfx", "Sound Effects", "art/Icons/sound_on.png", "sfx"),
]
ACCESSIBILITY = [
    ("Marks", "Colour-blind marks", "art/Marks/Mark_YELLOW.png", "colour_marks"),
    ("LargeText", "Large text", "Aa", "large_text"),
]
LINKS = [
    ("Rules", "Rules of Ludo", "rules", "art/Buttons/Blue.png", WHITE),
    ("Privacy", "Privacy Policy", "privacy_policy", "art/Buttons/Secondary.png", INK),
    ("Terms", "Terms & Conditions", "terms_conditions", "art/Buttons/Secondary.png", INK),
]


def panel():
    # Laid out top to bottom, then centred on the panel.
    items = []
    y = 0
    def add(kind, height, build):
        nonlocal y
        items.append((y - height / 2, build))
        y -= height + GAP
    add("caption", 56, lambda cy: caption("SoundCaption", cy, "Sound"))
    for name, label, icon, event in SWITCHES:
        add("row", ROW_H, lambda cy, n=name, l=label, i=icon, e=event: switch_row(n, cy, l, i, e))
    add("caption", 56, lambda cy: caption("AccessibilityCaption", cy, "Accessibility"))
    for name, label, icon, event in ACCESSIBILITY:
        add("row", ROW_H, lambda cy, n=name, l=label, i=icon, e=event: switch_row(n, cy, l, i, e))
    add("row", ROW_H, language_row)
    add("caption", 56, lambda cy: caption("AboutCaption", cy, "About"))
    for name, label, event, art, color in LINKS:
        add("link", LINK_H, lambda cy, n=name, l=label, e=event, a=art, c=color: link(n, cy, l, e, a, c))
    content = -(y + GAP)
    height = int(content + 160)
    top = content / 2
    children = [build(int(round(top + cy))) for cy, build in items]
    return node("Panel", None, (PANEL_W, height), picture={"path": "art/Popup/Panel.png"}, children=children), height


def menu_settings(height):
    return node("Settings", None, (1080, 1920), children=[
        node("Background", None, (1080, 1920), picture={"path": "art/Background/MenuBackground.png"}),
        node("Header", (0, 830), (760, 130), picture={"path": "art/Popup/Header.png", "raycast": False},
             children=[node("Title", (0, 2), (700, 100), text=text("Settings", 54, WHITE, True))]),
        node("Back", (-450, 830), (120, 120), picture={"path": "art/Buttons/Round_back.png"},
             button={"event": "back"}),
        node("Panel", (0, 20), template="settings_panel"),
        node("Version", (0, -820), (800, 50), text=text("Zentari", 30, PALE)),
    ])


def screen_settings(height):
    top = height // 2
    return node("Settings", None, (1080, 1920), children=[
        node("Dim", None, (1080, 1920), picture={"path": "art/Popup/Dim.png", "color": [0, 0, 0, 0.62]}),
        node("Panel", (0, -30), template="settings_panel", children=[
            node("Header", (0, top + 10), (520, 110), picture={"path": "art/Popup/Header.png", "raycast": False},
                 children=[node("Title", None, (480, 90), text=text("Settings", 48, WHITE, True))]),
            node("Back", (PANEL_W // 2 - 40, top - 30), (110, 110),
                 picture={"path": "art/Buttons/Round_close.png"}, button={"event": "back"}),
        ]),
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "templates"))
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    shared, height = panel()
    for name, tree in (("settings_panel", shared), ("menu_settings", menu_settings(height)),
                       ("screen_settings", screen_settings(height))):
        with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(tree, f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
