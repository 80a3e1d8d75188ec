#!/usr/bin/python3
"""Draws pages of the built-in print from the generated assets into PNG files.

    draw_page.py [--build-dir DIR] [--scale S] [--out DIR] PAGE...

A look at what the generator made, drawn the way the reader sets a page: each
printed line from the layout file, its words in the page's colour font (every
COLR layer filled in its palette colour), the ayah-number marks in their own
font at 5 px above the words' size, surah banners and basmalahs in their glyph
fonts. Lines are justified by spreading the room left over between the words, as
the text engine will; the line's measure is drawn as two thin grey rules, so a
line that overflows shows. Needs Debian's python3-cairo.
"""

import argparse
import gzip
import io
import json
import os
import subprocess
import sys

import cairo
from fontTools.pens.cairoPen import CairoPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from build_quran_assets import (DESIGN_WIDTH, FONTS, JSONS, MARK_SIZE_EXTRA, PAGE_FONTS,  # noqa: E402
                                font_size, measure_em)
from page_fonts import page_font_file  # noqa: E402
from sources import arabic_digits  # noqa: E402

LINE_HEIGHT = 2.0
BANNER_ASPECT = 8.72674
BASMALAH_SIZE = 20
TEXT = (0.1, 0.1, 0.1)
PAPER = (1.0, 0.99, 0.96)


def load_json(path):
    with gzip.open(path, "rt", encoding="utf-8") as f:
        return json.load(f)


class Face:
    def __init__(self, data):
        self.font = TTFont(io.BytesIO(data))
        self.data = data
        self.upem = self.font["head"].unitsPerEm
        self.glyphs = self.font.getGlyphSet()
        self.order = self.font.getGlyphOrder()
        self.colr = self.font["COLR"].ColorLayers if "COLR" in self.font else {}
        self.palette = self.font["CPAL"].palettes[0] if "CPAL" in self.font else None
        self.ascent = self.font["hhea"].ascent
        self.descent = -self.font["hhea"].descent
        self._path = None

    def shape(self, text, direction):
        """Glyph ids with positions, as HarfBuzz sets the text in this font."""
        if self._path is None:
            import tempfile
            fd, self._path = tempfile.mkstemp(suffix=".ttf")
            os.write(fd, self.data)
            os.close(fd)
        out = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", f"--direction={direction}",
                              f"--font-file={self._path}", f"--text={text}"],
                             check=True, capture_output=True, text=True).stdout
        return json.loads(out)

    def width(self, records):
        return sum(r["ax"] for r in records)

    def draw(self, ctx, records, x, baseline, size, colour):
        scale = size / self.upem
        pen_x = 0
        for r in records:
            name = self.order[r["g"]]
            gx = x + (pen_x + r["dx"]) * scale
            gy = baseline - r["dy"] * scale
            layers = self.colr.get(name)
            if layers:
                for layer in layers:
                    c = self.palette[layer.colorID] if layer.colorID != 0xFFFF else None
                    rgba = (c.red / 255, c.green / 255, c.blue / 255, c.alpha / 255) if c else colour + (1,)
                    self._fill(ctx, layer.name, gx, gy, scale, rgba)
            else:
                self._fill(ctx, name, gx, gy, scale, colour + (1,))
            pen_x += r["ax"]

    def _fill(self, ctx, name, x, y, scale, rgba):
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(scale, -scale)
        self.glyphs[name].draw(CairoPen(self.glyphs, ctx))
        ctx.restore()
        ctx.set_source_rgba(*rgba)
        ctx.fill()


