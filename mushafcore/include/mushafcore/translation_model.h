#pragma once
// The rows of a tafsir file and the translated ayahs of a translation file, with
// the cleaning of translation markup and the numbering of its footnotes.

#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace mushafcore {

struct TafsirTableData {
    int id = 0;
    int surahNum = 0;
    int ayahNum = 0;
    QString tafsirText;
    int pageNum = 0;
    bool operator==(const TafsirTableData&) const = default;
};

struct TranslationModel {
    QString surahAyah; // "S:A"
    QString text;      // with markup and footnote markers
    std::map<QString, QString> footnotes;

    int surahNumber() const;
    int ayahNumber() const;
    // One line of plain text, footnote numbers in parentheses.
    QString cleanText() const;
    // Ids of the footnote markers in order of appearance, repeats kept.
    std::vector<QString> footnoteNumbers() const;
    // Numbered by marker order: an id without a note still uses up its number.
    std::vector<std::pair<int, std::pair<QString, QString>>> orderedFootnotesWithNumbers() const;
    bool operator==(const TranslationModel&) const = default;
};

namespace TafsirFiles {
// The bytes of a content file as text: gunzipped when they start like gzip. Throws on bad input.
QString decodeBytesToText(const QByteArray& bytes);
bool looksLikeGzip(const QByteArray& bytes);
// Rows in file order. Throws on bad JSON or a row of the wrong shape; `rows`
// keeps what was read before the fault.
void parseTafsirRows(const QString& text, std::vector<TafsirTableData>& rows);
// Either variant, sorted by surah and ayah. Throws on bad JSON or a bad key.
struct Translations {
    std::vector<TranslationModel> rows;
    bool standard = false;
};
Translations parseTranslations(const QString& text);
// The heading above a translation's footnotes, in that translation's language.
QString footnotesLabel(const QString& translationCode);
} // namespace TafsirFiles

} // namespace mushafcore
