"""The letters of Arabic transliteration, made from a font's own glyphs where it lacks them.

Names such as "Al-ḥamdu lillāh" and "rakʿah" need h, s, d, t and z with a dot below, a,
i and u with a macron, and the two half rings (ʿ for ʿayn, ʾ for hamza). The interface
fonts draw Latin text but few of them have these letters, so a word would be drawn
partly in a fallback face. Each missing letter becomes a composite glyph of the font's
own base letter and its own period or macron (the half rings reuse its turned comma
and apostrophe), so the word keeps one face.
"""

import math

from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent, GlyphCoordinates

# code point -> (base code point, mark): "below" is the period under the letter, "macron" the
# spacing macron over it, "as" the mark glyph drawn alone.
LETTERS = {
    0x1E24: (0x48, "below"), 0x1E25: (0x68, "below"),  # Ḥ ḥ
    0x1E62: (0x53, "below"), 0x1E63: (0x73, "below"),  # Ṣ ṣ
    0x1E0C: (0x44, "below"), 0x1E0D: (0x64, "below"),  # Ḍ ḍ
    0x1E6C: (0x54, "below"), 0x1E6D: (0x74, "below"),  # Ṭ ṭ
    0x1E92: (0x5A, "below"), 0x1E93: (0x7A, "below"),  # Ẓ ẓ
    0x0100: (0x41, "macron"), 0x0101: (0x61, "macron"),  # Ā ā
    0x012A: (0x49, "macron"), 0x012B: (0x131, "macron"),  # Ī ī (over the dotless i)
    0x016A: (0x55, "macron"), 0x016B: (0x75, "macron"),  # Ū ū
    0x02BF: (0x2018, "as"),  # ʿ, drawn as the turned comma
    0x02BE: (0x2019, "as"),  # ʾ, drawn as the apostrophe
}

PERIOD = 0x2E
MACRON = 0xAF
DOTLESS_I = 0x131
SMALL_I = 0x69


def bounds(font, name):
    glyph = font["glyf"][name]
    coordinates, _, _ = glyph.getCoordinates(font["glyf"])
    if len(coordinates) == 0:
        return None
    xs = [p[0] for p in coordinates]
    ys = [p[1] for p in coordinates]
    return min(xs), min(ys), max(xs), max(ys)


def add_glyph(font, name, glyph, advance, lsb):
    order = font.getGlyphOrder()
    order.append(name)
    font.setGlyphOrder(order)
    font["glyf"].glyphs[name] = glyph
    font["glyf"].glyphOrder = order
    font["hmtx"].metrics[name] = (advance, lsb)


def map_code(font, code, name):
    for table in font["cmap"].tables:
        if table.isUnicode() and table.format in (4, 12):
            table.cmap[code] = name


def dotless_i(font, cmap):
    """The font's dotless i, made from its i without the dot when it has none."""
    if DOTLESS_I in cmap:
        return cmap[DOTLESS_I]
    source = cmap.get(SMALL_I)
    if source is None:
        return None
    glyf = font["glyf"]
    glyph = glyf[source]
    if glyph.isComposite() or glyph.numberOfContours < 2:
        return None
    coordinates = glyph.coordinates
    ends = list(glyph.endPtsOfContours)
    starts = [0] + [e + 1 for e in ends[:-1]]
    contours = [(s, e) for s, e in zip(starts, ends)]
    # The dot is the contour that lies highest.
    dot = max(contours, key=lambda c: min(coordinates[i][1] for i in range(c[0], c[1] + 1)))
    kept = [c for c in contours if c != dot]
    new = Glyph()
    new.numberOfContours = len(kept)
    points, flags, new_ends = [], [], []
    for s, e in kept:
        points.extend(coordinates[i] for i in range(s, e + 1))
        flags.extend(glyph.flags[i] for i in range(s, e + 1))
        new_ends.append(len(points) - 1)
    new.coordinates = GlyphCoordinates(points)
    new.flags = bytearray(flags)
    new.endPtsOfContours = new_ends
    new.program = glyph.program.__class__()
    new.program.fromBytecode(b"")
    new.recalcBounds(glyf)
    advance, _ = font["hmtx"][source]
    add_glyph(font, "dotlessi", new, advance, new.xMin)
    map_code(font, DOTLESS_I, "dotlessi")
    cmap[DOTLESS_I] = "dotlessi"
    return "dotlessi"


def component(name, dx, dy, scale_x=1.0, metrics=False):
    part = GlyphComponent()
    part.glyphName = name
    part.x, part.y = int(round(dx)), int(round(dy))
    part.flags = 0x4  # ROUND_XY_TO_GRID
    if metrics:
        part.flags |= 0x200  # USE_MY_METRICS
    if abs(scale_x - 1.0) > 1e-3:
        part.transform = [[scale_x, 0.0], [0.0, 1.0]]
    return part


def add_letters(font):
    """Adds the transliteration letters the font lacks; returns the code points added."""
    if "glyf" not in font:
        return []
    cmap = font.getBestCmap()
    units = font["head"].unitsPerEm
    slant = math.tan(math.radians(-font["post"].italicAngle))
    added = []
    for code, (base_code, mark) in sorted(LETTERS.items()):
        if code in cmap:
            continue
        base = dotless_i(font, cmap) if base_code == DOTLESS_I else cmap.get(base_code)
        if base is None:
            continue
        advance, _ = font["hmtx"][base]
        name = "uni%04X" % code
        glyph = Glyph()
        glyph.numberOfContours = -1
        if mark == "as":
            glyph.components = [component(base, 0, 0, metrics=True)]
        else:
            mark_name = cmap.get(PERIOD if mark == "below" else MACRON)
            base_box = bounds(font, base)
            mark_box = bounds(font, mark_name) if mark_name else None
            if base_box is None or mark_box is None:
                continue
            bx0, by0, bx1, by1 = base_box
            mx0, my0, mx1, my1 = mark_box
            gap = 0.06 * units
            if mark == "below":
                scale = 1.0
                dy = by0 - gap - my1
            else:
                # As wide as the letter's body, between 60 % and all of the macron's own width.
                width = mx1 - mx0
                scale = min(1.0, max(0.6, 0.85 * (bx1 - bx0) / width)) if width > 0 else 1.0
                dy = by1 + gap - my0
            centre = (bx0 + bx1) / 2 + slant * dy
            dx = centre - scale * (mx0 + mx1) / 2
            glyph.components = [component(base, 0, 0, metrics=True), component(mark_name, dx, dy, scale)]
        glyph.recalcBounds(font["glyf"])
        add_glyph(font, name, glyph, advance, glyph.xMin)
        map_code(font, code, name)
        cmap[code] = name
        added.append(code)
    return added
