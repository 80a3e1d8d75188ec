#include "features/prayer_times/prayer_days.h"

namespace zorva {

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
    for (std::size_t e = 0; e < instants->times.size(); ++e)
        data.times.emplace(PrayerEvent(e), QDateTime::fromMSecsSinceEpoch(instants->times[e], m_zone));
    const QDateTime& isha = data.times.at(PrayerEvent::isha);
    data.nextFajr = QDateTime::fromMSecsSinceEpoch(instants->nextFajr, m_zone);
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
