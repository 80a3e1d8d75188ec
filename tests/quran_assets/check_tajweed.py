#!/usr/bin/python3
"""Checks the tajweed colours of the generated page fonts.

    check_tajweed.py --build-dir DIR

The expected rule of every letter of the words below was written by hand from
the rules as tajweed is taught (Hafs from Asim, each ayah read from its start
and stopped at its end), not from the finder's output. The words are looked up
in npm quran-json as installed in <build>/npm, and their glyphs in the generated
page fonts under <build>/assets: each letter must be drawn, with its vowel
marks, in the legend's colour of its rule, and a letter under no rule in ink.
"""

import argparse
import gzip
import io
import json
import os
import subprocess
import sys
import unicodedata
import unittest

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "tools", "quran_assets"))

import tajweed  # noqa: E402

READER = "packages/mushafcore/assets"
AMIRI = "/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuranColored.ttf"
# quran-json writes the open tanween forms and the rounded zero at the King Fahd
# Complex code points; Amiri answers them at others.
TO_AMIRI = str.maketrans({"\u0657": "\u08F0", "\u065E": "\u08F1", "\u0656": "\u08F2", "\u0652": "\u06DF"})

# The legend's colours (RGB), by rule: silent, madd 2, munfasil, muttasil, lazim,
# ghunna/ikhfa, qalqala, tafkhim.
LEGEND = [0x999999, 0xFEC1E2, 0xFE7D03, 0xFF4D8E, 0xE30000, 0x26B55D, 0x00DEFF, 0x3C84D5]
INK = 0x000000

# One symbol per letter of the word, in writing order (a tatweel that carries a
# small alef counts as a letter and reads with it):
#   . no rule   S silent        2 madd of 2   F munfasil   T muttasil
#   L lazim     G ghunna/ikhfa  Q qalqala     H tafkhim
SYMBOLS = {".": None, "S": 0, "2": 1, "F": 2, "T": 3, "L": 4, "G": 5, "Q": 6, "H": 7}

