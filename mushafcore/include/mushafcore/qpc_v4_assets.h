#pragma once
// The printed line layout of the built-in print: every page's lines (surah-name,
// basmalah and ayah lines with their word ranges) and every word's glyph codes
// in its page font. The pack prints fill the same store from their own file.

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mushafcore {

enum class QpcV4LineType { surahName, basmallah, ayah };

struct QpcV4LineTypeJson {
    // Throws FormatError "Unsupported line_type: <text>".
    static QpcV4LineType fromJson(const nlohmann::json& value);
    static QString toString(QpcV4LineType type);
};

struct QpcV4Word {
    int id = 0;
    int surah = 0;
    int ayah = 0;
    int word = 0;
    QString text;

    static QpcV4Word fromJson(const nlohmann::json& object);
    bool operator==(const QpcV4Word&) const = default;
};

struct QpcV4AyahInfoLine {
    int pageNumber = 0;
    int lineNumber = 0;
    QpcV4LineType lineType = QpcV4LineType::ayah;
    bool isCentered = false;
    std::optional<int> surahNumber;
    std::optional<int> firstWordId;
    std::optional<int> lastWordId;
    double lineEm = 0.0;

    static QpcV4AyahInfoLine fromJson(const nlohmann::json& object);
    bool operator==(const QpcV4AyahInfoLine&) const = default;
};

// Immutable once built; shared by every renderer built on it.
struct QpcV4AssetsStore {
    QHash<int, QpcV4Word> words;
    // Page number to its lines, sorted by line number.
    QMap<int, std::vector<QpcV4AyahInfoLine>> lines;
};

// The tolerant optional-integer rule of the layout file.
std::optional<int> qpcTryParseOptionalInt(const nlohmann::json& value);

class QpcV4AssetsLoader {
public:
    static inline const QString kLinesAsset = QStringLiteral("packages/mushafcore/assets/jsons/qpc_v4_ayah_info.json.gz");
    static inline const QString kWordsAsset = QStringLiteral("packages/mushafcore/assets/jsons/qpc-v4.json.gz");

    static QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>> load();
    // The store from the two decoded documents; throws FormatError.
    static QpcV4AssetsStore build(const nlohmann::json& lines, const nlohmann::json& words);
    // Either half of the same store straight from its UTF-8 text, without building
    // the whole document (the word table's is most of the reader's opening): the
    // text under the strict rules of decodeStrictJson, else nothing and the reason
    // in `jsonError`; throws FormatError where build does, with the same message.
    static std::optional<QMap<int, std::vector<QpcV4AyahInfoLine>>> streamLines(std::string_view utf8,
                                                                                std::string* jsonError);
    static std::optional<QHash<int, QpcV4Word>> streamWords(std::string_view utf8, std::string* jsonError);
};

} // namespace mushafcore
