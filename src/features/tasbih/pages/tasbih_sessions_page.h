#pragma once
// The latest counting sessions of the counter's store, newest first; a click
// resumes one on the counter with its saved count.

#include "features/tasbih/widgets/tasbih_subpage.h"

#include <QCoroTask>

namespace zorva {

class TasbihStore;
struct TasbihSessionRecord;

// "m:ss", minutes growing past 59.
QString tasbihDuration(qint64 seconds);
// The start of a session as the list shows it: month and day, then hour and minute.
QString tasbihSessionStart(const QDateTime& start, bool arabic);

class TasbihSessionsPage : public TasbihSubpage {
    Q_OBJECT
public:
    static constexpr int kShown = 10;

    explicit TasbihSessionsPage(TasbihStore& store, QWidget* parent = nullptr);

    static QCoro::Task<> open(QWidget* context, TasbihStore& store);

private:
    void rebuild();
    void resume(const TasbihSessionRecord& record);

    TasbihStore& m_store;
};

} // namespace zorva