# (surah, ayah, word number, the word as quran-json writes it, rule per letter)
TABLE = [
    # Al-Fatiha
    (1, 1, 2, "ٱللَّهِ", "SS.."),            # wasl and the merged lam silent; light lam after kasra
    (1, 1, 3, "ٱلرَّحۡمَٰنِ", "SSH..2."),     # lam of the sun letters silent; ra with fatha heavy
    (1, 2, 1, "ٱلۡحَمۡدُ", "....."),          # the wasl that opens the ayah is read
    (1, 2, 2, "لِلَّهِ", "..."),              # the name of Allah after kasra: light
    (1, 2, 3, "رَبِّ", "H."),
    (1, 2, 4, "ٱلۡعَٰلَمِينَ", "S..2..2."),   # ya before the stop: two counts
    (1, 4, 1, "مَٰلِكِ", ".2.."),
    (1, 4, 2, "يَوۡمِ", "..."),               # soft letter, no madd colour
    (1, 5, 1, "إِيَّاكَ", "..2."),
    (1, 6, 2, "ٱلصِّرَٰطَ", "SSHH2H"),
    (1, 7, 4, "عَلَيۡهِمۡ", "....."),
    (1, 7, 5, "غَيۡرِ", "H.."),               # ra with kasra: light
    (1, 7, 6, "ٱلۡمَغۡضُوبِ", "S..HH2."),
    (1, 7, 8, "وَلَا", "..."),                # the alef falls before the wasl
    (1, 7, 9, "ٱلضَّآلِّينَ", "SSHL.2."),
    # Al-Baqarah
    (2, 1, 1, "الٓمٓ", ".LL"),
    (2, 3, 5, "ٱلصَّلَوٰةَ", "SSH.22."),      # the waw carries the small alef
    (2, 3, 6, "وَمِمَّا", "..G2"),
    (2, 3, 7, "رَزَقۡنَٰهُمۡ", "H.Q.2.."),
    (2, 3, 8, "يُنفِقُونَ", ".G.H2."),
    (2, 4, 3, "بِمَآ", "..F"),
    (2, 4, 4, "أُنزِلَ", ".G.."),
    (2, 4, 8, "مِن", ".G"),
    (2, 4, 9, "قَبۡلِكَ", "HQ.."),
    (2, 5, 1, "أُوْلَـٰٓئِكَ", ".S.TT.."),
    (2, 5, 3, "هُدٗى", ".G."),               # tanween merged into the doubled meem
    (2, 5, 4, "مِّن", "GS"),                 # noon merged into the doubled ra
    (2, 2, 3, "لَا", ".2"),
    (2, 2, 4, "رَيۡبَۛ", "H.."),
    (2, 2, 6, "هُدٗى", "..."),               # tanween merged into lam, no ghunna
    (2, 6, 1, "إِنَّ", ".G"),
    (2, 6, 4, "سَوَآءٌ", "..T."),
    (2, 6, 6, "ءَأَنذَرۡتَهُمۡ", "..G.H..."),
    (2, 6, 7, "أَمۡ", ".."),
    (2, 6, 2, "ٱلَّذِينَ", "S..2."),
    (2, 10, 2, "قُلُوبِهِم", "H.2..G"),      # meem into meem
    (2, 10, 3, "مَّرَضٞ", "GHG"),
    (2, 10, 8, "عَذَابٌ", "..2."),            # tanween shown before hamza
    (2, 10, 9, "أَلِيمُۢ", "..2G"),           # iqlab
    (2, 18, 1, "صُمُّۢ", "HG"),
    (2, 19, 4, "ٱلسَّمَآءِ", "SS..T."),
    (2, 19, 8, "وَبَرۡقٞ", "..HG"),
    (2, 21, 1, "يَـٰٓأَيُّهَا", ".FF...."),    # the call is a word of its own
    (2, 21, 2, "ٱلنَّاسُ", "SSG2."),
    (2, 25, 19, "قَالُواْ", "H2.2S"),
    (2, 27, 5, "مِنۢ", ".G"),
    (2, 27, 6, "بَعۡدِ", "..."),
    (2, 35, 2, "يَـٰٓـَٔادَمُ", ".FF.2.."),
    (2, 237, 3, "مِن", ".G"),
    (2, 237, 4, "قَبۡلِ", "HQ."),
    (2, 255, 4, "إِلَّا", "..2"),
    (2, 255, 6, "ٱلۡحَيُّ", "S..."),
    (2, 255, 7, "ٱلۡقَيُّومُۚ", "S.H.2."),
    (2, 256, 5, "قَد", "HS"),                 # dal merged into the doubled ta
    (2, 256, 13, "وَيُؤۡمِنۢ", "....G"),
    (2, 256, 14, "بِٱللَّهِ", ".SS.."),
    (3, 2, 1, "ٱللَّهُ", ".SH."),             # from rest the wasl is read with fatha
    (3, 2, 2, "لَآ", ".F"),
    (4, 1, 8, "نَّفۡسٖ", "G.G"),
    (6, 7, 6, "قِرۡطَاسٖ", "HHH2G"),          # ra after kasra, before a heavy letter
    (7, 11, 9, "لِأٓدَمَ", ".2.."),           # hamza then alef: two counts
    (9, 122, 5, "كَآفَّةٗۚ", ".L.G"),
    (10, 51, 6, "بِهِۦٓۚ", "..F"),
    (10, 51, 7, "ءَآلۡـَٰٔنَ", ".L..2."),
    (12, 11, 1, "قَالُواْ", "H2.2S"),
    (19, 1, 1, "كٓهيعٓصٓ", "L22LL"),
    (20, 1, 1, "طه", "22"),
    (23, 99, 3, "جَآءَ", ".T."),
    (23, 99, 8, "ٱرۡجِعُونِ", "SH..2."),      # ra after the wasl: heavy
    (26, 63, 5, "ٱضۡرِب", "SH.S"),
    (78, 21, 4, "مِرۡصَادٗا", ".HH2.2"),     # the tanween alef read in the stop
    (2, 14, 5, "قَالُوٓاْ", "H2.FS"),
    (2, 14, 6, "ءَامَنَّا", ".2.G2"),
    (2, 14, 16, "مُسۡتَهۡزِءُونَ", "......2."),
    (17, 1, 1, "سُبۡحَٰنَ", ".Q.2."),
    (17, 1, 2, "ٱلَّذِيٓ", "S..F"),
    (17, 1, 3, "أَسۡرَىٰ", "..H22"),
    (17, 1, 4, "بِعَبۡدِهِۦ", "..Q..2"),        # the pronoun's ha read long
    (17, 1, 5, "لَيۡلٗا", "..G."),
    (17, 1, 7, "ٱلۡمَسۡجِدِ", "S....."),
    (17, 1, 8, "ٱلۡحَرَامِ", "S..H2."),
    (17, 1, 9, "إِلَى", "..."),
    (17, 1, 11, "ٱلۡأَقۡصَا", "S..QH."),
    (17, 1, 16, "مِنۡ", ".."),               # noon shown before a throat letter
    (17, 1, 17, "ءَايَٰتِنَآۚ", ".2.2..F"),
    (17, 1, 21, "ٱلۡبَصِيرُ", "S..H2."),      # ra in the stop after ya: light
    (55, 1, 1, "ٱلرَّحۡمَٰنُ", ".SH..2."),
    (55, 2, 2, "ٱلۡقُرۡءَانَ", "S.HH.2."),
    (67, 1, 1, "تَبَٰرَكَ", "..2H."),
    (67, 1, 3, "بِيَدِهِ", "...."),
    (67, 1, 8, "شَيۡءٖ", "..G"),
    (67, 1, 9, "قَدِيرٌ", "H.2."),
    (89, 1, 1, "وَٱلۡفَجۡرِ", ".S..QH"),
    (89, 5, 6, "حِجۡرٍ", ".Q."),
    (97, 1, 5, "ٱلۡقَدۡرِ", "S.HQH"),
    (97, 3, 2, "ٱلۡقَدۡرِ", "S.HQ."),
    (103, 2, 4, "خُسۡرٍ", "H.H"),
    (105, 4, 1, "تَرۡمِيهِم", ".H.2.G"),     # meem hidden before ba
    (105, 4, 3, "مِّن", "GG"),
    (108, 2, 1, "فَصَلِّ", ".H."),
    (108, 2, 2, "لِرَبِّكَ", ".H.."),
    (108, 2, 3, "وَٱنۡحَرۡ", ".S..H"),
    (110, 1, 3, "نَصۡرُ", ".HH"),
    (110, 1, 4, "ٱللَّهِ", "SSH."),           # after damma: heavy
    (110, 1, 5, "وَٱلۡفَتۡحُ", ".S...."),
    (110, 3, 4, "وَٱسۡتَغۡفِرۡهُۚ", ".S..H..."),
    (110, 3, 5, "إِنَّهُۥ", ".G.2"),
    (110, 3, 7, "تَوَّابَۢا", "..2.2"),       # stopped on the alef: no iqlab, no qalqala
    (111, 1, 4, "لَهَبٖ", "..G"),
    (111, 1, 5, "وَتَبَّ", "..Q"),
    (112, 1, 3, "ٱللَّهُ", "SSH."),           # after fatha: heavy
    (112, 1, 4, "أَحَدٌ", "..Q"),
    (112, 4, 2, "يَكُن", "..S"),
    (112, 4, 3, "لَّهُۥ", "..2"),
    (112, 4, 4, "كُفُوًا", "...."),
    (113, 1, 4, "ٱلۡفَلَقِ", "S...Q"),
    (114, 1, 4, "ٱلنَّاسِ", "SSG2."),
    (114, 4, 4, "ٱلۡخَنَّاسِ", "S.HG2."),
]

