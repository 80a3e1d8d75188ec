#!/usr/bin/python3
"""Builds the reader's packaged Quran assets into <build>/assets.

    build_quran_assets.py [--build-dir DIR] [--jobs N] [--force]

Made from registry data only: the text and translations of npm quran-json, the
structure of the Madinah print from npm quran-meta, and the glyphs of Debian's
Amiri Quran, shaped by HarfBuzz (hb-shape) and built into fonts with fontTools.
The assets land under <build>/assets at the asset paths the reader reads
("packages/mushafcore/assets/..."). A stamp over the versions of every input and
of this generator makes a second run do nothing.
"""

import argparse
import hashlib
import json
import math
import multiprocessing
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import fontTools  # noqa: E402

import fonts  # noqa: E402
import glyph_fonts  # noqa: E402
import layout  # noqa: E402
import page_fonts  # noqa: E402
import shaping  # noqa: E402
import sources  # noqa: E402
import tajweed  # noqa: E402
import text_assets  # noqa: E402
import translations  # noqa: E402

READER = "packages/mushafcore/assets"
JSONS = READER + "/jsons"
FONTS = READER + "/fonts"
PAGE_FONTS = FONTS + "/quran_fonts_qfc4"
STAMP = ".quran_assets.stamp"

# The reader sets a page's lines at a size that depends on the page, for a
# 375-wide design window: 8 px of padding each side leave 359 px of line, and
# pages 1 and 2 keep 8 % each side free (315 px) at 25 px. Word glyphs are made
# so that every line fits that measure with Amiri's natural word gaps.
DESIGN_WIDTH = 375
PAGE_PADDING = 8
OPENING_PAGE_SHARE = 0.84
SIZE_BY_PAGE = {}
for _pages, _size in (((1, 2), 25), ((145, 585), 22.7), ((523, 532, 533, 577), 22.5), ((116, 156), 23.4),
                      ((34, 50, 56, 57, 269, 368, 372, 376, 409, 435, 444, 448, 527, 535, 565, 566, 568, 569, 574,
                        578, 581, 584, 587, 589, 590, 592, 593), 23), ((70,), 23.5), ((51, 501), 23.7), ((575,), 23),
                      ((371, 446, 447, 567, 576), 22.8)):
    for _p in _pages:
        SIZE_BY_PAGE.setdefault(_p, _size)
DEFAULT_SIZE = 23.1
# The ayah-number mark is drawn 5 px larger than the words.
MARK_SIZE_EXTRA = 5
# Pages whose words would need larger glyphs than this share of the median page
# keep that size, and their lines stay short of the measure.
SMALLEST_SCALE_OF_MEDIAN = 0.9


def font_size(page):
    return SIZE_BY_PAGE.get(page, DEFAULT_SIZE)


def measure_em(page):
    width = DESIGN_WIDTH * OPENING_PAGE_SHARE if page <= 2 else DESIGN_WIDTH - 2 * PAGE_PADDING
    return width / font_size(page)


def log(text):
    print("quran assets: " + text, flush=True)


# --- inputs and stamp -------------------------------------------------------

def debian_version(package):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True)
    return out.stdout.strip() if out.returncode == 0 else "unknown"


def input_stamp(npm_dir):
    h = hashlib.sha256()
    for name in sorted(os.listdir(HERE)):
        if name.endswith((".py", ".mjs")):
            with open(os.path.join(HERE, name), "rb") as f:
                h.update(name.encode() + b"\0" + f.read() + b"\0")
    versions = {
        "quran-json": sources.package_version(npm_dir, "quran-json"),
        "quran-meta": sources.package_version(npm_dir, "quran-meta"),
        "fonts-hosny-amiri": debian_version("fonts-hosny-amiri"),
        "fonttools": fontTools.version,
        "hb-shape": shaping.hb_version(),
        "generator": h.hexdigest(),
    }
    return json.dumps(versions, sort_keys=True)


def expected_outputs(out):
    files = [f"{JSONS}/{n}" for n in ("quranV4.json.gz", "surahs_name.json.gz", "qpc-v4.json.gz",
                                      "qpc_v4_ayah_info.json.gz", "qpc-hafs-word-by-word.json.gz")]
    files += [f"{READER}/en.json.gz"]
    files += translations.output_paths(READER)
    files += [f"{FONTS}/{n}" for n in ("ayahNumber.ttf", "surahName.ttf", "surah-name-v4.ttf", "bismillah.ttf",
                                       "juzName.ttf", "hafs.ttf")]
    files += [f"{PAGE_FONTS}/{page_fonts.page_font_file(p)}" for p in range(1, 605)]
    return [os.path.join(out, f) for f in files]


# --- page planning ------------------------------------------------------------

