#pragma once
// features/contests/ holds the weekly contest: the per-profile contest store, the
// live flag of the home cards, the contests screen with its play, and the small
// components in widgets/ that the family challenge reuses.
//
// ContestStore keeps what of the contest belongs to the active local profile, in
// its "contests" tool data: whether the player shows on the boards, when the week
// of the last finished attempt closes, and the badge counts last reported. It
// also forms the player's contest identity from the prayer-times place.

#include "content/live/contest_models.h"
#include "features/prayer_times/prayer_place.h"
#include "utils/observable.h"
#include "utils/serial_queue.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class Clock;
class ProfileToolData;

// The place's name as a board key: a-z and 0-9 kept, runs of anything else one
// "-", at most 48 characters; none when nothing is left.
std::optional<QString> contestCitySlug(const QString& cityName);

class ContestStore : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("contests");
    using PlaceSource = std::function<std::optional<PrayerPlace>()>;

    // `place` reads the prayer-times place on demand.
    ContestStore(ProfileToolData& profiles, const Clock& clock, PlaceSource place, QObject* parent = nullptr);
    ~ContestStore() override;

    bool showMe() const { return m_showMe; }
    const std::optional<QDateTime>& playedClosesAt() const { return m_playedClosesAt; }
    const QMap<QString, int>& badges() const { return m_badges; }

    QCoro::Task<> setShowMe(bool value);
    // Without an instant: the calendar close that follows now.
    QCoro::Task<> markPlayed(std::optional<QDateTime> closesAt = std::nullopt);
    QCoro::Task<> rememberBadges(QMap<QString, int> badges);

    ContestIdentity identity(const QString& languageCode, std::optional<QString> name) const;
    // What the overview sends as "place", or none without a prayer place.
    std::optional<Json> cityLookup() const;

    // Clean by the stored rules: string keys with an integer count above 0.
    static QMap<QString, int> cleanBadges(const Json& value);

    void dispose();

private:
    QCoro::Task<> load();
    void follow();
    QCoro::Task<> write(std::function<void()> change, Json patch);
    QCoro::Task<> writeNext();

    ProfileToolData& m_profiles;
    const Clock& m_clock;
    PlaceSource m_place;
    std::optional<QString> m_profileId;
    int m_revision = 0;
    bool m_showMe = true;
    std::optional<QDateTime> m_playedClosesAt;
    QMap<QString, int> m_badges;
    bool m_disposed = false;
    // Bumped at each reset, so a read that began before it is dropped.
    int m_loadEpoch = 0;
    SerialQueue m_writes;
    std::deque<std::pair<QString, Json>> m_pending;
};

} // namespace zorva