# Marks that take their letter's colour: vowels, tanween, shadda, sukun, maddah.
VOWEL_MARKS = set("\u064B\u064C\u064D\u064E\u064F\u0650\u0651\u0653\u0656\u0657\u065E\u06E1")

build_dir = None
data = {}


def is_letter(ch):
    return unicodedata.category(ch) in ("Lo", "Lm") or ch == "\u0670"


def word_span(text, n):
    words = text.split(" ")
    start = sum(len(w) + 1 for w in words[:n - 1])
    return words[n - 1], start


def setUpModule():
    dist = os.path.join(build_dir, "npm", "node_modules", "quran-json", "dist", "quran_en.json")
    if not os.path.exists(dist):
        raise unittest.SkipTest(f"no quran-json in {dist}: run scripts/setup.sh")
    with open(dist, encoding="utf-8") as f:
        data["text"] = {(c["id"], v["id"]): v["text"] for c in json.load(f) for v in c["verses"]}


class RuleFinder(unittest.TestCase):
    def test_every_letter_of_the_table(self):
        wrong = []
        for surah, ayah, n, word, expected in TABLE:
            text = data["text"][(surah, ayah)]
            written, start = word_span(text, n)
            # Marks typed in another order are the same word.
            self.assertEqual(unicodedata.normalize("NFD", written), unicodedata.normalize("NFD", word),
                             f"{surah}:{ayah} word {n}")
            letters = [start + i for i, ch in enumerate(written) if is_letter(ch)]
            self.assertEqual(len(letters), len(expected), f"{surah}:{ayah} {word}: one symbol per letter")
            rules = tajweed.rules_of_ayah(text)
            got = "".join(next(s for s, r in SYMBOLS.items() if r == rules[i]) for i in letters)
            if got != expected:
                wrong.append(f"{surah}:{ayah} {word}: expected {expected}, found {got}")
        self.assertEqual(wrong, [])

    def test_the_table_holds_every_rule_beside_other_rules(self):
        # So that a rule switched off, or every rule moved one letter over, shows.
        seen = {r: 0 for r in SYMBOLS.values()}
        for *_, expected in TABLE:
            for s in expected:
                seen[SYMBOLS[s]] += 1
        self.assertTrue(all(n >= 3 for n in seen.values()), seen)
        self.assertGreaterEqual(len(TABLE), 60)

    def test_every_ayah_is_read_and_pause_marks_take_no_colour(self):
        pause = set("\u06D6\u06D7\u06D8\u06D9\u06DA\u06DB\u06DC\u06DE\u06E9")
        for (surah, ayah), text in data["text"].items():
            rules = tajweed.rules_of_ayah(text)
            self.assertEqual(len(rules), len(text))
            for ch, r in zip(text, rules):
                if ch in pause or ch == " ":
                    self.assertIsNone(r, f"{surah}:{ayah}")
                elif r is not None:
                    self.assertIn(r, range(8), f"{surah}:{ayah}")


