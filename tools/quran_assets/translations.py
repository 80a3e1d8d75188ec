"""The translations of the meanings that quran-json carries, as the reader's
translation files: one gzip JSON object a language, keyed "surah:ayah" in Quran
order, each value {"t": text, "f": {}} (quran-json has no footnotes).

quran-json names its files by language code; the reader's catalogue names some
languages by older codes ("be" for Bengali, "in" for Indonesian). Turkish and
Urdu are left out: the catalogue's only entries for them are particular
published translations, and quran-json does not say which translation it
carries. Swedish has no entry in the catalogue. English is written beside the
other assets as en.json.gz by text_assets.english."""

import json
import os

# quran-json's language code -> the catalogue's file name.
CATALOGUE_CODES = {"es": "es", "bn": "be", "id": "in", "fr": "fr", "ru": "ru", "zh": "zh"}
FOLDER = "tafsir"


def read_package(npm_dir, language):
    path = os.path.join(npm_dir, "node_modules", "quran-json", "dist", f"quran_{language}.json")
    with open(path, encoding="utf-8") as f:
        chapters = json.load(f)
    if len(chapters) != 114:
        raise ValueError(f"quran_{language}.json: expected 114 surahs, found {len(chapters)}")
    return chapters


def translation_file(chapters):
    entries = {}
    for chapter in chapters:
        for verse in chapter["verses"]:
            entries[f"{chapter['id']}:{verse['id']}"] = {"t": verse["translation"], "f": {}}
    return entries


def output_paths(reader_folder):
    return [os.path.join(reader_folder, FOLDER, f"{code}.json.gz") for code in CATALOGUE_CODES.values()]


def write_all(npm_dir, reader_folder, write_gzip_json, expected_ayahs):
    for language, code in CATALOGUE_CODES.items():
        entries = translation_file(read_package(npm_dir, language))
        if len(entries) != expected_ayahs:
            raise ValueError(f"quran_{language}.json: {len(entries)} ayahs, expected {expected_ayahs}")
        write_gzip_json(os.path.join(reader_folder, FOLDER, f"{code}.json.gz"), entries)
