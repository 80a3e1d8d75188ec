#!/usr/bin/env python3
"""Copies of the packaged interface fonts that draw what the interface writes.

Some packaged interface fonts map the Arabic-Indic digits (U+0660..U+0669) to glyphs
drawn exactly like the Western digits and keep the real Arabic-Indic forms behind a
stylistic set, which Qt 6.4 cannot ask for: their copy's character map points those
digits at the stylistic set's forms. Fonts that lack the letters of transliteration
(ḥ, ā, ʿ ...) get them made from their own glyphs (transliteration_letters.py). The
copies go under <build>/assets/fonts/interface/<package>/<file>; the application
registers a copy in place of the original. Fonts that need neither are left alone.

    interface_copies.py --build-dir <build>
"""

import argparse
import os
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from transliteration_letters import add_letters  # noqa: E402

PACKAGES = ["zain", "almarai", "reem-kufi", "cairo"]
ARABIC_INDIC = [0x0660 + i for i in range(10)]
WESTERN = [0x0030 + i for i in range(10)]


def outline(font, glyph):
    pen = RecordingPen()
    font.getGlyphSet()[glyph].draw(pen)
    return pen.value


def single_substitutions(font, tag):
    """The one-to-one substitutions of a feature, as a glyph to glyph map."""
    if "GSUB" not in font:
        return {}
    table = font["GSUB"].table
    found = {}
    for record in table.FeatureList.FeatureRecord:
        if record.FeatureTag != tag:
            continue
        for index in record.Feature.LookupListIndex:
            lookup = table.LookupList.Lookup[index]
            for sub in lookup.SubTable:
                if lookup.LookupType == 7:
                    sub = sub.ExtSubTable
                mapping = getattr(sub, "mapping", None)
                if mapping:
                    found.update(mapping)
    return found


def own_forms(font):
    """The glyphs the font's stylistic sets give the Arabic-Indic digits, or None."""
    cmap = font.getBestCmap()
    mapped = [cmap.get(c) for c in ARABIC_INDIC]
    if None in mapped:
        return None
    western = [outline(font, cmap[c]) if c in cmap else None for c in WESTERN]
    if all(outline(font, g) != w for g, w in zip(mapped, western)):
        return {}  # already drawn as Arabic-Indic
    for n in range(1, 21):
        subs = single_substitutions(font, "ss%02d" % n)
        forms = [subs.get(g) for g in mapped]
        if None in forms:
            continue
        if all(outline(font, f) != w for f, w in zip(forms, western)):
            return dict(zip(ARABIC_INDIC, forms))
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()
    npm = os.path.join(args.build_dir, "npm", "node_modules", "@expo-google-fonts")
    out_root = os.path.join(args.build_dir, "assets", "fonts", "interface")
    here = os.path.dirname(os.path.abspath(__file__))
    newest_tool = max(os.path.getmtime(os.path.join(here, name))
                      for name in ("interface_copies.py", "transliteration_letters.py"))
    digits = letters = 0
    for package in PACKAGES:
        for folder, _, files in os.walk(os.path.join(npm, package)):
            for name in sorted(files):
                if not name.endswith(".ttf"):
                    continue
                source = os.path.join(folder, name)
                target = os.path.join(out_root, package, name)
                if os.path.exists(target) and os.path.getmtime(target) >= max(os.path.getmtime(source),
                                                                                newest_tool):
                    continue
                font = TTFont(source)
                forms = own_forms(font)
                if forms is None:
                    print(f"interface fonts: {name} draws Western digits and has no Arabic-Indic forms",
                          file=sys.stderr)
                    forms = {}
                for table in font["cmap"].tables:
                    if table.isUnicode():
                        for code, glyph in forms.items():
                            if code in table.cmap:
                                table.cmap[code] = glyph
                added = add_letters(font)
                if not forms and not added:
                    if os.path.exists(target):
                        os.remove(target)
                    continue
                digits += bool(forms)
                letters += bool(added)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                font.save(target + ".tmp")
                os.replace(target + ".tmp", target)
    print(f"interface fonts: {digits} font files given their Arabic-Indic digits, "
          f"{letters} the letters of transliteration")


if __name__ == "__main__":
    main()
