#include "features/lan/lan_item.h"

#include "utils/off_thread.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace zorva {

namespace {

QString lanItemRequiredText(const Json& object, const char* key)
{
    const std::optional<QString> value = jsonString(object, key);
    if (!value)
        throw LanFormatError(std::string("item field ") + key + " is not a text");
    return *value;
}

struct LanItemDigest {
    QString hex;
    qint64 bytes = 0;
};

LanItemDigest lanItemHashFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        throw std::runtime_error("cannot read " + path.toStdString());
    return {QString::fromLatin1(hash.result().toHex()), QFileInfo(path).size()};
}

} // namespace

QString toName(LanItemKind kind)
{
    return kind == LanItemKind::pack ? QStringLiteral("pack") : QStringLiteral("appUpdate");
}

QString toName(LanSystem system)
{
    return system == LanSystem::windows ? QStringLiteral("windows") : QStringLiteral("macos");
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
    return out;
}

LanItem LanItem::fromJson(const Json& object)
{
    if (!object.is_object())
        throw LanFormatError("item is not an object");
    LanItem item;
    item.id = lanItemRequiredText(object, "id");
    item.name = lanItemRequiredText(object, "name");
    const std::optional<LanItemKind> kind = lanItemKindFromName(lanItemRequiredText(object, "kind"));
    if (!kind)
        throw LanFormatError("unknown item kind");
    item.kind = *kind;
    const std::optional<qint64> bytes = jsonInt(object, "bytes");
    if (!bytes)
        throw LanFormatError("item field bytes is not an integer");
    item.bytes = *bytes;
    item.sha256 = lanItemRequiredText(object, "sha256");
    if (item.kind == LanItemKind::appUpdate) {
        item.system = LanSystem::windows;
        if (object.contains("system")) {
            const std::optional<LanSystem> system = lanSystemFromName(lanItemRequiredText(object, "system"));
            if (!system)
                throw LanFormatError("unknown item system");
            item.system = system;
        }
    }
    return item;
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
