#pragma once
// A card of the home screen's top band (prayer, calendar, moment). The home
// screen shows each one the time and today's prayer data on every tick and
// whenever the data is computed again; a card keeps nothing else between ticks.

#include "features/prayer_times/prayer_data.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

namespace zorva {

class HomeBandCard : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // `day` is absent while no place is chosen.
    virtual void showMoment(const std::optional<PrayerData>& day, const QDateTime& now) = 0;
};

} // namespace zorva
