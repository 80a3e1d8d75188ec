#pragma once
// One day of the checklist as cards of items to tick and count. The board holds
// no state: it draws the plan and counts it is given and reports every tap
// through one callback; its owner stores the change and builds it again.

#include "features/worship_tracker/worship_models.h"
#include "features/worship_tracker/worship_widgets.h"
#include "widgets/zorva_tween.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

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
    // The tint and border of a card that becomes complete, or stops being so.
    static constexpr int kDoneMs = 300;

    WorshipBoardCard(const QString& title, int done, int total, QWidget* body, const QString& icon,
                     const QString& iconAsset = QString(), const QString& note = QString(), QWidget* parent = nullptr);
    bool isComplete() const { return m_total >= 1 && m_done >= m_total; }
    QString title() const { return m_title; }
    // "done / total", or empty when the check mark stands in its place.
    QString countText() const;
    // How far the card shows its complete look, 0 (none) to 1; moves over kDoneMs.
    double doneShare() const { return m_doneLook.value(); }
    // Starts from what `looks` kept under `key` and keeps what it shows there.
    void keepLookIn(std::shared_ptr<WorshipBoardLooks> looks, const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    int m_done;
    int m_total;
    ZorvaTween<double> m_doneLook;
    std::shared_ptr<WorshipBoardLooks> m_looks;
    QString m_lookKey;
};

class WorshipDayBoard : public QWidget {
    Q_OBJECT
public:
    WorshipDayBoard(const WorshipDayContext& day, const WorshipPlan& plan, const WorshipDayLog& counts, bool female,
                    const WorshipWird& wird, WorshipCountSetter onChange, QWidget* fastBadge = nullptr,
                    std::shared_ptr<WorshipBoardLooks> looks = {}, QWidget* parent = nullptr);
    const QList<WorshipBoardCard*>& cards() const { return m_cards; }

private:
    QList<WorshipBoardCard*> m_cards;
};

// The count of a counted worship, 0..target; none when cancelled.
QCoro::Task<std::optional<int>> showWorshipCountDialog(QWidget* context, int count, int target);

// What the count dialog's field turns into: 0 when empty or unreadable, at most the target.
int worshipTypedCount(const QString& typed, int target);

} // namespace zorva