def draw_page(root, page, scale, out_dir):
    words = load_json(os.path.join(root, JSONS, "qpc-v4.json.gz"))
    lines = [l for l in load_json(os.path.join(root, JSONS, "qpc_v4_ayah_info.json.gz")) if l["page_number"] == page]
    lines.sort(key=lambda l: l["line_number"])
    with gzip.open(os.path.join(root, PAGE_FONTS, page_font_file(page)), "rb") as f:
        page_face = Face(f.read())
    faces = {}
    for name in ("ayahNumber", "surahName", "bismillah"):
        with open(os.path.join(root, FONTS, name + ".ttf"), "rb") as f:
            faces[name] = Face(f.read())

    size = font_size(page)
    measure = measure_em(page) * size
    line_h = LINE_HEIGHT * size
    width = DESIGN_WIDTH
    margin_x = (width - measure) / 2
    heights = []
    for l in lines:
        if l["line_type"] == "surah_name":
            heights.append(measure / BANNER_ASPECT + 16)
        elif l["line_type"] == "basmallah":
            heights.append(LINE_HEIGHT * BASMALAH_SIZE)
        else:
            heights.append(line_h)
    height = sum(heights) + 2 * 24
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(width * scale), int(height * scale))
    ctx = cairo.Context(surface)
    ctx.scale(scale, scale)
    ctx.set_source_rgb(*PAPER)
    ctx.paint()
    ctx.set_source_rgb(0.85, 0.85, 0.85)
    ctx.set_line_width(0.3)
    for x in (margin_x, margin_x + measure):
        ctx.move_to(x, 0)
        ctx.line_to(x, height)
    ctx.stroke()

    # The last word of each ayah on the page, by ayah: its mark follows it.
    by_id = {int(k): v for k, v in words.items()}
    last_word = {}
    for l in lines:
        if l["line_type"] == "ayah":
            for i in range(l["first_word_id"], l["last_word_id"] + 1):
                w = by_id[i]
                key = (w["surah"], w["ayah"])
                last_word[key] = max(last_word.get(key, 0), w["word"])

    y = 24
    for l, h in zip(lines, heights):
        if l["line_type"] == "surah_name":
            bw, bh = measure, measure / BANNER_ASPECT
            ctx.set_source_rgb(0.55, 0.45, 0.25)
            ctx.set_line_width(1.2)
            ctx.rectangle(margin_x, y + 8, bw, bh)
            ctx.stroke()
            face = faces["surahName"]
            rec = face.shape(str(l["surah_number"]), "ltr")
            name_size = 0.9 * bh * 0.8
            w = face.width(rec) * name_size / face.upem
            face.draw(ctx, rec, width / 2 - w / 2, y + 8 + bh * 0.72, name_size, TEXT)
        elif l["line_type"] == "basmallah":
            face = faces["bismillah"]
            surah = next(by_id[x["first_word_id"]]["surah"] for x in lines
                         if x["line_number"] > l["line_number"] and x["line_type"] == "ayah")
            text = {2: "\uFC9A\uFC9B\uFC9E\uFCA4", 95: "\uFB57\uFCAB\uFCAE\uFCB4",
                    97: "\uFB57\uFCAB\uFCAE\uFCB4"}.get(surah, "\uFCAA\uFCAB\uFCAE\uFCB4")
            rec = face.shape(text, "rtl")
            w = face.width(rec) * BASMALAH_SIZE / face.upem
            face.draw(ctx, rec, width / 2 - w / 2, y + h * 0.62, BASMALAH_SIZE, TEXT)
        else:
            items = []    # (face, records, size) in reading order
            for i in range(l["first_word_id"], l["last_word_id"] + 1):
                w = by_id[i]
                if w["word"] == last_word[(w["surah"], w["ayah"])]:
                    continue  # the print's own end glyph; the reader draws its mark instead
                items.append((page_face, page_face.shape(w["text"], "rtl"), size))
                if w["word"] == last_word[(w["surah"], w["ayah"])] - 1:
                    mark = faces["ayahNumber"]
                    items.append((mark, mark.shape(arabic_digits(w["ayah"]) + "\u202F\u202F", "ltr"),
                                  size + MARK_SIZE_EXTRA))
            natural = sum(f.width(r) * s / f.upem for f, r, s in items)
            if natural > measure + 0.01:
                ctx.set_source_rgba(1, 0, 0, 0.15)
                ctx.rectangle(0, y, width, h)
                ctx.fill()
            gap = 0 if l["is_centered"] or len(items) < 2 else max(0.0, (measure - natural) / (len(items) - 1))
            x = width / 2 + natural / 2 if l["is_centered"] else margin_x + measure
            baseline = y + h / 2 + size * 0.35
            for face, rec, s in items:
                w = face.width(rec) * s / face.upem
                x -= w
                face.draw(ctx, rec, x, baseline, s, TEXT)
                x -= gap
        y += h
    path = os.path.join(out_dir, f"page{page:03d}.png")
    surface.write_to_png(path)
    return path


def main():
    root_dir = os.path.dirname(os.path.dirname(HERE))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pages", type=int, nargs="+")
    parser.add_argument("--build-dir", default=os.environ.get("ZORVA_BUILD_DIR", os.path.join(root_dir, "build")))
    parser.add_argument("--scale", type=float, default=3.0)
    parser.add_argument("--out", default=".")
    args = parser.parse_args()
    root = os.path.join(os.path.abspath(args.build_dir), "assets")
    for page in args.pages:
        print(draw_page(root, page, args.scale, args.out))


if __name__ == "__main__":
    main()
