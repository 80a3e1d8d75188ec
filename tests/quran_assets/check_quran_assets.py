#!/usr/bin/python3
"""Checks the reader's generated Quran assets against the data they were made from.

    check_quran_assets.py --build-dir DIR

Reads every generated asset under <build>/assets and compares it with npm
quran-json and quran-meta as installed in <build>/npm (quran-meta is asked
through node, here, not through the generator), and checks every font with
fontTools and HarfBuzz's hb-shape. Written from the file formats the reader
reads, without the generator's code.
"""

import argparse
import gzip
import io
import json
import multiprocessing
import os
import subprocess
import sys
import unittest

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

READER = "packages/mushafcore/assets"
PAGES = 604
AYAHS = 6236

# Sizes at which the reader sets each page's lines (375-wide design window), the
# line's measure, and the ayah mark's size above the words' size.
SIZES = {1: 25, 2: 25, 145: 22.7, 585: 22.7, 523: 22.5, 532: 22.5, 533: 22.5, 577: 22.5, 116: 23.4, 156: 23.4,
         70: 23.5, 51: 23.7, 501: 23.7, 575: 23, 371: 22.8, 446: 22.8, 447: 22.8, 567: 22.8, 576: 22.8}
for _p in (34, 50, 56, 57, 269, 368, 372, 376, 409, 435, 444, 448, 527, 535, 565, 566, 568, 569, 574, 578, 581, 584,
           587, 589, 590, 592, 593):
    SIZES[_p] = 23


def size_of(page):
    return SIZES.get(page, 23.1)


def measure_px(page):
    return 375 * 0.84 if page <= 2 else 375 - 16


MARK_EXTRA = 5
# Palette colours that the page font service hides in its plain variants; no
# visible part of a page may use them. 0x040000 is the frame colour, hidden on
# purpose.
HIDDEN_IN_PLAIN = {0x2CA4AB, 0xFF0080, 0xD8E9D8}
FRAME_RGB = 0x040000

build_dir = None
data = {}


def asset(path):
    return os.path.join(build_dir, "assets", path)


def read_gzip_json(path):
    with open(asset(path), "rb") as f:
        raw = f.read()
    return json.loads(gzip.decompress(raw).decode("utf-8"))


def hb_shape(font_file, texts, direction):
    out = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", f"--direction={direction}",
                          f"--font-file={font_file}"], input="".join(t + "\n" for t in texts),
                         check=True, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def file_check_passes(raw):
    """The structural and whole-file checksum test a font must pass before the
    reader registers it: sfnt version, 1..64 tables inside the file, head and
    cmap, glyf with loca (or CFF), head's magic number, and a whole-file sum of
    0xB1B0AFBA."""
    n = len(raw)
    if n < 12 or int.from_bytes(raw[0:4], "big") not in (0x00010000, 0x4F54544F, 0x74727565):
        return False
    count = int.from_bytes(raw[4:6], "big")
    if not 1 <= count <= 64 or 12 + 16 * count > n:
        return False
    tables = {}
    for i in range(count):
        rec = raw[12 + 16 * i:28 + 16 * i]
        offset, length = int.from_bytes(rec[8:12], "big"), int.from_bytes(rec[12:16], "big")
        if offset + length > n:
            return False
        tables[rec[0:4]] = offset
    if b"head" not in tables or b"cmap" not in tables:
        return False
    if not ((b"glyf" in tables and b"loca" in tables) or b"CFF " in tables):
        return False
    h = tables[b"head"]
    if h + 16 > n or int.from_bytes(raw[h + 12:h + 16], "big") != 0x5F0F3CF5:
        return False
    padded = raw + b"\0" * (-n % 4)
    total = sum(int.from_bytes(padded[i:i + 4], "big") for i in range(0, len(padded), 4)) & 0xFFFFFFFF
    return total == 0xB1B0AFBA


def ink_ratio(glyph_set, name):
    """|sum of signed areas| / sum of |outer contour areas|: near 1 for a solid
    shape, near 0 for a thin ring."""
    rec = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(rec)
    contours, current = [], []
    for op, args in rec.value:
        current.append((op, args))
        if op in ("closePath", "endPath"):
            contours.append(current)
            current = []
    measured = []
    for c in contours:
        area, bounds = AreaPen(), BoundsPen(None)
        for op, args in c:
            getattr(area, op)(*args)
            getattr(bounds, op)(*args)
        measured.append((area.value, bounds.bounds))
    total = 0.0
    for i, (a, b) in enumerate(measured):
        inside = any(j != i and o != b and b[0] >= o[0] and b[1] >= o[1] and b[2] <= o[2] and b[3] <= o[3]
                     for j, (_, o) in enumerate(measured))
        if not inside:
            total += abs(a)
    return abs(sum(a for a, _ in measured)) / total if total else None


