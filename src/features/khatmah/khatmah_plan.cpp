/*
 * Turns page numbers and day counts into reading portions. Plans that go by parts rest on the
 * quarter table: a unit is a fixed number of quarters, and its pages and ayahs are looked up from
 * its first and last quarter. Plans by chosen surahs first become page runs, which are then cut at
 * the start page and shared out over the days. The getters at the end pick the right splitter for
 * the plan and measure progress by comparing the current page with the pages of those portions.
 * Pages count inclusively at both ends throughout, and a page shared by two units or portions
 * belongs to the later one when looked up.
 */
#include "features/khatmah/khatmah_plan.h"

#include "content/quran_divisions.h"
#include "mushafcore/surah_ayah_counts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zorva {

namespace {

// The tables of the 604-page Madinah print, taken from the packaged Quran
// data: each surah's first and last page, the pages of each quarter's first
// and last ayah (the quarters' first ayahs, the juz starts and the ayah counts
// are the divisions' tables).
// First and last page of each surah.
constexpr KhatmahPageSpan kSurahPageTable[114] = {
    {1, 1}, {2, 49}, {50, 76}, {77, 106}, {106, 127}, {128, 150}, {151, 176}, {177, 186},
    {187, 207}, {208, 221}, {221, 235}, {235, 248}, {249, 255}, {255, 261}, {262, 267}, {267, 281},
    {282, 293}, {293, 304}, {305, 312}, {312, 321}, {322, 331}, {332, 341}, {342, 349}, {350, 359},
    {359, 366}, {367, 376}, {377, 385}, {385, 396}, {396, 404}, {404, 410}, {411, 414}, {415, 417},
    {418, 427}, {428, 434}, {434, 440}, {440, 445}, {446, 452}, {453, 458}, {458, 467}, {467, 476},
    {477, 482}, {483, 489}, {489, 495}, {496, 498}, {499, 502}, {502, 506}, {507, 510}, {511, 515},
    {515, 517}, {518, 520}, {520, 523}, {523, 525}, {526, 528}, {528, 531}, {531, 534}, {534, 537},
    {537, 541}, {542, 545}, {545, 548}, {549, 551}, {551, 552}, {553, 554}, {554, 555}, {556, 557},
    {558, 559}, {560, 561}, {562, 564}, {564, 566}, {566, 568}, {568, 570}, {570, 571}, {572, 573},
    {574, 575}, {575, 577}, {577, 578}, {578, 580}, {580, 581}, {582, 583}, {583, 584}, {585, 585},
    {586, 586}, {587, 587}, {587, 589}, {589, 589}, {590, 590}, {591, 591}, {591, 592}, {592, 592},
    {593, 594}, {594, 594}, {595, 595}, {595, 596}, {596, 596}, {596, 596}, {597, 597}, {597, 597},
    {598, 598}, {598, 599}, {599, 599}, {599, 600}, {600, 600}, {600, 600}, {601, 601}, {601, 601},
    {601, 601}, {602, 602}, {602, 602}, {602, 602}, {603, 603}, {603, 603}, {603, 603}, {604, 604},
    {604, 604}, {604, 604},
};

// The pages of each quarter's first and last ayah.
constexpr KhatmahPageSpan kQuarterPages[240] = {
    {1, 5}, {5, 7}, {7, 9}, {9, 11}, {11, 14}, {14, 16}, {17, 19}, {19, 21}, {22, 24}, {24, 26},
    {27, 29}, {29, 31}, {32, 34}, {34, 37}, {37, 39}, {39, 41}, {42, 44}, {44, 46}, {46, 48}, {49, 51},
    {51, 54}, {54, 56}, {56, 59}, {59, 61}, {62, 64}, {64, 66}, {67, 69}, {69, 72}, {72, 74}, {74, 76},
    {77, 78}, {79, 81}, {82, 84}, {84, 87}, {87, 89}, {89, 92}, {92, 94}, {94, 96}, {97, 99}, {100, 101},
    {102, 103}, {104, 106}, {106, 109}, {109, 112}, {112, 114}, {114, 116}, {117, 119}, {119, 121}, {121, 124}, {124, 125},
    {126, 129}, {129, 131}, {132, 134}, {134, 136}, {137, 139}, {140, 141}, {142, 144}, {144, 146}, {146, 148}, {148, 150},
    {151, 153}, {154, 156}, {156, 158}, {158, 161}, {162, 164}, {164, 167}, {167, 169}, {170, 172}, {173, 175}, {175, 176},
    {177, 179}, {179, 181}, {182, 184}, {184, 186}, {187, 189}, {189, 192}, {192, 194}, {194, 196}, {196, 199}, {199, 201},
    {201, 204}, {204, 206}, {206, 209}, {209, 211}, {212, 214}, {214, 216}, {217, 219}, {219, 221}, {222, 224}, {224, 226},
    {226, 228}, {228, 231}, {231, 233}, {233, 236}, {236, 238}, {238, 241}, {242, 244}, {244, 247}, {247, 249}, {249, 251},
    {252, 253}, {254, 256}, {256, 259}, {259, 261}, {262, 264}, {264, 267}, {267, 270}, {270, 272}, {272, 275}, {275, 277},
    {277, 279}, {280, 281}, {282, 284}, {284, 286}, {287, 289}, {289, 292}, {292, 295}, {295, 297}, {297, 299}, {299, 301},
    {302, 304}, {304, 306}, {306, 309}, {309, 312}, {312, 315}, {315, 317}, {317, 319}, {319, 321}, {322, 324}, {324, 326},
    {326, 329}, {329, 331}, {332, 334}, {334, 336}, {336, 339}, {339, 341}, {342, 344}, {344, 346}, {347, 349}, {350, 351},
    {352, 354}, {354, 356}, {356, 359}, {359, 361}, {362, 364}, {364, 366}, {367, 369}, {369, 371}, {371, 374}, {374, 376},
    {377, 379}, {379, 381}, {382, 384}, {384, 386}, {386, 388}, {389, 391}, {392, 394}, {394, 396}, {396, 399}, {399, 401},
    {402, 404}, {404, 407}, {407, 410}, {410, 413}, {413, 415}, {415, 417}, {418, 420}, {420, 421}, {422, 424}, {425, 426},
    {426, 429}, {429, 431}, {431, 433}, {433, 436}, {436, 439}, {439, 441}, {442, 444}, {444, 446}, {446, 449}, {449, 451},
    {451, 454}, {454, 456}, {456, 459}, {459, 461}, {462, 464}, {464, 467}, {467, 469}, {469, 471}, {472, 474}, {474, 477},
    {477, 479}, {479, 481}, {482, 484}, {484, 486}, {486, 488}, {488, 491}, {491, 493}, {493, 496}, {496, 499}, {499, 502},
    {502, 504}, {505, 507}, {507, 510}, {510, 513}, {513, 515}, {515, 517}, {517, 519}, {519, 521}, {522, 524}, {524, 526},
    {526, 529}, {529, 531}, {531, 534}, {534, 536}, {536, 539}, {539, 541}, {542, 544}, {544, 547}, {547, 550}, {550, 552},
    {553, 554}, {554, 557}, {558, 559}, {560, 561}, {562, 564}, {564, 566}, {566, 569}, {569, 571}, {572, 574}, {575, 577},
    {577, 579}, {579, 581}, {582, 584}, {585, 586}, {587, 589}, {589, 591}, {591, 594}, {594, 596}, {596, 599}, {599, 604},
};


// Rows hold the number, first and last surah, then first and last page. They must stay sorted,
// with number n at index n - 1, because lookups index by number. Page 106 stands in rows 1 and 2,
// since surah 4 ends and surah 5 begins on it.
constexpr std::array<SahabaPortion, 7> kSahaba{{
    {1, 1, 4, 1, 106},
    {2, 5, 9, 106, 207},
    {3, 10, 16, 208, 281},
    {4, 17, 25, 282, 366},
    {5, 26, 36, 367, 445},
    {6, 37, 49, 446, 517},
    {7, 50, 114, 518, 604},
}};

// Counts the unit holding the page as still to be read, so the result is at least 1 and can serve
// as the upper bound of a clamp.
int unitsFrom(KhatmahUnit unit, int page) { return khatmahUnitCount(unit) - khatmahUnitAt(unit, page) + 1; }

} // namespace

