#pragma once
// The reader's search over the Quran text in memory: ayahs by their plain
// spelling, by page or by ayah number (Arabic-Indic or ASCII digits), and surahs
// by name; results go to two lists that the search tab shows, surahs first.
// Also the two normalisers that make Arabic text comparable, which the thematic
// mushaf's passage filter shares.

#include "mushafcore/quran_models.h"

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

namespace mushafcore {

class ReaderCore;

class QuranSearch : public QObject {
    Q_OBJECT
public:
    explicit QuranSearch(ReaderCore& reader, QObject* parent = nullptr);

    const std::vector<AyahModel>& searchAyahResults() const { return m_ayahResults; }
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
        m_ayahResults = std::move(ayahs);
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
    std::vector<AyahModel> m_ayahResults;
    std::vector<SurahModel> m_surahResults;
    QString m_searchText;
    bool m_searched = false;
    std::vector<QString> m_folded;
    const AyahModel* m_foldedFor = nullptr;
    size_t m_foldedCount = 0;
    std::vector<QString> m_surahKeys; // Arabic and English key per surah
};

} // namespace mushafcore
