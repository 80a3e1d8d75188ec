#pragma once
// The morning set the adhkar flow places as an installed pack: three dhikrs of
// neutral placeholder text, the first said three times.

namespace flow::adhkar63 {

inline constexpr char kMorningSet[] = R"({"items": [
  {"id": "one", "text": "نص تجريبي أول", "repeat": 3, "label": "عنوان تجريبي", "source": "مصدر تجريبي"},
  {"id": "two", "text": "نص تجريبي ثان"},
  {"id": "three", "text": "نص تجريبي ثالث"}
]})";

inline constexpr char kMorningEnglish[] = R"({"items": {"one": {"label": "Placeholder title", "translation": "Placeholder translation"}}})";

} // namespace flow::adhkar63