KhatmahPageSpan khatmahSurahPages(int surah) { return kSurahPageTable[std::clamp(surah, 1, 114) - 1]; }

// Joins two tables by one index: where the quarter starts comes from kQuarterStarts, its pages
// from kQuarterPages. Both must keep the same order of 240 rows.
KhatmahQuarterRow khatmahQuarter(int quarter)
{
    const size_t i = size_t(std::clamp(quarter, 1, 240) - 1);
    return {kQuarterStarts[i].surah, kQuarterStarts[i].ayah, kQuarterPages[i].firstPage, kQuarterPages[i].lastPage};
}

int khatmahAyahCount(int surah) { return mushafcore::surahAyahCount(surah); }

const std::array<SahabaPortion, 7>& sahabaPortions() { return kSahaba; }

const std::array<int, 30>& juzStartPages() { return kJuzStartPages; }

int khatmahJuzOfPage(int page) { return juzOfPage(page); }

// Unit n covers quarters (n - 1) * q + 1 to n * q. With 8 quarters to a unit, n = 2 gives quarters
// 9 to 16, so pages 22 to 41.
KhatmahRun khatmahUnitPages(KhatmahUnit unit, int n)
{
    const int q = khatmahUnitQuarters(unit);
    n = std::clamp(n, 1, khatmahUnitCount(unit));
    return {khatmahQuarter((n - 1) * q + 1).firstPage, khatmahQuarter(n * q).lastPage};
}

