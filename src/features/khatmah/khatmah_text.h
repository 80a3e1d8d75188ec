#pragma once
// The words of the khatmah screens: a khatmah's name, its date line, where its
// reader stands, the names of units and of the Companions' portions, and the
// first and last ayah of a portion with their opening words. Numbers are shaped
// to Arabic-Indic digits when the flag says the interface is Arabic.

#include "features/khatmah/khatmah.h"
#include "features/mushaf/quran_page_location.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace zorva {

class AppLocalizations;

QString khatmahName(const Khatmah& khatmah, const AppLocalizations& l10n);
// The Hijri date, then the Gregorian date "d MMMM y" in brackets.
QString khatmahDate(const AppLocalizations& l10n, const QDateTime& date, const QString& language);
std::optional<QString> khatmahDatesLine(const AppLocalizations& l10n, const QString& language, bool done,
                                        qint64 doneMillis, const QDateTime& now, qint64 startMillis);
std::optional<QString> khatmahCurrentDatesLine(const Khatmah& khatmah, const AppLocalizations& l10n,
                                               const QString& language, const QDateTime& now);
QString khatmahSurahName(int number, bool arabic);
QString sahabaPortionLabel(const SahabaPortion& portion, const AppLocalizations& l10n, bool arabic);
QString khatmahUnitName(KhatmahUnit unit, int n, const AppLocalizations& l10n, bool arabic);
QString khatmahUnitsLabel(const KhatmahUnitRange& range, const AppLocalizations& l10n, bool arabic);
// The ayah's first five words ("…" after them when it has more), isolated right to left.
QString khatmahAyahOpening(const QString& plainText);

struct KhatmahAyahEnd {
    int ayah = 0;
    QString opening;
    int surah = 0;
    bool operator==(const KhatmahAyahEnd&) const = default;
};
struct KhatmahWirdEnds {
    KhatmahAyahEnd first;
    KhatmahAyahEnd last;
    bool operator==(const KhatmahWirdEnds&) const = default;
};
std::optional<KhatmahWirdEnds> khatmahWirdEnds(const KhatmahWird& wird, const std::function<bool(int surah)>& keep);

QuranPageLocation quranLocationForAyahUq(int uq, bool arabic);
QuranPageLocation khatmahPlace(const Khatmah& khatmah, bool arabic);

} // namespace zorva
