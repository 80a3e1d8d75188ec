"""Finds the tajweed rule of every letter of the Uthmani text (Hafs from Asim).

The text, as quran-json writes it (the King Fahd Complex convention), carries
much of the reading in its marks: a noon or meem without sukun is hidden or
merged, an open tanween is hidden or merged, a small meem is iqlab, a rounded
zero marks a letter never pronounced, a maddah a long madd, a letter without
vowel before a doubled one merges into it. The rest comes from the letters and
their neighbours: qalqala letters with sukun, heavy letters, the ra by the
vowels around it, the lam of the name of Allah by the vowel before it, the madd
by what follows it.

An ayah is read on its own, as the reader's pages show it: it starts from rest
(a hamzat wasl that opens it is read) and ends in a stop, so its last letter is
read with sukun (qalqala, the ra), a tanween or the long vowel of a pronoun at
its end is not read, and the tanween alef is read long.

rules_of_ayah(text) gives, for every character of the text, the rule that
colours it, or None. Marks take the rule of the letter they sit on; pause marks
and other signs take none.
"""

# The rules, in the order of the reader's tajweed legend.
SILENT, MADD_2, MUNFASIL, MUTTASIL, LAZIM, GHUNNA, QALQALA, TAFKHIM = range(8)
RULE_COUNT = 8
RULE_NAMES = ["silent", "madd 2", "munfasil", "muttasil", "lazim", "ghunna/ikhfa", "qalqala", "tafkhim"]

FATHA, DAMMA, KASRA = "\u064E", "\u064F", "\u0650"
FATHATAN, DAMMATAN, KASRATAN = "\u064B", "\u064C", "\u064D"
OPEN_FATHATAN, OPEN_DAMMATAN, OPEN_KASRATAN = "\u0657", "\u065E", "\u0656"
SHADDA, SUKUN, MADDAH = "\u0651", "\u06E1", "\u0653"
SILENT_CIRCLE = "\u0652"          # the rounded zero of a letter never pronounced
UPRIGHT_ZERO = "\u06E0"           # a letter dropped when reading on, read in a stop
HAMZA_ABOVE, HAMZA_BELOW = "\u0654", "\u0655"
IQLAB_MEEMS = "\u06E2\u06ED"
SMALL_HIGH_YEH, SMALL_HIGH_NOON = "\u06E7", "\u06E8"
IMALA = "\u065C"
EASED = "\u06EC"                  # ishmam and the eased hamza
DAGGER_ALEF, SMALL_WAW, SMALL_YEH = "\u0670", "\u06E5", "\u06E6"
OTHER_MARKS = MADDAH + SUKUN + UPRIGHT_ZERO + IQLAB_MEEMS + SMALL_HIGH_YEH + SMALL_HIGH_NOON + EASED

ALEF, ALEF_WASLA, ALEF_MAKSURA, WAW, YEH = "\u0627", "\u0671", "\u0649", "\u0648", "\u064A"
NOON, MEEM, BEH, LAM, REH, HEH, FEH = "\u0646", "\u0645", "\u0628", "\u0644", "\u0631", "\u0647", "\u0641"
TATWEEL = "\u0640"
HAMZAS = "\u0621\u0623\u0625\u0624\u0626"
QALQALA_LETTERS = "\u0642\u0637\u0628\u062C\u062F"          # ق ط ب ج د
HEAVY_LETTERS = "\u062E\u0635\u0636\u063A\u0637\u0642\u0638"  # خ ص ض غ ط ق ظ
MERGE_WITH_GHUNNA = "\u064A\u0648\u0645\u0646"                # ي و م ن
MERGE_WITHOUT_GHUNNA = "\u0644\u0631"                         # ل ر
# Opening letters read with a two-count madd: haa, yaa, taa, haa, raa.
OPENING_TWO_COUNTS = "\u062D\u064A\u0637\u0647\u0631"

VOWEL_OF = {FATHA: "a", FATHATAN: "a", OPEN_FATHATAN: "a", DAMMA: "u", DAMMATAN: "u", OPEN_DAMMATAN: "u",
            KASRA: "i", KASRATAN: "i", OPEN_KASRATAN: "i"}
