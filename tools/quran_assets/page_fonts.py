"""One colour glyph font per page of the built-in print.

Each word of the page is one glyph, at one code point of its own; the ayah-end
mark of every ayah is a glyph of its own too. Code points are Arabic
presentation forms, which are strong right-to-left characters, so a run of word
glyphs lays out right to left like the words it stands for.
"""

import gzip
import os
import unicodedata

from fonts import AmiriGlyphs, FontSpec, composite, empty_glyph

# Palette of the page fonts: black ink, then the colours of the eight tajweed
# rules in the order of the reader's tajweed legend (entry 1 + rule), then the
# annotation colour. A letter under a rule is drawn, with its vowel marks, in the
# rule's colour; every other glyph in ink. The plain variants of the page font
# service turn every entry black or white, so the tajweed colours show only with
# the tajweed switch on. 0x040000 marks the annotation frame of the ayah-end
# glyph: the service hides that colour and draws its own numbered marks, and
# gives the solid parts in it (the digits) back their black.
TAJWEED_RGB = [(0x99, 0x99, 0x99), (0xFE, 0xC1, 0xE2), (0xFE, 0x7D, 0x03), (0xFF, 0x4D, 0x8E), (0xE3, 0x00, 0x00),
               (0x26, 0xB5, 0x5D), (0x00, 0xDE, 0xFF), (0x3C, 0x84, 0xD5)]
INK = 0
FRAME = 1 + len(TAJWEED_RGB)
PALETTE_RGB = [(0, 0, 0)] + TAJWEED_RGB + [(4, 0, 0)]
LAYER_ORDER = tuple(range(len(PALETTE_RGB)))

ASCENT, DESCENT = 1815, 634
NNBSP = 0x202F


def word_code_points():
    """Code points handed out to a page's glyphs, in order."""
    points = []
    for cp in list(range(0xFB50, 0xFE00)) + list(range(0xFE70, 0xFEFF)):
        ch = chr(cp)
        if unicodedata.category(ch) == "Lo" and unicodedata.bidirectional(ch) == "AL":
            points.append(cp)
    return points


def page_font_file(page):
    return f"QCF4{page:03d}_COLOR-Regular.ttf.gz"


def entry_of(rule):
    return INK if rule is None else 1 + rule


_amiri = None


def amiri():
    global _amiri
    if _amiri is None:
        _amiri = AmiriGlyphs()
    return _amiri


def build_page_font(job):
    """job: {"page", "upem", "space", "words": [(cp, glyphs, offset, advance, rules)],
    "marks": [(cp, frame glyphs, digit glyphs, offset, advance)], "out"}, glyphs
    being (Amiri glyph id, x, y) as shaped and rules the tajweed rule (or None)
    of each glyph. Writes the gzip font to job["out"]."""
    a = amiri()
    spec = FontSpec(f"Zorva Mushaf Page {job['page']:03d}", job["upem"], a)
    spec.palettes = [[(r / 255, g / 255, b / 255, 1.0) for r, g, b in PALETTE_RGB]]
    spec.add("z.space", empty_glyph(), job["space"])
    spec.cmap[0x20] = "z.space"
    # The reader puts U+202F after the first glyph of a page; it must not move it.
    spec.add("z.nnbsp", empty_glyph(), 0)
    spec.cmap[NNBSP] = "z.nnbsp"

    for index, (cp, glyphs, offset, advance, rules) in enumerate(job["words"]):
        parts = []
        for (gid, x, y), rule in zip(glyphs, rules):
            entry = entry_of(rule)
            parts.extend(a.colour_parts(gid, x + offset, y, lambda _name, _index: entry))
        _add_colour_glyph(spec, f"z.w{index + 1}", cp, parts, advance)

    for index, (cp, frame, digits, offset, advance) in enumerate(job["marks"]):
        base = f"z.m{index + 1}"
        placed_frame = [(a.name(gid), x + offset, y) for gid, x, y in frame]
        placed_digits = [(a.name(gid), x + offset, y) for gid, x, y in digits]
        for name, _, _ in placed_frame + placed_digits:
            spec.copy_amiri(name)
        # Simple glyphs, so that the page font service can tell the thin frame
        # from the solid digits by their outlines.
        spec.add(base + ".frame", a.decomposed(placed_frame), advance)
        spec.add(base + ".digits", a.decomposed(placed_digits), advance)
        spec.add(base, composite(placed_frame + placed_digits, a), advance)
        spec.cmap[cp] = base
        spec.colr[base] = [(base + ".frame", FRAME), (base + ".digits", FRAME)]

    font = spec.build(ASCENT, DESCENT)
    tmp = job["out"] + ".tmp"
    with open(tmp, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as gz:
            font.save(gz)
    os.replace(tmp, job["out"])
    return job["page"]


def _add_colour_glyph(spec, base, cp, parts, advance):
    by_colour = {}
    for name, x, y, colour in parts:
        spec.copy_amiri(name)
        by_colour.setdefault(colour, []).append((name, x, y))
    layers = []
    for colour in LAYER_ORDER:
        if colour in by_colour:
            layer = f"{base}.c{colour}"
            spec.add(layer, composite(by_colour[colour], spec.amiri), advance)
            layers.append((layer, colour))
    spec.add(base, composite([(n, x, y) for n, x, y, _ in parts], spec.amiri), advance)
    spec.cmap[cp] = base
    spec.colr[base] = layers
