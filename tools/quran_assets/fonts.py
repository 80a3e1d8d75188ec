"""Builds TrueType fonts whose glyphs are made from Amiri Quran's glyphs.

A made glyph is a composite of Amiri glyphs placed where HarfBuzz put them, so
no outline is copied twice: every font holds the Amiri glyphs it uses once, and
its own glyphs only reference them. A colour glyph is a COLR v0 base glyph whose
layers are such composites, one per colour; its own outline (all parts, one
colour) is what a renderer without colour support draws.
"""

import re
import struct

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent

AMIRI_DIR = "/usr/share/fonts/opentype/fonts-hosny-amiri"
AMIRI_COLOURED = AMIRI_DIR + "/AmiriQuranColored.ttf"
AMIRI_PLAIN = AMIRI_DIR + "/AmiriQuran.ttf"
AMIRI_NASKH = AMIRI_DIR + "/Amiri-Regular.ttf"

COPYRIGHT = ("Glyph outlines: Copyright 2010-2020 The Amiri Project Authors "
             "(https://github.com/alif-type/amiri). Arranged by the Zorva Duvirirar set-up.")
LICENCE = ("This Font Software is licensed under the SIL Open Font License, Version 1.1. "
           "This license is available with a FAQ at: https://scripts.sil.org/OFL")
LICENCE_URL = "https://scripts.sil.org/OFL"

FOREGROUND = 0xFFFF

ARG_XY = 0x0002       # component offsets are x, y values
ROUND_XY = 0x0004


class AmiriGlyphs:
    """Amiri Quran Colored, read once per process."""

    def __init__(self, path=AMIRI_COLOURED):
        self.font = TTFont(path)
        self.order = self.font.getGlyphOrder()
        self.glyf = self.font["glyf"]
        self.hmtx = self.font["hmtx"]
        self.cmap = self.font.getBestCmap()
        self.upem = self.font["head"].unitsPerEm
        self.glyph_set = self.font.getGlyphSet()
        self.layers = {}
        if "COLR" in self.font:
            for base, records in self.font["COLR"].ColorLayers.items():
                self.layers[base] = [(r.name, r.colorID) for r in records]
        self._bounds = {}
        self._closure = {}
        self._simple = {}
        # Compiled bytes of every glyph, taken before anything expands them.
        self._raw = {n: getattr(self.glyf.glyphs[n], "data", None) for n in self.order}

    def name(self, gid):
        return self.order[gid]

    def gid(self, name):
        return self.font.getGlyphID(name)

    def glyph(self, name):
        g = self.glyf[name]
        g.expand(self.glyf)
        return g

    def copy_of(self, name):
        """The glyph for another font: a simple glyph keeps its compiled bytes,
        which a font saved without bounds recalculation writes as they are, so its
        outline is not compiled again for every font; a composite is recompiled
        there, its components being other glyph ids in that font."""
        if name not in self._simple:
            data = self._raw[name]
            if data and struct.unpack(">h", data[:2])[0] > 0:
                g = Glyph(data)
                contours, g.xMin, g.yMin, g.xMax, g.yMax = struct.unpack(">hhhhh", data[:10])
                g.numberOfContours = contours
                points = struct.unpack(">H", data[10 + 2 * (contours - 1):12 + 2 * (contours - 1)])[0] + 1
                self._simple[name] = (g, points)
            else:
                self._simple[name] = None
        cached = self._simple[name]
        return cached[0] if cached else self.glyph(name)

    def simple_points(self, name):
        """Points and contours of a simple glyph handed out by copy_of, or None."""
        cached = self._simple.get(name)
        return (cached[1], cached[0].numberOfContours) if cached else None

    def bounds(self, name):
        """(xMin, yMin, xMax, yMax), or None for a glyph without outline."""
        if name not in self._bounds:
            g = self.glyph(name)
            if g.numberOfContours == 0:
                self._bounds[name] = None
            else:
                g.recalcBounds(self.glyf)
                self._bounds[name] = (g.xMin, g.yMin, g.xMax, g.yMax)
        return self._bounds[name]

    def closure(self, name):
        """The glyph and every glyph its components reach."""
        if name not in self._closure:
            found = {name}
            g = self.glyph(name)
            if g.isComposite():
                for c in g.components:
                    found |= self.closure(c.glyphName)
            self._closure[name] = frozenset(found)
        return self._closure[name]

    def colour_parts(self, gid, x, y, colour_of):
        """The coloured parts of one placed glyph: (glyph name, x, y, colour),
        where colour_of maps (layer glyph name, Amiri palette index) to a colour
        of the font being made."""
        name = self.order[gid]
        if name in self.layers:
            return [(layer, x, y, colour_of(layer, index)) for layer, index in self.layers[name]]
        return [(name, x, y, colour_of(name, FOREGROUND))]

    def decomposed(self, parts):
        """A simple glyph holding the outlines of all parts [(name, x, y)]."""
        pen = TTGlyphPen(None)
        for name, x, y in parts:
            rec = DecomposingRecordingPen(self.glyph_set)
            self.glyph_set[name].draw(rec)
            rec.replay(TransformPen(pen, (1, 0, 0, 1, x, y)))
        return pen.glyph()


