#pragma once
// The three cards that look back: the last seven days as bars, the figures,
// and a calendar month whose days are coloured by how much was done and open
// the day dialog. They compute nothing that is stored.

#include "features/worship_tracker/worship_stats.h"

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

namespace zorva {

// The day's counts and plan.
using WorshipDayOf = std::function<std::pair<WorshipDayLog, WorshipPlan>(const QDate&)>;

struct WorshipWeekFigures {
    QList<double> values; // seven, oldest first
    int prayersDone = 0;
    int prayersTotal = 0;
    double overall = 0;
    bool operator==(const WorshipWeekFigures&) const = default;
};
WorshipWeekFigures worshipWeekFigures(const QDate& today, const WorshipDayOf& dayOf);

// Empty cells before the month's first day; `firstDayIndex` is the locale's first
// day of the week, 0 Sunday .. 6 Saturday.
int worshipMonthLeadingCells(const QDate& firstOfMonth, int firstDayIndex);
// The locale's first day of the week as 0 Sunday .. 6 Saturday.
int worshipFirstDayIndex();

class WorshipWeekCard : public QWidget {
    Q_OBJECT
public:
    WorshipWeekCard(const QDate& today, const WorshipDayOf& dayOf, QWidget* parent = nullptr);
    const WorshipWeekFigures& figures() const { return m_figures; }

private:
    WorshipWeekFigures m_figures;
};

class WorshipFiguresCard : public QWidget {
    Q_OBJECT
public:
    explicit WorshipFiguresCard(const WorshipFigures& figures, QWidget* parent = nullptr);
    // Label and value of every figure line, in order.
    QList<std::pair<QString, QString>> lines() const { return m_lines; }

private:
    QList<std::pair<QString, QString>> m_lines;
};

// What each day cell of the month shows, kept by the screen across its rebuilds,
// so that a rebuilt cell moves on from the look its predecessor showed.
struct WorshipMonthLooks {
    struct Look {
        const void* cell = nullptr; // the cell that writes it now
        QColor fill;
        QColor ring;
        double ringWidth = 0;
    };
    QHash<QDate, Look> days;
};

class WorshipMonthCard : public QWidget {
    Q_OBJECT
public:
    // Colour changes of a day cell.
    static constexpr int kColourMs = 200;

    struct Inputs {
        QDate month;
        QDate today;
        QDate firstDay;
        std::function<std::optional<double>(const QDate&)> share;
        std::function<bool(const QDate&)> covered;
        std::function<void(const QDate&)> setMonth;
        std::function<void(const QDate&)> openDay;
        // Where the cells find the look to move on from; without it they start as they are.
        std::shared_ptr<WorshipMonthLooks> looks = nullptr;
    };
    explicit WorshipMonthCard(Inputs inputs, QWidget* parent = nullptr);
    QAbstractButton* previousButton() const { return m_previous; }
    QAbstractButton* nextButton() const { return m_next; }

private:
    QAbstractButton* m_previous;
    QAbstractButton* m_next;
};

} // namespace zorva
