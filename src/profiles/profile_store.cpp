#include "profiles/profile_store.h"

#include "base/log.h"
#include "base/private_files.h"
#include "profiles/profile_json_texts.h"
#include "services/safe_json_file.h"
#include "utils/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>

#include <stdexcept>

namespace zorva {

namespace {

// The index's own rules: the shape that readIndex understands. Anything else is
// a damaged index, never a reason to start over with no profiles.
std::optional<QString> indexShape(const Json& value)
{
    if (!value.is_object())
        return QStringLiteral("not a JSON object");
    // Every list this app writes has "profiles": one without (an emptied {})
    // is damage, so its backup comes back instead of being overwritten by it.
    const auto profiles = value.find("profiles");
    if (profiles == value.end() || !profiles->is_array())
        return QStringLiteral("\"profiles\" is missing or not an array");
    const auto active = value.find("activeId");
    if (active != value.end() && !active->is_string() && !active->is_null())
        return QStringLiteral("\"activeId\" is neither a text nor null");
    return std::nullopt;
}

const std::string kStampsKey = "_sections";

// A data file's own rules: every file the manager writes stamps its sections,
// and a section is an object. A JSON object with neither is some other file (the
// settings, the reader's box, anything else) and must not become the backup.
std::optional<QString> dataShape(const Json& value)
{
    if (!value.is_object())
        return QStringLiteral("not a JSON object");
    if (value.empty() || value.contains(kStampsKey))
        return std::nullopt;
    for (const auto& member : value.items()) {
        if (!member.value().is_object())
            return QStringLiteral("neither \"_sections\" nor sections: \"%1\" is no object")
                .arg(fromStd(member.key()));
    }
    return std::nullopt;
}

// One unreadable section costs that section alone: the others keep their latest
// state, and it goes back to the backup's (one change older) or is gone. Stamps
// follow their sections, so sync never takes an older state for the newer one.
// Sections only the backup holds stay: the manager never removes a section, so
// their absence is part of the damage.
std::optional<safe_json::Mended> mendProfileData(const QByteArray& damaged, const std::optional<Json>& backup)
{
    const std::optional<safe_json::Members> members = safe_json::objectMembers(damaged);
    if (!members)
        return std::nullopt;
    const Json older = backup && backup->is_object() ? *backup : Json::object();
    const auto olderStampsAt = older.find(kStampsKey);
    const Json olderStamps = olderStampsAt != older.end() && olderStampsAt->is_object() ? *olderStampsAt : Json::object();
    safe_json::Mended mended;
    mended.value = older;
    Json stamps = olderStamps;
    for (const auto& [name, value] : *members) {
        if (name == kStampsKey) {
            if (value && value->is_object())
                stamps.update(*value);
            else if (!value)
                mended.restored << fromStd(name);
            continue;
        }
        if (value)
            mended.value[name] = *value;
        else if (older.contains(name))
            mended.restored << fromStd(name);
        else
            mended.dropped << fromStd(name);
    }
    if (mended.restored.isEmpty() && mended.dropped.isEmpty())
        return std::nullopt;
    for (const QString& section : std::as_const(mended.restored)) {
        const std::string name = toStd(section);
        if (olderStamps.contains(name))
            stamps[name] = olderStamps[name];
        else
            stamps.erase(name);
    }
    for (const QString& section : std::as_const(mended.dropped))
        stamps.erase(toStd(section));
    if (!stamps.empty() || mended.value.contains(kStampsKey))
        mended.value[kStampsKey] = std::move(stamps);
    return mended;
}

} // namespace

ProfileStore::ProfileStore(QString folder, Clock& clock) : m_folder(std::move(folder)), m_clock(clock) {}

ProfileStore& ProfileStore::open()
{
    static ProfileStore store = [] {
        const QString folder =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("profiles"));
        makePrivateFolders(folder);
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

QString ProfileStore::indexFile() const
{
    return QDir(m_folder).filePath(kIndexFile);
}

QCoro::Task<ProfileIndex> ProfileStore::readIndex()
{
    // The files are named, never temporaries: GCC 12 mishandles a temporary that
    // lives across a co_await.
    SafeJsonFile file(indexFile(), m_clock, indexShape);
    safe_json::ReadResult read = co_await file.readReporting();
    if (read.lost && m_onLoss)
        m_onLoss(ProfileDataLoss{ProfileDataLoss::Kind::Index, QString(), read.setAside});
    const std::optional<Json>& document = read.value;
    ProfileIndex index;
    m_keptEntries.clear();
    if (!document) {
        recoverUnlisted(index);
        co_return index;
    }
    index.activeId = jsonString(*document, "activeId");
    std::optional<QString> previous;
    for (const Json& entry : document->at("profiles")) {
        try {
            index.profiles.append(ProfileModel::fromJson(entry));
            previous = index.profiles.last().id;
        } catch (const ProfileFormatError& error) {
            ++index.skippedEntries;
            m_keptEntries.append({previous, entry});
            logLine(QStringLiteral("profiles: index entry left out: ") + QString::fromUtf8(error.what()));
        }
    }
    recoverUnlisted(index);
    co_return index;
}

void ProfileStore::recoverUnlisted(ProfileIndex& index)
{
    QSet<QString> listed;
    for (const ProfileModel& profile : std::as_const(index.profiles))
        listed.insert(profile.id);
    static const QString suffix = QStringLiteral(".data.json");
    QStringList found;
    const QStringList names = QDir(m_folder).entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name);
    for (const QString& fileName : names) {
        const QString id = fileName.chopped(suffix.size());
        if (id.isEmpty() || id.startsWith(QLatin1Char('.')) || listed.contains(id))
            continue;
        // Only a data file that reads as one names a profile; a damaged one stays
        // where it is for readData's own rules.
        const QString path = dataFile(id);
        safe_json::StoredBytes stored;
        try {
            stored = safe_json::readStored(path);
        } catch (const FileSystemError&) {
            continue;
        }
        if (stored.kind != safe_json::StoredBytes::Kind::Bytes)
            continue;
        const std::optional<Json> data = tryParseJson(stored.bytes);
        if (!data || !data->is_object())
            continue;
        ProfileModel profile;
        profile.id = id;
        profile.name = kRecoveredProfileName;
        profile.createdAt = QFileInfo(path).lastModified();
        // An unreadable entry of the same id may still hold the name and the rest.
        for (auto kept = m_keptEntries.begin(); kept != m_keptEntries.end(); ++kept) {
            if (jsonString(kept->entry, "id") != id)
                continue;
            if (const std::optional<QString> name = jsonString(kept->entry, "name"); name && !name->trimmed().isEmpty())
                profile.name = cappedProfileName(*name);
            if (const std::optional<QString> created = jsonString(kept->entry, "createdAt"))
                profile.createdAt = parseIsoDateTime(*created).value_or(profile.createdAt);
            m_keptEntries.erase(kept);
            --index.skippedEntries;
            break;
        }
        index.profiles.append(profile);
        listed.insert(id);
        ++index.recovered;
        found << path;
    }
    if (found.isEmpty())
        return;
    logLine(QStringLiteral("profiles: %1 profile(s) not in the list found by their data files").arg(found.size()));
    if (m_onLoss)
        m_onLoss(ProfileDataLoss{ProfileDataLoss::Kind::IndexRebuilt, QString(), found});
}

Json ProfileStore::indexEntries(const QList<ProfileModel>& profiles) const
{
    Json list = Json::array();
    QList<KeptEntry> unplaced = m_keptEntries;
    const auto placeAfter = [&](const std::optional<QString>& id) {
        for (auto it = unplaced.begin(); it != unplaced.end();) {
            if (it->after == id) {
                list.push_back(it->entry);
                it = unplaced.erase(it);
            } else {
                ++it;
            }
        }
    };
    placeAfter(std::nullopt);
    for (const ProfileModel& profile : profiles) {
        list.push_back(profile.toJson());
        placeAfter(profile.id);
    }
    // Those whose neighbour is gone go last.
    for (const KeptEntry& kept : std::as_const(unplaced))
        list.push_back(kept.entry);
    return list;
}

QCoro::Task<> ProfileStore::writeIndex(QList<ProfileModel> profiles, std::optional<QString> activeId)
{
    Json document = Json::object();
    document["formatVersion"] = 1;
    document["profiles"] = indexEntries(profiles);
    document["activeId"] = activeId ? Json(*activeId) : Json(nullptr);
    SafeJsonFile file(indexFile(), m_clock, indexShape);
    co_await file.write(document);
}

QCoro::Task<Json> ProfileStore::readData(QString profileId)
{
    SafeJsonFile file(dataFile(profileId), m_clock, dataShape, mendProfileData);
    safe_json::ReadResult read = co_await file.readReporting();
    if (m_onLoss) {
        if (read.lost)
            m_onLoss(ProfileDataLoss{ProfileDataLoss::Kind::Data, profileId, read.setAside});
        else if (read.mended)
            m_onLoss(ProfileDataLoss{ProfileDataLoss::Kind::Sections, profileId, read.setAside, read.restoredParts,
                                     read.droppedParts});
        else if (read.rolledBack)
            m_onLoss(ProfileDataLoss{ProfileDataLoss::Kind::RolledBack, profileId, read.setAside});
    }
    co_return read.value ? std::move(*read.value) : Json::object();
}

QCoro::Task<QString> ProfileStore::setAsideText(QString profileId, QString section, QString key, QByteArray text)
{
    const QString path = inFolder(profileId, QLatin1Char('.') + section + QLatin1Char('.') + key);
    // Small and rare: written here rather than on a worker.
    const QString file = safe_json::setAsideBytes(path, text, m_clock.now());
    logLine(path + QStringLiteral(": unreadable, set aside"));
    if (m_onLoss)
        m_onLoss(ProfileDataLoss{ProfileDataLoss::Kind::StoredText, profileId, {file}});
    co_return file;
}

QCoro::Task<> ProfileStore::writeData(QString profileId, Json data)
{
    SafeJsonFile file(dataFile(profileId), m_clock, dataShape, mendProfileData);
    co_await file.write(data);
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
    SafeJsonFile file(dataFile(profileId), m_clock);
    co_await file.remove();
    QDir assets(assetDir(profileId));
    if (assets.exists() && !assets.removeRecursively())
        throw FileSystemError(assets.path(), QStringLiteral("cannot delete the folder"));
}

QCoro::Task<> ProfileStore::removeLeftovers()
{
    QSet<QString> documents;
    const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const std::optional<QString> document = safe_json::leftoverOf(name);
        if (document && document->endsWith(QStringLiteral(".json")))
            documents.insert(*document);
    }
    for (const QString& document : std::as_const(documents)) {
        SafeJsonFile file(QDir(m_folder).filePath(document), m_clock);
        co_await file.removeLeftovers();
    }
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
    // Data of another shape could not be kept as a data file.
    if (const std::optional<QString> refused = dataShape(result.data)) {
        logLine(QStringLiteral("profiles: import refused: ") + *refused);
        throw notAProfile();
    }
    // Written as it comes, such a text would be refused at every start.
    if (const std::optional<QString> refused = refusedJsonTextIn(result.data)) {
        logLine(QStringLiteral("profiles: import refused: ") + *refused);
        throw notAProfile();
    }
    return result;
}

} // namespace zorva
