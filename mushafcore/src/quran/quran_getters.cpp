/*
 * Answers lookups over the loaded Quran text: by ayah, by surah, by page, by juz and by hizb
 * quarter. The constructor flattens the surahs into one ayah list and builds indexes on stored
 * pages and ayah numbers, which the lookups then only read. Lookups that depend on page() go
 * through printPages(), which rebuilds its tables under a lock whenever the print's page revision
 * changes. A failed lookup throws, falls back to the first surah or page 1, or returns an empty
 * value, depending on the method. The digit converters at the end are independent of this data.
 */
#include "mushafcore/quran_getters.h"

#include "mushafcore/mushaf_print_manager.h"
#include "quran/reader_log.h"

#include <algorithm>

namespace mushafcore {

QuranGetters::QuranGetters(std::vector<SurahModel> surahs)
    : m_surahs(std::move(surahs))
    , m_pages(kQuranPageCount)
{
    // Loops over the member, because the parameter has already been moved from.
    for (const SurahModel& surah : m_surahs) {
        for (const AyahModel& ayah : surah.ayahs) {
            m_allAyahs.push_back(ayah);
            // An ayah whose stored page is out of range stays in m_allAyahs but belongs to no
            // page.
            if (ayah.storedPage >= 1 && ayah.storedPage <= kQuranPageCount)
                m_pages[ayah.storedPage - 1].push_back(ayah);
        }
    }
    // try_emplace keeps the first entry, so a repeated ayah number resolves to the earliest surah,
    // and below to the lowest page.
    for (size_t i = 0; i < m_surahs.size(); ++i)
        for (const AyahModel& ayah : m_surahs[i].ayahs)
            m_surahOfAyah.try_emplace(ayah.number, i);
    for (size_t i = 0; i < m_pages.size(); ++i)
        for (const AyahModel& ayah : m_pages[i])
            m_storedPageOfAyah.try_emplace(ayah.number, static_cast<int>(i) + 1);
}

// Takes nothing from the source: the target drops its tables and builds them again on the next
// printPages().
QuranGetters::PrintPagesCache& QuranGetters::PrintPagesCache::operator=(const PrintPagesCache&)
{
    const std::lock_guard<std::mutex> hold(lock);
    pages.reset();
    return *this;
}

std::shared_ptr<const QuranGetters::PrintPages> QuranGetters::printPages() const
{
    // Read before the tables are built, so if the revision moves on meanwhile they carry the older
    // number and the next call rebuilds them.
    const int revision = Mushaf1405::instance().pagesRevision();
    const std::lock_guard<std::mutex> hold(m_printPages.lock);
    // Callers share ownership, so tables replaced by a later rebuild stay valid for whoever still
    // holds them.
    if (m_printPages.pages && m_printPages.pages->revision == revision)
        return m_printPages.pages;
    auto pages = std::make_shared<PrintPages>();
    pages->revision = revision;
    for (size_t i = 0; i < m_allAyahs.size(); ++i) {
        const AyahModel& ayah = m_allAyahs[i];
        const int page = ayah.page();
        // Keeps the index of the first ayah in text order; later ayahs of the page don't replace
        // it.
        pages->firstAyah.try_emplace(page, i);
        const auto [quarter, first] = pages->highestQuarter.try_emplace(page, ayah.hizbQuarter);
        if (!first)
            quarter->second = std::max(quarter->second, ayah.hizbQuarter);
    }
    m_printPages.pages = pages;
    return pages;
}

int QuranGetters::getAyahUnqNumberBySurahAndAyahNumber(int surahNumber, int ayahNumber) const
{
    for (const AyahModel& ayah : m_allAyahs) {
        if (ayah.surahNumber == surahNumber && ayah.numberInSurah == ayahNumber)
            return ayah.number;
    }
    throw NoSuchElement("No element");
}

// Pages count from 1, and at() throws std::out_of_range outside the range, since page 0 wraps to a
// huge index. Surahs come back as copies, once each, in order of appearance.
std::vector<SurahModel> QuranGetters::getSurahsByPageNumber(int page) const
{
    std::vector<SurahModel> found;
    for (const AyahModel& ayah : m_pages.at(page - 1)) {
        const auto held = m_surahOfAyah.find(ayah.number);
        if (held == m_surahOfAyah.end())
            continue;
        const SurahModel* surah = &m_surahs[held->second];
        if (std::none_of(found.begin(), found.end(), [&surah](const SurahModel& s) { return s.number == surah->number; }))
            found.push_back(*surah);
    }
    return found;
}

// Matches on the ayah number alone. An unknown number gives the first surah, so the list must not
// be empty.
const SurahModel& QuranGetters::getSurahDataByAyah(const AyahModel& ayah) const
{
    const auto held = m_surahOfAyah.find(ayah.number);
    return held == m_surahOfAyah.end() ? m_surahs.front() : m_surahs[held->second];
}

const SurahModel& QuranGetters::getSurahDataByAyahUQ(int unique) const
{
    const auto held = m_surahOfAyah.find(unique);
    if (held == m_surahOfAyah.end())
        throw NoSuchElement("No element");
    return m_surahs[held->second];
}

int QuranGetters::getPageNumberByAyahUqNumber(int unique) const
{
    const auto page = m_storedPageOfAyah.find(unique);
    return page == m_storedPageOfAyah.end() ? 1 : page->second;
}

const SurahModel& QuranGetters::getCurrentSurahByPageNumber(int page) const
{
    const std::vector<AyahModel>& ayahs = m_pages.at(page - 1);
    if (ayahs.empty())
        return m_surahs.front();
    return getSurahDataByAyah(ayahs.front());
}

// Takes a zero-based index: 581 asks for page 582.
AyahModel QuranGetters::getJuzByPage(int pageIndex) const
{
    const std::shared_ptr<const PrintPages> pages = printPages();
    const auto first = pages->firstAyah.find(pageIndex + 1);
    return first == pages->firstAyah.end() ? AyahModel::empty() : m_allAyahs[first->second];
}

// Finds the surah by position, so surah n must stand at index n - 1. Unknown surahs or ayahs, and
// pages below 1, give 1.
int QuranGetters::getPageNumberByAyahAndSurahNumber(int ayahNumber, int surahNumber) const
{
    if (surahNumber <= 0 || surahNumber > static_cast<int>(m_surahs.size()))
        return 1;
    const std::vector<AyahModel>& ayahs = m_surahs[surahNumber - 1].ayahs;
    const auto ayah = std::find_if(ayahs.begin(), ayahs.end(), [ayahNumber](const AyahModel& a) { return a.numberInSurah == ayahNumber; });
    if (ayah == ayahs.end())
        return 1;
    const int page = ayah->page();
    readerLog(QStringLiteral("QuranGetters"), QStringLiteral("Ayah found: Surah %1, Ayah %2, Page %3").arg(surahNumber).arg(ayahNumber).arg(page));
    return page > 0 ? page : 1;
}

AyahModel QuranGetters::getSingleAyahByAyahAndSurahNumber(int ayahNumber, int surahNumber) const
{
    if (surahNumber < 1 || surahNumber > static_cast<int>(m_surahs.size()))
        return AyahModel::empty();
    for (const AyahModel& ayah : m_surahs[surahNumber - 1].ayahs) {
        if (ayah.numberInSurah == ayahNumber)
            return ayah;
    }
    return AyahModel::empty();
}

AyahModel QuranGetters::getJuzStartPage(int juz) const
{
    for (const AyahModel& ayah : m_allAyahs) {
        if (ayah.juz == juz)
            return ayah;
    }
    return AyahModel::empty();
}

AyahModel QuranGetters::getHizbStartPage(int hizbQuarter) const
{
    for (const AyahModel& ayah : m_allAyahs) {
        if (ayah.hizbQuarter == hizbQuarter)
            return ayah;
    }
    return AyahModel::empty();
}

bool QuranGetters::isThereAnySajdaInPage(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= static_cast<int>(m_pages.size()))
        return false;
    const std::vector<AyahModel>& ayahs = m_pages[pageIndex];
    return std::any_of(ayahs.begin(), ayahs.end(), [](const AyahModel& a) { return a.hasSajda(); });
}

