#pragma once
// The khatmahs of the active profile, held in memory and kept in its
// "khatmahs" tool data. Every change shows at once (listeners hear changed())
// and is then written behind one chain of reads and writes; the write applies
// the same change again to the section as stored at that moment, so whatever
// account sync put there meanwhile survives. A failed write puts the held
// record back unless something else changed it since, and fails the caller.

#include "features/khatmah/khatmah.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class Clock;
class ProfileToolData;
class SerialQueue;

class KhatmahStore : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("khatmahs");

    KhatmahStore(ProfileToolData& profiles, Clock& clock, QObject* parent = nullptr);
    ~KhatmahStore() override;

    // The completed rounds stored for any profile; a failed or malformed read fails.
    static QCoro::Task<qint64> completedOf(ProfileToolData& profiles, QString profileId);

    Clock& clock() const { return m_clock; }
    const KhatmahRecord& record() const { return m_record; }
    bool loaded() const { return m_loaded; }
    bool loadFailed() const { return m_loadFailed; }
    const std::optional<QString>& profileId() const { return m_profileId; }
    std::optional<Khatmah> byId(const QString& id) const;
    // The khatmah read most today, else the first one not done.
    std::optional<Khatmah> active() const;

    QCoro::Task<std::optional<Khatmah>> create(QString name, int days, KhatmahPlan plan, int startPage,
                                               std::vector<int> surahs, KhatmahUnit unit);
    QCoro::Task<std::optional<Khatmah>> recordPage(QString id, int page, bool latchDone = true);
    QCoro::Task<std::optional<Khatmah>> setPosition(QString id, int page, int ayahUq);
    QCoro::Task<std::optional<Khatmah>> setReminder(QString id, int minutes);
    QCoro::Task<std::optional<Khatmah>> restart(QString id);
    QCoro::Task<> markOpened(QString id);
    QCoro::Task<> remove(QString id);
    QCoro::Task<> reload();
    void dispose();

    // A khatmah after reaching `page` at `now` (exposed for the tests of the rule).
    static Khatmah moved(const Khatmah& khatmah, int page, bool latchDone, const QDateTime& now);

private:
    using Change = std::function<KhatmahRecord(const KhatmahRecord&)>;
    QCoro::Task<> apply(Change change);
    void onProfiles();
    QString newId();

    ProfileToolData& m_profiles;
    Clock& m_clock;
    std::optional<QString> m_profileId;
    int m_revision = 0;
    KhatmahRecord m_record;
    bool m_loaded = false;
    bool m_loadFailed = false;
    bool m_disposed = false;
    std::shared_ptr<SerialQueue> m_chain;
    qint64 m_lastId = 0;
};

} // namespace zorva
