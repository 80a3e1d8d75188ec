#!/usr/bin/python3
"""Builds the packaged tajweed lessons (tajweed/lessons.json) into <build>/assets.

    build_tajweed_lessons.py [--build-dir DIR] [--force]

One lesson per colour of the reader's tajweed legend. Everything in a lesson is
taken from data, never written here:
- the title is the colour's name in the reader's own rule table
  (mushafcore/src/core/l10n/tajweed_rule_names.inc), in Arabic and English;
- the examples are ayahs of the Uthmani text of npm quran-json whose letters the
  reader's own tajweed finder (tools/quran_assets/tajweed.py, the one that
  colours the page fonts) gives this colour; an example's note is the word that
  carries it, as the text writes it;
- the drill asks, for words of the text that carry this colour and no other, which
  colour of the legend marks them; the choices are names from the same table.
No package carries an explanation of the rules, so a lesson's summary and body
are a plain notice saying so; a real lessons file of the same name (a content
pack, or the machine-wide content folder) replaces this one without code changes.
A stamp over the inputs makes a second run do nothing.
"""

import argparse
import hashlib
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "quran_assets"))

import sources  # noqa: E402
import spelling  # noqa: E402
import tajweed  # noqa: E402

RULE_NAMES_INC = os.path.join(ROOT, "mushafcore", "src", "core", "l10n", "tajweed_rule_names.inc")
OUT = "assets/tajweed/lessons.json"
STAMP = ".tajweed_lessons.stamp"
EXAMPLES_PER_LESSON = 3
QUESTIONS_PER_LESSON = 4
CHOICES_PER_QUESTION = 4

# The notice that stands where no package gives a text: the program's own words
# about missing data, not an explanation of the rule.
MISSING_SUMMARY = {
    "ar": "الشرح غير متاح: لا تحمله أي حزمة بعد.",
    "en": "Explanation not available: no package carries it yet.",
}
MISSING_BODY = {
    "ar": "لم يُضمَّن شرحٌ لهذا الحكم: لا تحمل أيُّ حزمةٍ نصَّه. الأمثلة أدناه آياتٌ من المصحف "
          "تحمل كلماتها هذا اللون، والتمرين يسأل عن لون كلماتٍ منها.",
    "en": "No explanation of this rule is packaged: no package carries its text. The examples below are "
          "ayahs of the mushaf whose words carry this colour, and the drill asks for the colour of such words.",
}
PROMPT = {
    # The Arabic comma joins the place: a middle dot beside Arabic-Indic digits reads as a zero.
    "ar": "أيّ لونٍ من ألوان المصحف يحمله «{word}» (سورة {surah}، آية {ayah})؟",
    "en": "Which of the mushaf's colours does «{word}» carry (surah {surah} · ayah {ayah})?",
}


def rule_names():
    """[(index, colour, arabic name, english name)] from the reader's table."""
    with open(RULE_NAMES_INC, encoding="utf-8") as f:
        text = f.read()
    # A row holds the colour on a light page, then the colour the page fonts ship with.
    rows = re.findall(r'\{(\d+),\s*(0x[0-9A-Fa-f]+)U?,\s*(?:0x[0-9A-Fa-f]+U?,\s*)?\{"([^"]*)",\s*"([^"]*)"', text)
    if len(rows) != tajweed.RULE_COUNT:
        raise RuntimeError(f"{RULE_NAMES_INC}: {len(rows)} rules, expected {tajweed.RULE_COUNT}")
    return [(int(i), int(c, 16), ar, en) for i, c, ar, en in rows]


def word_rules(ayah_text):
    """For each word of the ayah: (the word as the text writes it, the set of rules of its letters)."""
    words = ayah_text.split(" ")
    found = tajweed.letters_with_rules(ayah_text)
    if len(found) != len(words):
        raise RuntimeError(f"tajweed finder split {len(found)} words of {len(words)}: {ayah_text}")
    return [(w, {l.rule for l in letters if l.rule is not None}) for w, letters in zip(words, found)]


