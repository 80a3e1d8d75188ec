"""Breaks each page's words into the printed lines of the built-in print.

A page has 15 lines (pages 1 and 2 have 8, in the narrower measure the reader gives
them). A surah that opens on the page takes a surah-name line and, but for surahs
1 and 9, a basmalah line, right before its first ayah; every other line carries
words. The words of each surah on the page are spread over their share of the
lines so that the widest line is as narrow as it can be, and then, for that width,
so that the lines are as even as they can be. No line crosses into another surah.
"""

from dataclasses import dataclass

LINES_PER_PAGE = 15
OPENING_PAGE_LINES = 8
INFINITY = float("inf")
# The print's line breaks of its opening pages, as words per text line in page
# order (an ayah mark goes with the word before it).
OPENING_PAGE_WORDS_PER_LINE = {1: (4, 4, 5, 5, 5, 5, 1), 2: (7, 5, 5, 8, 7, 4)}


@dataclass
class Line:
    kind: str                 # "surah_name", "basmallah" or "ayah"
    surah: int = 0            # the surah of a heading line
    words: tuple = ()         # (first, last) index into the page's words, inclusive


def lines_on_page(page):
    return OPENING_PAGE_LINES if page <= 2 else LINES_PER_PAGE


def heading_lines(surah):
    return 1 if surah in (1, 9) else 2


def _prefix(widths):
    prefix = [0.0]
    for w in widths:
        prefix.append(prefix[-1] + w)
    return prefix


def _widest_by_lines(widths, most):
    """best[k]: the narrowest possible widest line when the words fill exactly k
    lines, for k = 1..most."""
    n = len(widths)
    prefix = _prefix(widths)
    best = [INFINITY] * (n + 1)      # best[i]: widest line, first i words in j lines
    best[0] = 0.0
    result = [INFINITY]
    for j in range(1, most + 1):
        row = [INFINITY] * (n + 1)
        for i in range(j, n + 1):
            b = INFINITY
            for s in range(i - 1, j - 2, -1):
                line = prefix[i] - prefix[s]
                if line >= b:
                    break
                cand = best[s] if best[s] > line else line
                if cand < b:
                    b = cand
            row[i] = b
        best = row
        result.append(best[n])
    return result


def _even_partition(widths, k, limit):
    """Split into k non-empty lines none wider than `limit`, with the least sum
    of squared shortfalls below it; None when no such split exists."""
    n = len(widths)
    prefix = _prefix(widths)
    cost = [INFINITY] * (n + 1)
    cost[0] = 0.0
    backs = []
    for j in range(1, k + 1):
        row = [INFINITY] * (n + 1)
        back = [0] * (n + 1)
        for i in range(j, n - (k - j) + 1):
            b, arg = INFINITY, 0
            for s in range(i - 1, j - 2, -1):
                line = prefix[i] - prefix[s]
                if line > limit:
                    break
                c = cost[s]
                if c == INFINITY:
                    continue
                c += (limit - line) ** 2
                if c < b:
                    b, arg = c, s
            row[i] = b
            back[i] = arg
        cost = row
        backs.append(back)
    if cost[n] == INFINITY:
        return None
    cuts = []
    i = n
    for j in range(k, 0, -1):
        s = backs[j - 1][i]
        cuts.append((s, i - 1))
        i = s
    cuts.reverse()
    return cuts


def break_page(page, groups):
    """Lays out one page.

    groups: the page's surah runs in order, each (surah, opens, widths): whether
    the surah opens on this page, and the width of each word in page order (an
    ayah mark that follows a word counts with it). Gives the page's lines.
    """
    if page in OPENING_PAGE_WORDS_PER_LINE:
        return _opening_page(page, groups)
    text_lines = lines_on_page(page) - sum(heading_lines(s) for s, opens, _ in groups if opens)
    if text_lines < len(groups):
        raise ValueError(f"page {page}: {len(groups)} surah runs but only {text_lines} text lines")
    most = [min(len(w), text_lines - len(groups) + 1) for _, _, w in groups]
    if sum(most) < text_lines:
        raise ValueError(f"page {page}: fewer words than lines")
    tables = [_widest_by_lines(w, m) for (_, _, w), m in zip(groups, most)]

    # Each run gets one line; every further line goes to the run whose widest
    # line is widest, so that the page's widest line is as narrow as it can be.
    shares = [1] * len(groups)
    for _ in range(text_lines - len(groups)):
        candidates = [g for g in range(len(groups)) if shares[g] < most[g]]
        g = max(candidates, key=lambda g: tables[g][shares[g]])
        shares[g] += 1
    limit = max(tables[g][shares[g]] for g in range(len(groups)))

    lines = []
    offset = 0
    for (surah, opens, widths), k in zip(groups, shares):
        if opens:
            lines.append(Line(kind="surah_name", surah=surah))
            if heading_lines(surah) == 2:
                lines.append(Line(kind="basmallah", surah=surah))
        cuts = _even_partition(widths, k, limit * (1 + 1e-9))
        if cuts is None:
            raise RuntimeError(f"page {page}: no split of surah {surah} fits its own widest line")
        for first, last in cuts:
            lines.append(Line(kind="ayah", words=(offset + first, offset + last)))
        offset += len(widths)
    return lines


def _opening_page(page, groups):
    counts = OPENING_PAGE_WORDS_PER_LINE[page]
    if len(groups) != 1 or not groups[0][1] or len(groups[0][2]) != sum(counts):
        raise ValueError(f"page {page}: not the opening of a surah with {sum(counts)} words")
    surah = groups[0][0]
    if lines_on_page(page) != heading_lines(surah) + len(counts):
        raise ValueError(f"page {page}: {len(counts)} text lines do not fill the page")
    lines = [Line(kind="surah_name", surah=surah)]
    if heading_lines(surah) == 2:
        lines.append(Line(kind="basmallah", surah=surah))
    first = 0
    for count in counts:
        lines.append(Line(kind="ayah", words=(first, first + count - 1)))
        first += count
    return lines
