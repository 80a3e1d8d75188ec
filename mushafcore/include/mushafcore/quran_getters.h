#pragma once
// Lookups over the Quran model: which surahs are on a page, where an ayah
// stands, which hizb quarter a page opens. `pages` and the lookups marked
// "built-in" describe the built-in print; the others follow the print on screen.
// Also the digit conversions for numbers shown beside the mushaf text.

#include "mushafcore/quran_models.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace mushafcore {

class NoSuchElement : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int kQuranPageCount = 604;

class QuranGetters {
public:
    QuranGetters() = default;
    // Builds `pages` from each ayah's stored page.
    explicit QuranGetters(std::vector<SurahModel> surahs);

    const std::vector<SurahModel>& surahs() const { return m_surahs; }
    const std::vector<std::vector<AyahModel>>& pages() const { return m_pages; }
    const std::vector<AyahModel>& allAyahs() const { return m_allAyahs; }

    int getAyahUnqNumberBySurahAndAyahNumber(int surahNumber, int ayahNumber) const;
    std::vector<SurahModel> getSurahsByPageNumber(int page) const; // built-in
    const SurahModel& getSurahDataByAyah(const AyahModel& ayah) const;
    const SurahModel& getSurahDataByAyahUQ(int unique) const;
    int getPageNumberByAyahUqNumber(int unique) const; // built-in
    const SurahModel& getCurrentSurahByPageNumber(int page) const; // built-in
    AyahModel getJuzByPage(int pageIndex) const;
    int getPageNumberByAyahAndSurahNumber(int ayahNumber, int surahNumber) const;
    AyahModel getSingleAyahByAyahAndSurahNumber(int ayahNumber, int surahNumber) const;
    AyahModel getJuzStartPage(int juz) const;
    AyahModel getHizbStartPage(int hizbQuarter) const;
    bool isThereAnySajdaInPage(int pageIndex) const; // built-in
    std::optional<int> hizbQuarterOpenedByPage(int page) const;
    // The highest hizb quarter among the ayahs of a page of the print on screen.
    std::optional<int> maxHizbQuarterOnPage(int page) const;
    QString getHizbQuarterDisplayByPage(int page) const;
    std::vector<std::vector<AyahModel>> getCurrentPageAyahsSeparatedForBasmalah(int pageIndex) const; // built-in

private:
    // The pages of the print on screen, worked out once per print: every ayah's page
    // asked anew for each lookup cost a page turn milliseconds.
    struct PrintPages {
        int revision = 0;
        std::unordered_map<int, size_t> firstAyah; // page -> index in m_allAyahs
        std::unordered_map<int, int> highestQuarter; // page -> highest hizb quarter on it
    };
    // Copies start without one; shared with the threads that read the model.
    struct PrintPagesCache {
        PrintPagesCache() = default;
        PrintPagesCache(const PrintPagesCache&) {}
        PrintPagesCache& operator=(const PrintPagesCache&);
        std::mutex lock;
        std::shared_ptr<const PrintPages> pages;
    };
    std::shared_ptr<const PrintPages> printPages() const;

    std::vector<SurahModel> m_surahs;
    std::vector<std::vector<AyahModel>> m_pages;
    std::vector<AyahModel> m_allAyahs;
    // An ayah's unique number -> the first surah holding it, and the first built-in page.
    std::unordered_map<int, size_t> m_surahOfAyah;
    std::unordered_map<int, int> m_storedPageOfAyah;
    mutable PrintPagesCache m_printPages;
};

// Runs of a list: each element for which test(previous, element) holds begins a new run.
template <typename T>
std::vector<std::vector<T>> splitBetween(const std::vector<T>& list, const std::function<bool(const T&, const T&)>& test)
{
    std::vector<std::vector<T>> runs;
    if (list.empty())
        return runs;
    std::vector<T> current{list.front()};
    for (size_t i = 1; i < list.size(); ++i) {
        if (test(list[i - 1], list[i])) {
            runs.push_back(std::move(current));
            current.clear();
        }
        current.push_back(list[i]);
    }
    if (!current.empty())
        runs.push_back(std::move(current));
    return runs;
}

// ASCII digits to Arabic-Indic, code unit by code unit.
QString convertMushafNumbers(const QString& text);
QString convertEnglishNumbersToArabic(const QString& text);
QString convertArabicNumbersToEnglish(const QString& text);
// "ar": Arabic-Indic digits; any other code: unchanged.
QString convertNumbersAccordingToLang(const QString& text, const QString& languageCode);

} // namespace mushafcore
