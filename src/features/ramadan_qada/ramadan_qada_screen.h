/*
 * Two pages and their tiles sit on top of a store: the tracker turns one year's record into a list
 * of days with a tile for each, and the history lists earlier years and opens a tracker for one of
 * them. Both pages keep references to the profiles, calendar and clock passed in, so those three
 * must outlive them. Loading is asynchronous, and an empty optional stands for data that has not
 * arrived, with a separate flag for a failed load.
 */
#pragma once
// The Ramadan make-up tracker: one tile per day of a Ramadan, a click marks the
// day fasted or owed, with the counts above; and the list of past Ramadans,
// each opening its own tracker.

#include "features/ramadan_qada/ramadan_qada_store.h"
#include "widgets/zorva_tween.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QWidget>

#include <optional>

namespace zorva {

class AppHijri;
class Clock;
class ProfileToolData;
class ZorvaStatStrip;

// At 1000 points, five columns share what their four gaps leave: (1000 - 32) / 5 = 193.6 each.
struct RamadanQadaGridShape {
    int columns = 1;
    double tileWidth = 0;
    bool operator==(const RamadanQadaGridShape&) const = default;
};
// Columns of about 176 points, 8 apart, between one and seven.
RamadanQadaGridShape ramadanQadaGridFor(double width);

class RamadanQadaDayTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    static constexpr int kIconSize = 30;
    // Milliseconds. The screen test steps the animation clock by half of this to catch the border
    // between two colours.
    static constexpr int kColourMs = 200;

    RamadanQadaDayTile(const RamadanQadaDay& day, bool today, QWidget* parent = nullptr);
    const RamadanQadaDay& day() const { return m_day; }
    void setDay(const RamadanQadaDay& day);
    bool isToday() const { return m_today; }
    QSize sizeHint() const override { return QSize(176, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor borderFor(const RamadanQadaDay& day) const;

    RamadanQadaDay m_day;
    bool m_today;
    // Toggling a day moves the border to its new state's colour.
    ZorvaTween<QColor> m_border;
};

class RamadanQadaScreen : public QWidget {
    Q_OBJECT
public:
    // Without a year: the current Ramadan.
    RamadanQadaScreen(ProfileToolData& profiles, const AppHijri& hijri, Clock& clock, std::optional<int> year = {},
                      QWidget* parent = nullptr);

    bool isLoaded() const { return m_record.has_value(); }
    bool failed() const { return m_failed; }
    const QList<RamadanQadaDay>& days() const { return m_days; }
    // Empty in the tracker of a past year, where no tile is marked as today.
    std::optional<int> today() const { return m_today; }
    // Day n is at index n - 1. The pointers are borrowed from the page.
    const QList<RamadanQadaDayTile*>& tiles() const { return m_tiles; }

    QCoro::Task<> load();
    // Takes the day number, counted from 1, not the tile index.
    QCoro::Task<> toggle(int day);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void updateCounts();
    void showRecord(const RamadanQadaRecord& record, const QDate& today);

    RamadanQadaStore m_store;
    const AppHijri& m_hijri;
    Clock& m_clock;
    ProfileToolData& m_profiles;
    std::optional<int> m_year;
    std::optional<RamadanQadaRecord> m_record;
    bool m_failed = false;
    QList<RamadanQadaDay> m_days;
    std::optional<int> m_today;
    QList<RamadanQadaDayTile*> m_tiles;
    ZorvaStatStrip* m_counts = nullptr;
    QWidget* m_holder = nullptr;
};

class RamadanQadaHistoryScreen : public QWidget {
    Q_OBJECT
public:
    RamadanQadaHistoryScreen(ProfileToolData& profiles, const AppHijri& hijri, Clock& clock,
                             QWidget* parent = nullptr);

    bool isLoaded() const { return m_records.has_value(); }
    const std::optional<QList<RamadanQadaRecord>>& records() const { return m_records; }
    QCoro::Task<> load();
    QCoro::Task<> openYear(int year);

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    RamadanQadaStore m_store;
    const AppHijri& m_hijri;
    Clock& m_clock;
    ProfileToolData& m_profiles;
    // An empty list means loaded with no past years, which differs from an empty optional.
    std::optional<QList<RamadanQadaRecord>> m_records;
    bool m_failed = false;
    QWidget* m_holder = nullptr;
};

QCoro::Task<> openRamadanQada(QWidget* context);
QCoro::Task<> openRamadanQadaHistory(QWidget* context);

} // namespace zorva