def plan_page(task):
    """Breaks one page into lines and finds the smallest glyph scale (font units
    per em) at which every line fits its measure. task: (page, groups, floor),
    groups: [(surah, opens, [(width, ends ayah)])], widths in Amiri units."""
    page, groups, mark_em, floor = task
    measure = measure_em(page)
    upem = max(floor, 500.0)
    for _ in range(8):
        lines = layout.break_page(page, [(s, o, [w + (mark_em * upem if m else 0) for w, m in items])
                                         for s, o, items in groups])
        flat = [item for _, _, items in groups for item in items]
        need = 0.0
        for line in lines:
            if line.kind != "ayah":
                continue
            first, last = line.words
            units = sum(w for w, _ in flat[first:last + 1])
            marks = sum(1 for _, m in flat[first:last + 1] if m)
            need = max(need, units / (measure - marks * mark_em))
        if need <= upem:
            break
        upem = max(floor, need)
    upem = math.ceil(upem)
    planned = []
    for line in lines:
        if line.kind == "ayah":
            first, last = line.words
            em = sum(w / upem + (mark_em if m else 0) for w, m in flat[first:last + 1])
            # As printed, every line fills the measure; only the opening pages centre theirs.
            centred = page <= 2
            planned.append(("ayah", line.words, em, centred))
        else:
            planned.append((line.kind, line.surah, 0.0, False))
    return page, upem, planned


def build_glyph_font(task):
    kind, args, path = task
    if kind == "ayahNumber":
        font = glyph_fonts.build_ayah_number_font(fonts.AmiriGlyphs(fonts.AMIRI_COLOURED), *args)
    elif kind == "names":
        font = glyph_fonts.build_name_font(fonts.AmiriGlyphs(fonts.AMIRI_PLAIN), *args)
    elif kind == "codepoints":
        font = glyph_fonts.build_code_point_font(fonts.AmiriGlyphs(fonts.AMIRI_PLAIN), *args)
    else:
        font = glyph_fonts.build_hafs_font()
    tmp = path + ".tmp"
    font.save(tmp)
    os.replace(tmp, path)
    return os.path.basename(path)


# --- main -----------------------------------------------------------------------

def main():
    root = os.path.dirname(os.path.dirname(HERE))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.environ.get("ZORVA_BUILD_DIR", os.path.join(root, "build")))
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("ZORVA_JOBS", "0")) or os.cpu_count())
    parser.add_argument("--force", action="store_true", help="rebuild even when the stamp says all is current")
    args = parser.parse_args()

    build = os.path.abspath(args.build_dir)
    npm = os.path.join(build, "npm")
    out = os.path.join(build, "assets")
    stamp_path = os.path.join(out, STAMP)
    stamp = input_stamp(npm)
    if not args.force and os.path.exists(stamp_path) and all(os.path.exists(f) for f in expected_outputs(out)):
        with open(stamp_path, encoding="utf-8") as f:
            if f.read() == stamp:
                log("up to date")
                return 0
    started = time.monotonic()
    for folder in (JSONS, PAGE_FONTS):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    if os.path.exists(stamp_path):
        os.remove(stamp_path)

    src = sources.load(npm)
    coloured = fonts.AmiriGlyphs(fonts.AMIRI_COLOURED)
    texts = [sources.for_amiri(a.text) for a in src.ayahs]
    # Workers start with the parsed Amiri font rather than parse it again each.
    page_fonts._amiri = coloured
    pool = multiprocessing.Pool(args.jobs)
    try:
        return make_assets(args, src, coloured, texts, pool, out, stamp, stamp_path, started)
    finally:
        pool.close()
        pool.join()


def shape_words(task):
    """Shapes a share of the ayahs and cuts each into its words; finds the
    tajweed rule of each word's glyphs. Gives, per ayah, (runs, rules of each
    run's glyphs) and the number of letters of each rule in the share."""
    texts, originals, space_gid, space = task
    result = []
    letters = [0] * (tajweed.RULE_COUNT + 1)
    shaped = shaping.shape_lines(fonts.AMIRI_COLOURED, texts, "rtl", cluster_level=1)
    for text, original, glyph_records in zip(texts, originals, shaped):
        if any(g["g"] == 0 for g in glyph_records):
            raise RuntimeError(f"Amiri Quran has no glyph for a character of: {text}")
        runs = shaping.cut_words(text, glyph_records, space_gid, space)
        found = tajweed.letters_with_rules(original)
        for word in found:
            for letter in word:
                letters[tajweed.RULE_COUNT if letter.rule is None else letter.rule] += 1
        rules = tajweed.char_rules(found, len(original))
        of_glyph = dict(zip((g["cl"] for g in glyph_records),
                            tajweed.glyph_rules(rules, [g["cl"] for g in glyph_records])))
        result.append((runs, [[of_glyph[c] for c in r.clusters] for r in runs]))
    return result, letters


