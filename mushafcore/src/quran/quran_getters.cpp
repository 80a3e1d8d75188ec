#include "mushafcore/quran_getters.h"

#include "quran/reader_log.h"

#include <algorithm>

namespace mushafcore {

namespace {

bool surahHolds(const SurahModel& surah, int unique)
{
    return std::any_of(surah.ayahs.begin(), surah.ayahs.end(), [unique](const AyahModel& a) { return a.number == unique; });
}

} // namespace

QuranGetters::QuranGetters(std::vector<SurahModel> surahs)
    : m_surahs(std::move(surahs))
    , m_pages(kQuranPageCount)
{
    for (const SurahModel& surah : m_surahs) {
        for (const AyahModel& ayah : surah.ayahs) {
            m_allAyahs.push_back(ayah);
            if (ayah.storedPage >= 1 && ayah.storedPage <= kQuranPageCount)
                m_pages[ayah.storedPage - 1].push_back(ayah);
        }
    }
}

int QuranGetters::getAyahUnqNumberBySurahAndAyahNumber(int surahNumber, int ayahNumber) const
{
    for (const AyahModel& ayah : m_allAyahs) {
        if (ayah.surahNumber == surahNumber && ayah.numberInSurah == ayahNumber)
            return ayah.number;
    }
    throw NoSuchElement("No element");
}

std::vector<SurahModel> QuranGetters::getSurahsByPageNumber(int page) const
{
    std::vector<SurahModel> found;
    for (const AyahModel& ayah : m_pages.at(page - 1)) {
        const auto surah = std::find_if(m_surahs.begin(), m_surahs.end(),
                                        [&ayah](const SurahModel& s) { return surahHolds(s, ayah.number); });
        if (surah == m_surahs.end())
            continue;
        if (std::none_of(found.begin(), found.end(), [&surah](const SurahModel& s) { return s.number == surah->number; }))
            found.push_back(*surah);
    }
    return found;
}

const SurahModel& QuranGetters::getSurahDataByAyah(const AyahModel& ayah) const
{
    for (const SurahModel& surah : m_surahs) {
        if (surahHolds(surah, ayah.number))
            return surah;
    }
    return m_surahs.front();
}

const SurahModel& QuranGetters::getSurahDataByAyahUQ(int unique) const
{
    for (const SurahModel& surah : m_surahs) {
        if (surahHolds(surah, unique))
            return surah;
    }
    throw NoSuchElement("No element");
}

int QuranGetters::getPageNumberByAyahUqNumber(int unique) const
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (std::any_of(m_pages[i].begin(), m_pages[i].end(), [unique](const AyahModel& a) { return a.number == unique; }))
            return static_cast<int>(i) + 1;
    }
    return 1;
}

const SurahModel& QuranGetters::getCurrentSurahByPageNumber(int page) const
{
    const std::vector<AyahModel>& ayahs = m_pages.at(page - 1);
    if (ayahs.empty())
        return m_surahs.front();
    return getSurahDataByAyah(ayahs.front());
}

AyahModel QuranGetters::getJuzByPage(int pageIndex) const
{
    for (const AyahModel& ayah : m_allAyahs) {
        if (ayah.page() == pageIndex + 1)
            return ayah;
    }
    return AyahModel::empty();
}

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
    std::optional<int> highest;
    for (const AyahModel& ayah : m_allAyahs) {
        if (ayah.page() == page)
            highest = std::max(highest.value_or(ayah.hizbQuarter), ayah.hizbQuarter);
    }
    return highest;
}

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
    const QString hizb = QString::number((*quarter - 1) / 4 + 1);
    static const QString prefixes[4] = {QStringLiteral("الحزب "), QStringLiteral("١/٤ الحزب "),
                                        QStringLiteral("١/٢ الحزب "), QStringLiteral("٣/٤ الحزب ")};
    return prefixes[(*quarter - 1) % 4] + hizb;
}

std::vector<std::vector<AyahModel>> QuranGetters::getCurrentPageAyahsSeparatedForBasmalah(int pageIndex) const
{
    return splitBetween<AyahModel>(m_pages.at(pageIndex), [](const AyahModel& previous, const AyahModel& next) {
        return next.numberInSurah < previous.numberInSurah;
    });
}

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

QString convertNumbersAccordingToLang(const QString& text, const QString& languageCode)
{
    return languageCode == QStringLiteral("ar") ? convertMushafNumbers(text) : text;
}

} // namespace mushafcore
