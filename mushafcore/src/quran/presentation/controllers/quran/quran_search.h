#pragma once
// The reader's search over the Quran text in memory: ayahs by their plain
// spelling, by page or by ayah number (Arabic-Indic or ASCII digits), and surahs
// by name; results go to two lists that the search tab shows, surahs first.
// Also the two normalisers that make Arabic text comparable, which the thematic
// mushaf's passage filter shares.

#include "mushafcore/quran_models.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace mushafcore {

class ReaderCore;

// The ayahs a search found, in order: read in place in the list they were found
// in, which they keep alive. One letter finds nearly every ayah, and a copy of
// each made the key wait for thousands of copies and frees.
class AyahResults {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = AyahModel;
        using difference_type = std::ptrdiff_t;
        using pointer = const AyahModel*;
        using reference = const AyahModel&;
        const_iterator() = default;
        const_iterator(const AyahResults* results, size_t at) : m_results(results), m_at(at) {}
        reference operator*() const { return (*m_results)[m_at]; }
        pointer operator->() const { return &(*m_results)[m_at]; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_at == other.m_at; }

    private:
        const AyahResults* m_results = nullptr;
        size_t m_at = 0;
    };

    AyahResults() = default;
    // The ayahs of `from` at `at`, in the order of `at`; each index below from->size().
    AyahResults(std::shared_ptr<const std::vector<AyahModel>> from, std::vector<size_t> at)
        : m_from(std::move(from))
        , m_at(std::move(at))
    {
    }
    // A list of its own, all of it in its order.
    explicit AyahResults(std::vector<AyahModel> own);

    size_t size() const { return m_at.size(); }
    bool empty() const { return m_at.empty(); }
    const AyahModel& operator[](size_t i) const { return (*m_from)[m_at[i]]; }
    const AyahModel& front() const { return (*this)[0]; }
    const AyahModel& back() const { return (*this)[m_at.size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_at.size()}; }

private:
    std::shared_ptr<const std::vector<AyahModel>> m_from;
    std::vector<size_t> m_at;
};

class QuranSearch : public QObject {
    Q_OBJECT
public:
    explicit QuranSearch(ReaderCore& reader, QObject* parent = nullptr);

    const AyahResults& searchAyahResults() const { return m_ayahResults; }
    const std::vector<SurahModel>& searchSurahResults() const { return m_surahResults; }
    // The search field's text: kept here so the query outlives the tools sheet.
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text) { m_searchText = text; }

    void runSearch(const QString& query);
    // Folds every ayah's text for the search now (once per model), so that the
    // first letter typed does not wait for it.
    void prepare() { foldedTexts(); }
    // Whether the texts of the model now in memory are folded.
    bool prepared() const;
    // Results found elsewhere (voice search), or both lists emptied once one is opened.
    void setResults(std::vector<SurahModel> surahs, std::vector<AyahModel> ayahs)
    {
        m_surahResults = std::move(surahs);
        m_ayahResults = AyahResults(std::move(ayahs));
        m_searched = false;
        emit resultsChanged();
    }
    // Whether the lists hold what a search of a non-blank query found (both may be
    // empty); false after a blank query or results set from elsewhere.
    bool searched() const { return m_searched; }

    // Letter variants folded (teh marbuta, hamza forms, alef maqsura) and white
    // space runs made one space; neither trimmed nor lower-cased.
    static QString normalizeText(const QString& text);
    // Diacritics, tatweel and Quranic annotation signs dropped, hamza-carrying
    // alefs made bare, teh marbuta made heh.
    static QString removeDiacriticsQuran(const QString& text);
    // The form a query and an ayah's plain text are both brought to before one is
    // looked for in the other: the mushaf's marks, tatweel, dagger and small
    // letters dropped, every hamza form (on a seat or on the line) made a bare
    // alef, the vocative written joined (يأيها) parted as people type it (يا أيها),
    // then normalizeText and lower case.
    static QString searchKey(const QString& text);
    // Where `query` stands in a found ayah, as [start, end) spans of `shown` (the
    // mushaf text the result row draws), whole words each: the words of `plain`
    // (the ayah's plain spelling, which the search reads) that the query covers,
    // taken at the same places in `shown` when both have as many words; else the
    // words of `shown` itself that the query covers. Nothing for no match.
    static std::vector<std::pair<int, int>> matchedSpans(const QString& shown, const QString& plain, const QString& query);
    // The printed words of a found ayah that `query` covers, as 1-based word numbers
    // in order: the words of `plain` parted at plain spaces only, as the page's
    // glyph words are numbered (a no-break space joins what the mushaf prints as one).
    static std::vector<int> matchedWordNumbers(const QString& plain, const QString& query);
    // The key under which surah names and queries are compared.
    static QString surahNameKey(const QString& text);

signals:
    void resultsChanged();

private:
    // The normalised plain text of every ayah, made once per model.
    const std::vector<QString>& foldedTexts();

    ReaderCore& m_reader;
    AyahResults m_ayahResults;
    std::vector<SurahModel> m_surahResults;
    QString m_searchText;
    bool m_searched = false;
    std::vector<QString> m_folded;
    const AyahModel* m_foldedFor = nullptr;
    size_t m_foldedCount = 0;
    std::vector<QString> m_surahKeys; // Arabic and English key per surah
};

} // namespace mushafcore
