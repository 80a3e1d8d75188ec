/*
 * Keeps the list of published sounds in step with the mp3 files on disk. The list comes from the
 * client's cached copy in restore and from the network in refresh, and both go through apply. A
 * refresh waits for the restore, applies the new list, then removes kept files the list no longer
 * carries. For a download the sound must already be in the list, and its id enters m_kept only
 * once the file is written. Coroutines check m_disposed after waiting, since dispose may have run
 * meanwhile.
 */
#include "content/feeds/dashboard_sounds.h"

#include "base/atomic_file.h"
#include "content/feeds/feed_client.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace zorva {

namespace {

// Looks only at the start of the body, for an ID3 tag or a frame header. Bytes FF FB pass, as FB &
// E0 is E0; FF 1F does not, as 1F & E0 is 0. The quint8 casts matter where char is signed, because
// FF would otherwise compare as -1.
bool dashboardBodyIsMp3(const QByteArray& body)
{
    if (body.size() < 4)
        return false;
    if (body.startsWith("ID3"))
        return true;
    // An MPEG audio frame begins with eleven set bits.
    return quint8(body[0]) == 0xFF && (quint8(body[1]) & 0xE0) == 0xE0;
}

DashboardSounds* installedDashboardSounds = nullptr;

} // namespace

void DashboardSounds::installInstance(DashboardSounds* sounds)
{
    installedDashboardSounds = sounds;
}

DashboardSounds::DashboardSounds(HttpFeedClient& client, QObject* parent) : Observable(parent), m_client(client) {}

DashboardSounds::~DashboardSounds() = default;

DashboardSounds& DashboardSounds::instance()
{
    if (installedDashboardSounds)
        return *installedDashboardSounds;
    // Made on the first call that finds no installed store, and never deleted, so it stays usable
    // while other static objects are destroyed at exit.
    static DashboardSounds* sounds = new DashboardSounds(HttpFeedClient::application());
    return *sounds;
}

QString DashboardSounds::folder() const
{
    return QDir(m_client.keptFolder()).filePath(QStringLiteral("sounds"));
}

QString DashboardSounds::fileOf(const QString& id) const
{
    return QDir(folder()).filePath(id + QStringLiteral(".mp3"));
}

void DashboardSounds::scanKept()
{
    m_folder = folder();
    const QDir dir(*m_folder);
    if (!dir.exists())
        return;
    QSet<QString> found;
    for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("*.mp3")}, QDir::Files)) {
        const QString name = entry.fileName();
        // Qt matches name filters without regard to case by default, so X.MP3 gets this far;
        // fileOf would look for X.mp3, which a case-sensitive disk treats as another file.
        if (!name.endsWith(QLatin1String(".mp3")))
            continue;
        const QString id = name.chopped(4);
        if (isUploadedSoundId(id))
            found.insert(id);
    }
    m_kept = found;
}

// Builds the three collections aside and swaps them in at the end, so an exception while parsing
// leaves the old list whole. Items that do not parse are skipped, and a repeated rename replaces
// the earlier one.
void DashboardSounds::apply(const std::vector<Json>& items)
{
    if (m_disposed)
        return;
    std::vector<DashboardSound> sounds;
    std::map<QString, DashboardSoundRename> renames;
    QSet<QString> withdrawn;
    for (const Json& item : items) {
        const std::optional<DashboardSoundEntry> entry = dashboardSoundEntryFromJson(item);
        if (!entry)
            continue;
        if (const auto* sound = std::get_if<DashboardSound>(&*entry)) {
            // A later item of the same id takes the earlier one's place.
            auto same = std::find_if(sounds.begin(), sounds.end(), [&](const DashboardSound& s) { return s.id == sound->id; });
            if (same != sounds.end())
                *same = *sound;
            else
                sounds.push_back(*sound);
        } else if (const auto* rename = std::get_if<DashboardSoundRename>(&*entry)) {
            renames[rename->id] = *rename;
        } else {
            withdrawn.insert(std::get<WithdrawnDashboardSound>(*entry).id);
        }
    }
    m_sounds = std::move(sounds);
    m_renames = std::move(renames);
    m_withdrawn = std::move(withdrawn);
    notifyChanged();
}

