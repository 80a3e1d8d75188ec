/*
 * Turns a gzipped JSON file into the topics, passages and source line of a ThematicMushafData.
 * parse unpacks and decodes the bytes, then hands the tree to fromJson, which checks it from the
 * outside in: root, version, sections, topics, then the passage rows. The first fault throws, so a
 * caller gets a complete object or none.
 */
#include "mushafcore/thematic_mushaf_data.h"

#include "base/json_number.h"
#include "base/gzip.h"

#include <QStringDecoder>

#include <algorithm>

namespace mushafcore {

namespace {

using ThematicJsonDoc = nlohmann::ordered_json;

bool isTopicId(const ThematicJsonDoc& value)
{
    if (!value.is_string())
        return false;
    const std::string id = value.get<std::string>();
    return std::any_of(std::begin(ThematicMushafData::kTopicIds), std::end(ThematicMushafData::kTopicIds),
                       [&id](const char* known) { return id == known; });
}

// Null gives a null QString and a string its own characters. Anything else gives its JSON text, so
// the number 5 becomes "5".
QString textOf(const ThematicJsonDoc& value)
{
    if (value.is_null())
        return QString();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QString memberText(const ThematicJsonDoc& object, const char* key)
{
    return object.contains(key) ? textOf(object.at(key)) : QString();
}

[[noreturn]] void malformedPassage() { throw ThematicFormatError("thematic mushaf: malformed passage"); }

} // namespace

ThematicMushafData ThematicMushafData::parse(const QByteArray& gzipped)
{
    const std::optional<QByteArray> bytes = zorva::gunzip(gzipped);
    if (!bytes)
        throw ThematicFormatError("thematic mushaf: not a whole gzip stream");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*bytes);
    if (utf8.hasError())
        throw ThematicFormatError("thematic mushaf: not UTF-8");
    // Text that is not JSON leaves here as nlohmann's own parse exception, not as a
    // ThematicFormatError.
    return fromJson(ThematicJsonDoc::parse(text.toStdString()));
}

ThematicMushafData ThematicMushafData::fromJson(const ThematicJsonDoc& root)
{
    if (!root.is_object())
        throw ThematicFormatError("thematic mushaf: root");
    // A missing version becomes JSON null, which fails the number test and puts "version null" in
    // the message. Both 1 and 1.0 pass.
    const ThematicJsonDoc version = root.contains("version") ? root.at("version") : ThematicJsonDoc(nullptr);
    if (!version.is_number() || version.get<double>() != 1.0)
        throw ThematicFormatError("thematic mushaf: version " + version.dump());
    if (!root.contains("source") || !root.at("source").is_object() || !root.contains("topics")
        || !root.at("topics").is_array() || !root.contains("passages") || !root.at("passages").is_array())
        throw ThematicFormatError("thematic mushaf: missing sections");

    ThematicMushafData data;
    for (const ThematicJsonDoc& topic : root.at("topics")) {
        // Entries without a known id are skipped, not refused, so extra topics do not fail the
        // file.
        if (!topic.is_object() || !topic.contains("id") || !isTopicId(topic.at("id")))
            continue;
        data.topics.push_back({textOf(topic.at("id")), memberText(topic, "covers")});
    }
    // Exactly the seven, each once.
    std::vector<QString> ids;
    for (const ThematicTopic& topic : data.topics)
        ids.push_back(topic.id);
    // Sorting puts equal ids side by side for adjacent_find; data.topics keeps the order of the
    // file. With "blue" twice and no "green" the count is still seven, and only the duplicate test
    // refuses the list.
    std::sort(ids.begin(), ids.end());
    if (ids.size() != 7 || std::adjacent_find(ids.begin(), ids.end()) != ids.end())
        throw ThematicFormatError("thematic mushaf: topics do not match");

    for (const ThematicJsonDoc& row : root.at("passages")) {
        if (!row.is_array() || row.size() != 7)
            malformedPassage();
        // Tested before the numbers, so a row with several faults is reported by its topic.
        if (!isTopicId(row[4]))
            throw ThematicFormatError("thematic mushaf: unknown topic "
                                      + (row[4].is_string() ? row[4].get<std::string>() : row[4].dump()));
        for (int i = 0; i < 4; ++i)
            if (!zorva::jsonIntegral<qint64>(row[i]))
                malformedPassage();
        if (!row[6].is_string())
            malformedPassage();
        auto passage = std::make_shared<ThematicMushafPassage>();
        // The loop above has already converted these four cells, so none of the optionals is empty
        // here.
        passage->surah = *zorva::jsonIntegral<qint64>(row[0]);
        passage->fromAyah = *zorva::jsonIntegral<qint64>(row[1]);
        passage->toAyah = *zorva::jsonIntegral<qint64>(row[2]);
        passage->page = *zorva::jsonIntegral<qint64>(row[3]);
        if (passage->fromAyah < 1 || passage->toAyah < passage->fromAyah)
            malformedPassage();
        passage->topic = QString::fromStdString(row[4].get<std::string>());
        // Only the number 1 sets the flag. 0, 2 or the string "1" leave it false without an error.
        passage->lightShade = row[5].is_number() && row[5].get<double>() == 1.0;
        passage->title = QString::fromStdString(row[6].get<std::string>());
        data.passages.push_back(std::move(passage));
    }
    const ThematicJsonDoc& source = root.at("source");
    data.title = memberText(source, "title");
    data.publisher = memberText(source, "publisher");
    return data;
}

} // namespace mushafcore
