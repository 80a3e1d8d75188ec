"""The reader's gzip JSON assets: the Quran text, surah facts, the English
translation, the printed words and lines, and the word-by-word text."""

import gzip
import json
import os

from sources import arabic_digits
from spelling import standard_spelling

def write_gzip_json(path, value):
    data = json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as gz:
            gz.write(data)
    os.replace(tmp, path)


def revelation_type(surah):
    return "Meccan" if surah.meccan else "Medinan"


def quran_text(sources):
    surahs = []
    for s in sources.surahs:
        ayahs = []
        for a in sources.ayahs:
            if a.surah != s.number:
                continue
            ayahs.append({
                "number": a.uq,
                "text": a.text,
                "numberInSurah": a.ayah,
                "juz": a.juz,
                "page": a.page,
                "hizbQuarter": a.quarter,
                "sajda": a.sajda,
                "aya_text_emlaey": standard_spelling(a.text),
            })
        surahs.append({"number": s.number, "name": "سورة " + s.name, "englishName": s.transliteration,
                       "englishNameTranslation": s.translation, "revelationType": revelation_type(s),
                       "ayahs": ayahs})
    return {"code": 200, "status": "OK", "data": {"surahs": surahs}}


def surah_info(s):
    place = "مكية" if s.meccan else "مدنية"
    return (f"سورة {s.name} {place}، عدد آياتها {arabic_digits(s.ayah_count)}، "
            f"وترتيبها في النزول {arabic_digits(s.revelation_order)}، "
            f"وعدد ركوعاتها {arabic_digits(s.rukus)}.")


def surah_names(sources):
    rows = []
    for s in sources.surahs:
        rows.append({"number": s.number, "name": s.name, "englishName": s.transliteration,
                     "englishNameTranslation": s.translation, "revelationType": revelation_type(s),
                     "ayahsNumber": s.ayah_count, "surahInfo": surah_info(s), "surahInfoFromBook": "",
                     "surahNames": s.name, "surahNamesFromBook": ""})
    return {"code": 200, "status": "OK", "data": {"surahs": rows}}


def english(sources):
    return {f"{a.surah}:{a.ayah}": {"t": a.translation, "f": {}} for a in sources.ayahs}


def printed_words(words):
    """words: (id, surah, ayah, word, glyph text) in mushaf order."""
    return {str(i): {"id": i, "surah": s, "ayah": a, "word": w, "location": f"{s}:{a}:{w}", "text": t}
            for i, s, a, w, t in words}


def word_by_word(sources):
    """The text of every printed word in the Quran text's own spelling; the
    last word of each ayah is its number, as the ayah-end mark shows it."""
    out = {}
    i = 0
    for a in sources.ayahs:
        for n, text in enumerate(a.words + [arabic_digits(a.ayah)], start=1):
            i += 1
            out[str(i)] = {"id": i, "surah": a.surah, "ayah": a.ayah, "word": n,
                           "location": f"{a.surah}:{a.ayah}:{n}", "text": text}
    return out