std::optional<int> QuranGetters::maxHizbQuarterOnPage(int page) const
{
    const std::shared_ptr<const PrintPages> pages = printPages();
    const auto highest = pages->highestQuarter.find(page);
    return highest == pages->highestQuarter.end() ? std::nullopt : std::optional<int>(highest->second);
}

// A page opens a quarter when its highest quarter differs from that of the page before. With
// quarters 1, 1, 2 on pages 1 to 3, page 2 opens none and page 3 opens 2. Page 1 has no
// predecessor, so it reports its own.
std::optional<int> QuranGetters::hizbQuarterOpenedByPage(int page) const
{
    const std::optional<int> highest = maxHizbQuarterOnPage(page);
    if (!highest || page == 1)
        return highest;
    if (maxHizbQuarterOnPage(page - 1) == highest)
        return std::nullopt;
    return highest;
}

QString QuranGetters::getHizbQuarterDisplayByPage(int page) const
{
    const std::optional<int> quarter = hizbQuarterOpenedByPage(page);
    if (!quarter)
        return {};
    // Four quarters make a hizb: quarter 6 gives 5 / 4 + 1 = 2, and 5 % 4 = 1 picks the
    // one-quarter prefix.
    const QString hizb = QString::number((*quarter - 1) / 4 + 1);
    static const QString prefixes[4] = {QStringLiteral("الحزب "), QStringLiteral("١/٤ الحزب "),
                                        QStringLiteral("١/٢ الحزب "), QStringLiteral("٣/٤ الحزب ")};
    return prefixes[(*quarter - 1) % 4] + hizb;
}

// A new run starts where the number within the surah drops, as from 4 to 1 when the next surah
// begins on the same page.
std::vector<std::vector<AyahModel>> QuranGetters::getCurrentPageAyahsSeparatedForBasmalah(int pageIndex) const
{
    return splitBetween<AyahModel>(m_pages.at(pageIndex), [](const AyahModel& previous, const AyahModel& next) {
        return next.numberInSurah < previous.numberInSurah;
    });
}

// Replaces only ASCII digits, one unit for one, so the length and all other characters stay: "5"
// becomes U+0665.
QString convertMushafNumbers(const QString& text)
{
    QString out = text;
    for (QChar& unit : out) {
        if (unit >= u'0' && unit <= u'9')
            unit = QChar(0x0660 + (unit.unicode() - u'0'));
    }
    return out;
}

QString convertEnglishNumbersToArabic(const QString& text) { return convertMushafNumbers(text); }

QString convertArabicNumbersToEnglish(const QString& text)
{
    QString out = text;
    for (QChar& unit : out) {
        if (unit.unicode() >= 0x0660 && unit.unicode() <= 0x0669)
            unit = QChar(u'0' + (unit.unicode() - 0x0660));
    }
    return out;
}

// Only the exact code "ar" converts; a regional form such as "ar-EG" returns the text unchanged.
QString convertNumbersAccordingToLang(const QString& text, const QString& languageCode)
{
    return languageCode == QStringLiteral("ar") ? convertMushafNumbers(text) : text;
}

} // namespace mushafcore