def check_page_font(task):
    """Checks one page font; gives (page, list of problems, upem, {code point: advance})."""
    page, words = task
    problems = []
    path = asset(f"{READER}/fonts/quran_fonts_qfc4/QCF4{page:03d}_COLOR-Regular.ttf.gz")
    with open(path, "rb") as f:
        raw = gzip.decompress(f.read())
    if not file_check_passes(raw):
        problems.append("fails the structure and checksum test")
    try:
        font = TTFont(io.BytesIO(raw), checkChecksums=2)
        font.ensureDecompiled()
    except Exception as e:  # noqa: BLE001 - any failure to read is the finding
        return page, problems + [f"fontTools cannot read it: {e}"], 0, {}
    order = set(font.getGlyphOrder())
    palette = font["CPAL"].palettes[0]
    rgb = [(c.red << 16) | (c.green << 8) | c.blue for c in palette]
    colr = font["COLR"]
    if colr.version != 0:
        problems.append(f"COLR version {colr.version}")
    layers = colr.ColorLayers
    for base, records in layers.items():
        if base not in order:
            problems.append(f"COLR names missing base glyph {base}")
        for r in records:
            if r.name not in order or r.colorID >= len(palette):
                problems.append(f"bad layer {r.name}/{r.colorID} of {base}")
            elif rgb[r.colorID] in HIDDEN_IN_PLAIN:
                problems.append(f"layer of {base} in a colour the plain variants hide")
    if FRAME_RGB not in rgb or 0 not in rgb:
        problems.append("palette lacks the frame colour or black")
    cmap = font.getBestCmap()
    if 0x202F not in cmap:
        problems.append("no glyph for U+202F")
    hmtx = font["hmtx"]
    advances = {}
    glyph_set = font.getGlyphSet()
    frames = solids = 0
    for word in words:
        for ch in word["text"]:
            name = cmap.get(ord(ch))
            if name is None or not layers.get(name):
                problems.append(f"word {word['id']}: no colour glyph for U+{ord(ch):04X}")
                continue
            advances[ord(ch)] = hmtx[name][0]
            for r in layers[name]:
                if rgb[r.colorID] == FRAME_RGB:
                    ratio = ink_ratio(glyph_set, r.name) if font["glyf"][r.name].numberOfContours > 0 else None
                    if ratio is None:
                        problems.append(f"frame-colour layer {r.name} is not a simple outline")
                    elif ratio < 0.5:
                        frames += 1
                    else:
                        solids += 1
    if not frames or not solids:
        problems.append(f"frame-colour layers: {frames} thin, {solids} solid")
    return page, problems, font["head"].unitsPerEm, advances


def setUpModule():
    npm = os.path.join(build_dir, "npm", "node_modules")
    if not os.path.isdir(asset(READER)):
        raise unittest.SkipTest(f"no generated assets in {asset(READER)}: run scripts/setup.sh")
    dist = os.path.join(npm, "quran-json", "dist")
    with open(os.path.join(dist, "quran_en.json"), encoding="utf-8") as f:
        data["json"] = json.load(f)
    script = """
import { pathToFileURL } from 'node:url';
const m = await import(pathToFileURL(process.argv[1]).href);
const ayahs = [];
for (let id = 1; id <= m.meta.numAyahs; ++id) ayahs.push(m.getAyahMeta(id));
const pages = [];
for (let p = 1; p <= m.meta.numPages; ++p) pages.push(m.getPageMeta(p).firstAyahId);
console.log(JSON.stringify({ ayahs, pages, sajdas: m.SajdaList }));
"""
    out = subprocess.run(["node", "--input-type=module", "-e", script,
                          os.path.join(npm, "quran-meta", "dist", "hafs.js")],
                         check=True, capture_output=True, text=True).stdout
    data["meta"] = json.loads(out)
    data["verses"] = [(c["id"], v) for c in data["json"] for v in c["verses"]]
    data["quran"] = read_gzip_json(f"{READER}/jsons/quranV4.json.gz")
    data["names"] = read_gzip_json(f"{READER}/jsons/surahs_name.json.gz")
    data["words"] = read_gzip_json(f"{READER}/jsons/qpc-v4.json.gz")
    data["lines"] = read_gzip_json(f"{READER}/jsons/qpc_v4_ayah_info.json.gz")
    data["wbw"] = read_gzip_json(f"{READER}/jsons/qpc-hafs-word-by-word.json.gz")
    data["en"] = read_gzip_json(f"{READER}/en.json.gz")


