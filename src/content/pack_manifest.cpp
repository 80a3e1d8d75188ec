/*
 * Turns the raw bytes of a pack manifest into a checked PackManifest and writes one back as JSON.
 * Parsing goes from the root through the single fields to provides and files, then makes two
 * checks across the whole file list. The first broken rule throws PackManifestException, so a
 * caller gets a complete manifest or none. Writing covers the same fields and adds a computed
 * total that parsing does not read.
 */
#include "content/pack_manifest.h"
#include "utils/json.h"

#include "content/content_id.h"

#include <QSet>

#include <limits>

namespace zorva {

namespace {
// Being noreturn, it lets the code after a check rely on what was tested, such as dereferencing an
// optional, with no else branch.
[[noreturn]] void refuse(const QString& message)
{
    throw PackManifestException(message);
}

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// The ranges are ASCII only, so "é", Arabic letters and uppercase fail, though QChar's own letter
// test would pass them.
bool isIdChar(char16_t u)
{
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}
} // namespace

PackManifestException::PackManifestException(const QString& message)
    : std::runtime_error(("PackManifestException: " + message).toStdString()), m_message(message)
{
}

bool PackManifest::isValidId(const QString& id)
{
    // The empty test must come before id[0], which needs at least one character. The stricter rule
    // for the first character also rules out "." and "..".
    if (id.isEmpty() || id.size() > 64 || !isIdChar(id[0].unicode()))
        return false;
    for (qsizetype i = 1; i < id.size(); ++i) {
        const char16_t u = id[i].unicode();
        if (!isIdChar(u) && u != '.' && u != '_' && u != '-')
            return false;
    }
    return true;
}

PackFile PackFile::fromJson(const Json& value)
{
    if (!value.is_object())
        refuse(QStringLiteral("a files[] entry is not an object"));
    const Json path = jsonField(value, "path");
    if (!path.is_string() || !ContentId::isValid(jsonValueText(path)))
        refuse(QStringLiteral("unsafe or malformed file path: ") + jsonValueText(path));
    // The path is known to be valid from here on, so the later refusals can name the file by it.
    PackFile file;
    file.path = jsonValueText(path);
    const Json bytes = jsonField(value, "bytes");
    // A real, a text or a number too large for qint64 gives no value, so 1.5, "1" and
    // 18446744073709551615 are refused. Zero passes.
    const std::optional<qint64> size = jsonInteger(bytes);
    if (!size || *size < 0)
        refuse(QStringLiteral("file ") + quoted(file.path) + QStringLiteral(" has an invalid size: ") + jsonValueText(bytes));
    file.bytes = *size;
    const Json sha = jsonField(value, "sha256");
    // Only the form of the digest is checked; no file is hashed here.
    if (!sha.is_string() || !isLowerHexDigest(jsonValueText(sha)))
        refuse(QStringLiteral("file ") + quoted(file.path) + QStringLiteral(" has an invalid sha256"));
    file.sha256 = jsonValueText(sha);
    return file;
}

Json PackFile::toJson() const
{
    Json object = Json::object();
    object["path"] = path.toStdString();
    object["bytes"] = bytes;
    object["sha256"] = sha256.toStdString();
    return object;
}

PackManifest PackManifest::fromBytes(const QByteArray& bytes)
{
    QString decodeError;
    const std::optional<Json> document = tryParseJson(bytes, &decodeError);
    if (!document)
        refuse(QStringLiteral("manifest is not valid UTF-8 JSON: ") + decodeError);
    const Json& root = *document;
    if (!root.is_object())
        refuse(QStringLiteral("manifest root is not an object"));
    // An absent key comes back as JSON null, so each type test below also catches a missing field.
    auto field = [&root](const char* key) { return jsonField(root, key); };

    const Json format = field("formatVersion");
    if (!format.is_number_integer())
        refuse(QStringLiteral("missing formatVersion"));
    // Negative values are older formats; anything above ours needs a newer app.
    if (isIntegerAbove(format, kFormatVersion))
        refuse(QStringLiteral("pack format v") + jsonText(format)
               + QStringLiteral(" needs a newer version of the app (this build reads v") + QString::number(kFormatVersion)
               + u')');

    PackManifest manifest;
    manifest.formatVersion = jsonSaturated<int>(format).value_or(0);

    const Json id = field("id");
    if (!id.is_string() || !isValidId(jsonValueText(id)))
        refuse(QStringLiteral("invalid pack id: ") + jsonValueText(id));
    manifest.id = jsonValueText(id);

    const Json version = field("version");
    // The type test must come first: get<std::string>() on another type throws the JSON library's
    // exception, not PackManifestException.
    if (!version.is_string() || version.get<std::string>().empty())
        refuse(QStringLiteral("missing pack version"));
    manifest.version = jsonValueText(version);

    const Json minApp = field("minAppVersion");
    if (!minApp.is_string() || minApp.get<std::string>().empty())
        refuse(QStringLiteral("missing minAppVersion"));
    manifest.minAppVersion = jsonValueText(minApp);

    const Json name = field("name");
    // contains() must come before name["ar"], since indexing a const object needs the key to
    // exist.
    if (!name.is_object() || !name.contains("ar") || !name["ar"].is_string())
        refuse(QStringLiteral("missing name — an Arabic display name is required"));
    // Entries that are not text are dropped, not refused: an "ar" text beside "fr": 3 leaves one
    // name.
    manifest.name = stringEntries(name);

    const Json provides = field("provides");
    if (!provides.is_array() || provides.empty())
        refuse(QStringLiteral("missing provides — a pack must declare what it supplies"));
    for (const Json& entry : provides) {
        if (!entry.is_string() || !ContentId::isValid(jsonValueText(entry)))
            refuse(QStringLiteral("invalid provides entry: ") + jsonValueText(entry));
        manifest.provides.append(jsonValueText(entry));
    }

    const Json files = field("files");
    // Unlike provides, an empty array passes, and both loops below then have nothing to check.
    if (!files.is_array())
        refuse(QStringLiteral("missing files[]"));
    for (const Json& entry : files)
        manifest.files.append(PackFile::fromJson(entry));

    QSet<QString> seen;
    for (const PackFile& file : manifest.files) {
        if (seen.contains(file.path))
            refuse(QStringLiteral("duplicate file path: ") + file.path);
        seen.insert(file.path);
    }
    for (const PackFile& file : manifest.files) {
        // One matching prefix is enough. A path equal to the prefix counts, so "quran" fits
        // "quran", while "quran/a.json" does not fit "quran/data".
        const bool covered = std::any_of(manifest.provides.begin(), manifest.provides.end(),
                                         [&file](const QString& prefix) { return ContentId::isUnder(file.path, prefix); });
        if (!covered)
            refuse(QStringLiteral("file ") + quoted(file.path) + QStringLiteral(" is outside every declared provides prefix"));
    }
    return manifest;
}

qint64 PackManifest::totalBytes() const
{
    qint64 total = 0;
    for (const PackFile& file : files) {
        // Sizes from fromBytes are never negative, so the sum can only overflow upwards and the
        // maximum is the right cap.
        if (__builtin_add_overflow(total, file.bytes, &total))
            return std::numeric_limits<qint64>::max();
    }
    return total;
}

Json PackManifest::toJson() const
{
    Json object = Json::object();
    object["formatVersion"] = formatVersion;
    object["id"] = id.toStdString();
    object["version"] = version.toStdString();
    object["minAppVersion"] = minAppVersion.toStdString();
    object["name"] = textsToJson(name);
    Json providesJson = Json::array();
    for (const QString& prefix : provides)
        providesJson.push_back(prefix.toStdString());
    object["provides"] = std::move(providesJson);
    // Worked out again on each write; fromBytes ignores this key, so a stored total cannot
    // contradict the file list.
    object["totalBytes"] = totalBytes();
    Json filesJson = Json::array();
    for (const PackFile& file : files)
        filesJson.push_back(file.toJson());
    object["files"] = std::move(filesJson);
    return object;
}

QByteArray PackManifest::toBytes() const
{
    return jsonBytes(toJson());
}

QString PackManifest::nameFor(const QString& languageCode) const
{
    if (auto text = textFor(name, languageCode))
        return *text;
    if (auto arabic = textFor(name, QStringLiteral("ar")))
        return *arabic;
    // Reached when there is no Arabic name, which fromBytes refuses, so this serves manifests
    // filled in by code.
    return id;
}

} // namespace zorva
