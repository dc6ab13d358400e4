#!/usr/bin/env python3
"""Makes the Devanagari faces the game draws Hindi lines with, assets/fonts/ZentariDevanagari-
{Regular,Bold}.ttf: Noto Sans Devanagari cut down to the letters the catalogues use (with every
conjunct and vowel sign their shaping can reach), merged with Noto Sans's Latin letters, digits,
punctuation and the rupee sign, so a Hindi line with a name or an amount in it is drawn with one
font. Both are from Debian's fonts-noto-core (SIL Open Font License 1.1); fontTools does the work
(python3-fonttools).

    /usr/bin/python3 tools/fonts/make_devanagari_font.py     # after a catalogue changes
"""
import glob
import os
import re
import tempfile

from fontTools import subset
from fontTools.merge import Merger
from fontTools.ttLib import TTFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
NOTO = "/usr/share/fonts/truetype/noto"
FACES = {"Regular": ("NotoSans-Regular.ttf", "NotoSansDevanagari-Regular.ttf"),
         "Bold": ("NotoSans-Bold.ttf", "NotoSansDevanagari-Bold.ttf")}
# Basic Latin, Latin-1, general punctuation (dashes, quotes, the ellipsis), the rupee sign.
LATIN = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) + list(range(0x2010, 0x2028)) + [0x20B9, 0x2122]
# Always kept: the dandas, the joiners and the dotted circle shaping puts under a lone sign.
DEVANAGARI_ALWAYS = [0x0964, 0x0965, 0x200C, 0x200D, 0x25CC]


def catalogue_letters():
    letters = set()
    for path in glob.glob(os.path.join(ROOT, "assets", "lang", "*.po")):
        with open(path, encoding="utf-8") as f:
            for text in re.findall(r'^msgstr "(.*)"$', f.read(), re.M):
                letters.update(ord(c) for c in text if 0x0900 <= ord(c) <= 0x097F)
    return sorted(letters)


def cut(path, unicodes, out):
    options = subset.Options()
    options.layout_features = ["*"]  # conjuncts, vowel signs, the reph: every shaping feature
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.drop_tables += ["FFTM"]
    font = subset.load_font(path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    subset.save_font(font, out, options)


def main():
    letters = catalogue_letters() + DEVANAGARI_ALWAYS
    for style, (latin, devanagari) in FACES.items():
        with tempfile.TemporaryDirectory() as work:
            latin_cut = os.path.join(work, "latin.ttf")
            deva_cut = os.path.join(work, "deva.ttf")
            cut(os.path.join(NOTO, latin), LATIN, latin_cut)
            cut(os.path.join(NOTO, devanagari), letters, deva_cut)
            merged = Merger().merge([deva_cut, latin_cut])
            # Room above and below for the vowel signs of the Devanagari face.
            deva = TTFont(deva_cut)
            merged["hhea"].ascent = max(merged["hhea"].ascent, deva["hhea"].ascent)
            merged["hhea"].descent = min(merged["hhea"].descent, deva["hhea"].descent)
            name = merged["name"]
            for record in list(name.names):
                if record.nameID in (1, 3, 4, 6, 16):
                    family = "Zentari Devanagari" if record.nameID in (1, 16) else f"Zentari Devanagari {style}"
                    if record.nameID == 6:
                        family = f"ZentariDevanagari-{style}"
                    name.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
            out = os.path.join(ROOT, "assets", "fonts", f"ZentariDevanagari-{style}.ttf")
            merged.save(out)
            print(f"{os.path.relpath(out, ROOT)}: {os.path.getsize(out)} bytes, {len(letters)} Devanagari characters")


if __name__ == "__main__":
    main()