// Keeps the last unit that starts on or before the page. With single quarters, page 5 ends quarter
// 1 and starts quarter 2, and the answer is 2. A page below 1 gives unit 1.
int khatmahUnitAt(KhatmahUnit unit, int page)
{
    int found = 1;
    for (int n = 1; n <= khatmahUnitCount(unit); ++n)
        if (khatmahUnitPages(unit, n).firstPage <= page)
            found = n;
    return found;
}

// A portion holds at least one whole unit, so more days than units left yields fewer portions than
// days, and zero or negative days yield one.
int partsWirdCount(int days, int page, KhatmahUnit unit) { return std::clamp(days, 1, unitsFrom(unit, page)); }

// True when the units left don't divide evenly, so that some portions are one unit longer than
// others.
bool partsUneven(int days, int page, KhatmahUnit unit)
{
    return unitsFrom(unit, page) % partsWirdCount(days, page, unit) != 0;
}

// Rounds up, so this is the size of the longest portion: 30 units in 7 portions give (30 + 6) / 7
// = 5, though the later portions hold 4.
int partsUnitsPerDay(int days, int page, KhatmahUnit unit)
{
    const int count = partsWirdCount(days, page, unit);
    return (unitsFrom(unit, page) + count - 1) / count;
}

// Splits whole units, so the first portion starts at the beginning of the unit holding the page,
// which can lie before the page itself.
std::vector<KhatmahWird> partsWirds(int days, int page, KhatmahUnit unit)
{
    const int c = unitsFrom(unit, page);
    const int n = partsWirdCount(days, page, unit);
    const int d = c / n;
    const int r = c % n;
    int e = khatmahUnitAt(unit, page);
    std::vector<KhatmahWird> wirds;
    wirds.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // The first r portions take one unit more. For c = 30 and n = 7, d is 4 and r is 2: two
        // portions of 5 and five of 4 make up the 30.
        const int f = e + d - 1 + (i < r ? 1 : 0);
        wirds.push_back({i + 1, khatmahUnitPages(unit, e).firstPage, khatmahUnitPages(unit, f).lastPage,
                         KhatmahUnitRange{unit, e, f}});
        e = f + 1;
    }
    return wirds;
}

