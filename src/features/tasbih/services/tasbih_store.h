#pragma once
// The dhikr counter's state for the active profile: the current entry, one
// tally per entry, the user's own dhikrs, the lifetime taps and the counting
// history, kept in the profile's "tasbih" tool data. A tap costs an update in
// memory and a notice; writes are coalesced: at most one queued write waits on
// the chain shared by every counter store, and it writes whatever is dirty when
// it runs. A failed write puts everything back to what was last saved.

#include "features/tasbih/models/tasbih_dhikr.h"
#include "features/tasbih/services/tasbih_history.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QDateTime>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class AppLocalizations;
class Clock;
class ProfileToolData;
class SerialQueue;

class TasbihStore : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("tasbih");

    TasbihStore(ProfileToolData& profiles, Clock& clock, QObject* parent = nullptr);
    ~TasbihStore() override;

    // Taps ever counted, read from a section without a store.
    static qint64 lifetimeOf(const Json& section);

    bool loaded() const { return m_loaded; }
    bool loadFailed() const { return m_loadFailed; }
    const std::optional<QString>& profileId() const { return m_profileId; }
    const TasbihEntry& current() const { return m_current; }
    const std::vector<TasbihCustomDhikr>& customs() const { return m_customs; }
    const TasbihHistory& history() const { return m_history; }
    qint64 lifetime() const { return m_lifetime; }

    std::vector<TasbihEntry> entries() const;
    std::optional<TasbihEntry> entryFor(const QString& key) const;
    const TasbihTally& stateFor(const TasbihEntry& entry);
    const TasbihTally& state() { return stateFor(m_current); }
    int targetOf(const TasbihEntry& entry);
    int shownTargetOf(const TasbihEntry& entry);
    static std::vector<int> targetPresetsFor(const TasbihEntry& entry);
    static std::optional<TasbihEntry> nextOf(const TasbihEntry& entry);
    bool canStartOver();
    bool takeSaveFailure();

    std::optional<TasbihTap> increment(const AppLocalizations& l10n);
    void select(const TasbihEntry& entry);
    void setTargetFor(const TasbihEntry& entry, int value);
    void startOver();
    std::optional<TasbihCustomDhikr> addCustom(const QString& text, int target);
    void editCustom(const TasbihCustomDhikr& custom, const QString& text, int target);
    void deleteCustom(const TasbihCustomDhikr& custom);
    void resetTotals();
    void clearHistory();
    bool resume(const TasbihSessionRecord& record);
    QCoro::Task<> reload();
    // Closes the session and saves what is dirty; the store follows nothing after it.
    void dispose();
    // dispose(), then deletes the store once the writes it queued have run.
    void disposeLater();

    // How many steps of this store wait on the shared chain or run.
    int pendingSteps() const { return m_pendingSteps; }

private:
    void onProfiles();
    void restore(const Json& section);
    void reset() { restore(Json::object()); }
    void changed();
    void closeSitting();
    void writeNow();
    Json takeDirty();
    Json snapshot(const std::vector<QString>& keys);
    void markDirty(const QString& key);
    void appendStep(std::function<QCoro::Task<>()> step);
    QCoro::Task<> writeQueued();
    QCoro::Task<> write(QString profileId, Json values);
    QString newSessionId();

    ProfileToolData& m_profiles;
    Clock& m_clock;
    std::optional<QString> m_profileId;
    int m_revision = 0;
    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_disposed = false;
    bool m_deleteWhenIdle = false;
    std::map<QString, TasbihTally> m_tallies;
    std::vector<TasbihCustomDhikr> m_customs;
    TasbihEntry m_current;
    TasbihHistory m_history;
    qint64 m_lifetime = 0;
    Json m_persisted = Json::object();
    std::vector<QString> m_dirty;
    bool m_writeQueued = false;
    bool m_saveFailed = false;
    int m_pendingSteps = 0;
};

} // namespace zorva
