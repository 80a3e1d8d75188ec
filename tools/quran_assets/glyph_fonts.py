"""The reader's small glyph fonts: the ayah-number mark, surah names, juz names,
the basmalah, and the "hafs" text font.

All are made from Amiri Quran. The ayah-number mark is a colour font whose
palette the page font service rewrites to tint the marks; the name and basmalah
fonts are plain, so they draw in whatever colour the text is given.
"""

import re

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

from fonts import AMIRI_PLAIN, FontSpec, composite, empty_glyph
from sources import KFGQPC_TO_AMIRI

# --- ayah-number mark -------------------------------------------------------

MARK_UPEM = 1500
# Room each of the two U+202F after a mark takes, in mark font units.
MARK_SPACE = 60
MARK_MAX = 286
# Palette entries the page font service rewrites to tint the mark (entry: role):
# 0 and 13 the number, 10 the frame, 11 the frame's dots, 12 the frame's inside.
# The built-in colours are those the tint gives for Amiri's green mark with black
# text on white.
MARK_GREEN = (0, 165, 80)


def _lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def mark_palette():
    black, white = (0, 0, 0), (255, 255, 255)
    number = _lerp(MARK_GREEN, black, 0.6)
    entries = [number] * 14
    entries[10] = MARK_GREEN
    entries[11] = _lerp(MARK_GREEN, white, 0.45)
    entries[12] = _lerp(white, MARK_GREEN, 0.12)
    entries[13] = number
    return [[(r / 255, g / 255, b / 255, 1.0) for r, g, b in entries]]


MARK_NUMBER, MARK_FRAME, MARK_DOTS, MARK_INSIDE = 13, 10, 11, 12


def _contours(glyph_set, name):
    rec = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(rec)
    contours, current = [], []
    for op, args in rec.value:
        current.append((op, args))
        if op in ("closePath", "endPath"):
            contours.append(current)
            current = []
    return contours


def _signed_area(contour):
    from fontTools.pens.areaPen import AreaPen
    pen = AreaPen()
    for op, args in contour:
        getattr(pen, op)(*args)
    return pen.value


def _glyph_of(contours):
    pen = TTGlyphPen(None)
    for contour in contours:
        for op, args in contour:
            getattr(pen, op)(*args)
    return pen.glyph()


def frame_layers(amiri):
    """Splits Amiri's ayah-end frame (U+06DD) into its outline with the
    ornaments, its four dots, and the shapes of its inside (the holes of the
    outline, filled)."""
    contours = _contours(amiri.glyph_set, amiri.cmap[0x06DD])
    areas = [_signed_area(c) for c in contours]
    outer_sign = 1 if areas[max(range(len(areas)), key=lambda i: abs(areas[i]))] > 0 else -1
    holes = [c for c, a in zip(contours, areas) if a * outer_sign < 0]
    outline_index = max(range(len(areas)), key=lambda i: abs(areas[i]))
    dots = [c for i, (c, a) in enumerate(zip(contours, areas)) if a * outer_sign > 0 and i != outline_index]
    return _glyph_of([contours[outline_index]] + holes), _glyph_of(dots), _glyph_of(holes)


def mark_advance(amiri):
    """Width of one mark with its two spaces, in mark font units."""
    return amiri.hmtx[amiri.cmap[0x06DD]][0] + 2 * MARK_SPACE


def build_ayah_number_font(amiri, shaped_numbers):
    """shaped_numbers[n - 1]: the LTR-shaped glyph records of U+06DD followed by
    the digits of n, for n = 1..MARK_MAX."""
    spec = FontSpec("Zorva Ayah Number", MARK_UPEM, amiri)
    spec.palettes = mark_palette()
    frame_name = amiri.cmap[0x06DD]
    advance = amiri.hmtx[frame_name][0]
    outline, dots, inside = frame_layers(amiri)
    spec.add("z.space", empty_glyph(), 250)
    spec.cmap[0x20] = "z.space"
    spec.add("z.nnbsp", empty_glyph(), MARK_SPACE)
    spec.cmap[0x202F] = "z.nnbsp"
    spec.add("z.frame.inside", inside, advance)
    spec.add("z.frame.outline", outline, advance)
    spec.add("z.frame.dots", dots, advance)
    spec.copy_amiri(frame_name)

    digit_names = []
    for d in range(10):
        src = amiri.cmap[0x0660 + d]
        spec.copy_amiri(src)
        name = f"z.digit{d}"
        spec.add(name, composite([(src, 0, 0)], amiri), amiri.hmtx[src][0])
        spec.colr[name] = [(name + ".n", MARK_NUMBER)]
        spec.add(name + ".n", composite([(src, 0, 0)], amiri), amiri.hmtx[src][0])
        spec.cmap[0x0660 + d] = name
        spec.cmap[0x30 + d] = name
        digit_names.append(name)

    ligatures = {}
    for n in range(1, MARK_MAX + 1):
        records = shaped_numbers[n - 1]
        pen = 0
        digits = []
        for r in records:
            if r["g"] != amiri.gid(frame_name):
                digits.append((amiri.name(r["g"]), pen + r["dx"], r["dy"]))
            pen += r["ax"]
        if len(digits) != len(str(n)):
            raise ValueError(f"ayah mark {n}: expected {len(str(n))} digits, shaped {len(digits)}")
        for name, _, _ in digits:
            spec.copy_amiri(name)
        base = f"z.mark{n}"
        spec.add(base + ".n", composite(digits, amiri), advance)
        spec.add(base, composite([(frame_name, 0, 0)] + digits, amiri), advance)
        spec.colr[base] = [("z.frame.inside", MARK_INSIDE), ("z.frame.outline", MARK_FRAME),
                           ("z.frame.dots", MARK_DOTS), (base + ".n", MARK_NUMBER)]
        ligatures[tuple(digit_names[int(c)] for c in str(n))] = base
    spec.gsub_ligatures = ligatures
    return spec.build(1815, 634)