TANWEEN = {FATHATAN, DAMMATAN, KASRATAN, OPEN_FATHATAN, OPEN_DAMMATAN, OPEN_KASRATAN}
OPEN_TANWEEN = {OPEN_FATHATAN, OPEN_DAMMATAN, OPEN_KASRATAN}
# Marks that say how a letter is read; a letter with none of them has no vowel.
READING_MARKS = set(VOWEL_OF) | {SHADDA, SUKUN, SILENT_CIRCLE, UPRIGHT_ZERO, EASED}
# Letters written small above or beside the line, letters of the reading all the same.
SMALL_LETTERS = DAGGER_ALEF + SMALL_WAW + SMALL_YEH
LONG_LETTERS = ALEF + ALEF_MAKSURA + WAW + YEH


def _is_letter(ch):
    return "\u0621" <= ch <= "\u064A" or ch in (ALEF_WASLA, TATWEEL) or ch in SMALL_LETTERS


def _is_mark(ch):
    return "\u064B" <= ch <= "\u065F" or ch in OTHER_MARKS


class Letter:
    """One letter of the text with the marks that sit on it."""

    __slots__ = ("base", "index", "marks", "mark_indices", "word", "at", "rule")

    def __init__(self, base, index, word, at):
        self.base = base
        self.index = index        # of the letter in the ayah's text
        self.marks = ""
        self.mark_indices = []
        self.word = word          # the word's number in the ayah, from 0
        self.at = at              # the letter's place in its word
        self.rule = None

    def has(self, mark):
        return mark in self.marks

    def vowel(self):
        """'a', 'u' or 'i' for the letter's own vowel (tanween too), else None."""
        for m in self.marks:
            if m in VOWEL_OF:
                return VOWEL_OF[m]
        return None

    def bare(self):
        """Neither vowel, sukun, shadda nor a mark of silence."""
        return not any(m in READING_MARKS for m in self.marks)

    def sakin(self):
        return SUKUN in self.marks

    def hamza(self):
        return self.base in HAMZAS or HAMZA_ABOVE in self.marks or HAMZA_BELOW in self.marks

    def tanween(self):
        return next((m for m in self.marks if m in TANWEEN), None)

    def iqlab(self):
        return any(m in IQLAB_MEEMS for m in self.marks)


def split_letters(text):
    """The letters of an ayah by word: [[Letter]]. Signs that are not letters
    (pause marks, the hizb and prostration signs) belong to no letter."""
    words = [[]]
    for i, ch in enumerate(text):
        if ch == " ":
            words.append([])
        elif _is_letter(ch):
            words[-1].append(Letter(ch, i, len(words) - 1, len(words[-1])))
        elif _is_mark(ch) and words[-1]:
            words[-1][-1].marks += ch
            words[-1][-1].mark_indices.append(i)
    return words


class _Ayah:
    def __init__(self, text):
        self.words = split_letters(text)
        self.letters = [l for w in self.words for l in w]
        self.last_word = max((n for n, w in enumerate(self.words) if w), default=-1)

    def before(self, l):
        """The letters before l in its word."""
        return self.words[l.word][:l.at]

    def after(self, l):
        """The letters after l in its word."""
        return self.words[l.word][l.at + 1:]

    def next(self, l):
        """The letter after l, in its word or the next one."""
        rest = self.after(l)
        return rest[0] if rest else self.next_word_first(l)

    def next_word_first(self, l):
        return next((w[0] for w in self.words[l.word + 1:] if w), None)

    def previous_word(self, l):
        return next((w for w in reversed(self.words[:l.word]) if w), None)

    def read_after(self, l):
        """The letters after l in its word that are read."""
        return [x for x in self.after(l) if not x.has(SILENT_CIRCLE)]

    def is_seat(self, l):
        """A letter that only carries the small alef written after it: ى, ـ, و or
        ي in عَلَىٰ, ٱلصَّلَوٰةَ, ٱلظَّـٰلِمِينَ."""
        rest = self.after(l)
        return l.base in (ALEF_MAKSURA, TATWEEL, WAW, YEH) and l.bare() and not l.hamza() and \
            bool(rest) and rest[0].base == DAGGER_ALEF

    def is_last_read(self, l):
        """l is the last letter read before the ayah's stop."""
        return l.word == self.last_word and all(self.is_seat(x) for x in self.read_after(l))

    def long_vowel(self, l):
        """l lengthens the vowel before it: a madd letter, or a small letter."""
        if l.base in SMALL_LETTERS or (l.base == TATWEEL and l.has(SMALL_HIGH_YEH)):
            return True
        if l.base not in LONG_LETTERS or not l.bare() or l.hamza() or l.at == 0:
            return False
        p = self.before(l)[-1]
        if p.tanween():
            return False
        v = p.vowel()
        return (v == "a" and l.base in (ALEF, ALEF_MAKSURA)) or (v == "u" and l.base == WAW) or \
            (v == "i" and l.base in (YEH, ALEF_MAKSURA))


