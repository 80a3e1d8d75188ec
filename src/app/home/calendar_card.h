#pragma once
// The calendar card of the home screen's top band: today's weekday, Hijri date
// (moved by the user's Hijri offset) and Gregorian date. It opens the Hijri
// calendar when the library content is there. Each tick only changes the texts
// it shows, and only when the day or the language moved on.

#include "app/home/fitted_column.h"
#include "app/home/home_band_card.h"

#include <QString>

#include <functional>

namespace zorva {

class PrayerSettings;

// What the card shows for a moment, in the interface language.
struct CalendarCardTexts {
    QString weekday;
    QString hijriDay;
    QString monthLine;
    bool sacredMonth = false;
    QString gregorian;
    // "<Hijri day> <month name> <Hijri year>", for the accessibility label.
    QString hijriSpoken;
    bool operator==(const CalendarCardTexts&) const = default;
};

class CalendarCard : public HomeBandCard {
    Q_OBJECT
public:
    static constexpr double kWeekdaySize = 48;
    static constexpr double kWeekdayLineHeight = 1.15;
    static constexpr double kDaySize = 44;

    // `canOpen` tells whether content provides the library; it is asked on every build.
    CalendarCard(PrayerSettings& settings, std::function<bool()> canOpen, QWidget* parent = nullptr);

    void showMoment(const std::optional<PrayerData>& day, const QDateTime& now) override;

    const CalendarCardTexts& texts() const { return m_texts; }
    bool canOpen() const { return m_canOpen; }
    // Opens the Hijri calendar when the card can open; else nothing.
    void activate();
    // Where each line of the date is drawn, on its plate of the card's ground; none before the first moment.
    QList<QRectF> textPlates() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    QList<ColumnItem> column() const;
    QRectF columnArea() const;

    PrayerSettings& m_settings;
    std::function<bool()> m_canOpenQuery;
    QDateTime m_now;
    bool m_canOpen = false;
    CalendarCardTexts m_texts;
};

} // namespace zorva