class LessonTexts(unittest.TestCase):
    def test_arabic_texts_join_with_the_arabic_comma(self):
        # A middle dot between Arabic-Indic digits reads as a zero ("١١٠ · ٢" as "١١٠٠").
        path = os.path.join(build_dir, "assets", "assets", "tajweed", "lessons.json")
        if not os.path.exists(path):
            self.skipTest(f"no lessons in {path}: run scripts/setup.sh")
        with open(path, encoding="utf-8") as f:
            lessons = json.load(f)["lessons"]
        arabic = []

        def collect(node):
            if isinstance(node, dict):
                for key, value in node.items():
                    if key == "ar" and isinstance(value, str):
                        arabic.append(value)
                    else:
                        collect(value)
            elif isinstance(node, list):
                for value in node:
                    collect(value)

        collect(lessons)
        self.assertTrue(any(arabic))
        dotted = [text for text in arabic if "\u00b7" in text]
        self.assertEqual(dotted[:3], [])


def read_gzip_json(path):
    with open(os.path.join(build_dir, "assets", path), "rb") as f:
        return json.loads(gzip.decompress(f.read()).decode("utf-8"))


def box(glyph_set, name, dx=0, dy=0):
    pen = BoundsPen(glyph_set)
    glyph_set[name].draw(pen)
    if pen.bounds is None:
        return None
    x0, y0, x1, y1 = pen.bounds
    return (x0 + dx, y0 + dy, x1 + dx, y1 + dy)