def _opening_letters(word):
    """A word of the disjoint letters that open some surahs (الٓمٓ, طه): none of
    its letters has a vowel."""
    return all(not any(m in READING_MARKS for m in l.marks) and l.base not in SMALL_LETTERS for l in word)


def _maddah_rule(ayah, l):
    rest = ayah.read_after(l)
    if rest:
        nxt = rest[0]
        if nxt.hamza():
            # يَٰٓأَيُّهَا, هَٰٓأَنتُمۡ: the call and the attention particle are words of their own.
            before = [x for x in ayah.before(l) if x.base != TATWEEL]
            if l.base == DAGGER_ALEF and before and before[-1].base in (YEH, HEH) and \
                    (len(before) == 1 or (len(before) == 2 and before[0].base in (WAW, FEH))):
                return MUNFASIL
            return MUTTASIL
        if nxt.sakin() or nxt.has(SHADDA) or nxt.bare():
            return LAZIM
        return MADD_2                                 # آ: a hamza read long before a vowel
    first = ayah.next_word_first(l)
    if first is not None and first.hamza():
        return MUNFASIL
    return MADD_2                                     # before the next ayah's hamza, read in the stop


def _ra_heavy(ayah, l, stopped):
    if l.has(IMALA):
        return False
    v = None if stopped else l.vowel()
    if v is not None:
        return v != "i"
    # Sakin, or read sakin in the stop: the vowels before it decide.
    before = ayah.before(l)
    if not before:
        return True
    p = before[-1]
    if p.base == ALEF_WASLA:
        return True                                   # ٱرۡجِعُوٓاْ: the wasl's kasra is not the word's own
    if p.vowel() == "i":
        after = ayah.after(l)
        return bool(after) and after[0].base in HEAVY_LETTERS and after[0].vowel() != "i"
    if p.vowel() is not None:
        return True
    # A sakin letter between: after a ya the ra is light, otherwise the vowel before decides.
    if p.base == YEH or (p.base == ALEF_MAKSURA and ayah.long_vowel(p)):
        return False
    return len(before) < 2 or before[-2].vowel() != "i"


def _vowel_before_allah(ayah, first_lam):
    """The vowel heard right before the lam of the name of Allah."""
    if first_lam.vowel():
        return first_lam.vowel()                      # لِلَّهِ
    before = ayah.before(first_lam)
    if before and before[-1].base != ALEF_WASLA:
        return before[-1].vowel()
    if len(before) >= 2:
        return before[-2].vowel()                     # وَٱللَّهِ, بِٱللَّهِ
    # The word opens with the wasl: the previous word's end, or a start from rest.
    previous = ayah.previous_word(first_lam)
    if previous is None:
        return "a"
    read = [x for x in previous if not x.has(SILENT_CIRCLE)]
    k = len(read) - 1
    # A long vowel is shortened before the wasl; its short vowel is heard.
    while k > 0 and (ayah.long_vowel(read[k]) or ayah.is_seat(read[k])):
        k -= 1
    last = read[k]
    if k < len(read) - 1:
        return last.vowel() or "a"
    if last.tanween() or last.sakin():
        return "i"                                    # the meeting of two sukuns is broken with kasra
    return last.vowel() or "i"


def _allah_lams(word):
    """The two lams of the name of Allah when the word is that name, with or
    without a particle before it (ٱللَّهُ, لِلَّهِ, ٱللَّهُمَّ), else None."""
    bases = "".join(l.base for l in word)
    for k in range(len(word) - 2):
        if word[k].base == LAM and word[k + 1].base == LAM and word[k + 1].has(SHADDA) and \
                word[k + 2].base == HEH and bases[k:] in ("\u0644\u0644\u0647", "\u0644\u0644\u0647\u0645"):
            return word[k], word[k + 1]
    return None


