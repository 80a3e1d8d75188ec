/*
 * Reads and rewrites the active profile's session log and keeps the audio files beside it in step.
 * Reads go through sessionsIn, and writes go through a transform given to updateToolData that
 * parses the section, changes the list and serialises it again with sectionOf. The transform also
 * notes which takes fell out of the list, and their files are deleted only after the write has
 * been awaited. An interruption in between therefore leaves a stray file, which sweepOrphans can
 * clear, and not a session naming a deleted take.
 */
#include "features/tasmee/tasmee_session_store.h"

#include "profiles/profile_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>

namespace zorva {

namespace {

// Both slash kinds are refused on every platform, and "." and ".." because they name the folder
// itself and its parent. Stored names come back out of JSON, so each path built from one passes
// through here before it is measured, opened or deleted.
bool tasmeeBareName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

// The take's file in `folder`; none for a name that is not a bare file name.
std::optional<QString> tasmeeTakePath(const QString& folder, const QString& name)
{
    if (!tasmeeBareName(name))
        return std::nullopt;
    return QDir(folder).filePath(name);
}

qint64 tasmeeTakeSize(const QString& folder, const TasmeeTake& take)
{
    // A bad name, a missing file and a directory all measure 0, so such a take uses up none of the
    // byte limit in prune.
    const std::optional<QString> path = tasmeeTakePath(folder, take.file);
    if (!path)
        return 0;
    const QFileInfo info(*path);
    return info.isFile() ? info.size() : 0;
}

void tasmeeDeleteTakes(const QString& folder, const std::vector<TasmeeTake>& takes)
{
    for (const TasmeeTake& take : takes) {
        // A file that cannot be deleted is left for the next sweep.
        if (const std::optional<QString> path = tasmeeTakePath(folder, take.file); path && QFileInfo(*path).isFile())
            QFile::remove(*path);
    }
}

} // namespace

std::vector<TasmeeSession> TasmeeSessionStore::sessionsIn(const Json& section)
{
    std::vector<TasmeeSession> sessions;
    // A section that is not an object, has no "sessions" or holds something other than an array
    // there reads as an empty list, not as an error.
    const auto found = section.is_object() ? section.find("sessions") : section.end();
    if (!section.is_object() || found == section.end() || !found->is_array())
        return sessions;
    for (const Json& element : *found) {
        if (std::optional<TasmeeSession> session = TasmeeSession::fromJson(element))
            sessions.push_back(std::move(*session));
    }
    sortNewestFirst(sessions);
    return sessions;
}

Json TasmeeSessionStore::sectionOf(const std::vector<TasmeeSession>& sessions)
{
    Json list = Json::array();
    for (const TasmeeSession& session : sessions)
        list.push_back(session.toJson());
    Json section = Json::object();
    section["sessions"] = std::move(list);
    return section;
}

void TasmeeSessionStore::sortNewestFirst(std::vector<TasmeeSession>& sessions)
{
    // Stable, so sessions with the same start keep their relative order. The limits in prune count
    // positions in this order, which is why it sorts before it cuts anything.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const TasmeeSession& a, const TasmeeSession& b) { return a.from > b.from; });
}

TasmeeSessionStore::Pruned TasmeeSessionStore::prune(std::vector<TasmeeSession> sessions,
                                                     const std::function<qint64(const TasmeeTake&)>& sizeOf)
{
    // Two passes: first the limits by count, then the limit by bytes on what is left. Every
    // session stays in the result; only its takes shrink.
    Pruned out;
    sortNewestFirst(sessions);
    for (size_t i = 0; i < sessions.size(); ++i) {
        std::vector<TasmeeTake>& takes = sessions[i].takes;
        // Only the twenty newest sessions keep audio; each keeps its five latest takes.
        const size_t keep = i < size_t(kSessionsWithTakes) ? size_t(TasmeeSession::kMaxTakes) : 0;
        if (takes.size() > keep) {
            // The latest takes stand at the end, so the cut comes off the front: with 7 takes and
            // keep at 5, the cut lies after the first 2. They are copied to the dropped list
            // before the erase destroys them.
            const auto cut = takes.end() - std::ptrdiff_t(keep);
            out.dropped.insert(out.dropped.end(), takes.begin(), cut);
            takes.erase(takes.begin(), cut);
        }
    }
    // Summed after the first pass, so takes already dropped do not count against the byte limit.
    qint64 total = 0;
    for (const TasmeeSession& session : sessions)
        for (const TasmeeTake& take : session.takes)
            total += sizeOf(take);
    // Walks from the oldest session and strips whole sessions until the total fits. With 510 MiB
    // in all and 40 MiB in the oldest session, that one loses everything and 470 MiB stay. A total
    // exactly at the limit is left alone, and a newest session that exceeds it by itself is
    // stripped too.
    for (auto it = sessions.rbegin(); it != sessions.rend() && total > kTakeBytes; ++it) {
        for (const TasmeeTake& take : it->takes) {
            total -= sizeOf(take);
            out.dropped.push_back(take);
        }
        it->takes.clear();
    }
    out.sessions = std::move(sessions);
    return out;
}

QCoro::Task<std::vector<TasmeeSession>> TasmeeSessionStore::list() const
{
    // The id is read once, before anything is awaited, so a profile switch in the meantime does
    // not change whose log is returned.
    const std::optional<QString> id = m_profiles->activeId();
    if (!id)
        co_return std::vector<TasmeeSession>{};
    const Json section = co_await m_profiles->readToolData(*id, kSection);
    co_return sessionsIn(section);
}

QCoro::Task<> TasmeeSessionStore::save(TasmeeSession session) const
{
    const std::optional<QString> id = m_profiles->activeId();
    if (!id)
        co_return;
    // Sizes are measured on the write chain, against the list as it stands then.
    const QString folder = takesFolder(*id);
    // Shared between the transform, which fills it when it runs, and this coroutine, which reads
    // it after the write. The transform holds its own copies of the folder and the session, so it
    // does not lean on this frame.
    auto dropped = std::make_shared<std::vector<TasmeeTake>>();
    ProfileToolData::Transform change = [folder, session, dropped](Json current) {
        std::vector<TasmeeSession> sessions = sessionsIn(current);
        // Dropping the old entry first is what makes a save a replacement. The new one is appended
        // at the end, and prune moves it to its place by start time.
        std::erase_if(sessions, [&session](const TasmeeSession& s) { return s.id == session.id; });
        sessions.push_back(session);
        Pruned pruned = prune(std::move(sessions), [&folder](const TasmeeTake& take) { return tasmeeTakeSize(folder, take); });
        *dropped = std::move(pruned.dropped);
        return sectionOf(pruned.sessions);
    };
    QCoro::Task<> writing = m_profiles->updateToolData(*id, kSection, std::move(change));
    co_await std::move(writing);
    // Only once the list no longer names them.
    tasmeeDeleteTakes(folder, *dropped);
}

QCoro::Task<> TasmeeSessionStore::remove(QString sessionId) const
{
    const std::optional<QString> id = m_profiles->activeId();
    if (!id)
        co_return;
    const QString folder = takesFolder(*id);
    auto dropped = std::make_shared<std::vector<TasmeeTake>>();
    ProfileToolData::Transform change = [sessionId, dropped](Json current) {
        std::vector<TasmeeSession> sessions = sessionsIn(current);
        const auto found = std::find_if(sessions.begin(), sessions.end(),
                                        [&sessionId](const TasmeeSession& s) { return s.id == sessionId; });
        // An unknown id hands the section back as it was and leaves the dropped list empty, so no
        // file is deleted.
        if (found == sessions.end())
            return current;
        *dropped = found->takes;
        sessions.erase(found);
        return sectionOf(sessions);
    };
    QCoro::Task<> writing = m_profiles->updateToolData(*id, kSection, std::move(change));
    co_await std::move(writing);
    tasmeeDeleteTakes(folder, *dropped);
}

QString TasmeeSessionStore::takesFolder(const QString& profileId) const
{
    return QDir(m_profiles->assetDirFor(profileId)).filePath(kTakesFolder);
}

std::optional<QString> TasmeeSessionStore::takeFile(const QString& name) const
{
    const std::optional<QString> id = m_profiles->activeId();
    if (!id)
        return std::nullopt;
    return tasmeeTakePath(takesFolder(*id), name);
}

std::optional<QString> TasmeeSessionStore::ensureAudioDir() const
{
    const std::optional<QString> id = m_profiles->activeId();
    if (!id)
        return std::nullopt;
    const QString folder = takesFolder(*id);
    // Creates missing parent folders as well, and an existing folder is no error.
    QDir().mkpath(folder);
    return folder;
}

QCoro::Task<> TasmeeSessionStore::sweepOrphans() const
{
    const std::optional<QString> folder = ensureAudioDir();
    if (!folder)
        co_return;
    const std::vector<TasmeeSession> sessions = co_await list();
    // A take whose session has not been saved yet is named by no session and is deleted with the
    // rest, so a sweep belongs at a time when no takes are waiting for a save.
    QSet<QString> named;
    for (const TasmeeSession& session : sessions)
        for (const TasmeeTake& take : session.takes)
            named.insert(take.file);
    // Hidden and system entries are included so that stray files of those kinds go too.
    // Directories are not asked for, so subfolders survive.
    const QFileInfoList entries = QDir(*folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!named.contains(entry.fileName()))
            QFile::remove(entry.filePath());
    }
}

} // namespace zorva
