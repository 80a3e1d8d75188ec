/*
 * Turns a JSON release note into an AppRelease, or throws AppReleaseException at the first thing
 * that does not fit, so no partly filled release is returned. AppRelease::verify checks the
 * signature over the raw bytes and then hands them to parse, which reads the format number, the
 * version, the notes and the files in that order. The small parse helpers each check one part and
 * report through refuse.
 */
#include "content/update/app_release.h"
#include "utils/json.h"

#include "content/pack_signature.h"

#include <QRegularExpression>

namespace zorva {

namespace {
// Counted in QString's UTF-16 units, not bytes: a text of 4000 passes, one of 4001 is refused.
constexpr qsizetype kMaxNotesLength = 4000;

// Never returns, so the callers can use a value right after its check without an else branch.
[[noreturn]] void refuse(const QString& message)
{
    throw AppReleaseException(message);
}

// The pattern must cover the whole text: 1.2.3 passes, while 1.2, 1.2.3-beta and 100000.0.0 do
// not. The result becomes part of the expected file names, so allowing more characters here would
// also allow them there.
QString parseVersion(const Json& value)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,5}\\.[0-9]{1,5}\\.[0-9]{1,5}")));
    if (!value.is_string() || !pattern.match(jsonValueText(value)).hasMatch())
        refuse(QStringLiteral("invalid version: ") + jsonValueText(value));
    return jsonValueText(value);
}

LanguageTexts parseNotes(const Json& value)
{
    // Arabic is required because notesFor falls back to it for every language without a text.
    if (!value.is_object() || !value.contains("ar") || !value["ar"].is_string())
        refuse(QStringLiteral("no Arabic notes"));
    LanguageTexts notes;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        // One bad entry refuses the whole note, even in a language that nobody here would ask for.
        if (!it.value().is_string())
            refuse(QStringLiteral("invalid notes for ") + key);
        const QString text = jsonValueText(it.value());
        if (text.size() > kMaxNotesLength)
            refuse(QStringLiteral("invalid notes for ") + key);
        notes.emplace_back(key, text);
    }
    return notes;
}

// The file name must be exactly the expected one, so no folder part or other
// name can ever reach the download folder.
AppReleaseFile parseFile(const Json& value, const QString& label, const QString& expectedName)
{
    if (!value.is_object())
        refuse(label + QStringLiteral(" is not an object"));
    const Json file = jsonField(value, "file");
    if (!file.is_string() || jsonValueText(file) != expectedName)
        refuse(label + QStringLiteral(" has an unsafe file name: ") + jsonValueText(file));
    const Json bytes = jsonField(value, "bytes");
    const std::optional<qint64> size = jsonInteger(bytes);
    // Both ends are allowed: 1 byte passes, and so does exactly 2147483648, the value of
    // kMaxBytes; zero and anything larger are refused.
    if (!size || *size < 1 || *size > AppReleaseFile::kMaxBytes)
        refuse(label + QStringLiteral(" has an invalid size: ") + jsonValueText(bytes));
    const Json sha = jsonField(value, "sha256");
    if (!sha.is_string() || !isLowerHexDigest(jsonValueText(sha)))
        refuse(label + QStringLiteral(" has an invalid sha256"));
    return AppReleaseFile{jsonValueText(file), *size, jsonValueText(sha)};
}
// The member of one desktop system, when present and not null.
std::optional<AppMacRelease> parseSystemRelease(const Json& root, const char* key, const QString& archiveSuffix)
{
    const QString label = QString::fromLatin1(key);
    const Json member = jsonField(root, key);
    // Absence is no error here, but a member that is present and malformed refuses the entire
    // note, not just this system's offer.
    if (member.is_null())
        return std::nullopt;
    if (!member.is_object())
        refuse(label + QStringLiteral(" is not an object"));
    AppMacRelease offer;
    offer.version = parseVersion(jsonField(member, "version"));
    offer.notes = parseNotes(jsonField(member, "notes"));
    // The name is built from the offer's own version, which may differ from the release's. With
    // 1.4.0 and the suffix -macOS.zip, the name must end in 1.4.0-macOS.zip.
    offer.archive = parseFile(jsonField(member, "archive"), label + QStringLiteral(".archive"),
                              QStringLiteral("ZorvaDoderudaz-") + offer.version + archiveSuffix);
    return offer;
}
} // namespace

// what() carries the class name as a prefix, while message() gives the plain text.
AppReleaseException::AppReleaseException(const QString& message)
    : std::runtime_error(("AppReleaseException: " + message).toStdString()), m_message(message)
{
}

DownloadTarget AppReleaseFile::target() const
{
    // The folder prefix goes on the first value only; the second stays the bare file name.
    return DownloadTarget{QStringLiteral("updates/") + file, file, bytes, sha256};
}

Json AppReleaseFile::toJson() const
{
    Json object = Json::object();
    object["file"] = file.toStdString();
    object["bytes"] = bytes;
    object["sha256"] = sha256.toStdString();
    return object;
}

// The final empty text can only come from an offer not filled by parseNotes, which insists on
// Arabic.
QString UpdateOffer::notesFor(const QString& language) const
{
    if (auto text = textFor(notes, language))
        return *text;
    return textFor(notes, QStringLiteral("ar")).value_or(QString());
}

// Uses the same member names that parseSystemRelease reads, so a change to one side has to be made
// on the other.
Json AppMacRelease::toJson() const
{
    Json object = Json::object();
    object["version"] = version.toStdString();
    object["notes"] = textsToJson(notes);
    object["archive"] = archive.toJson();
    return object;
}

AppRelease AppRelease::verify(const QByteArray& note, const QByteArray& signature, const QString& verificationKey)
{
    // Comes before any decoding, so unsigned bytes never reach the JSON reader by this route.
    if (!PackSignature::verify(note, signature, verificationKey))
        refuse(QStringLiteral("the note is not signed by the release key"));
    return parse(note);
}

AppRelease AppRelease::parse(const QByteArray& note)
{
    QString decodeError;
    const std::optional<Json> document = tryParseJson(note, &decodeError);
    if (!document)
        refuse(QStringLiteral("the note is not valid UTF-8 JSON: ") + decodeError);
    const Json& root = *document;
    if (!root.is_object())
        refuse(QStringLiteral("the note is not an object"));
    const Json format = jsonField(root, "formatVersion");
    if (!format.is_number_integer())
        refuse(QStringLiteral("missing formatVersion"));
    // Checked ahead of the other members, so that a format 2 note is reported as needing a newer
    // app and not as having some invalid field.
    if (isIntegerAbove(format, 1))
        refuse(QStringLiteral("note format v") + jsonText(format) + QStringLiteral(" needs a newer app"));

    AppRelease release;
    // Has to be read before the files, as the expected package and setup names contain it.
    release.version = parseVersion(jsonField(root, "version"));
    release.notes = parseNotes(jsonField(root, "notes"));
    release.package = parseFile(jsonField(root, "package"), QStringLiteral("package"),
                                QStringLiteral("ZorvaDoderudaz-") + release.version + QStringLiteral(".msi"));
    release.setup = parseFile(jsonField(root, "setup"), QStringLiteral("setup"),
                              QStringLiteral("Setup-") + release.version + QStringLiteral(".exe"));
    // Unlike package and setup above, which every note must have, these two may be left out.
    release.macos = parseSystemRelease(root, "macos", QStringLiteral("-macOS.zip"));
    release.linuxBuild = parseSystemRelease(root, "linux", QStringLiteral("-Linux.tar.gz"));
    return release;
}

} // namespace zorva
