#!/usr/bin/python3
"""Makes the small colour fonts the page-font tests read, and writes beside them
what fontTools says about them (expected.json): the reference the C++ code is
checked against.

Usage: make_fixture_fonts.py <out-dir> [<page-font.ttf> ...]
"""
import json
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import otTables  # noqa: F401 (registers table classes)
from fontTools.colorLib.builder import buildCOLR, buildCPAL

UPM = 1000


def rect(pen, x0, y0, x1, y1, clockwise=True):
    pts = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)] if clockwise else [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()


def glyph(draw):
    pen = TTGlyphPen(None)
    draw(pen)
    return pen.glyph()


def disc(pen):
    # A quadratic "circle" made of four off-curve points only (implied on-curve midpoints).
    pen.qCurveTo((100, 500), (500, 900), (900, 500), (500, 100), None)
    pen.closePath()


def build_colour_font(path, palette, cff=False):
    order = [".notdef", "square", "ring", "empty", "disc", "composite", "base", "base2"]
    cmap = {0x41: "base", 0x42: "base2", 0x43: "square"}
    fb = FontBuilder(UPM, isTTF=not cff)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    metrics = {name: (1000, 0) for name in order}
    if cff:
        from fontTools.pens.t2CharStringPen import T2CharStringPen

        def cs(draw):
            pen = T2CharStringPen(1000, None)
            draw(pen)
            return pen.getCharString()

        charstrings = {
            ".notdef": cs(lambda p: None), "square": cs(lambda p: rect(p, 0, 0, 1000, 1000)),
            "ring": cs(lambda p: None), "empty": cs(lambda p: None), "disc": cs(lambda p: None),
            "composite": cs(lambda p: None), "base": cs(lambda p: None), "base2": cs(lambda p: None),
        }
        fb.setupCFF("Fixture", {"FullName": "Fixture"}, charstrings, {})
    else:
        from fontTools.pens.ttGlyphPen import TTGlyphPen as _P
        glyphs = {
            ".notdef": glyph(lambda p: None),
            "square": glyph(lambda p: rect(p, 0, 0, 1000, 1000)),
            # Side 1000, band 100: outer clockwise, hole anticlockwise.
            "ring": glyph(lambda p: (rect(p, 0, 0, 1000, 1000), rect(p, 100, 100, 900, 900, clockwise=False))),
            "empty": glyph(lambda p: None),
            "disc": glyph(disc),
            "base": glyph(lambda p: None),
            "base2": glyph(lambda p: None),
        }
        comp_pen = _P({"square": glyphs["square"]})
        comp_pen.addComponent("square", (1, 0, 0, 1, 0, 0))
        glyphs["composite"] = comp_pen.glyph()
        fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=1000, descent=-200)
    fb.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    if not cff:
        # palette indices: 0 black, 1 red, 2 annotation 0x040000, 3 teal (hidden in plain variants)
        fb.font["CPAL"] = buildCPAL([palette])
        fb.font["COLR"] = buildCOLR({
            "base": [("square", 2), ("ring", 2), ("empty", 2), ("composite", 2), ("disc", 1)],
            "base2": [("ring", 2), ("square", 3), ("disc", 0)],
        }, version=0)
    fb.save(path)


def area_and_box(glyphset, name):
    rec = DecomposingRecordingPen(glyphset)
    glyphset[name].draw(rec)
    contours, current = [], []
    for op, args in rec.value:
        if op == "moveTo":
            current = [args[0]]
        elif op in ("lineTo", "qCurveTo", "curveTo"):
            current.extend(a for a in args if a is not None)
        elif op in ("closePath", "endPath"):
            contours.append(current)
    return contours


