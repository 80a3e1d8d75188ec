#!/usr/bin/python3
"""Builds the reminders' random dhikr (library/random_adhkar.json and its English
overlay) from Debian's monajat-data.

    build_random_adhkar.py [--build-dir DIR] [--force]

monajat-data (GPL-2+) is an SQLite file of supplications, one row a language of
each: table "monajat" with "lang", "id" and "text" (and a collection letter, the
virtue and web links, which are not used). Every Arabic row becomes a dhikr, in the
file's own row order, under its id; the English row of the same id, where there is
one, becomes its translation. A text is taken as the package holds it, its runs of
white space made one space: its line breaks only wrap long lines, as the package's
own reader treats them. The package names no source in words (only links to a
website), so no dhikr carries a source.

Writes, under <build>/assets/assets/content/data (the packaged "library/" content):
  random_adhkar.json               {"items": [{"id": ..., "text": ...}, ...]}
  adhkar/random_adhkar.en.json     {"items": {id: {"translation": ...}, ...}}
A stamp over the package's version and this file makes a second run do nothing.
"""

import argparse
import hashlib
import json
import os
import sqlite3
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATABASE = "/usr/share/monajat/data.db"
PACKAGE = "monajat-data"
OUT_DIR = "assets/content/data"
BASE = "random_adhkar.json"
OVERLAY = "adhkar/random_adhkar.en.json"
STAMP = ".random_adhkar.stamp"


def package_version():
    out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", PACKAGE], capture_output=True, text=True)
    return out.stdout.strip() if out.returncode == 0 else ""


def one_line(text):
    return " ".join(text.split())


def rows(db, lang):
    """[(id, text)] of one language, in the file's row order, texts that are not blank."""
    found = []
    for uid, text in db.execute("SELECT id, text FROM monajat WHERE lang = ? ORDER BY rowid", (lang,)):
        if isinstance(uid, str) and isinstance(text, str) and uid.strip() and one_line(text):
            found.append((uid.strip(), one_line(text)))
    return found


def build(db):
    arabic = rows(db, "ar")
    english = dict(rows(db, "en"))
    if len({uid for uid, _ in arabic}) != len(arabic):
        raise RuntimeError(f"{DATABASE}: an id appears twice among the Arabic rows")
    base = {"items": [{"id": uid, "text": text} for uid, text in arabic]}
    overlay = {"items": {uid: {"translation": english[uid]} for uid, _ in arabic if uid in english}}
    return base, overlay


def write_json(path, document):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(document, f, ensure_ascii=False, indent=1)
    os.replace(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.environ.get("ZORVA_BUILD_DIR", os.path.join(HERE, "..", "..", "build")))
    parser.add_argument("--force", action="store_true", help="rebuild even when the stamp says all is current")
    args = parser.parse_args()
    out_dir = os.path.join(os.path.abspath(args.build_dir), "assets", OUT_DIR)
    if not os.path.exists(DATABASE):
        print(f"random adhkar: {DATABASE} is missing (Debian {PACKAGE})", file=sys.stderr)
        return 1
    with open(os.path.abspath(__file__), "rb") as f:
        stamp = json.dumps({PACKAGE: package_version(), "tool": hashlib.sha256(f.read()).hexdigest()}, sort_keys=True)
    stamp_path = os.path.join(out_dir, STAMP)
    outputs = [os.path.join(out_dir, BASE), os.path.join(out_dir, OVERLAY)]
    if not args.force and all(os.path.exists(p) for p in outputs + [stamp_path]):
        with open(stamp_path, encoding="utf-8") as f:
            if f.read() == stamp:
                print("random adhkar: up to date")
                return 0
    db = sqlite3.connect(f"file:{DATABASE}?mode=ro", uri=True)
    try:
        base, overlay = build(db)
    finally:
        db.close()
    write_json(outputs[0], base)
    write_json(outputs[1], overlay)
    with open(stamp_path + ".tmp", "w", encoding="utf-8") as f:
        f.write(stamp)
    os.replace(stamp_path + ".tmp", stamp_path)
    print(f"random adhkar: {len(base['items'])} from {PACKAGE}, {len(overlay['items'])} with English")
    return 0


if __name__ == "__main__":
    sys.exit(main())