def meta_juz_quarter(surah, ayah, m):
    # The Madinah print begins juz 4 at 3:92, where quran-meta begins it one ayah later.
    return (4, 25) if (surah, ayah) == (3, 92) else (m["juz"], m["rubAlHizbId"])


class QuranText(unittest.TestCase):
    def test_every_ayah_with_its_place_in_the_print(self):
        q = data["quran"]
        self.assertEqual((q["code"], q["status"]), (200, "OK"))
        surahs = q["data"]["surahs"]
        self.assertEqual(len(surahs), 114)
        ayahs = [(s, a) for s in surahs for a in s["ayahs"]]
        self.assertEqual(len(ayahs), AYAHS)
        sajdas = set(data["meta"]["sajdas"])
        for uq, ((s, a), (chapter, verse), m) in enumerate(zip(ayahs, data["verses"], data["meta"]["ayahs"]), 1):
            where = f"{chapter}:{verse['id']}"
            self.assertEqual((s["number"], a["number"], a["numberInSurah"]), (chapter, uq, verse["id"]), where)
            self.assertEqual(a["text"], verse["text"], where)
            self.assertEqual(a["page"], m["page"], where)
            self.assertEqual((a["juz"], a["hizbQuarter"]), meta_juz_quarter(chapter, verse["id"], m), where)
            self.assertIs(a["sajda"], uq in sajdas, where)
            for key in ("number", "numberInSurah", "juz", "page", "hizbQuarter"):
                self.assertIs(type(a[key]), int, where)
            plain = a["aya_text_emlaey"]
            self.assertIsInstance(plain, str)
            # The spoken label of word n is word n of the plain text.
            self.assertEqual(len(plain.split(" ")), len(verse["text"].split(" ")), where)
        for s, chapter in zip(surahs, data["json"]):
            self.assertIsInstance(s["name"], str)
            self.assertIn(chapter["name"], s["name"])
            self.assertEqual(s["englishName"], chapter["transliteration"])

    def test_surah_facts(self):
        n = data["names"]
        self.assertEqual((n["code"], n["status"]), (200, "OK"))
        rows = n["data"]["surahs"]
        self.assertEqual(len(rows), 114)
        kinds = {"number": int, "name": str, "englishName": str, "englishNameTranslation": str,
                 "revelationType": str, "ayahsNumber": int, "surahInfo": str, "surahInfoFromBook": str,
                 "surahNames": str, "surahNamesFromBook": str}
        for row, chapter in zip(rows, data["json"]):
            for key, kind in kinds.items():
                self.assertIs(type(row[key]), kind, f"surah {chapter['id']} {key}")
            self.assertEqual((row["number"], row["name"], row["ayahsNumber"]),
                             (chapter["id"], chapter["name"], chapter["total_verses"]))
            self.assertEqual(row["englishNameTranslation"], chapter["translation"])
            self.assertEqual(row["revelationType"], {"meccan": "Meccan", "medinan": "Medinan"}[chapter["type"]])

    def test_english_translation(self):
        en = data["en"]
        self.assertEqual(len(en), AYAHS)
        for chapter, verse in data["verses"]:
            entry = en[f"{chapter}:{verse['id']}"]
            self.assertEqual(entry, {"t": verse["translation"], "f": {}})


