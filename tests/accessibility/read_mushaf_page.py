#!/usr/bin/env python3
"""Reads a mushaf page the way a screen reader does, through AT-SPI.

Finds the application by its process id on the accessibility bus, walks its
accessible tree and looks for a node whose children read the ayahs of the page,
in reading order. Each spoken ayah must end with ", آية <n>" and carry the
ayah's text, compared letter for letter (vowel signs and other marks aside)
with the text of npm quran-json, which the application does not read at run
time. Prints what it found and exits 0 when the page reads as expected.

    read_mushaf_page.py <pid> <npm folder> <surah> <first ayah> <last ayah>
"""

import json
import sys
import time
import unicodedata

import pyatspi

AYAH_MARK = "، آية "
MAX_NODES = 50000


# The application speaks an ayah in standard spelling (الضلالة, آمنوا) while
# quran-json's text is in the mushaf's (الضللة, ءامنوا): the two differ in their
# alefs and in where a hamza sits, so those are left out of the comparison.
ALEF_AND_HAMZA = set("\u0621\u0622\u0623\u0625\u0627\u0671")


def letters(text):
    """The base letters and the spaces between words: what marks and spelling cannot change."""
    text = text.replace("\u0626", "\u064a").replace("\u0624", "\u0648")
    kept = [c for c in text if c == " " or (unicodedata.category(c) == "Lo" and c not in ALEF_AND_HAMZA)]
    return " ".join("".join(kept).split())


def expected_ayahs(npm, surah, first, last):
    with open(f"{npm}/node_modules/quran-json/dist/chapters/{surah}.json", encoding="utf-8") as f:
        chapter = json.load(f)
    verses = {v["id"]: v["text"] for v in chapter["verses"]}
    return [(n, letters(verses[n])) for n in range(first, last + 1)]


def find_app(pid, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        time.sleep(0.5)
    return None


def spoken_groups(app):
    """Every node with children that read as ayahs, with those children's names."""
    groups = []
    stack = [app]
    seen = 0
    while stack and seen < MAX_NODES:
        node = stack.pop()
        seen += 1
        try:
            children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        except Exception:
            continue
        names = []
        for child in children:
            if child is None:
                continue
            try:
                name = child.name or ""
            except Exception:
                name = ""
            if AYAH_MARK in name:
                names.append(name)
            stack.append(child)
        if names:
            groups.append(names)
    return groups


def reads_as(names, expected):
    if len(names) != len(expected):
        return False
    for name, (number, text) in zip(names, expected):
        body, _, tail = name.rpartition(AYAH_MARK)
        if tail != str(number) or letters(body) != text:
            return False
    return True


def main():
    pid, npm, surah, first, last = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    expected = expected_ayahs(npm, surah, first, last)
    app = find_app(pid, 60)
    if app is None:
        print(f"read page: no application with process id {pid} on the accessibility bus")
        return 1
    print(f"read page: found '{app.name}' with {app.childCount} top-level nodes")
    groups = []
    # A walk of the whole tree over the bus takes seconds in a sanitized build: the
    # reader keeps trying for a while rather than a number of times, and reports
    # what it found before the flow stops waiting for it.
    end = time.monotonic() + 150
    while time.monotonic() < end:
        groups = spoken_groups(app)
        if any(reads_as(names, expected) for names in groups):
            print(f"read page: {surah}:{first}-{last} read in order, {len(expected)} ayahs")
            print("read page: first ayah: " + next(n for n in groups if reads_as(n, expected))[0])
            return 0
        time.sleep(0.5)
    print(f"read page: no node reads {surah}:{first}-{last}; groups found: {len(groups)}")
    for names in groups[:6]:
        print("read page:   " + " | ".join(names[:3]) + (" ..." if len(names) > 3 else ""))
    return 1


if __name__ == "__main__":
    sys.exit(main())