def composite(parts, amiri):
    """A composite glyph of Amiri glyphs [(name, x, y)], with its bounds set."""
    g = Glyph()
    g.numberOfContours = -1
    g.components = []
    box = None
    for name, x, y in parts:
        c = GlyphComponent()
        c.glyphName = name
        c.x, c.y = int(round(x)), int(round(y))
        c.flags = ARG_XY | ROUND_XY
        g.components.append(c)
        b = amiri.bounds(name)
        if b:
            b = (b[0] + c.x, b[1] + c.y, b[2] + c.x, b[3] + c.y)
            box = b if box is None else (min(box[0], b[0]), min(box[1], b[1]), max(box[2], b[2]), max(box[3], b[3]))
    if box is None:
        return empty_glyph()
    g.xMin, g.yMin, g.xMax, g.yMax = box
    return g


def empty_glyph():
    g = Glyph()
    g.numberOfContours = 0
    return g


def box_glyph(x0, y0, x1, y1, inset):
    """A rectangle with a rectangular hole: the missing-glyph box."""
    pen = TTGlyphPen(None)
    for (a, b, c, d), clockwise in (((x0, y0, x1, y1), True), ((x0 + inset, y0 + inset, x1 - inset, y1 - inset), False)):
        pts = [(a, b), (a, d), (c, d), (c, b)] if clockwise else [(a, b), (c, b), (c, d), (a, d)]
        pen.moveTo(pts[0])
        for p in pts[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def glyph_bounds(g, glyf_glyphs=None):
    if g.numberOfContours == 0:
        return None
    if not hasattr(g, "xMin"):
        g.recalcBounds(glyf_glyphs)
    return (g.xMin, g.yMin, g.xMax, g.yMax)


class FontSpec:
    """What one font is made of. Glyphs are added in order after .notdef."""

    def __init__(self, family, upem, amiri):
        self.family = family
        self.upem = upem
        self.amiri = amiri
        self.order = [".notdef"]
        self.glyphs = {}
        self.advances = {}
        self.cmap = {}
        self.colr = {}
        self.palettes = None
        self.gsub_ligatures = None
        self._copied = set()

    def add(self, name, glyph, advance):
        if name in self.glyphs:
            raise ValueError(f"glyph {name} added twice")
        self.order.append(name)
        self.glyphs[name] = glyph
        self.advances[name] = int(round(advance))

    def copy_amiri(self, name):
        """Makes an Amiri glyph (with what its components need) part of the font."""
        for n in sorted(self.amiri.closure(name)):
            if n not in self._copied:
                self._copied.add(n)
                self.add(n, self.amiri.copy_of(n), self.amiri.hmtx[n][0])

    def build(self, ascent, descent):
        fb = FontBuilder(self.upem, isTTF=True)
        fb.setupGlyphOrder(self.order)
        fb.setupCharacterMap(self.cmap)
        notdef_w = self.upem // 2
        self.glyphs[".notdef"] = box_glyph(50, 0, notdef_w - 50, self.upem * 7 // 10, 40)
        self.advances[".notdef"] = notdef_w
        fb.setupGlyf(self.glyphs, calcGlyphBounds=False)
        glyf = fb.font["glyf"]
        metrics = {}
        xmin = ymin = 0
        xmax = ymax = 0
        lsbs, rsbs, extents = [], [], []
        for name in self.order:
            g = self.glyphs[name]
            b = glyph_bounds(g, glyf)
            metrics[name] = (self.advances[name], b[0] if b else 0)
            if b:
                xmin, ymin = min(xmin, b[0]), min(ymin, b[1])
                xmax, ymax = max(xmax, b[2]), max(ymax, b[3])
                lsbs.append(b[0])
                rsbs.append(self.advances[name] - b[2])
                extents.append(b[2])
        fb.setupHorizontalMetrics(metrics)
        # Without bounds recalculation on save these are not filled in for us.
        fb.setupHorizontalHeader(ascent=ascent, descent=-descent,
                                 advanceWidthMax=max(self.advances.values()), minLeftSideBearing=min(lsbs, default=0),
                                 minRightSideBearing=min(rsbs, default=0), xMaxExtent=max(extents, default=0))
        fb.setupNameTable({
            "copyright": COPYRIGHT,
            "familyName": self.family,
            "styleName": "Regular",
            "uniqueFontIdentifier": self.family + " Regular",
            "fullName": self.family + " Regular",
            "psName": re.sub(r"[^A-Za-z0-9-]", "", self.family) + "-Regular",
            "version": "Version 1.000",
            "licenseDescription": LICENCE,
            "licenseInfoURL": LICENCE_URL,
        })
        fb.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
                    usWinAscent=max(ascent, ymax), usWinDescent=max(descent, -ymin),
                    achVendID="ZRVA", fsType=0)
        fb.setupPost(keepGlyphNames=False)
        if self.palettes:
            fb.setupCPAL(self.palettes)
        if self.colr:
            fb.setupCOLR(self.colr, version=0)
        if self.gsub_ligatures:
            fb.font["GSUB"] = ligature_gsub(self.gsub_ligatures)
        fb.font["head"].xMin, fb.font["head"].yMin = xmin, ymin
        fb.font["head"].xMax, fb.font["head"].yMax = xmax, ymax
        self._set_maxp(fb.font)
        # Every glyph's bounds are set already; recomputing them on save would
        # decompose every composite again, which is most of the time a font takes.
        fb.font.recalcBBoxes = False
        return fb.font

    def _set_maxp(self, font):
        memo = {}

        def stats(name):
            # (points, contours, depth) of the glyph with its components resolved
            if name not in memo:
                g = self.glyphs[name]
                simple = self.amiri.simple_points(name) if name in self._copied else None
                if simple:
                    memo[name] = simple + (0,)
                elif g.isComposite():
                    parts = [stats(c.glyphName) for c in g.components]
                    memo[name] = (sum(p[0] for p in parts), sum(p[1] for p in parts), 1 + max(p[2] for p in parts))
                elif g.numberOfContours > 0:
                    memo[name] = (len(g.getCoordinates(None)[0]), g.numberOfContours, 0)
                else:
                    memo[name] = (0, 0, 0)
            return memo[name]

        maxp = font["maxp"]
        maxp.maxPoints = maxp.maxContours = maxp.maxCompositePoints = maxp.maxCompositeContours = 0
        maxp.maxComponentElements = maxp.maxComponentDepth = 0
        for name in self.order:
            g = self.glyphs[name]
            points, contours, depth = stats(name)
            if g.isComposite():
                maxp.maxCompositePoints = max(maxp.maxCompositePoints, points)
                maxp.maxCompositeContours = max(maxp.maxCompositeContours, contours)
                maxp.maxComponentElements = max(maxp.maxComponentElements, len(g.components))
                maxp.maxComponentDepth = max(maxp.maxComponentDepth, depth)
            else:
                maxp.maxPoints = max(maxp.maxPoints, points)
                maxp.maxContours = max(maxp.maxContours, contours)


def ligature_gsub(ligatures):
    """A GSUB with one ligature lookup, applied by 'rlig' and 'liga' in every
    script: 'rlig' stays on where a text engine turns 'liga' off (letter
    spacing). ligatures: {tuple of glyph names: ligature glyph name}."""
    from fontTools.otlLib.builder import buildLigatureSubstSubtable
    from fontTools.ttLib import newTable
    from fontTools.ttLib.tables import otTables as ot

    lookup = ot.Lookup()
    lookup.LookupType = 4
    lookup.LookupFlag = 0
    lookup.SubTable = [buildLigatureSubstSubtable(ligatures)]
    lookup.SubTableCount = 1
    lookup_list = ot.LookupList()
    lookup_list.Lookup = [lookup]
    lookup_list.LookupCount = 1

    features = ot.FeatureList()
    features.FeatureRecord = []
    for tag in ("liga", "rlig"):
        rec = ot.FeatureRecord()
        rec.FeatureTag = tag
        rec.Feature = ot.Feature()
        rec.Feature.FeatureParams = None
        rec.Feature.LookupListIndex = [0]
        rec.Feature.LookupCount = 1
        features.FeatureRecord.append(rec)
    features.FeatureCount = len(features.FeatureRecord)

    scripts = ot.ScriptList()
    scripts.ScriptRecord = []
    for tag in ("DFLT", "arab", "latn"):
        rec = ot.ScriptRecord()
        rec.ScriptTag = tag
        rec.Script = ot.Script()
        rec.Script.DefaultLangSys = ot.LangSys()
        rec.Script.DefaultLangSys.LookupOrder = None
        rec.Script.DefaultLangSys.ReqFeatureIndex = 0xFFFF
        rec.Script.DefaultLangSys.FeatureIndex = [0, 1]
        rec.Script.DefaultLangSys.FeatureCount = 2
        rec.Script.LangSysRecord = []
        rec.Script.LangSysCount = 0
        scripts.ScriptRecord.append(rec)
    scripts.ScriptCount = len(scripts.ScriptRecord)

    table = ot.GSUB()
    table.Version = 0x00010000
    table.ScriptList = scripts
    table.FeatureList = features
    table.LookupList = lookup_list
    gsub = newTable("GSUB")
    gsub.table = table
    return gsub
