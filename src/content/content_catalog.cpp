/*
 * Turns catalog bytes into a ContentCatalog, and single packs back into JSON. With a key, the
 * signature is checked over the raw bytes before decoding starts; parse can also be called
 * directly without one. Parsing goes from the root object to the format version, the packs array,
 * the entries through CatalogPack::fromJson, and last the search for repeated ids. A failed check
 * throws CatalogException, so a caller never receives a partly filled catalog.
 */
#include "content/content_catalog.h"
#include "utils/json.h"

#include "content/content_id.h"
#include "content/pack_manifest.h"
#include "content/pack_signature.h"

#include <QRegularExpression>
#include <QSet>

namespace zorva {

namespace {
// Being [[noreturn]], this can stand as the whole body of a guard: code after the guard may rely
// on the condition, as with *size after the size check.
[[noreturn]] void refuse(const QString& message)
{
    throw CatalogException(message);
}

// The tail must read on from the quoted id, as in: pack "a" is listed twice.
[[noreturn]] void refusePack(const QString& id, const QString& tail)
{
    refuse(QStringLiteral("pack \"") + id + QStringLiteral("\" ") + tail);
}

bool isSafeFileName(const QString& name)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9._-]{0,127}\\.zorvapack")));
    // The pattern allows dots side by side, so "mushaf..v1.zorvapack" matches it and only the
    // second test refuses it. The part before the extension holds 1 to 128 characters, one from
    // the first class and up to 127 from the second.
    return pattern.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}
} // namespace

// The prefix goes into what() alone; message() returns the bare text.
CatalogException::CatalogException(const QString& message)
    : std::runtime_error(("CatalogException: " + message).toStdString()), m_message(message)
{
}

CatalogPack CatalogPack::fromJson(const Json& value)
{
    if (!value.is_object())
        refuse(QStringLiteral("a packs[] entry is not an object"));
    const Json id = jsonField(value, "id");
    // The id is settled first because the later refusals quote it through refusePack.
    if (!id.is_string() || !PackManifest::isValidId(jsonValueText(id)))
        refuse(QStringLiteral("invalid pack id: ") + jsonValueText(id));
    CatalogPack pack;
    pack.id = jsonValueText(id);

    const Json version = jsonField(value, "version");
    const Json minApp = jsonField(value, "minAppVersion");
    // Only presence, type and emptiness are tested here; neither version is parsed or compared
    // with the running app.
    if (!version.is_string() || !minApp.is_string() || version.get<std::string>().empty()
        || minApp.get<std::string>().empty())
        refusePack(pack.id, QStringLiteral("is missing its version or minAppVersion"));
    pack.version = jsonValueText(version);
    pack.minAppVersion = jsonValueText(minApp);

    const Json name = jsonField(value, "name");
    // An empty Arabic text passes, since only its type is checked.
    if (!name.is_object() || !name.contains("ar") || !name["ar"].is_string())
        refusePack(pack.id, QStringLiteral("has no Arabic name"));

    const Json provides = jsonField(value, "provides");
    if (!provides.is_array() || provides.empty())
        refusePack(pack.id, QStringLiteral("declares nothing it provides"));
    for (const Json& entry : provides) {
        if (!entry.is_string() || !ContentId::isValid(jsonValueText(entry)))
            refusePack(pack.id, QStringLiteral("has an invalid provides entry: ") + jsonValueText(entry));
        pack.provides.append(jsonValueText(entry));
    }

    const Json file = jsonField(value, "file");
    if (!file.is_string() || !isSafeFileName(jsonValueText(file)))
        refusePack(pack.id, QStringLiteral("has an unsafe file name: ") + jsonValueText(file));
    pack.file = jsonValueText(file);

    const Json bytes = jsonField(value, "bytes");
    const std::optional<qint64> size = jsonInteger(bytes);
    // A missing size and a size below 1 share this refusal, so 12.5, "12", 0 and -5 all end here.
    if (!size || *size < 1)
        refusePack(pack.id, QStringLiteral("has an invalid size: ") + jsonValueText(bytes));
    pack.bytes = *size;

    const Json sha = jsonField(value, "sha256");
    if (!sha.is_string() || !isLowerHexDigest(jsonValueText(sha)))
        refusePack(pack.id, QStringLiteral("has an invalid sha256"));
    pack.sha256 = jsonValueText(sha);

    pack.name = stringEntries(name);
    return pack;
}

Json CatalogPack::toJson() const
{
    Json object = Json::object();
    object["id"] = id.toStdString();
    object["version"] = version.toStdString();
    object["minAppVersion"] = minAppVersion.toStdString();
    object["name"] = textsToJson(name);
    Json providesJson = Json::array();
    for (const QString& prefix : provides)
        providesJson.push_back(prefix.toStdString());
    object["provides"] = std::move(providesJson);
    object["file"] = file.toStdString();
    object["bytes"] = bytes;
    object["sha256"] = sha256.toStdString();
    return object;
}

QString CatalogPack::nameFor(const QString& languageCode) const
{
    // A text that exists but is empty is returned as it is. The fallbacks apply only when the
    // language has no entry.
    if (auto text = textFor(name, languageCode))
        return *text;
    if (auto arabic = textFor(name, QStringLiteral("ar")))
        return *arabic;
    return id;
}

ContentCatalog ContentCatalog::verify(const QByteArray& catalog, const QByteArray& signature,
                                      const QString& verificationKey)
{
    // Checking first keeps bytes with a bad signature away from the JSON parser.
    if (!PackSignature::verify(catalog, signature, verificationKey))
        refuse(QStringLiteral("the catalog is not signed by the release key"));
    return parse(catalog);
}

ContentCatalog ContentCatalog::parse(const QByteArray& catalog)
{
    QString decodeError;
    const std::optional<Json> document = tryParseJson(catalog, &decodeError);
    if (!document)
        refuse(QStringLiteral("the catalog is not valid UTF-8 JSON: ") + decodeError);
    const Json& root = *document;
    if (!root.is_object())
        refuse(QStringLiteral("the catalog root is not an object"));
    const Json format = jsonField(root, "formatVersion");
    // A real number such as 1.0 is refused as missing, while integer 0 passes both this check and
    // the next.
    if (!format.is_number_integer())
        refuse(QStringLiteral("missing formatVersion"));
    if (isIntegerAbove(format, 1))
        refuse(QStringLiteral("catalog format v") + jsonText(format) + QStringLiteral(" needs a newer app"));
    const Json packs = jsonField(root, "packs");
    if (!packs.is_array())
        refuse(QStringLiteral("missing packs[]"));

    QList<CatalogPack> entries;
    for (const Json& entry : packs)
        entries.append(CatalogPack::fromJson(entry));
    QSet<QString> ids;
    // Runs after all entries are parsed, so a malformed entry is reported ahead of a repeated id.
    for (const CatalogPack& pack : entries) {
        if (ids.contains(pack.id))
            refusePack(pack.id, QStringLiteral("is listed twice"));
        ids.insert(pack.id);
    }
    return ContentCatalog(std::move(entries));
}

std::optional<CatalogPack> ContentCatalog::packById(const QString& id) const
{
    // Linear search returning a copy. Ids are unique after parse, but a list given straight to the
    // constructor is not checked, and there the first match wins.
    for (const CatalogPack& pack : m_packs) {
        if (pack.id == id)
            return pack;
    }
    return std::nullopt;
}

} // namespace zorva