def make_assets(args, src, coloured, texts, pool, out, stamp, stamp_path, started):
    space_gid = coloured.gid(coloured.cmap[0x20])
    space = coloured.hmtx[coloured.cmap[0x20]][0]
    share = -(-len(texts) // (4 * args.jobs))
    originals = [a.text for a in src.ayahs]
    shaping_words = pool.map_async(shape_words, [(texts[i:i + share], originals[i:i + share], space_gid, space)
                                                 for i in range(0, len(texts), share)])
    # HarfBuzz places the digits after U+06DD a frame's width off in right-to-left
    # runs; the mark reads the same left to right, where it places them right.
    numbers = shaping.shape_lines(fonts.AMIRI_COLOURED,
                                  ["\u06DD" + sources.arabic_digits(n) for n in range(1, glyph_fonts.MARK_MAX + 1)],
                                  "ltr")
    parts = shaping_words.get()
    words = [runs for part, _ in parts for runs, _ in part]
    colours = [rules for part, _ in parts for _, rules in part]
    letters = [sum(counts) for counts in zip(*(c for _, c in parts))]
    for a, runs in zip(src.ayahs, words):
        if len(runs) != len(a.words):
            raise RuntimeError(f"ayah {a.surah}:{a.ayah}: {len(a.words)} words, {len(runs)} shaped")
    log(f"shaped {len(src.ayahs)} ayahs, {sum(len(w) for w in words)} words "
        f"({time.monotonic() - started:.1f} s)")
    log("tajweed letters: " + ", ".join(f"{name} {n}" for name, n in zip(tajweed.RULE_NAMES, letters)) +
        f"; {letters[-1]} of {sum(letters)} without a rule")

    mark_units = glyph_fonts.mark_advance(coloured) / glyph_fonts.MARK_UPEM
    by_page = [[] for _ in range(604)]
    for a in src.ayahs:
        by_page[a.page - 1].append(a)
    tasks = []
    for page, ayahs in enumerate(by_page, start=1):
        groups = []
        for a in ayahs:
            if not groups or groups[-1][0] != a.surah:
                groups.append((a.surah, a.ayah == 1, []))
            runs = words[a.uq - 1]
            groups[-1][2].extend((r.width + r.gap, i == len(runs) - 1) for i, r in enumerate(runs))
        mark_em = mark_units * (font_size(page) + MARK_SIZE_EXTRA) / font_size(page)
        tasks.append((page, groups, mark_em, 0.0))

    plans = {page: (upem, lines) for page, upem, lines in pool.map(plan_page, tasks, chunksize=8)}
    floor = SMALLEST_SCALE_OF_MEDIAN * statistics.median(upem for upem, _ in plans.values())
    sparse = [t[:3] + (floor,) for t in tasks if plans[t[0]][0] < floor]
    for page, upem, lines in pool.map(plan_page, sparse, chunksize=4):
        plans[page] = (upem, lines)
    # Facing pages (1|2, 3|4 ... 603|604) show their words at one size: the page
    # that needs the smaller glyphs sets them for both, and the other page's
    # lines are justified to the measure with wider gaps.
    by_page_task = {t[0]: t for t in tasks}
    shared = []
    for right in range(1, 605, 2):
        spread = (right, right + 1)
        px_per_unit = min(font_size(p) / plans[p][0] for p in spread)
        for p in spread:
            wanted = font_size(p) / px_per_unit
            if plans[p][0] < wanted - 1e-9:
                shared.append(by_page_task[p][:3] + (wanted,))
    for page, upem, lines in pool.map(plan_page, shared, chunksize=4):
        plans[page] = (upem, lines)
    log(f"laid out 604 pages, glyph scales {min(u for u, _ in plans.values())}.."
        f"{max(u for u, _ in plans.values())} units per em ({time.monotonic() - started:.1f} s)")

    code_points = page_fonts.word_code_points()
    printed = []
    line_rows = []
    jobs = []
    next_id = 1
    for page, ayahs in enumerate(by_page, start=1):
        upem, lines = plans[page]
        page_words, page_marks = [], []
        word_ids = []         # the page's words in order, each with the id of what ends its line
        used = 0
        for a in ayahs:
            runs = words[a.uq - 1]
            for n, (r, rules) in enumerate(zip(runs, colours[a.uq - 1]), start=1):
                cp = code_points[used]
                used += 1
                printed.append((next_id, a.surah, a.ayah, n, chr(cp)))
                page_words.append((cp, r.glyphs, r.gap / 2, r.width + r.gap, rules))
                word_ids.append(next_id)
                next_id += 1
            cp = code_points[used]
            used += 1
            mark = numbers[a.ayah - 1]
            frame = [(g["g"], 0, 0) for g in mark[:1]]
            run = shaping.runs(mark)
            page_marks.append((cp, frame, run.glyphs[1:], space / 2, run.width + space))
            printed.append((next_id, a.surah, a.ayah, len(runs) + 1, chr(cp)))
            # The end glyph stands on the line of the ayah's last word.
            word_ids[-1] = (word_ids[-1], next_id)
            next_id += 1
        for number, (kind, what, _, centred) in enumerate(lines, start=1):
            row = {"page_number": page, "line_number": number, "line_type": kind,
                   "is_centered": 1 if centred else 0, "first_word_id": None, "last_word_id": None,
                   "surah_number": None}
            if kind == "ayah":
                first, last = word_ids[what[0]], word_ids[what[1]]
                row["first_word_id"] = first[0] if isinstance(first, tuple) else first
                row["last_word_id"] = last[1] if isinstance(last, tuple) else last
            elif kind == "surah_name":
                row["surah_number"] = what
            line_rows.append(row)
        jobs.append({"page": page, "upem": upem, "space": space, "words": page_words, "marks": page_marks,
                     "out": os.path.join(out, PAGE_FONTS, page_fonts.page_font_file(page))})
    pending = pool.imap_unordered(page_fonts.build_page_font, jobs, chunksize=4)

    plain = fonts.AmiriGlyphs(fonts.AMIRI_PLAIN)
    plain_space_gid = plain.gid(plain.cmap[0x20])
    plain_space = plain.hmtx[plain.cmap[0x20]][0]

    def single_runs(texts):
        shaped_texts = shaping.shape_lines(fonts.AMIRI_PLAIN, [sources.for_amiri(t) for t in texts], "rtl")
        result = []
        for text, records in zip(texts, shaped_texts):
            run = shaping.runs(records)
            run.gap = plain_space
            result.append(run)
        return result

    names = single_runs(["سورة " + s.name for s in src.surahs])
    juz = single_runs([glyph_fonts.juz_name(n) for n in range(1, 31)])
    basmalah_text = sources.for_amiri(src.ayahs[0].text)
    basmalah = shaping.cut_words(basmalah_text, shaping.shape_lines(fonts.AMIRI_PLAIN, [basmalah_text], "rtl")[0],
                                 plain_space_gid, plain_space)
    by_code_point = {cp: basmalah[i] for i, cps in enumerate(glyph_fonts.BASMALAH_CODE_POINTS) for cp in cps}
    font_dir = os.path.join(out, FONTS)
    glyph_tasks = [
        ("ayahNumber", (numbers,), os.path.join(font_dir, "ayahNumber.ttf")),
        ("names", ("Zorva Surah Name", names, [str(n) for n in range(1, 115)]),
         os.path.join(font_dir, "surahName.ttf")),
        ("names", ("Zorva Surah Heading", names, [f"surah{n:03d}" for n in range(1, 115)]),
         os.path.join(font_dir, "surah-name-v4.ttf")),
        ("codepoints", ("Zorva Juz Name", {0xE000 + n: run for n, run in enumerate(juz, start=1)}),
         os.path.join(font_dir, "juzName.ttf")),
        ("codepoints", ("Zorva Basmalah", by_code_point), os.path.join(font_dir, "bismillah.ttf")),
        ("hafs", (), os.path.join(font_dir, "hafs.ttf")),
    ]
    glyph_done = pool.map_async(build_glyph_font, glyph_tasks)

    text_assets.write_gzip_json(os.path.join(out, JSONS, "quranV4.json.gz"), text_assets.quran_text(src))
    text_assets.write_gzip_json(os.path.join(out, JSONS, "surahs_name.json.gz"), text_assets.surah_names(src))
    text_assets.write_gzip_json(os.path.join(out, READER, "en.json.gz"), text_assets.english(src))
    translations.write_all(os.path.join(os.path.abspath(args.build_dir), "npm"), os.path.join(out, READER), text_assets.write_gzip_json, len(src.ayahs))
    text_assets.write_gzip_json(os.path.join(out, JSONS, "qpc-v4.json.gz"), text_assets.printed_words(printed))
    text_assets.write_gzip_json(os.path.join(out, JSONS, "qpc_v4_ayah_info.json.gz"), line_rows)
    text_assets.write_gzip_json(os.path.join(out, JSONS, "qpc-hafs-word-by-word.json.gz"),
                                text_assets.word_by_word(src))

    built = sum(1 for _ in pending)
    glyph_done.get()
    log(f"built {built} page fonts and {len(glyph_tasks)} glyph fonts ({time.monotonic() - started:.1f} s)")

    missing = [f for f in expected_outputs(out) if not os.path.exists(f)]
    if missing:
        raise RuntimeError(f"not made: {missing[:3]}")
    with open(stamp_path + ".tmp", "w", encoding="utf-8") as f:
        f.write(stamp)
    os.replace(stamp_path + ".tmp", stamp_path)
    log(f"done in {time.monotonic() - started:.1f} s with {args.jobs} processes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