def build(src, names):
    examples = {i: [] for i, *_ in names}
    questions = {i: [] for i, *_ in names}
    shown = {i: set() for i, *_ in names}
    asked = {i: set() for i, *_ in names}
    # Ayahs from the end of the mushaf first: the short surahs a learner knows best.
    for a in sorted(src.ayahs, key=lambda a: (-a.surah, a.ayah)):
        if all(len(examples[i]) >= EXAMPLES_PER_LESSON and len(questions[i]) >= QUESTIONS_PER_LESSON
               for i in examples):
            break
        per_word = word_rules(a.text)
        for index in examples:
            # A word already shown teaches nothing new: each example brings another one.
            carrying = [w for w, rules in per_word if index in rules and w not in shown[index]]
            if carrying and len(examples[index]) < EXAMPLES_PER_LESSON:
                shown[index].add(carrying[0])
                word = spelling.standard_spelling(carrying[0])
                examples[index].append({"surah": a.surah, "ayah": a.ayah, "note": {"ar": word, "en": word}})
            only = [w for w, rules in per_word if rules == {index} and w not in asked[index]]
            if only and len(questions[index]) < QUESTIONS_PER_LESSON:
                asked[index].add(only[0])
                questions[index].append((a.surah, a.ayah, only[0]))
    lessons = []
    for index, _colour, ar, en in names:
        others = [n for n in names if n[0] != index]
        drill = []
        for k, (surah, ayah, word) in enumerate(questions[index]):
            # A different set of wrong choices for each question, the right one at a different place.
            wrong = [others[(k * (CHOICES_PER_QUESTION - 1) + j) % len(others)]
                     for j in range(CHOICES_PER_QUESTION - 1)]
            answer = (index + k) % CHOICES_PER_QUESTION
            picked = wrong[:answer] + [names[index]] + wrong[answer:]
            drill.append({
                "prompt": {lang: PROMPT[lang].format(word=spelling.standard_spelling(word), surah=surah if lang == "en" else
                                                     sources.arabic_digits(surah),
                                                     ayah=ayah if lang == "en" else sources.arabic_digits(ayah))
                           for lang in ("ar", "en")},
                "choices": [{"ar": n[2], "en": n[3]} for n in picked],
                "answer": answer,
            })
        lessons.append({
            "id": f"rule-{index}",
            "ruleIndex": index,
            "title": {"ar": ar, "en": en},
            "summary": MISSING_SUMMARY,
            "body": [MISSING_BODY],
            "examples": examples[index],
            "questions": drill,
        })
    return {"lessons": lessons}


def input_stamp(npm_dir):
    h = hashlib.sha256()
    for path in (os.path.abspath(__file__), RULE_NAMES_INC, os.path.join(ROOT, "tools", "quran_assets", "tajweed.py"),
                 os.path.join(ROOT, "tools", "quran_assets", "sources.py"),
                 os.path.join(ROOT, "tools", "quran_assets", "spelling.py")):
        with open(path, "rb") as f:
            h.update(f.read() + b"\0")
    return json.dumps({"quran-json": sources.package_version(npm_dir, "quran-json"),
                       "quran-meta": sources.package_version(npm_dir, "quran-meta"),
                       "inputs": h.hexdigest()}, sort_keys=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default=os.environ.get("ZORVA_BUILD_DIR", os.path.join(ROOT, "build")))
    parser.add_argument("--force", action="store_true", help="rebuild even when the stamp says all is current")
    args = parser.parse_args()
    build_dir = os.path.abspath(args.build_dir)
    npm = os.path.join(build_dir, "npm")
    out_dir = os.path.join(build_dir, "assets")
    out = os.path.join(out_dir, OUT)
    stamp_path = os.path.join(out_dir, STAMP)
    stamp = input_stamp(npm)
    if not args.force and os.path.exists(out) and os.path.exists(stamp_path):
        with open(stamp_path, encoding="utf-8") as f:
            if f.read() == stamp:
                print("tajweed lessons: up to date")
                return 0
    document = build(sources.load(npm), rule_names())
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        json.dump(document, f, ensure_ascii=False, indent=1)
    os.replace(out + ".tmp", out)
    with open(stamp_path + ".tmp", "w", encoding="utf-8") as f:
        f.write(stamp)
    os.replace(stamp_path + ".tmp", stamp_path)
    counts = ", ".join(f"{len(l['examples'])}/{len(l['questions'])}" for l in document["lessons"])
    print(f"tajweed lessons: {len(document['lessons'])} lessons (examples/questions: {counts})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
