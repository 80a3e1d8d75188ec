"""Reads the registry data the reader's assets are made from.

quran-json gives the text and the translations, quran-meta the structure of the
Madinah print (pages, juz, hizb quarters, prostrations, surah facts). Both are npm
packages that set-up installed into <build>/npm.
"""

import json
import os
import subprocess
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))

# quran-json writes the King Fahd Complex convention; Amiri Quran draws these
# marks from other code points (open fathatan, dammatan, kasratan, and the rounded
# zero over silent letters). U+06E1 is the sukun in both and stays.
KFGQPC_TO_AMIRI = {0x0657: 0x08F0, 0x065E: 0x08F1, 0x0656: 0x08F2, 0x0652: 0x06DF}

# The Madinah print begins juz 4 (and quarter 25) at 3:92, one ayah before
# quran-meta does; the project's own division table says the same.
JUZ4_FIRST_AYAH = (3, 92)

ARABIC_INDIC = "٠١٢٣٤٥٦٧٨٩"


def arabic_digits(n):
    return "".join(ARABIC_INDIC[int(d)] for d in str(n))


def for_amiri(text):
    return text.translate(KFGQPC_TO_AMIRI)


@dataclass
class Surah:
    number: int
    name: str            # Arabic name, as quran-json writes it
    transliteration: str
    translation: str     # English meaning of the name
    meccan: bool
    ayah_count: int
    revelation_order: int
    rukus: int


@dataclass
class Ayah:
    uq: int              # 1..6236 in mushaf order
    surah: int
    ayah: int
    text: str            # quran-json's Uthmani text, unchanged
    translation: str     # English
    page: int
    juz: int
    quarter: int         # hizb quarter 1..240
    sajda: bool
    words: list = field(default_factory=list)


@dataclass
class Sources:
    surahs: list
    ayahs: list
    page_first: list     # page index -> unique number of its first ayah


def package_version(npm_dir, name):
    with open(os.path.join(npm_dir, "node_modules", name, "package.json"), encoding="utf-8") as f:
        return json.load(f)["version"]


def load_quran_meta(npm_dir):
    script = os.path.join(HERE, "quran_meta_dump.mjs")
    module = os.path.join(npm_dir, "node_modules", "quran-meta", "dist", "hafs.js")
    out = subprocess.run(["node", script, module], check=True, capture_output=True, text=True)
    return json.loads(out.stdout)


def load(npm_dir):
    dist = os.path.join(npm_dir, "node_modules", "quran-json", "dist")
    with open(os.path.join(dist, "quran_en.json"), encoding="utf-8") as f:
        english = json.load(f)
    meta = load_quran_meta(npm_dir)

    if len(english) != 114 or len(meta["surahs"]) != 114:
        raise ValueError("expected 114 surahs in quran-json and quran-meta")
    surahs = []
    ayahs = []
    for chapter, facts in zip(english, meta["surahs"]):
        if chapter["id"] != facts["number"] or chapter["total_verses"] != facts["ayahs"]:
            raise ValueError(f"quran-json and quran-meta disagree on surah {facts['number']}")
        surahs.append(Surah(number=chapter["id"], name=chapter["name"], transliteration=chapter["transliteration"],
                            translation=chapter["translation"], meccan=facts["meccan"],
                            ayah_count=facts["ayahs"], revelation_order=facts["revelationOrder"],
                            rukus=facts["rukus"]))
        for verse in chapter["verses"]:
            uq = len(ayahs) + 1
            m = meta["ayahs"][uq - 1]
            if (m["surah"], m["ayah"]) != (chapter["id"], verse["id"]):
                raise ValueError(f"ayah {uq}: quran-json and quran-meta are out of step")
            juz, quarter = m["juz"], m["quarter"]
            if (m["surah"], m["ayah"]) == JUZ4_FIRST_AYAH:
                juz, quarter = 4, 25
            ayahs.append(Ayah(uq=uq, surah=chapter["id"], ayah=verse["id"], text=verse["text"],
                              translation=verse["translation"], page=m["page"], juz=juz, quarter=quarter,
                              sajda=m["sajda"], words=verse["text"].split(" ")))
    if len(ayahs) != 6236:
        raise ValueError(f"expected 6236 ayahs, found {len(ayahs)}")
    page_first = [p["first"] for p in meta["pages"]]
    for i, first in enumerate(page_first):
        if ayahs[first - 1].page != i + 1:
            raise ValueError(f"page {i + 1} starts with an ayah quran-meta places elsewhere")
    return Sources(surahs=surahs, ayahs=ayahs, page_first=page_first)
