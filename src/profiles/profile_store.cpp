#include "profiles/profile_store.h"

#include "services/safe_json_file.h"
#include "utils/clock.h"
#include "utils/log.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <stdexcept>

namespace zorva {

ProfileStore::ProfileStore(QString folder, Clock& clock) : m_folder(std::move(folder)), m_clock(clock) {}

ProfileStore& ProfileStore::open()
{
    static ProfileStore store = [] {
        const QString folder =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("profiles"));
        QDir().mkpath(folder);
        return ProfileStore(folder, Clock::system());
    }();
    return store;
}

QString ProfileStore::inFolder(const QString& profileId, const QString& suffix) const
{
    // Ids name files: one that could leave the folder is refused.
    if (profileId.isEmpty() || profileId.contains(QLatin1Char('/')) || profileId.contains(QLatin1Char('\\')) ||
        profileId.startsWith(QLatin1Char('.')))
        throw std::invalid_argument("not a profile id: " + profileId.toStdString());
    return QDir(m_folder).filePath(profileId + suffix);
}

QString ProfileStore::dataFile(const QString& profileId) const
{
    return inFolder(profileId, QStringLiteral(".data.json"));
}

QString ProfileStore::assetDir(const QString& profileId) const
{
    return inFolder(profileId, QStringLiteral(".assets"));
}

QCoro::Task<ProfileIndex> ProfileStore::readIndex()
{
    const std::optional<Json> document = co_await SafeJsonFile(QDir(m_folder).filePath(kIndexFile), m_clock).read();
    ProfileIndex index;
    if (!document || !document->is_object())
        co_return index;
    index.activeId = jsonString(*document, "activeId");
    auto entries = document->find("profiles");
    if (entries == document->end() || !entries->is_array())
        co_return index;
    for (const Json& entry : *entries) {
        try {
            index.profiles.append(ProfileModel::fromJson(entry));
        } catch (const ProfileFormatError& error) {
            ++index.skippedEntries;
            logLine(QStringLiteral("profiles: index entry left out: ") + QString::fromUtf8(error.what()));
        }
    }
    co_return index;
}

QCoro::Task<> ProfileStore::writeIndex(QList<ProfileModel> profiles, std::optional<QString> activeId)
{
    Json document = Json::object();
    document["formatVersion"] = 1;
    Json list = Json::array();
    for (const ProfileModel& profile : std::as_const(profiles))
        list.push_back(profile.toJson());
    document["profiles"] = std::move(list);
    document["activeId"] = activeId ? Json(*activeId) : Json(nullptr);
    co_await SafeJsonFile(QDir(m_folder).filePath(kIndexFile), m_clock).write(document);
}

QCoro::Task<Json> ProfileStore::readData(QString profileId)
{
    const std::optional<Json> data = co_await SafeJsonFile(dataFile(profileId), m_clock).read();
    if (!data || !data->is_object())
        co_return Json::object();
    co_return *data;
}

QCoro::Task<> ProfileStore::writeData(QString profileId, Json data)
{
    co_await SafeJsonFile(dataFile(profileId), m_clock).write(data);
}

std::optional<QDateTime> ProfileStore::dataModified(const QString& profileId) const
{
    const QFileInfo info(dataFile(profileId));
    if (!info.exists())
        return std::nullopt;
    return info.lastModified();
}

QString ProfileStore::newProfileId() const
{
    const qint64 micros = m_clock.nowMs() * 1000;
    const quint32 random = QRandomGenerator::global()->generate();
    return QString::number(micros, 36) + QString::number(random, 36);
}

QCoro::Task<> ProfileStore::deleteProfileFiles(QString profileId)
{
    co_await SafeJsonFile(dataFile(profileId), m_clock).remove();
    QDir assets(assetDir(profileId));
    if (assets.exists() && !assets.removeRecursively())
        throw FileSystemError(assets.path(), QStringLiteral("cannot delete the folder"));
}

QCoro::Task<Json> ProfileStore::buildExportDocument(ProfileModel profile)
{
    Json data = co_await readData(profile.id);
    Json document = Json::object();
    document["formatVersion"] = 1;
    document["kind"] = kDocumentKind;
    document["profile"] = profile.toJson();
    document["data"] = std::move(data);
    co_return document;
}

ProfileDocument ProfileStore::parseImportDocument(const QByteArray& text)
{
    const std::optional<Json> document = tryParseJson(text);
    const auto notAProfile = [] { return ProfileFormatError(QStringLiteral("Not a زورفا profile file.")); };
    if (!document || !document->is_object() || jsonString(*document, "kind") != kDocumentKind)
        throw notAProfile();
    auto profile = document->find("profile");
    if (profile == document->end() || !profile->is_object())
        throw notAProfile();
    ProfileDocument result{ProfileModel::fromJson(*profile)};
    auto data = document->find("data");
    if (data != document->end() && data->is_object())
        result.data = *data;
    return result;
}

} // namespace zorva