// The quarter table knows only where quarters start, so the end of the range is found by stepping
// one ayah back from the start of the quarter that follows.
std::pair<KhatmahAyahRef, KhatmahAyahRef> khatmahUnitAyahs(const KhatmahUnitRange& range)
{
    const int q = khatmahUnitQuarters(range.unit);
    const KhatmahQuarterRow first = khatmahQuarter((range.first - 1) * q + 1);
    const int e = range.last * q;
    // Quarter 240 has no successor to step back from, so the last ayah of the last surah stands as
    // the default.
    KhatmahAyahRef last{114, 6};
    if (e <= 239) {
        const KhatmahQuarterRow next = khatmahQuarter(e + 1);
        // A following quarter that opens at ayah 1 means the range ended with the surah before,
        // whose ayah count gives the last number.
        if (next.ayah >= 2)
            last = {next.surah, next.ayah - 1};
        else
            last = {next.surah - 1, khatmahAyahCount(next.surah - 1)};
    }
    return {{first.surah, first.ayah}, last};
}

// Longer portions come first: 604 pages over 30 days give q = 20 and r = 4, so four portions of 21
// pages and then 26 of 20.
std::vector<KhatmahWird> evenWirds(int days, int lastPage, int firstPage)
{
    const int total = lastPage - firstPage + 1;
    std::vector<KhatmahWird> wirds;
    // Must come before the clamp, whose upper bound may not lie below 1.
    if (total <= 0)
        return wirds;
    const int n = std::clamp(days, 1, total);
    const int q = total / n;
    const int r = total % n;
    int page = firstPage;
    for (int i = 0; i < n; ++i) {
        const int length = q + (i < r ? 1 : 0);
        wirds.push_back({i + 1, page, page + length - 1, std::nullopt});
        page += length;
    }
    return wirds;
}

// Relies on the rows being sorted by first page; page 106 yields portion 2, and a page below 1
// yields portion 1.
int sahabaPortionAt(int page)
{
    int found = 1;
    for (const SahabaPortion& portion : kSahaba)
        if (portion.firstPage <= page)
            found = portion.number;
    return found;
}

SahabaPortion sahabaPortionFor(int page) { return kSahaba[size_t(sahabaPortionAt(page) - 1)]; }

// Lists whole portions from the one holding the page, numbered afresh from 1. Page 300 lies in
// portion 4, so the list has four entries and begins at page 282.
std::vector<KhatmahWird> sahabaWirds(int page)
{
    std::vector<KhatmahWird> wirds;
    int number = 1;
    for (int i = sahabaPortionAt(page); i <= 7; ++i) {
        const SahabaPortion& portion = kSahaba[size_t(i - 1)];
        wirds.push_back({number++, portion.firstPage, portion.lastPage, std::nullopt});
    }
    return wirds;
}

// Matches the length of the sahabaWirds list: portion 4 leaves 8 - 4 = 4 days.
int sahabaDaysFrom(int page) { return 8 - sahabaPortionAt(page); }

