#include "features/prayer_times/prayer_days.h"

namespace zorva {

namespace {

// A date-time in a zone costs a look-up of the zone's offsets, a copy of one costs
// nothing: a day's next fajr is the next day's fajr, which a caller asking for day
// after day reads next.
struct BuiltTime {
    qint64 at = 0;
    QTimeZone zone;
    QDateTime time;
};

thread_local BuiltTime lastNextFajr;

QDateTime fajrOf(qint64 at, const QTimeZone& zone)
{
    const BuiltTime& last = lastNextFajr;
    if (last.at == at && last.time.isValid() && last.zone == zone)
        return last.time;
    return QDateTime::fromMSecsSinceEpoch(at, zone);
}

} // namespace

std::optional<PrayerData> PrayerDays::at(int index) const
{
    if (index < 0 || index >= size())
        return std::nullopt;
    const auto& day = m_days[std::size_t(index)];
    if (const auto* data = std::get_if<PrayerData>(&day))
        return *data;
    const auto* instants = std::get_if<Instants>(&day);
    if (!instants)
        return std::nullopt;
    PrayerData data;
    data.times.emplace(PrayerEvent(0), fajrOf(instants->times[0], m_zone));
    for (std::size_t e = 1; e < instants->times.size(); ++e)
        data.times.emplace_hint(data.times.end(), PrayerEvent(e),
                                QDateTime::fromMSecsSinceEpoch(instants->times[e], m_zone));
    const QDateTime& isha = data.times.at(PrayerEvent::isha);
    data.nextFajr = QDateTime::fromMSecsSinceEpoch(instants->nextFajr, m_zone);
    lastNextFajr = {instants->nextFajr, m_zone, data.nextFajr};
    data.lastThird = data.times.at(PrayerEvent::lastThird);
    data.maghribEnd = instants->maghribEnd == isha.toMSecsSinceEpoch()
                          ? isha
                          : QDateTime::fromMSecsSinceEpoch(instants->maghribEnd, m_zone);
    return data;
}

void PrayerDays::append(std::optional<PrayerData> day)
{
    if (day)
        m_days.emplace_back(std::move(*day));
    else
        m_days.emplace_back();
}

} // namespace zorva
