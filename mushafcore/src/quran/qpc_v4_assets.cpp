#include "mushafcore/qpc_v4_assets.h"

#include "mushafcore/gzip_json_asset_service.h"

#include <algorithm>
#include <cmath>

namespace mushafcore {

namespace {

using QJson = AssetJson;

// Text form of a JSON value, as the layout rules read it.
QString qpcTextForm(const QJson& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// "page_number", "line_number", "id": a JSON number, a fraction truncated.
int qpcTruncatedNumber(const QJson& object, const char* key)
{
    if (!object.contains(key) || !object.at(key).is_number())
        throw FormatError(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
    return static_cast<int>(std::trunc(object.at(key).get<double>()));
}

// "surah", "ayah", "word": an integer or a string holding a decimal integer.
int qpcParsedInt(const QJson& object, const char* key)
{
    if (object.contains(key)) {
        const QJson& value = object.at(key);
        if (value.is_number_integer())
            return value.get<int>();
        if (value.is_string()) {
            bool ok = false;
            const int number = QString::fromStdString(value.get<std::string>()).toInt(&ok);
            if (ok)
                return number;
        }
    }
    throw FormatError(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
}

} // namespace

QpcV4LineType QpcV4LineTypeJson::fromJson(const QJson& value)
{
    const QString text = qpcTextForm(value);
    if (text == QStringLiteral("surah_name"))
        return QpcV4LineType::surahName;
    if (text == QStringLiteral("basmallah"))
        return QpcV4LineType::basmallah;
    if (text == QStringLiteral("ayah"))
        return QpcV4LineType::ayah;
    throw FormatError(QStringLiteral("Unsupported line_type: ") + text);
}

QString QpcV4LineTypeJson::toString(QpcV4LineType type)
{
    switch (type) {
    case QpcV4LineType::surahName:
        return QStringLiteral("QpcV4LineType.surahName");
    case QpcV4LineType::basmallah:
        return QStringLiteral("QpcV4LineType.basmallah");
    case QpcV4LineType::ayah:
        break;
    }
    return QStringLiteral("QpcV4LineType.ayah");
}

std::optional<int> qpcTryParseOptionalInt(const QJson& value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_number_integer())
        return value.get<int>();
    const QString text = qpcTextForm(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QpcV4Word QpcV4Word::fromJson(const QJson& object)
{
    QpcV4Word word;
    word.id = qpcTruncatedNumber(object, "id");
    word.surah = qpcParsedInt(object, "surah");
    word.ayah = qpcParsedInt(object, "ayah");
    word.word = qpcParsedInt(object, "word");
    word.text = object.contains("text") ? qpcTextForm(object.at("text")) : QString();
    return word;
}

QpcV4AyahInfoLine QpcV4AyahInfoLine::fromJson(const QJson& object)
{
    QpcV4AyahInfoLine line;
    line.pageNumber = qpcTruncatedNumber(object, "page_number");
    line.lineNumber = qpcTruncatedNumber(object, "line_number");
    line.lineType = QpcV4LineTypeJson::fromJson(object.contains("line_type") ? object.at("line_type") : QJson());
    if (object.contains("is_centered")) {
        const QJson& centred = object.at("is_centered");
        if (!centred.is_null() && !centred.is_number())
            throw FormatError(QStringLiteral("\"is_centered\" must be a number"));
        line.isCentered = centred.is_number() && static_cast<long long>(std::trunc(centred.get<double>())) == 1;
    }
    const auto optionalInt = [&object](const char* key) {
        return object.contains(key) ? qpcTryParseOptionalInt(object.at(key)) : std::nullopt;
    };
    line.surahNumber = optionalInt("surah_number");
    line.firstWordId = optionalInt("first_word_id");
    line.lastWordId = optionalInt("last_word_id");
    return line;
}

namespace {

QMap<int, std::vector<QpcV4AyahInfoLine>> readLines(const QJson& lines)
{
    if (!lines.is_array())
        throw FormatError(QStringLiteral("qpc_v4_ayah_info.json must be a JSON List"));
    QMap<int, std::vector<QpcV4AyahInfoLine>> pages;
    for (const QJson& element : lines) {
        if (!element.is_object())
            continue;
        QpcV4AyahInfoLine line = QpcV4AyahInfoLine::fromJson(element);
        pages[line.pageNumber].push_back(std::move(line));
    }
    for (auto& pageLines : pages) {
        std::stable_sort(pageLines.begin(), pageLines.end(),
                         [](const QpcV4AyahInfoLine& a, const QpcV4AyahInfoLine& b) { return a.lineNumber < b.lineNumber; });
    }
    return pages;
}

QHash<int, QpcV4Word> readWords(const QJson& words)
{
    if (!words.is_object())
        throw FormatError(QStringLiteral("qpc-v4.json must be a JSON Map"));
    QHash<int, QpcV4Word> table;
    for (const auto& [key, value] : words.items()) {
        if (!value.is_object())
            continue;
        QpcV4Word word = QpcV4Word::fromJson(value);
        table.insert(word.id, std::move(word));
    }
    return table;
}

} // namespace

QpcV4AssetsStore QpcV4AssetsLoader::build(const QJson& lines, const QJson& words)
{
    QpcV4AssetsStore store;
    store.lines = readLines(lines);
    store.words = readWords(words);
    return store;
}

QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>> QpcV4AssetsLoader::load()
{
    const GzipJsonAssetService assets;
    auto store = std::make_shared<QpcV4AssetsStore>();
    // Read inside the shape checks: a cached copy that yields no line or no word
    // (another document, an empty list) is replaced from the asset, instead of
    // giving pages that show only their banners at every start.
    GzipJsonAssetService::ShapeCheck takeLines = [&store](const QJson& lines) {
        store->lines = readLines(lines);
        if (store->lines.isEmpty())
            throw FormatError(QStringLiteral("qpc_v4_ayah_info.json holds no lines"));
    };
    co_await assets.loadJsonDynamic(kLinesAsset, std::move(takeLines));
    GzipJsonAssetService::ShapeCheck takeWords = [&store](const QJson& words) {
        store->words = readWords(words);
        if (store->words.isEmpty())
            throw FormatError(QStringLiteral("qpc-v4.json holds no words"));
    };
    co_await assets.loadJsonDynamic(kWordsAsset, std::move(takeWords));
    // The store holds what the pages need of both texts.
    GzipJsonAssetService::releaseText(kLinesAsset);
    GzipJsonAssetService::releaseText(kWordsAsset);
    co_return store;
}

} // namespace mushafcore