def _rule(ayah, l):
    stopped = ayah.is_last_read(l)
    nxt = ayah.next(l)

    if l.has(SILENT_CIRCLE) or l.has(SMALL_HIGH_NOON):
        return SILENT
    if l.has(UPRIGHT_ZERO):
        return MADD_2 if stopped else SILENT          # أَنَا۠
    if l.base == ALEF_WASLA:
        return None if l is ayah.letters[0] else SILENT
    if ayah.is_seat(l):
        return _rule(ayah, ayah.after(l)[0])
    if stopped and l.base in (SMALL_WAW, SMALL_YEH) and l.at > 0 and ayah.before(l)[-1].base == HEH:
        return None                                   # the pronoun's long vowel is not read in the stop
    word = ayah.words[l.word]
    if _opening_letters(word):
        if l.has(MADDAH):
            return LAZIM                              # laam, meem, saad... read six counts
        return MADD_2 if l.base in OPENING_TWO_COUNTS else None
    if l.has(MADDAH):
        return _maddah_rule(ayah, l)

    # A letter without vowel before a doubled letter merges into it.
    merges = l.bare() and l.base not in LONG_LETTERS + SMALL_LETTERS + TATWEEL and nxt is not None and \
        nxt.has(SHADDA) and not l.tanween()
    if l.base == NOON and l.bare() and nxt is not None:
        if merges:
            return GHUNNA if nxt.base in MERGE_WITH_GHUNNA else SILENT
        return GHUNNA                                 # iqlab, or hidden before the letter after it
    if l.base == MEEM and l.bare() and nxt is not None and nxt.base in (BEH, MEEM):
        return GHUNNA
    if merges:
        return SILENT
    if l.base in (NOON, MEEM) and l.has(SHADDA):
        return GHUNNA

    # A tanween is read only when a word follows: the stop drops it.
    first = ayah.next_word_first(l)
    if first is not None and not stopped:
        if l.iqlab():
            return GHUNNA                             # the small meem after a tanween or its single vowel
        if l.tanween() in OPEN_TANWEEN and not (first.has(SHADDA) and first.base in MERGE_WITHOUT_GHUNNA):
            return GHUNNA

    if l.base in QALQALA_LETTERS and (l.sakin() or stopped):
        return QALQALA

    if ayah.long_vowel(l):
        if not ayah.read_after(l) and first is not None and first.base == ALEF_WASLA:
            return None                               # shortened before the wasl: فِي ٱلۡأَرۡضِ
        return MADD_2
    if stopped and l.base in (ALEF, ALEF_MAKSURA) and l.bare() and l.at > 0 and \
            ayah.before(l)[-1].tanween() in (FATHATAN, OPEN_FATHATAN):
        return MADD_2                                 # the tanween read as a long a in the stop

    if l.base in HEAVY_LETTERS:
        return TAFKHIM
    if l.base == REH and _ra_heavy(ayah, l, stopped):
        return TAFKHIM
    if l.base == LAM and l.has(SHADDA):
        lams = _allah_lams(word)
        if lams is not None and lams[1] is l and _vowel_before_allah(ayah, lams[0]) in ("a", "u"):
            return TAFKHIM
    return None


def letters_with_rules(text):
    """The ayah's letters by word ([[Letter]]), each with its .rule."""
    ayah = _Ayah(text)
    for l in ayah.letters:
        l.rule = _rule(ayah, l)
    return ayah.words


def char_rules(words, length):
    """The rule (0..7) or None of each of the text's `length` characters, from
    the letters of letters_with_rules."""
    rules = [None] * length
    for word in words:
        for l in word:
            if l.rule is not None:
                rules[l.index] = l.rule
                for i in l.mark_indices:
                    rules[i] = l.rule
    return rules


def rules_of_ayah(text):
    """The rule (0..7) or None of every character of the text."""
    return char_rules(letters_with_rules(text), len(text))


def glyph_rules(rules, clusters):
    """The rule of each glyph, from the clusters HarfBuzz gave the text's glyphs
    at cluster level 1: a glyph stands for the characters from its cluster up to
    the next cluster, and one made of several letters takes the first rule among
    them."""
    starts = sorted(set(clusters))
    ends = starts[1:] + [len(rules)]
    of_cluster = {c: next((r for r in rules[c:e] if r is not None), None) for c, e in zip(starts, ends)}
    return [of_cluster[c] for c in clusters]