def ink_ratios(font, names):
    """|sum of signed contour areas| / sum of |area| of the outer contours, areas by fontTools' AreaPen."""
    gs = font.getGlyphSet()
    glyf = font["glyf"]
    result = {}
    for name in names:
        g = glyf[name]
        if g.numberOfContours <= 0:
            result[name] = None
            continue
        coords, ends, flags = g.getCoordinates(glyf)
        start, pieces = 0, []
        for end in ends:
            pts = list(coords[start:end + 1])
            fl = list(flags[start:end + 1])
            start = end + 1
            pen = AreaPen()
            # Draw the single contour through the pen protocol, as TrueType stores it.
            from fontTools.pens.pointPen import SegmentToPointPen  # noqa: F401
            from fontTools.ttLib.tables._g_l_y_f import flagOnCurve
            seg = []
            on = [bool(f & flagOnCurve) for f in fl]
            if not any(on):
                pen.qCurveTo(*pts, None)
            else:
                k = on.index(True)
                pts = pts[k:] + pts[:k]
                on = on[k:] + on[:k]
                pen.moveTo(pts[0])
                i = 1
                while i <= len(pts):
                    j = i
                    while j < len(pts) and not on[j]:
                        j += 1
                    target = pts[j % len(pts)] if j < len(pts) else pts[0]
                    offs = pts[i:j]
                    if offs:
                        pen.qCurveTo(*offs, target)
                    else:
                        pen.lineTo(target)
                    i = j + 1
            pen.closePath()
            xs = [p[0] for p in pts]
            ys = [p[1] for p in pts]
            pieces.append((pen.value, (min(xs), min(ys), max(xs), max(ys))))
        total_sum = sum(a for a, _ in pieces)
        total = 0.0
        for k, (a, b) in enumerate(pieces):
            inside = any(
                o != k and b[0] >= ob[0] and b[1] >= ob[1] and b[2] <= ob[2] and b[3] <= ob[3] and b != ob
                for o, (_, ob) in enumerate(pieces))
            if not inside:
                total += abs(a)
        result[name] = None if total == 0 else abs(total_sum) / total
    return result


def describe(path):
    font = TTFont(path)
    order = font.getGlyphOrder()
    out = {"file": os.path.basename(path)}
    if "CPAL" in font:
        pal = font["CPAL"].palettes[0]
        out["palette"] = [(c.red << 16) | (c.green << 8) | c.blue for c in pal]
    if "COLR" in font and font["COLR"].version == 0:
        layers = []
        for base, recs in font["COLR"].ColorLayers.items():
            for r in recs:
                layers.append([font.getGlyphID(base), font.getGlyphID(r.name), r.colorID])
        out["layers"] = sorted(layers)
        special = [gid for gid in {l[1] for l in layers}]
        ratios = ink_ratios(font, [order[g] for g in special]) if "glyf" in font else {}
        out["inkRatios"] = {str(font.getGlyphID(n)): v for n, v in ratios.items()}
    return out


def write_odd_length(source, target):
    """The font with one byte appended (length not a multiple of 4), its
    checkSumAdjustment set again by fontTools' own whole-file checksum."""
    import struct
    from fontTools.ttLib.sfnt import calcChecksum
    data = bytearray(open(source, "rb").read())
    head = TTFont(source).reader.tables["head"].offset
    data += b"\x5a"
    data[head + 8:head + 12] = b"\0\0\0\0"
    adjustment = (0xB1B0AFBA - calcChecksum(bytes(data))) & 0xFFFFFFFF
    data[head + 8:head + 12] = struct.pack(">I", adjustment)
    open(target, "wb").write(bytes(data))


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    black, red, note, teal = (0, 0, 0, 1.0), (0.8, 0.2, 0.2, 1.0), (4 / 255, 0, 0, 1.0), (0x2C / 255, 0xA4 / 255, 0xAB / 255, 1.0)
    fonts = {
        "colour.ttf": [black, red, note, teal],
        "no_black.ttf": [red, note, teal],
        "no_annotation.ttf": [black, red, teal],
    }
    expected = {}
    for name, palette in fonts.items():
        path = os.path.join(out_dir, name)
        build_colour_font(path, palette)
        expected[name] = describe(path)
    build_colour_font(os.path.join(out_dir, "cff.otf"), None, cff=True)
    write_odd_length(os.path.join(out_dir, "colour.ttf"), os.path.join(out_dir, "odd.ttf"))
    for extra in sys.argv[2:]:
        expected[os.path.basename(extra)] = describe(extra)
    with open(os.path.join(out_dir, "expected.json"), "w") as f:
        json.dump(expected, f, indent=1)


if __name__ == "__main__":
    main()