class PageFontColours(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        fonts = os.path.join(build_dir, "assets", READER, "fonts", "quran_fonts_qfc4")
        if not os.path.isdir(fonts):
            raise unittest.SkipTest(f"no generated page fonts in {fonts}: run scripts/setup.sh")
        words = read_gzip_json(f"{READER}/jsons/qpc-v4.json.gz")
        lines = read_gzip_json(f"{READER}/jsons/qpc_v4_ayah_info.json.gz")
        page_of = {}
        for line in lines:
            if line["line_type"] == "ayah":
                for i in range(line["first_word_id"], line["last_word_id"] + 1):
                    page_of[i] = line["page_number"]
        cls.where = {(w["surah"], w["ayah"], w["word"]): (page_of[w["id"]], w["text"]) for w in words.values()}
        cls.fonts = fonts
        cls.pages = {}
        cls.amiri = TTFont(AMIRI)
        cls.amiri_glyphs = cls.amiri.getGlyphSet()

    def page_font(self, page):
        if page not in self.pages:
            with open(os.path.join(self.fonts, f"QCF4{page:03d}_COLOR-Regular.ttf.gz"), "rb") as f:
                self.pages[page] = TTFont(io.BytesIO(gzip.decompress(f.read())))
        return self.pages[page]

    def test_palette_holds_ink_and_the_legends_colours(self):
        for page in (1, 50, 604):
            palette = self.page_font(page)["CPAL"].palettes[0]
            rgb = [(c.red << 16) | (c.green << 8) | c.blue for c in palette]
            self.assertTrue(set(LEGEND) | {INK} <= set(rgb), f"page {page}: {[hex(c) for c in rgb]}")
            self.assertTrue(all(c.alpha == 255 for c in palette))

    def test_each_letter_is_drawn_in_its_rules_colour(self):
        shaped = self.shape_ayahs({(s, a) for s, a, *_ in TABLE})
        wrong = []
        for surah, ayah, n, word, expected in TABLE:
            wrong += self.check_word(surah, ayah, n, word, expected, shaped[(surah, ayah)])
        self.assertEqual(wrong, [])

    def shape_ayahs(self, keys):
        keys = sorted(keys)
        texts = [data["text"][k].translate(TO_AMIRI) for k in keys]
        out = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", "--direction=rtl",
                              "--script=arab", "--language=ar", "--cluster-level=1", f"--font-file={AMIRI}"],
                             input="".join(t + "\n" for t in texts), check=True, capture_output=True,
                             text=True).stdout
        return dict(zip(keys, (json.loads(row) for row in out.splitlines() if row.strip())))

    def check_word(self, surah, ayah, n, word, expected, records):
        text = data["text"][(surah, ayah)]
        word, start = word_span(text, n)
        # Colour expected of each character: a letter's, and its vowel marks'.
        want = {}
        rule = None
        letter_no = 0
        for i, ch in enumerate(word):
            if is_letter(ch):
                rule = SYMBOLS[expected[letter_no]]
                letter_no += 1
                want[start + i] = INK if rule is None else LEGEND[rule]
            elif ch in VOWEL_MARKS and letter_no:
                want[start + i] = INK if rule is None else LEGEND[rule]
        # The word's glyphs as HarfBuzz sets them in Amiri, with their boxes; a
        # glyph drawn in colour layers by Amiri, layer by layer.
        order = self.amiri.getGlyphOrder()
        amiri_layers = self.amiri["COLR"].ColorLayers
        pen = 0
        placed = []
        for r in records:
            if start <= r["cl"] < start + len(word):
                name = order[r["g"]]
                for part in [layer.name for layer in amiri_layers.get(name, [])] or [name]:
                    b = box(self.amiri_glyphs, part, pen + r["dx"], r["dy"])
                    if b is not None:
                        placed.append((r["cl"], b))
            pen += r["ax"]
        # The same glyphs in the page font's word glyph, with their layer colours.
        page, code = self.where[(surah, ayah, n)]
        font = self.page_font(page)
        glyph_set = font.getGlyphSet()
        palette = font["CPAL"].palettes[0]
        base = font.getBestCmap()[ord(code)]
        parts = []
        for layer in font["COLR"].ColorLayers[base]:
            c = palette[layer.colorID]
            colour = (c.red << 16) | (c.green << 8) | c.blue
            for comp in font["glyf"][layer.name].components:
                b = box(glyph_set, comp.glyphName, comp.x, comp.y)
                if b is not None:
                    parts.append((b, colour))
        if not placed or not parts:
            return [f"{surah}:{ayah} {word}: no glyphs to compare"]
        shift = min(b[0] for b, _ in parts) - min(b[0] for _, b in placed)
        problems = []
        for cl, b in placed:
            if cl not in want:
                continue
            target = (b[0] + shift, b[1], b[2] + shift, b[3])
            found = {colour for p, colour in parts if all(abs(p[k] - target[k]) <= 1.5 for k in range(4))}
            if found != {want[cl]}:
                problems.append(f"{surah}:{ayah} {word}: {text[cl]!r} (U+{ord(text[cl]):04X}) in "
                                f"{sorted(hex(c) for c in found)}, expected {hex(want[cl])}")
        return problems


def main():
    global build_dir
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    args, rest = parser.parse_known_args()
    build_dir = os.path.abspath(args.build_dir)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
