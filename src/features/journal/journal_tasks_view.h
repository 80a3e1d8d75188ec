#pragma once
// The tasks tab of the journal: a progress card, the open tasks and the done
// ones, each tile ticked, edited or deleted; and the composer that writes a task
// with an optional due time.

#include "features/journal/personal_journal.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class QTimer;

namespace zorva {

class PersonalJournalStore;

class JournalTasksView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 20;
    static constexpr int kGap = 8;
    static constexpr int kMinuteMs = 60000;

    JournalTasksView(PersonalJournalStore& store, std::function<void()> onAdd, QWidget* parent = nullptr);

    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* progressCard(int done, int all);
    QWidget* sectionHeader(const QString& title, int count, QWidget* trailing);
    QWidget* taskTile(const JournalTask& task, const QDateTime& now);
    QCoro::Task<> toggle(JournalTask task);
    QCoro::Task<> remove(JournalTask task);
    QCoro::Task<> clearDone();

    PersonalJournalStore& m_store;
    std::function<void()> m_onAdd;
    QVBoxLayout* m_column;
    QTimer* m_minuteTick;
};

// The composer for a new task, or for `existing`; completes when it closes.
QCoro::Task<> openJournalTaskComposer(QWidget* context, std::optional<JournalTask> existing = std::nullopt);

} // namespace zorva
