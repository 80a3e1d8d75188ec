#pragma once
// Facts about surahs derived from the surah data.

#include <QStringView>

#include <optional>

namespace zorva {

// Whether a surah's revelation type, as written in the surah data, means Meccan
// (true) or Medinan (false): Arabic with or without the article and harakat
// ("مكية", "المدنية"), or English ("Meccan", "Makkiyah", "Medinan", "Madaniyah").
// Nothing when it names neither.
std::optional<bool> revelationTypeIsMakki(QStringView text);

} // namespace zorva