class OtherTranslations(unittest.TestCase):
    # The catalogue's file name of each quran-json language the set-up ships.
    SHIPPED = {"es": "es", "bn": "be", "id": "in", "fr": "fr", "ru": "ru", "zh": "zh"}

    def test_every_ayah_in_quran_order_with_the_package_text(self):
        dist = os.path.join(build_dir, "npm", "node_modules", "quran-json", "dist")
        for language, code in self.SHIPPED.items():
            with self.subTest(language=language):
                with open(os.path.join(dist, f"quran_{language}.json"), encoding="utf-8") as f:
                    package = json.load(f)
                shipped = read_gzip_json(f"{READER}/tafsir/{code}.json.gz")
                expected = [(f"{c['id']}:{v['id']}", v["translation"]) for c in package for v in c["verses"]]
                self.assertEqual(len(expected), AYAHS)
                self.assertEqual(list(shipped), [key for key, _ in expected])
                for key, text in expected:
                    self.assertEqual(shipped[key], {"t": text, "f": {}}, key)
                    self.assertTrue(text.strip(), key)

    def test_english_is_not_shipped_twice_and_unlisted_languages_are_absent(self):
        for code in ("en", "tr", "ur", "sv"):
            self.assertFalse(os.path.exists(asset(f"{READER}/tafsir/{code}.json.gz")), code)


class PrintedWords(unittest.TestCase):
    def test_every_word_once_in_mushaf_order(self):
        words, wbw = data["words"], data["wbw"]
        expected = []
        for chapter, verse in data["verses"]:
            text = verse["text"].split(" ")
            for n, word in enumerate(text, 1):
                expected.append((chapter, verse["id"], n, word))
            expected.append((chapter, verse["id"], len(text) + 1, None))  # the ayah-end glyph
        self.assertEqual(len(words), len(expected))
        self.assertEqual(len(wbw), len(expected))
        for i, (s, a, n, word) in enumerate(expected, 1):
            w = words[str(i)]
            self.assertEqual((w["id"], w["surah"], w["ayah"], w["word"]), (i, s, a, n))
            self.assertTrue(w["text"], f"word {i} has no glyph text")
            if word is not None:
                self.assertEqual(wbw[str(i)]["text"], word, f"word {i}")
            self.assertEqual((wbw[str(i)]["surah"], wbw[str(i)]["ayah"], wbw[str(i)]["word"]), (s, a, n))

    def test_lines_cover_every_word_once_and_pages_start_where_quran_meta_says(self):
        lines = data["lines"]
        words = data["words"]
        by_page = {}
        for line in lines:
            by_page.setdefault(line["page_number"], []).append(line)
        self.assertEqual(sorted(by_page), list(range(1, PAGES + 1)))
        next_word = 1
        surah_heads = {}
        ayah_of = {}
        for uq, m in enumerate(data["meta"]["ayahs"], 1):
            ayah_of[(m["surah"], m["ayah"])] = (uq, m["page"])
        for page in range(1, PAGES + 1):
            rows = sorted(by_page[page], key=lambda r: r["line_number"])
            self.assertEqual([r["line_number"] for r in rows], list(range(1, (8 if page <= 2 else 15) + 1)),
                             f"page {page}")
            first_ayah_line = True
            for k, r in enumerate(rows):
                self.assertIn(r["line_type"], ("surah_name", "basmallah", "ayah"))
                self.assertIn(r["is_centered"], (0, 1))
                if r["line_type"] == "surah_name":
                    surah_heads[r["surah_number"]] = page
                    expected = ["ayah"] if r["surah_number"] in (1, 9) else ["basmallah", "ayah"]
                    nxt = [x["line_type"] for x in rows[k + 1:k + 1 + len(expected)]]
                    self.assertEqual(nxt, expected,
                                     f"page {page} line {r['line_number']}")
                    continue
                if r["line_type"] != "ayah":
                    continue
                first, last = r["first_word_id"], r["last_word_id"]
                self.assertEqual(first, next_word, f"page {page} line {r['line_number']}")
                self.assertGreaterEqual(last, first)
                surahs = {words[str(i)]["surah"] for i in range(first, last + 1)}
                self.assertEqual(len(surahs), 1, f"page {page} line {r['line_number']} crosses surahs")
                for i in range(first, last + 1):
                    w = words[str(i)]
                    self.assertEqual(ayah_of[(w["surah"], w["ayah"])][1], page, f"word {i} on page {page}")
                if first_ayah_line:
                    w = words[str(first)]
                    self.assertEqual(ayah_of[(w["surah"], w["ayah"])][0], data["meta"]["pages"][page - 1])
                    self.assertEqual(w["word"], 1)
                    first_ayah_line = False
                next_word = last + 1
        self.assertEqual(next_word, len(words) + 1)
        self.assertEqual(sorted(surah_heads), list(range(1, 115)))
        for surah, page in surah_heads.items():
            self.assertEqual(page, ayah_of[(surah, 1)][1], f"surah {surah} heading")

    # The opening pages as the Madinah print sets them: (surah, ayah, word) of
    # the first and last word of each text line, the ayah marks left out. Page 1
    # gives the basmalah a line of its own and ayahs 3 and 4 one line together.
    PRINTED_OPENING_LINES = {
        1: [((1, 1, 1), (1, 1, 4)), ((1, 2, 1), (1, 2, 4)), ((1, 3, 1), (1, 4, 3)), ((1, 5, 1), (1, 6, 1)),
            ((1, 6, 2), (1, 7, 3)), ((1, 7, 4), (1, 7, 8)), ((1, 7, 9), (1, 7, 9))],
        2: [((2, 1, 1), (2, 2, 6)), ((2, 2, 7), (2, 3, 4)), ((2, 3, 5), (2, 4, 1)), ((2, 4, 2), (2, 4, 9)),
            ((2, 4, 10), (2, 5, 4)), ((2, 5, 5), (2, 5, 8))],
    }

    def test_the_opening_pages_break_their_lines_as_printed(self):
        words = data["words"]
        ayah_words = {(chapter, verse["id"]): len(verse["text"].split(" ")) for chapter, verse in data["verses"]}
        for page, printed in self.PRINTED_OPENING_LINES.items():
            rows = sorted((r for r in data["lines"] if r["page_number"] == page), key=lambda r: r["line_number"])
            got = []
            for r in rows:
                if r["line_type"] != "ayah":
                    continue
                first, last = words[str(r["first_word_id"])], words[str(r["last_word_id"])]
                key = (last["surah"], last["ayah"])
                # A line that ends an ayah ends on its mark, one past its last word.
                last_word = min(last["word"], ayah_words[key])
                got.append(((first["surah"], first["ayah"], first["word"]), (key[0], key[1], last_word)))
                self.assertEqual(r["is_centered"], 1, f"page {page} line {r['line_number']}")
            self.assertEqual(got, printed, f"page {page}")

    def test_every_line_past_the_opening_pages_is_justified(self):
        centred = [(r["page_number"], r["line_number"]) for r in data["lines"]
                   if r["page_number"] > 2 and r["is_centered"]]
        self.assertEqual(centred, [])


