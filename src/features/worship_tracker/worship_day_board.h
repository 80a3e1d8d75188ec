#pragma once
// One day of the checklist as cards of items to tick and count. The board holds
// no state: it draws the plan and counts it is given and reports every tap
// through one callback; its owner stores the change and builds it again.

#include "features/worship_tracker/worship_models.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

namespace zorva {

class ZorvaText;

// The day's Quran portion as the reading log counted it.
struct WorshipWird {
    bool read = false;
    int goal = 20;
    int pages = 0;
};

using WorshipCountSetter = std::function<void(const QString& id, int count)>;

class WorshipBoardCard : public QWidget {
    Q_OBJECT
public:
    WorshipBoardCard(const QString& title, int done, int total, QWidget* body, const QString& icon,
                     const QString& iconAsset = QString(), const QString& note = QString(), QWidget* parent = nullptr);
    bool isComplete() const { return m_total >= 1 && m_done >= m_total; }
    QString title() const { return m_title; }
    // "done / total", or empty when the check mark stands in its place.
    QString countText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    int m_done;
    int m_total;
};

class WorshipDayBoard : public QWidget {
    Q_OBJECT
public:
    WorshipDayBoard(const WorshipDayContext& day, const WorshipPlan& plan, const WorshipDayLog& counts, bool female,
                    const WorshipWird& wird, WorshipCountSetter onChange, QWidget* fastBadge = nullptr,
                    QWidget* parent = nullptr);
    const QList<WorshipBoardCard*>& cards() const { return m_cards; }

private:
    QList<WorshipBoardCard*> m_cards;
};

// The count of a counted worship, 0..target; none when cancelled.
QCoro::Task<std::optional<int>> showWorshipCountDialog(QWidget* context, int count, int target);

// What the count dialog's field turns into: 0 when empty or unreadable, at most the target.
int worshipTypedCount(const QString& typed, int target);

} // namespace zorva