// Numbers outside 1 to 114 are dropped here, because khatmahSurahPages would clamp them to a real
// surah and add pages nobody chose.
std::vector<KhatmahRun> khatmahRunsFor(const std::vector<int>& surahs)
{
    std::vector<int> chosen;
    for (int surah : surahs)
        if (surah >= 1 && surah <= 114)
            chosen.push_back(surah);
    // Sorting puts equal numbers side by side, which unique needs, and gives the merge below its
    // rising page order.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    std::vector<KhatmahRun> runs;
    if (chosen.empty())
        return runs;
    KhatmahRun current{khatmahSurahPages(chosen.front()).firstPage, khatmahSurahPages(chosen.front()).lastPage};
    for (size_t i = 1; i < chosen.size(); ++i) {
        const KhatmahPageSpan pages = khatmahSurahPages(chosen[i]);
        // Only a gap of at least one page opens a new run. Surahs 2 and 3 (2 to 49, 50 to 76)
        // join, as do 4 and 5, which share page 106; surahs 2 and 4 stay apart.
        if (pages.firstPage > current.lastPage + 1) {
            runs.push_back(current);
            current = {pages.firstPage, pages.lastPage};
        } else {
            current.lastPage = std::max(current.lastPage, pages.lastPage);
        }
    }
    runs.push_back(current);
    return runs;
}

// Drops runs that end before the page and trims the one it falls in: 77 to 127 cut at page 100
// becomes 100 to 127.
std::vector<KhatmahRun> khatmahRunsFrom(const std::vector<KhatmahRun>& runs, int page)
{
    std::vector<KhatmahRun> cut;
    for (const KhatmahRun& run : runs) {
        if (run.lastPage < page)
            continue;
        cut.push_back({std::max(run.firstPage, page), run.lastPage});
    }
    return cut;
}

int khatmahRunPages(const std::vector<KhatmahRun>& runs)
{
    int pages = 0;
    for (const KhatmahRun& run : runs)
        pages += run.lastPage - run.firstPage + 1;
    return pages;
}

// A page in a gap counts just the runs before it. With runs 2 to 49 and 77 to 106, page 60 gives
// 48 and page 80 gives 48 + 4 = 52.
int khatmahRunPagesUpTo(const std::vector<KhatmahRun>& runs, int page)
{
    int pages = 0;
    for (const KhatmahRun& run : runs) {
        if (page >= run.lastPage)
            pages += run.lastPage - run.firstPage + 1;
        else if (page >= run.firstPage)
            pages += page - run.firstPage + 1;
    }
    return pages;
}

bool khatmahRunsContain(const std::vector<KhatmahRun>& runs, int page)
{
    return std::any_of(runs.begin(), runs.end(),
                       [page](const KhatmahRun& run) { return run.firstPage <= page && page <= run.lastPage; });
}

int surahsWirdCount(int days, const std::vector<KhatmahRun>& runs)
{
    if (runs.empty())
        return 0;
    // A portion never spans two runs, so there are at least as many portions as runs, and at most
    // one per page. The inner max keeps the upper bound from falling below the lower.
    return std::clamp(days, int(runs.size()), std::max<int>(int(runs.size()), std::max(1, khatmahRunPages(runs))));
}

// Shares the portions among the runs by their length, using largest remainders. Runs of 48 and 30
// pages over 10 days are due 6.15 and 3.85; the floors 6 and 3 leave one portion, which goes to
// the second run, giving 6 and 4.
std::vector<KhatmahWird> surahsWirds(int days, const std::vector<KhatmahRun>& runs)
{
    std::vector<KhatmahWird> wirds;
    const int total = khatmahRunPages(runs);
    if (runs.empty() || total <= 0)
        return wirds;
    const int n = std::clamp(days, std::min<int>(int(runs.size()), total), total);
    const size_t count = runs.size();
    std::vector<int> portions(count);
    std::vector<double> remainders(count);
    int sum = 0;
    for (size_t k = 0; k < count; ++k) {
        const int pages = runs[k].lastPage - runs[k].firstPage + 1;
        const double x = double(n) * pages / total;
        // A short run still needs a portion of its own, so the sum can end up above n.
        portions[k] = std::max(1, int(std::floor(x)));
        remainders[k] = x - std::floor(x);
        sum += portions[k];
    }
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t(0));
    // The stable sort lets the earlier run win when remainders are equal, so the same input always
    // gives the same split.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return remainders[a] > remainders[b]; });
    for (size_t next = 0; sum < n; next = (next + 1) % count) {
        ++portions[order[next]];
        ++sum;
    }
    // Takes portions back from the last run forwards, never below one. Runs of 1, 1 and 100 pages
    // over 3 days start as 1, 1 and 2, and the third gives one back.
    while (sum > n) {
        bool lowered = false;
        for (size_t k = count; k-- > 0 && sum > n;)
            if (portions[k] > 1) {
                --portions[k];
                --sum;
                lowered = true;
            }
        // With each run down to one portion nothing more can be taken, and the loop would not end
        // otherwise.
        if (!lowered)
            break;
    }
    int number = 1;
    for (size_t k = 0; k < count; ++k)
        for (KhatmahWird wird : evenWirds(portions[k], runs[k].lastPage, runs[k].firstPage)) {
            // evenWirds numbers each run from 1, so the portions are renumbered to count on across
            // runs.
            wird.number = number++;
            wirds.push_back(wird);
        }
    return wirds;
}