QCoro::Task<bool> DashboardSounds::restoreOnce()
{
    try {
        const std::optional<FeedSnapshot> kept = m_client.cached(FeedName::sounds);
        // The scan comes before apply, so listeners told of the list already see which sounds are
        // on disk.
        scanKept();
        if (kept)
            apply(kept->items);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("dashboard sounds: the saved list could not be read: ") +
                                  QString::fromStdString(error.what());
    }
    m_restored = true;
    co_return true;
}

QCoro::Task<> DashboardSounds::restore()
{
    if (m_restored)
        co_return;
    QCoro::Task<bool> running = m_restore.run([this] { return restoreOnce(); });
    co_await std::move(running);
}

QCoro::Task<bool> DashboardSounds::refreshOnce()
{
    try {
        // Without this wait a late restore could put the older cached list over the fresh one, and
        // m_kept might still be empty when dropped files are looked for.
        QCoro::Task<> restoring = restore();
        co_await std::move(restoring);
        QCoro::Task<FeedLoad> loading = m_client.load(FeedName::sounds);
        const FeedLoad result = co_await std::move(loading);
        const auto* fresh = std::get_if<FeedFresh>(&result);
        if (!fresh || m_disposed)
            co_return false;
        // Ids of renames and withdrawals count too. They are stored before apply, whose signal may
        // lead a listener to call goneAmong.
        QSet<QString> ids;
        for (const Json& item : fresh->snapshot.items)
            if (const std::optional<DashboardSoundEntry> entry = dashboardSoundEntryFromJson(item))
                ids.insert(std::visit([](const auto& e) { return e.id; }, *entry));
        m_feedIds = ids;
        apply(fresh->snapshot.items);
        // The set is replaced, never edited, while the walk goes on.
        const QSet<QString> gone = goneAmong(QStringList(m_kept.begin(), m_kept.end()));
        for (const QString& id : gone) {
            QCoro::Task<> forgetting = forget(id);
            co_await std::move(forgetting);
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("dashboard sounds: the list could not be refreshed: ") +
                                  QString::fromStdString(error.what());
    }
    co_return true;
}

QCoro::Task<> DashboardSounds::refresh()
{
    QCoro::Task<bool> running = m_refresh.run([this] { return refreshOnce(); });
    co_await std::move(running);
}

// Ids that are not uploaded sounds are never reported, whatever the lists say. Until the first
// fresh list m_feedIds is unset and only withdrawn ids count, so starting offline costs no files.
QSet<QString> DashboardSounds::goneAmong(const QStringList& ids) const
{
    QSet<QString> gone;
    for (const QString& id : ids)
        if (isUploadedSoundId(id) && (m_withdrawn.contains(id) || (m_feedIds && !m_feedIds->contains(id))))
            gone.insert(id);
    return gone;
}

std::optional<QString> DashboardSounds::pathOf(const QString& id) const
{
    if (!m_folder || !m_kept.contains(id))
        return std::nullopt;
    const QString path = fileOf(id);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

std::optional<DashboardSound> DashboardSounds::sound(const QString& id) const
{
    for (const DashboardSound& sound : m_sounds)
        if (sound.id == id)
            return sound;
    return std::nullopt;
}

// Takes the id by value, since the coroutine may still need it after the caller's string is gone.
// The first caller creates the attempt, signals and erases it; later ones only join and wait. Each
// holds the shared pointer, so erasing the map entry does not end the attempt under a waiter.
QCoro::Task<bool> DashboardSounds::fetchSound(QString id)
{
    if (m_kept.contains(id))
        co_return true;
    const std::optional<DashboardSound> published = sound(id);
    if (!published)
        co_return false;
    std::shared_ptr<SharedAttempt<bool>> attempt;
    const auto running = m_fetching.find(id);
    const bool mine = running == m_fetching.end();
    if (mine) {
        attempt = std::make_shared<SharedAttempt<bool>>();
        m_fetching[id] = attempt;
    } else {
        attempt = running->second;
    }
    DashboardSound copy = *published;
    QCoro::Task<bool> joined = attempt->run([this, copy] { return download(copy); });
    if (mine)
        notifyChanged();
    const bool kept = co_await std::move(joined);
    if (mine) {
        m_fetching.erase(id);
        if (!m_disposed)
            notifyChanged();
    }
    co_return kept;
}

QCoro::Task<bool> DashboardSounds::download(DashboardSound sound)
{
    const QUrl address = m_client.feedFileAddress(QStringLiteral("sounds/") + sound.id + QStringLiteral(".mp3"));
    QCoro::Task<std::optional<QByteArray>> fetching = m_client.fetchFile(address);
    const std::optional<QByteArray> body = co_await std::move(fetching);
    if (!body)
        co_return false;
    // The size must match to the byte, so a body of 999 bytes for a published 1000 is refused
    // before anything is written.
    if (body->size() != sound.bytes || !dashboardBodyIsMp3(*body)) {
        qDebug().noquote() << QStringLiteral("dashboard sounds: ") + sound.id + QStringLiteral(" is not the published file");
        co_return false;
    }
    try {
        writeFileAtomic(fileOf(sound.id), *body);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("dashboard sounds: ") + sound.id + QStringLiteral(" could not be kept: ") +
                                  QString::fromStdString(error.what());
        co_return false;
    }
    if (m_disposed)
        co_return true;
    // pathOf answers nothing while m_folder is unset, which is the case when a download finishes
    // before any scan.
    if (!m_folder)
        m_folder = folder();
    QSet<QString> kept = m_kept;
    kept.insert(sound.id);
    m_kept = kept;
    co_return true;
}

// The id leaves m_kept even when the file cannot be deleted, so pathOf stops returning it in this
// run; a later store's scan would find the file again.
QCoro::Task<> DashboardSounds::forget(QString id)
{
    if (!isUploadedSoundId(id))
        co_return;
    const QString path = fileOf(id);
    if (QFileInfo::exists(path) && !QFile::remove(path))
        qDebug().noquote() << QStringLiteral("dashboard sounds: ") + id + QStringLiteral(" could not be removed: ") + path;
    if (!m_disposed && m_kept.contains(id)) {
        QSet<QString> kept = m_kept;
        kept.remove(id);
        m_kept = kept;
        notifyChanged();
    }
}

QStringList DashboardSounds::offered(bool alert, const std::optional<QString>& current) const
{
    QStringList ids;
    for (const DashboardSound& sound : m_sounds) {
        // A sound of kind both fits either picker. Being current lifts only the hidden flag, not
        // the kind: a hidden alert sound passed as current still does not appear among the adhans.
        const bool fits = sound.kind == DashboardSoundKind::both ||
                          sound.kind == (alert ? DashboardSoundKind::alert : DashboardSoundKind::adhan);
        if (fits && (!sound.hidden || (current && *current == sound.id)))
            ids << sound.id;
    }
    return ids;
}

QStringList DashboardSounds::alertIds(const std::optional<QString>& current) const
{
    return offered(true, current);
}

QStringList DashboardSounds::adhanIds(const std::optional<QString>& current) const
{
    return offered(false, current);
}

std::optional<QString> DashboardSounds::displayName(const QString& id, bool arabic) const
{
    if (const std::optional<DashboardSound> published = sound(id)) {
        if (arabic || published->nameEn.isEmpty())
            return published->nameAr;
        return published->nameEn;
    }
    if (const auto rename = m_renames.find(id); rename != m_renames.end()) {
        // No fall-back to the other language: the caller's own name is better.
        const QString name = arabic ? rename->second.nameAr : rename->second.nameEn;
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }
    return std::nullopt;
}

// Drops the listeners at once, while running coroutines find the flag when they resume. A download
// under way may still write its file.
void DashboardSounds::dispose()
{
    m_disposed = true;
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

} // namespace zorva
