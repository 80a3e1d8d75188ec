#pragma once
// The active profile's tasmee log: the sessions in the tool-data section
// "tasmeeSessions", newest first, and their takes as audio files in the folder
// "tasmee" inside the profile's assets folder. The store keeps no copy. A save
// or a removal is one read-change-write on the profiles' write chain, so two
// of them started together both land. Takes are never allowed to fill the
// disk: at most five per session, none beyond the twenty newest sessions, and
// 500 MiB in all, dropped oldest first; the sessions themselves always stay.

#include "features/tasmee/tasmee_session.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zorva {

class ProfileManager;

class TasmeeSessionStore {
public:
    static inline const QString kSection = QStringLiteral("tasmeeSessions");
    static inline const QString kTakesFolder = QStringLiteral("tasmee");
    static constexpr int kSessionsWithTakes = 20;
    static constexpr qint64 kTakeBytes = 524'288'000;

    explicit TasmeeSessionStore(ProfileManager& profiles) : m_profiles(&profiles) {}

    QCoro::Task<std::vector<TasmeeSession>> list() const;
    // Replaces the session with the same id or adds it, then prunes the takes.
    QCoro::Task<> save(TasmeeSession session) const;
    // Removes the first session with the id and deletes its take files.
    QCoro::Task<> remove(QString id) const;
    // A take's file in the takes folder; none without an active profile or for a
    // name that is not a bare file name.
    std::optional<QString> takeFile(const QString& name) const;
    // The takes folder, created when missing; none without an active profile.
    std::optional<QString> ensureAudioDir() const;
    // Deletes every file in the takes folder that no stored session names.
    QCoro::Task<> sweepOrphans() const;

    struct Pruned {
        std::vector<TasmeeSession> sessions;
        std::vector<TasmeeTake> dropped;
    };
    // The sessions newest first with their takes cut to the limits, and the takes
    // cut off; `sizeOf` measures a take's file (0 when there is none).
    static Pruned prune(std::vector<TasmeeSession> sessions, const std::function<qint64(const TasmeeTake&)>& sizeOf);
    static void sortNewestFirst(std::vector<TasmeeSession>& sessions);
    static std::vector<TasmeeSession> sessionsIn(const Json& section);
    static Json sectionOf(const std::vector<TasmeeSession>& sessions);

private:
    QString takesFolder(const QString& profileId) const;

    ProfileManager* m_profiles;
};

} // namespace zorva
