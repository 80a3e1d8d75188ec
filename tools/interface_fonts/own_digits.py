#!/usr/bin/env python3
"""Interface fonts whose Arabic-Indic digits come out in Western shapes get their own forms.

Some packaged interface fonts map the Arabic-Indic digits (U+0660..U+0669) to glyphs
drawn exactly like the Western digits and keep the real Arabic-Indic forms behind a
stylistic set, which Qt 6.4 cannot ask for. For each such font file this writes a copy
whose character map points those digits at the stylistic set's forms, under
<build>/assets/fonts/interface/<package>/<file>; the application registers a copy in
place of the original. Fonts that already draw the digits are left alone.

    own_digits.py --build-dir <build>
"""

import argparse
import os
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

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
    here = os.path.abspath(__file__)
    written = 0
    for package in PACKAGES:
        for folder, _, files in os.walk(os.path.join(npm, package)):
            for name in sorted(files):
                if not name.endswith(".ttf"):
                    continue
                source = os.path.join(folder, name)
                target = os.path.join(out_root, package, name)
                if os.path.exists(target) and os.path.getmtime(target) >= max(os.path.getmtime(source),
                                                                                os.path.getmtime(here)):
                    continue
                font = TTFont(source)
                forms = own_forms(font)
                if forms is None:
                    print(f"interface fonts: {name} draws Western digits and has no Arabic-Indic forms",
                          file=sys.stderr)
                    continue
                if not forms:
                    continue
                for table in font["cmap"].tables:
                    if table.isUnicode():
                        for code, glyph in forms.items():
                            if code in table.cmap:
                                table.cmap[code] = glyph
                os.makedirs(os.path.dirname(target), exist_ok=True)
                font.save(target + ".tmp")
                os.replace(target + ".tmp", target)
                written += 1
    print(f"interface fonts: {written} font files given their Arabic-Indic digits")


if __name__ == "__main__":
    main()