# --- names and the basmalah -------------------------------------------------

def _word_glyph(spec, amiri, name, run):
    for gid, _, _ in run.glyphs:
        spec.copy_amiri(amiri.name(gid))
    parts = [(amiri.name(gid), x + run.gap / 2, y) for gid, x, y in run.glyphs]
    spec.add(name, composite(parts, amiri), run.width + run.gap)


def build_name_font(amiri, family, name_runs, keys):
    """A font whose ligatures turn key texts into name glyphs.

    name_runs[i]: the shaped run of name i; keys[i]: the text (ASCII letters and
    digits) that ligates to it. Letters and digits alone draw nothing."""
    spec = FontSpec(family, amiri.upem, amiri)
    spec.add("z.space", empty_glyph(), amiri.hmtx["space"][0])
    spec.cmap[0x20] = "z.space"
    chars = sorted({c for k in keys for c in k})
    for c in chars:
        spec.add(f"z.key.{ord(c):02x}", empty_glyph(), 0)
        spec.cmap[ord(c)] = f"z.key.{ord(c):02x}"
    ligatures = {}
    for i, (run, key) in enumerate(zip(name_runs, keys)):
        name = f"z.name{i + 1}"
        _word_glyph(spec, amiri, name, run)
        ligatures[tuple(f"z.key.{ord(c):02x}" for c in key)] = name
    spec.gsub_ligatures = ligatures
    return spec.build(1815, 634)


def build_code_point_font(amiri, family, runs_by_code_point):
    """A font mapping single code points to word glyphs."""
    spec = FontSpec(family, amiri.upem, amiri)
    spec.add("z.space", empty_glyph(), amiri.hmtx["space"][0])
    spec.cmap[0x20] = "z.space"
    for cp, run in sorted(runs_by_code_point.items()):
        name = f"z.u{cp:04X}"
        _word_glyph(spec, amiri, name, run)
        spec.cmap[cp] = name
    return spec.build(1815, 634)


# Code points of the basmalah glyph strings, by word of the basmalah.
BASMALAH_CODE_POINTS = [(0xFC9A, 0xFCAA, 0xFB57), (0xFC9B, 0xFCAB), (0xFC9E, 0xFCAE), (0xFCA4, 0xFCB4)]

# Classical Arabic ordinals 1..30, for the juz names.
_UNITS = ["الأَوَّلُ", "الثَّانِي", "الثَّالِثُ", "الرَّابِعُ", "الخَامِسُ", "السَّادِسُ", "السَّابِعُ", "الثَّامِنُ",
          "التَّاسِعُ"]
_TENS = ["العَاشِرُ", "العِشْرُونَ", "الثَّلَاثُونَ"]
_TEENS = ["الحَادِيَ", "الثَّانِيَ", "الثَّالِثَ", "الرَّابِعَ", "الخَامِسَ", "السَّادِسَ", "السَّابِعَ", "الثَّامِنَ",
          "التَّاسِعَ"]


def juz_name(n):
    t, u = divmod(n, 10)
    if t == 0:
        ordinal = _UNITS[u - 1]
    elif u == 0:
        ordinal = _TENS[t - 1]
    elif t == 1:
        ordinal = _TEENS[u - 1] + " عَشَرَ"
    else:
        ordinal = ("الحَادِي" if u == 1 else _UNITS[u - 1]) + " وَ" + _TENS[t - 1]
    return "الجُزْءُ " + ordinal


# --- the "hafs" text font ---------------------------------------------------

def build_hafs_font():
    """Amiri Quran, answering the King Fahd Complex code points of the Quran
    text with the glyphs Amiri draws them with, under a family name of its own."""
    font = TTFont(AMIRI_PLAIN)
    for table in font["cmap"].tables:
        if table.isUnicode():
            for src, dst in KFGQPC_TO_AMIRI.items():
                if dst in table.cmap:
                    table.cmap[src] = table.cmap[dst]
    names = font["name"]
    for record in names.names:
        if record.nameID in (1, 3, 4, 6, 16, 17):
            text = record.toUnicode()
            text = text.replace("Amiri Quran", "Zorva Hafs").replace("AmiriQuran", "ZorvaHafs")
            text = re.sub(r"Amiri", "Zorva Hafs", text)
            names.setName(text, record.nameID, record.platformID, record.platEncID, record.langID)
    return font
