#!/usr/bin/env python3
"""An independent reading of the card author check, for the C++ tests to compare with.

    card_author_reference.py check < names.json   -> [[normalized, reason or null], ...]
    card_author_reference.py categories           -> {"L": [[first, last], ...], "M": [...]}

Categories come from Python's unicodedata; case from str.lower.
"""
import json
import re
import sys
import unicodedata

SPELLINGS = ["زورفا", "زاورفا", "zorva", "зорва", "জোরভা", "जोर्वा", "ዞርቫ", "조르바", "佐尔瓦"]
APP_WORDS = ["تطبيق", "برنامج", "فريق", "إدارة", "رسمي", "رسمية", "دعم", "مشرف", "أدمن", "برنامه",
             "اپلیکیشن", "تیم", "رسمی", "پشتیبانی", "ایپ", "ٹیم", "سرکاری", "app", "application", "team",
             "official", "officiel", "oficial", "offiziell", "resmi", "rasmi", "admin", "support", "staff",
             "приложени", "команд", "официальн", "админ", "поддержк", "অ্যাপ", "টিম", "অফিসিয়াল", "ऐप",
             "टीम", "आधिकारिक", "መተግበሪያ", "앱", "팀", "공식", "관리자", "应用", "团队", "官方", "管理员", "客服"]
LOOK_ALIKES = [("4", "a"), ("@", "a"), ("3", "e"), ("0", "o"), ("1", "i"), ("!", "i"), ("5", "s"),
               ("$", "s"), ("7", "t")]
INVISIBLE = set(range(0x064B, 0x0653)) | {0x0640, 0x0670} | set(range(0x200B, 0x2010)) | {0x2060}


def strip_invisible(text):
    return "".join(c for c in text if ord(c) not in INVISIBLE)


def utf16_units(text):
    data = text.encode("utf-16-le")
    return [data[i:i + 2] for i in range(0, len(data), 2)]


def normalize(text):
    s = text.lower()
    for a, b in LOOK_ALIKES:
        s = s.replace(a, b)
    s = strip_invisible(s)
    for a in "آأإٱ":
        s = s.replace(a, "ا")
    s = s.replace("ى", "ي").replace("ة", "ه")
    s = "".join(c for c in s if unicodedata.category(c)[0] in "LM")
    units = []
    for unit in utf16_units(s):
        if not units or units[-1] != unit:
            units.append(unit)
    return b"".join(units).decode("utf-16-le")


PATTERN = re.compile("|".join(re.escape(normalize(s)) for s in SPELLINGS))
WORDS = {normalize(w) for w in APP_WORDS}


def has_name(text):
    return PATTERN.search(text) is not None


def words_of(text):
    tokens = [t for t in (normalize(p) for p in re.split(r"\s+", strip_invisible(text))) if t]
    words, i = [], 0
    while i < len(tokens):
        if has_name(tokens[i]):
            words.append(tokens[i])
            i += 1
            continue
        joined, end = tokens[i], None
        for j in range(i + 1, len(tokens)):
            if has_name(tokens[j]):
                break
            joined = normalize(joined + tokens[j])
            if len(joined) > 12:
                break
            if has_name(joined):
                end = j
                break
        if end is None:
            words.append(tokens[i])
            i += 1
        else:
            words.append(normalize("".join(tokens[i:end + 1])))
            i = end + 1
    return words


def reason(text):
    name = text.strip()
    letters = sum(1 for c in name if unicodedata.category(c)[0] == "L")
    if len(name) < 3 or letters < 2:
        return "short"
    words = words_of(name)
    if not any(has_name(w) for w in words):
        return None
    proper = False
    for word in words:
        pieces = PATTERN.split(word) if has_name(word) else [word]
        for piece in pieces:
            if piece.startswith("ال"):
                piece = piece[2:]
            if piece and (piece in WORDS or any(len(w) >= 5 and piece.startswith(w) for w in WORDS)):
                return "reserved"
            if len(piece) >= 2:
                proper = True
    return None if proper else "fullName"


def ranges(kind):
    found, start = [], None
    for cp in range(0x110000):
        inside = unicodedata.category(chr(cp))[0] == kind
        if inside and start is None:
            start = cp
        elif not inside and start is not None:
            found.append([start, cp - 1])
            start = None
    if start is not None:
        found.append([start, 0x10FFFF])
    return found


if __name__ == "__main__":
    if sys.argv[1] == "check":
        names = json.load(sys.stdin)
        json.dump([[normalize(n), reason(n)] for n in names], sys.stdout, ensure_ascii=False)
    else:
        json.dump({"L": ranges("L"), "M": ranges("M")}, sys.stdout)