QDateTime khatmahLocalTime(qint64 millis) { return QDateTime::fromMSecsSinceEpoch(millis).toLocalTime(); }

// Converts to local time first, so that a moment given in UTC near midnight falls on the user's
// own day.
QString khatmahDayKey(const QDateTime& time)
{
    const QDate date = time.toLocalTime().date();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Counts calendar dates, not spans of 24 hours: from 23:50 to 00:10 the next day is already day 2.
int khatmahCalendarDays(const QDateTime& from, const QDateTime& to)
{
    const qint64 d = from.toLocalTime().date().daysTo(to.toLocalTime().date());
    return d > 0 ? int(d + 1) : 1;
}

// --- getters of a khatmah ---

std::vector<KhatmahRun> Khatmah::allRuns() const
{
    // The start page is left out here; progress is measured against these full runs, while runs()
    // cuts them for planning.
    if (plan == KhatmahPlan::surahs)
        return khatmahRunsFor(surahs);
    return {KhatmahRun{1, kKhatmahPages}};
}

std::vector<KhatmahRun> Khatmah::runs() const { return khatmahRunsFrom(allRuns(), startPage); }

std::vector<KhatmahWird> Khatmah::wirds() const
{
    switch (plan) {
    // evenWirds takes the last page before the first, so swapping these arguments would compile
    // and yield an empty list for most starts.
    case KhatmahPlan::even: return evenWirds(targetDays, kKhatmahPages, startPage);
    case KhatmahPlan::sahaba: return sahabaWirds(startPage);
    case KhatmahPlan::surahs: return surahsWirds(targetDays, runs());
    case KhatmahPlan::parts: return partsWirds(targetDays, startPage, unit);
    }
    return {};
}

// Works out the number without building the list, so its limits have to stay in step with those of
// the splitters in wirds().
int Khatmah::wirdCount() const
{
    switch (plan) {
    case KhatmahPlan::even: return std::clamp(targetDays, 1, std::max(1, totalPages()));
    case KhatmahPlan::sahaba: return sahabaDaysFrom(startPage);
    case KhatmahPlan::surahs: return surahsWirdCount(targetDays, runs());
    case KhatmahPlan::parts: return partsWirdCount(targetDays, startPage, unit);
    }
    return 0;
}

int Khatmah::totalPages() const
{
    if (plan == KhatmahPlan::surahs)
        return khatmahRunPages(runs());
    return kKhatmahPages + 1 - startPage;
}

int Khatmah::finalPage() const
{
    const std::vector<KhatmahRun> all = allRuns();
    return all.empty() ? kKhatmahPages : all.back().lastPage;
}

// Measured from the beginning of the print or of the chosen surahs, not from the start page, so a
// khatmah begun midway doesn't start at zero.
double Khatmah::progress() const
{
    double share = 0;
    if (plan == KhatmahPlan::surahs) {
        const std::vector<KhatmahRun> all = allRuns();
        const int pages = khatmahRunPages(all);
        share = pages > 0 ? double(khatmahRunPagesUpTo(all, currentPage)) / pages : 0;
    } else {
        share = double(currentPage) / kKhatmahPages;
    }
    return std::clamp(share, 0.0, 1.0);
}

int Khatmah::pagesLeft() const
{
    if (plan == KhatmahPlan::surahs) {
        const std::vector<KhatmahRun> all = allRuns();
        return std::max(0, khatmahRunPages(all) - khatmahRunPagesUpTo(all, currentPage));
    }
    return std::max(0, kKhatmahPages - currentPage);
}

int Khatmah::pagesToday() const
{
    // Differences of run counts leave out gaps: going from page 49 to 78 with runs 2 to 49 and 77
    // to 106 counts 2 pages, not 29. Moving back gives 0.
    if (plan == KhatmahPlan::surahs) {
        const std::vector<KhatmahRun> all = allRuns();
        return std::max(0, khatmahRunPagesUpTo(all, currentPage) - khatmahRunPagesUpTo(all, dayStartPage));
    }
    return std::max(0, currentPage - dayStartPage);
}

std::optional<SahabaPortion> Khatmah::sahabaPortion() const
{
    if (plan != KhatmahPlan::sahaba)
        return std::nullopt;
    return sahabaPortionFor(currentPage);
}

// The current page counts as read: on page 300, in the portion starting at 282, the result is 19.
int Khatmah::sahabaPagesDone() const
{
    const std::optional<SahabaPortion> portion = sahabaPortion();
    if (!portion)
        return 0;
    return std::clamp(currentPage - portion->firstPage + 1, 0, portion->pages());
}

// The first portion not yet finished, the counterpart of the test in wirdsDoneIn. Empty for other
// plans and once the last portion is read.
std::optional<KhatmahWird> Khatmah::partsWird() const
{
    if (plan != KhatmahPlan::parts)
        return std::nullopt;
    for (const KhatmahWird& wird : wirds())
        if (wird.lastPage > currentPage)
            return wird;
    return std::nullopt;
}

int Khatmah::dailyGoal() const
{
    switch (plan) {
    // The optional may be dereferenced because sahabaPortion() is empty only for other plans.
    case KhatmahPlan::sahaba: return sahabaPortion()->pages();
    case KhatmahPlan::parts: {
        const std::optional<KhatmahWird> wird = partsWird();
        return wird ? wird->pages() : 1;
    }
    case KhatmahPlan::even:
    case KhatmahPlan::surahs: {
        // An empty choice of surahs gives zero portions, which the max keeps out of the division.
        // Rounding up turns 604 pages in 30 portions into a goal of 21.
        const int count = std::max(1, wirdCount());
        return (totalPages() + count - 1) / count;
    }
    }
    return 1;
}

// Portion plans count from the start of the open portion, whatever day it was begun; the other two
// count from the page the day started on.
int Khatmah::goalPagesDone() const
{
    switch (plan) {
    case KhatmahPlan::sahaba: return sahabaPagesDone();
    case KhatmahPlan::parts: {
        const std::optional<KhatmahWird> wird = partsWird();
        return wird ? std::clamp(currentPage - wird->firstPage + 1, 0, wird->pages()) : 0;
    }
    case KhatmahPlan::even:
    case KhatmahPlan::surahs: return pagesToday();
    }
    return 0;
}

int Khatmah::elapsedDaysAt(const QDateTime& now) const
{
    return khatmahCalendarDays(khatmahLocalTime(startMillis), now) - 1;
}

int Khatmah::wirdsDoneIn(const std::vector<KhatmahWird>& list) const
{
    return int(std::count_if(list.begin(), list.end(), [this](const KhatmahWird& w) { return w.lastPage <= currentPage; }));
}

} // namespace zorva
