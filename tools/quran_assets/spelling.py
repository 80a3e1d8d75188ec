"""The Uthmani text brought to standard (imla'i) spelling, for search: what a
reader types is the spelling of schoolbooks, not the mushaf's. Marks go, the
letters the mushaf writes small (dagger alef, small yeh and noon) become full
letters, and the words whose standard form differs from letter-for-letter
reading (الصلاة, هذا, ذلك, الرحمن, the joined vocative يا) are spelt as
dictionaries spell them."""

import unicodedata

ALEF = "\u0627"
WASLA = "\u0671"
DAGGER = "\u0670"
TATWEEL = "\u0640"
HAMZA = "\u0621"
HAMZA_ABOVE = "\u0654"
HAMZA_BELOW = "\u0655"
WAW = "\u0648"
YEH = "\u064A"
MAQSURA = "\u0649"
HEH = "\u0647"
LAM = "\u0644"
SHADDA = "\u0651"
MADDAH = "\u0653"
FATHA = "\u064E"
FATHATAN = ("\u064B", "\u08F0")
KASRA = ("\u0650", "\u064D", "\u08F2")
DAMMA = ("\u064F", "\u064C", "\u08F1")
SMALL_HIGH_YEH = "\u06E7"
SMALL_HIGH_NOON = "\u06E8"
# The small waw and yeh after a pronoun's heh only lengthen its vowel.
SILAH = ("\u06E5", "\u06E6")

# A dagger alef that dictionaries do not write, marked while spelling so that
# only alefs which came from one are taken out again.
_D = "\uE000"
_UNWRITTEN = [
    ("\u0630" + _D + "\u0644\u0643", "\u0630\u0644\u0643"),   # ذلك
    (LAM + _D + "\u0643\u0646", "\u0644\u0643\u0646"),          # لكن
    ("\u0631\u062D\u0645" + _D + "\u0646", "\u0631\u062D\u0645\u0646"),  # الرحمن
    ("\u0625\u0644" + _D + HEH, "\u0625\u0644\u0647"),          # إله
    (WAW + LAM + _D + "\u0626\u0643", WAW + LAM + "\u0626\u0643"),  # أولئك
]


def _is_mark(c):
    return unicodedata.category(c) == "Mn" or c in SILAH


def _clusters(word):
    """A word as (base, marks) pairs; marks before any base are dropped."""
    out = []
    for c in word:
        if not (_is_letter(c) or _is_mark(c)):
            continue  # ۞ and ۩ written against a word's first letter
        if _is_mark(c):
            if out:
                out[-1][1].append(c)
        else:
            out.append([c, []])
    # A dagger alef written on a tatweel (جَنَّـٰت, يَـٰٓأَيُّهَا) belongs to the
    # letter before it; one that carries a hamza is a seat of its own.
    merged = []
    for base, marks in out:
        if base == TATWEEL and DAGGER in marks and HAMZA_ABOVE not in marks and merged:
            merged[-1][1].extend(marks)
        else:
            merged.append([base, marks])
    return merged


def _small_letter(marks):
    """The letter a small high yeh or noon over a letter stands for, if any."""
    if SMALL_HIGH_YEH in marks:
        return YEH
    if SMALL_HIGH_NOON in marks:
        return "\u0646"
    return ""


def _hamza_seat(marks, before):
    """The letter a hamza written over tatweel sits on in standard spelling."""
    if DAGGER in marks:
        return "\u0622"
    if any(m in KASRA for m in marks) or before.endswith(YEH):
        return "\u0626"
    if FATHA in marks or any(m in FATHATAN for m in marks):
        return "\u0623"
    if any(m in DAMMA for m in marks):
        return "\u0624"
    return HAMZA


def _word(word):
    cl = _clusters(word)
    out = ""
    i = 0
    while i < len(cl):
        base, marks = cl[i]
        nxt = cl[i + 1][0] if i + 1 < len(cl) else ""
        prefix_only = all(b in (WAW, "\u0641") for b, _ in cl[:i])
        if base == WASLA:
            base = ALEF
        if base == TATWEEL:
            if HAMZA_ABOVE in marks or HAMZA_BELOW in marks:
                seat = _hamza_seat(marks, out)
                if seat == "\u0623" and nxt == ALEF:
                    seat = "\u0622"
                    i += 1
                out += seat
            elif DAGGER in marks:
                out += ALEF
            else:
                out += _small_letter(marks)
            i += 1
            continue
        if base == "\u0623" and MADDAH in marks:
            out += "\u0622"
            i += 1
            continue
        if base == HAMZA and nxt == ALEF and FATHA in marks:
            out += "\u0622"
            i += 2
            continue
        # The long-vowel alef written as waw (صلوٰة, زكوٰة, حيوٰة, ربوٰا).
        if base == WAW and marks[:1] == [DAGGER]:
            out += ALEF
            if nxt == ALEF:
                i += 1
            i += 1
            continue
        # ٱلَّيۡلِ and ٱلَّٰتِي keep the lam that the mushaf folds into the shadda.
        if base == LAM and SHADDA in marks and out.endswith(ALEF) \
                and all(c in "\u0648\u0641\u0628\u0643" for c in out[:-1]) and (nxt == YEH or DAGGER in marks):
            out += LAM
        if DAGGER in marks:
            if base == MAQSURA:
                out += ALEF if nxt else MAQSURA
            elif base == YEH and prefix_only and nxt:
                out += YEH + ALEF + " "  # يَٰقَوۡمِ is يا قوم
            elif base == HEH and nxt in ("\u0630", "\u0624"):
                out += HEH  # هذا, هؤلاء
            elif base == HEH and prefix_only and nxt == "\u0623":
                out += HEH + ALEF + " "  # ها أنتم
            else:
                out += base + _D
            out += _small_letter(marks)
            i += 1
            continue
        out += base + _small_letter(marks)
        i += 1
    if out == "\u0623\u064A\u0647" or out.endswith(" \u0623\u064A\u0647"):
        return out + ALEF  # أَيُّهَ before a wasla keeps its alef in dictionaries
    for marked, plain in _UNWRITTEN:
        out = out.replace(marked, plain)
    return out.replace(_D, ALEF)


def _is_letter(c):
    return "\u0621" <= c <= "\u064A" or c in (WASLA, TATWEEL, "\u0622")


def standard_spelling(text):
    words = []
    for raw in text.replace("\u2009", "").split():
        if not any(_is_letter(c) for c in raw):
            continue  # pause and section signs standing alone
        spelt = "".join(c for c in _word(raw) if _is_letter(c) or c == " ")
        # يا قوم is one printed word: a no-break space keeps word n of this text
        # the spoken label of printed word n.
        words.append(spelt.strip().replace(" ", "\u00A0"))
    return " ".join(w for w in words if w)
