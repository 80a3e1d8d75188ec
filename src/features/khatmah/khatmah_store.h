#pragma once
// The khatmahs of the active profile, held in memory and kept in its
// "khatmahs" tool data behind a chain of reads and writes of its own; every
// change stamps the record with the time it was made.

#include "features/khatmah/khatmah.h"
#include "profiles/profile_section_store.h"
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

class KhatmahStore : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("khatmahs");

    KhatmahStore(ProfileToolData& profiles, Clock& clock, QObject* parent = nullptr);

    // The completed rounds stored for any profile; a failed or malformed read fails.
    static QCoro::Task<qint64> completedOf(ProfileToolData& profiles, QString profileId);

    Clock& clock() const { return m_clock; }
    const KhatmahRecord& record() const { return m_section.record(); }
    bool loaded() const { return m_section.loaded(); }
    bool loadFailed() const { return m_section.loadFailed(); }
    const std::optional<QString>& profileId() const { return m_section.profileId(); }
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
    QCoro::Task<> reload() { return m_section.reload(); }
    void dispose() { m_section.dispose(); }

    // A khatmah after reaching `page` at `now` (exposed for the tests of the rule).
    static Khatmah moved(const Khatmah& khatmah, int page, bool latchDone, const QDateTime& now);

private:
    using Change = ProfileSectionStore<KhatmahRecord>::Change;
    QCoro::Task<> apply(Change change);
    QString newId();

    Clock& m_clock;
    ProfileSectionStore<KhatmahRecord> m_section;
    qint64 m_lastId = 0;
};

} // namespace zorva
