#pragma once
// The plan arithmetic of khatmahs: the fixed tables of the 604-page Madinah
// print (surah pages, quarter marks, ayah counts, the Companions' seven
// portions, the first page of each juz), the four ways a plan is split into
// daily portions, and the two day helpers. Pure functions of their arguments.

#include "features/khatmah/khatmah.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <utility>
#include <vector>

namespace zorva {

struct KhatmahPageSpan {
    int firstPage;
    int lastPage;
};

struct KhatmahQuarterRow {
    int surah;
    int ayah;
    int firstPage;
    int lastPage;
};

// First and last page of surah 1..114 (clamped).
KhatmahPageSpan khatmahSurahPages(int surah);
// Quarter 1..240 (clamped).
KhatmahQuarterRow khatmahQuarter(int quarter);
// Ayahs of surah 1..114 in the Kufan count; 0 outside.
int khatmahAyahCount(int surah);
const std::array<SahabaPortion, 7>& sahabaPortions();
// The first page of juz 1..30.
const std::array<int, 30>& juzStartPages();
// The highest juz whose first page is not after the page.
int khatmahJuzOfPage(int page);

// Unit arithmetic.
KhatmahRun khatmahUnitPages(KhatmahUnit unit, int n);
int khatmahUnitAt(KhatmahUnit unit, int page);
int partsWirdCount(int days, int page, KhatmahUnit unit);
bool partsUneven(int days, int page, KhatmahUnit unit);
int partsUnitsPerDay(int days, int page, KhatmahUnit unit);
std::vector<KhatmahWird> partsWirds(int days, int page, KhatmahUnit unit);

struct KhatmahAyahRef {
    int surah = 1;
    int ayah = 1;
    bool operator==(const KhatmahAyahRef&) const = default;
};
// The first and last ayah of a range of units.
std::pair<KhatmahAyahRef, KhatmahAyahRef> khatmahUnitAyahs(const KhatmahUnitRange& range);

// Note the order: last page before first page.
std::vector<KhatmahWird> evenWirds(int days, int lastPage, int firstPage);

int sahabaPortionAt(int page);
SahabaPortion sahabaPortionFor(int page);
std::vector<KhatmahWird> sahabaWirds(int page);
int sahabaDaysFrom(int page);

std::vector<KhatmahRun> khatmahRunsFor(const std::vector<int>& surahs);
std::vector<KhatmahRun> khatmahRunsFrom(const std::vector<KhatmahRun>& runs, int page);
int khatmahRunPages(const std::vector<KhatmahRun>& runs);
int khatmahRunPagesUpTo(const std::vector<KhatmahRun>& runs, int page);
bool khatmahRunsContain(const std::vector<KhatmahRun>& runs, int page);
int surahsWirdCount(int days, const std::vector<KhatmahRun>& runs);
std::vector<KhatmahWird> surahsWirds(int days, const std::vector<KhatmahRun>& runs);

// The local date of `time`: the year without leading zeros, month and day of two digits.
QString khatmahDayKey(const QDateTime& time);
// Day number of `to` in a plan begun on the local date of `from` (1 on that day and before it).
int khatmahCalendarDays(const QDateTime& from, const QDateTime& to);

// The local time of milliseconds since the epoch.
QDateTime khatmahLocalTime(qint64 millis);

} // namespace zorva
