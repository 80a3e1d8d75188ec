#include "features/lan/lan_item.h"

#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "content/content_json.h"
#include "utils/off_thread.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zorva {

namespace {

QString lanItemRequiredText(const Json& object, const char* key, qsizetype maxLength)
{
    const std::optional<QString> value = jsonString(object, key);
    if (!value)
        throw LanFormatError(std::string("item field ") + key + " is not a text");
    if (value->size() > maxLength)
        throw LanFormatError(std::string("item field ") + key + " is too long");
    return *value;
}

// The release note, base64 on the wire; empty when absent.
QByteArray lanItemNoteField(const Json& object)
{
    if (!object.contains("releaseNote"))
        return {};
    const qsizetype maxText = (LanItem::kMaxReleaseNoteBytes + 2) / 3 * 4;
    const QByteArray text = lanItemRequiredText(object, "releaseNote", maxText).toLatin1();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() > LanItem::kMaxReleaseNoteBytes)
        throw LanFormatError("item field releaseNote is not base64");
    return decoded.decoded;
}

// The note's signature, hexadecimal on the wire; empty when absent.
QByteArray lanItemSignatureField(const Json& object)
{
    if (!object.contains("releaseSignature"))
        return {};
    const QString text = lanItemRequiredText(object, "releaseSignature", LanItem::kReleaseSignatureBytes * 2);
    const bool hex = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    });
    if (!hex || text.size() != LanItem::kReleaseSignatureBytes * 2)
        throw LanFormatError("item field releaseSignature is not 64 bytes in hexadecimal");
    return QByteArray::fromHex(text.toLatin1());
}

struct LanItemDigest {
    QString hex;
    qint64 bytes = 0;
};

LanItemDigest lanItemHashFile(const QString& path)
{
    std::unique_ptr<QFile> file;
    try {
        // A file offered is one the person picked, a link of theirs included.
        file = openStoredFile(path, Links::Followed);
    } catch (const FileSystemError& error) {
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + error.reason().toStdString());
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(file.get()))
        throw std::runtime_error("cannot read " + path.toStdString());
    // The size of the file hashed, not of whatever the path names now.
    return {QString::fromLatin1(hash.result().toHex()), file->size()};
}

} // namespace

QString toName(LanItemKind kind)
{
    return kind == LanItemKind::pack ? QStringLiteral("pack") : QStringLiteral("appUpdate");
}

QString toName(LanSystem system)
{
    switch (system) {
    case LanSystem::windows: return QStringLiteral("windows");
    case LanSystem::macos: return QStringLiteral("macos");
    case LanSystem::linuxOs: return QStringLiteral("linux");
    }
    return {};
}

LanSystem lanThisSystem()
{
#if defined(Q_OS_WIN)
    return LanSystem::windows;
#elif defined(Q_OS_MACOS)
    return LanSystem::macos;
#else
    return LanSystem::linuxOs;
#endif
}

std::optional<LanItemKind> lanItemKindFromName(const QString& name)
{
    if (name == u"pack")
        return LanItemKind::pack;
    if (name == u"appUpdate")
        return LanItemKind::appUpdate;
    return std::nullopt;
}

std::optional<LanSystem> lanSystemFromName(const QString& name)
{
    if (name == u"windows")
        return LanSystem::windows;
    if (name == u"macos")
        return LanSystem::macos;
    if (name == u"linux")
        return LanSystem::linuxOs;
    return std::nullopt;
}

Json LanItem::toJson() const
{
    Json out = Json::object();
    out["id"] = toStd(id);
    out["name"] = toStd(name);
    out["kind"] = toStd(toName(kind));
    out["bytes"] = bytes;
    out["sha256"] = toStd(sha256);
    if (system)
        out["system"] = toStd(toName(*system));
    if (kind == LanItemKind::appUpdate && !releaseNote.isEmpty()) {
        out["releaseNote"] = releaseNote.toBase64().toStdString();
        out["releaseSignature"] = releaseSignature.toHex().toStdString();
    }
    return out;
}

LanItem LanItem::fromJson(const Json& object)
{
    if (!object.is_object())
        throw LanFormatError("item is not an object");
    LanItem item;
    item.id = lanItemRequiredText(object, "id", kMaxIdLength);
    item.name = lanItemRequiredText(object, "name", kMaxNameLength);
    const std::optional<LanItemKind> kind = lanItemKindFromName(lanItemRequiredText(object, "kind", 16));
    if (!kind)
        throw LanFormatError("unknown item kind");
    item.kind = *kind;
    const std::optional<qint64> bytes = jsonInt(object, "bytes");
    if (!bytes)
        throw LanFormatError("item field bytes is not an integer");
    if (*bytes < 0 || *bytes > kMaxBytes)
        throw LanFormatError("item field bytes is out of range");
    item.bytes = *bytes;
    item.sha256 = lanItemRequiredText(object, "sha256", 64);
    if (!isLowerHexDigest(item.sha256))
        throw LanFormatError("item field sha256 is not a digest");
    if (item.kind == LanItemKind::appUpdate) {
        item.system = LanSystem::windows;
        if (object.contains("system")) {
            const std::optional<LanSystem> system = lanSystemFromName(lanItemRequiredText(object, "system", 16));
            if (!system)
                throw LanFormatError("unknown item system");
            item.system = system;
        }
        item.releaseNote = lanItemNoteField(object);
        item.releaseSignature = lanItemSignatureField(object);
    }
    return item;
}

int lanProgressPermille(qint64 done, qint64 total)
{
    if (total <= 0)
        return 0;
    return int(std::clamp(double(done) / double(total) * 1000.0, 0.0, 1000.0));
}

QString LanItem::slugFor(const QString& name)
{
    QString slug = name.toLower();
    for (QChar& c : slug) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u'-';
        if (!kept)
            c = u'-';
    }
    return slug;
}

QCoro::Task<LanItem> LanItem::fromFile(QString file, LanItemKind kind, std::optional<LanSystem> system)
{
    auto work = [file] { return lanItemHashFile(file); };
    const LanItemDigest digest = offThreadValue(co_await offThread(std::move(work)));
    LanItem item;
    item.name = QFileInfo(file).fileName();
    item.id = slugFor(item.name);
    item.kind = kind;
    item.bytes = digest.bytes;
    item.sha256 = digest.hex;
    item.system = kind == LanItemKind::appUpdate ? system : std::nullopt;
    item.file = file;
    co_return item;
}

} // namespace zorva
