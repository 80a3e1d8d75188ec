"""Shapes text with HarfBuzz's hb-shape and cuts whole ayahs into word runs.

Ayahs are shaped whole, as a printed line sets them, and then cut at the spaces:
a word's glyphs then take the forms their neighbours call for (a word-initial
kaf after a space, for one). hb-shape shapes every line of its input as its own
paragraph, so one process shapes the whole Quran.
"""

import json
import subprocess
from dataclasses import dataclass, field


def hb_version():
    out = subprocess.run(["hb-shape", "--version"], check=True, capture_output=True, text=True).stdout
    return out.splitlines()[0].strip()


def shape_lines(font_file, lines, direction, cluster_level=0):
    """Shapes each text of `lines`; gives one list of glyph records per text, in
    visual order (left to right), with glyph id, cluster (character index),
    offsets and advance in font units. At cluster level 1 a mark keeps the index
    of its own character instead of its letter's; the glyphs are the same."""
    if any("\n" in line for line in lines):
        raise ValueError("a text to shape holds a line break")
    out = subprocess.run(
        ["hb-shape", "--output-format=json", "--no-glyph-names", f"--direction={direction}",
         "--script=arab", "--language=ar", f"--font-file={font_file}", f"--cluster-level={cluster_level}"],
        input="".join(line + "\n" for line in lines), check=True, capture_output=True, text=True).stdout
    shaped = [json.loads(row) for row in out.splitlines() if row.strip()]
    if len(shaped) != len(lines):
        raise RuntimeError(f"hb-shape gave {len(shaped)} results for {len(lines)} texts")
    return shaped


@dataclass
class Run:
    """Glyphs of one word or mark: (glyph id, x, y) relative to the run's left
    edge, its natural width, and the room a space takes after it; with the
    cluster (character index in the shaped text) of each glyph where known."""
    glyphs: list
    width: int
    gap: int
    clusters: list = field(default_factory=list)


def runs(glyph_records):
    """One run of all glyphs, placed by their advances."""
    pen = 0
    glyphs = []
    for g in glyph_records:
        glyphs.append((g["g"], pen + g["dx"], g["dy"]))
        pen += g["ax"]
    return Run(glyphs=glyphs, width=pen, gap=0)


def cut_words(text, glyph_records, space_gid, default_gap):
    """Cuts a shaped text at its U+0020 spaces into one Run per word, in logical
    order. Fails when a glyph belongs to no word or a word's glyphs are not
    side by side, which would mean a ligature or mark across a space."""
    owner = []
    word = 0
    for ch in text:
        if ch == " ":
            owner.append(-1)
            word += 1
        else:
            owner.append(word)
    count = word + 1
    pen = 0
    placed = [[] for _ in range(count)]
    clusters = [[] for _ in range(count)]
    spans = [None] * count
    gaps = [default_gap] * count
    for g in glyph_records:
        w = owner[g["cl"]]
        if w < 0:
            if g["g"] != space_gid:
                raise ValueError(f"a glyph other than the space stands for a space in: {text}")
            if g["cl"] == 0 or owner[g["cl"] - 1] < 0:
                raise ValueError(f"a space begins a word in: {text}")
            gaps[owner[g["cl"] - 1]] = g["ax"]
        else:
            placed[w].append((g["g"], pen + g["dx"], g["dy"]))
            clusters[w].append(g["cl"])
            lo, hi = spans[w] if spans[w] else (pen, pen)
            spans[w] = (min(lo, pen), max(hi, pen + g["ax"]))
        pen += g["ax"]
    result = []
    for w in range(count):
        if not placed[w]:
            raise ValueError(f"word {w + 1} has no glyphs in: {text}")
        lo, hi = spans[w]
        result.append(Run(glyphs=[(gid, x - lo, y) for gid, x, y in placed[w]], width=hi - lo, gap=gaps[w],
                          clusters=clusters[w]))
    # Words must not overlap: in visual order the later logical word lies further left.
    for w in range(1, count):
        if spans[w][1] > spans[w - 1][0]:
            raise ValueError(f"words {w} and {w + 1} overlap in: {text}")
    return result