class Fonts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        words, lines = data["words"], data["lines"]
        per_page = {p: [] for p in range(1, PAGES + 1)}
        for r in lines:
            if r["line_type"] == "ayah":
                per_page[r["page_number"]].extend(words[str(i)] for i in range(r["first_word_id"],
                                                                                  r["last_word_id"] + 1))
        cls.per_page = per_page
        jobs = int(os.environ.get("ZORVA_JOBS", "0")) or min(3, os.cpu_count())
        with multiprocessing.Pool(jobs) as pool:
            cls.results = {p: (problems, upem, adv) for p, problems, upem, adv in
                           pool.map(check_page_font, sorted(per_page.items()), chunksize=8)}

    def test_every_page_font_is_sound_and_draws_its_words(self):
        for page in range(1, PAGES + 1):
            self.assertEqual(self.results[page][0], [], f"page {page}")

    def test_no_line_overflows_its_measure(self):
        marks_file = asset(f"{READER}/fonts/ayahNumber.ttf")
        mark = TTFont(marks_file)
        numbers = [''.join("٠١٢٣٤٥٦٧٨٩"[int(d)] for d in str(n)) for n in range(1, 287)]
        shaped = hb_shape(marks_file, [n + "\u202F\u202F" for n in numbers], "ltr")
        mark_width = {}
        for n, records in enumerate(shaped, 1):
            # The number ligates to one mark glyph; the two spaces follow.
            self.assertEqual(len(records), 3, f"ayah mark {n}")
            mark_width[n] = sum(r["ax"] for r in records) / mark["head"].unitsPerEm
        self.assertEqual(len(set(r[0]["g"] for r in shaped)), 286)
        words, lines = data["words"], data["lines"]
        last_word = {}
        for w in words.values():
            key = (w["surah"], w["ayah"])
            last_word[key] = max(last_word.get(key, 0), w["word"])
        widest = 0.0
        for r in lines:
            if r["line_type"] != "ayah":
                continue
            page = r["page_number"]
            _, upem, adv = self.results[page]
            size = size_of(page)
            width = 0.0
            for i in range(r["first_word_id"], r["last_word_id"] + 1):
                w = words[str(i)]
                end = last_word[(w["surah"], w["ayah"])]
                if w["word"] == end:
                    continue  # the end glyph is not drawn; the mark stands in its place
                width += sum(adv[ord(c)] for c in w["text"]) / upem * size
                if w["word"] == end - 1:
                    width += mark_width[w["ayah"]] * (size + MARK_EXTRA)
            widest = max(widest, width / measure_px(page))
            self.assertLessEqual(width, measure_px(page) + 1e-6, f"page {page} line {r['line_number']}")
        self.assertGreater(widest, 0.99)

    def test_facing_pages_draw_their_words_at_one_size(self):
        # Every word glyph is an Amiri outline at the font's units per em, drawn at
        # the page's size: the pixels per Amiri unit are the words' size.
        for right in range(1, PAGES + 1, 2):
            sizes = [size_of(p) / self.results[p][1] for p in (right, right + 1)]
            self.assertAlmostEqual(sizes[0] / sizes[1], 1.0, delta=0.002, msg=f"pages {right}|{right + 1}")

    def test_ayah_number_font_can_be_tinted(self):
        font = TTFont(asset(f"{READER}/fonts/ayahNumber.ttf"))
        raw = open(asset(f"{READER}/fonts/ayahNumber.ttf"), "rb").read()
        self.assertTrue(file_check_passes(raw))
        self.assertGreaterEqual(font["CPAL"].numPaletteEntries, 14)
        used = {r.colorID for records in font["COLR"].ColorLayers.values() for r in records}
        self.assertTrue(used <= {0, 10, 11, 12, 13}, used)
        self.assertTrue({10, 12} <= used)

    def test_name_and_basmalah_glyphs(self):
        fonts = asset(f"{READER}/fonts")
        for name in ("surahName", "surah-name-v4", "bismillah", "juzName", "hafs"):
            with open(os.path.join(fonts, name + ".ttf"), "rb") as f:
                self.assertTrue(file_check_passes(f.read()), name)

        def inked(font_file, records):
            font = TTFont(font_file)
            order, glyphs = font.getGlyphOrder(), font.getGlyphSet()
            pen = BoundsPen(glyphs)
            for r in records:
                glyphs[order[r["g"]]].draw(pen)
            return pen.bounds is not None

        surah_name = os.path.join(fonts, "surahName.ttf")
        shaped = hb_shape(surah_name, [str(n) for n in range(1, 115)], "ltr")
        self.assertTrue(all(len(r) == 1 for r in shaped))
        self.assertEqual(len({r[0]["g"] for r in shaped}), 114)
        self.assertTrue(all(inked(surah_name, r) for r in shaped))

        heading = os.path.join(fonts, "surah-name-v4.ttf")
        shaped = hb_shape(heading, [f" surah{n:03d} " for n in range(1, 115)], "ltr")
        self.assertTrue(all(len(r) == 3 for r in shaped))
        self.assertEqual(len({r[1]["g"] for r in shaped}), 114)

        basmalah = os.path.join(fonts, "bismillah.ttf")
        strings = ["\uFC9A\uFC9B\uFC9E\uFCA4", "\uFB57\uFCAB\uFCAE\uFCB4", "\uFCAA\uFCAB\uFCAE\uFCB4"]
        for records in hb_shape(basmalah, strings, "rtl"):
            self.assertEqual(len(records), 4)
            self.assertTrue(all(r["g"] != 0 and r["ax"] > 0 for r in records))
            self.assertTrue(inked(basmalah, records))

        juz = os.path.join(fonts, "juzName.ttf")
        shaped = hb_shape(juz, [chr(0xE000 + n) for n in range(1, 31)], "ltr")
        self.assertTrue(all(len(r) == 1 and r[0]["g"] != 0 and inked(juz, r) for r in shaped))

    def test_hafs_font_draws_the_text_as_written(self):
        hafs = asset(f"{READER}/fonts/hafs.ttf")
        texts = [verse["text"] for _, verse in data["verses"]]
        cmap = TTFont(hafs).getBestCmap()
        missing = {f"U+{ord(c):04X}" for t in texts for c in t if ord(c) not in cmap}
        self.assertEqual(missing, set())
        shaped = hb_shape(hafs, texts, "rtl")
        self.assertEqual(len(shaped), AYAHS)
        self.assertFalse(any(r["g"] == 0 for records in shaped for r in records))


def main():
    global build_dir
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    args, rest = parser.parse_known_args()
    build_dir = os.path.abspath(args.build_dir)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
