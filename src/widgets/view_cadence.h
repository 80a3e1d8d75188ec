#pragma once
// Keeps a periodic check going while a widget is in view: each time the widget
// comes into view (also the first time) it checks at once, then again after
// the wait that `next` gives (or `fallback` when that is zero) while it stays in
// view. Out of view, or once the widget goes, no check runs.

#include <QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

namespace zorva {

class ViewCadence : public QObject {
    Q_OBJECT
public:
    // `check(cameIntoView)` runs the check; the widget owns the cadence.
    ViewCadence(QWidget* widget, std::function<QCoro::Task<>(bool cameIntoView)> check,
                std::function<std::chrono::milliseconds()> next, std::chrono::milliseconds fallback);

    bool isLive() const { return m_live; }
    const QTimer& timer() const { return m_timer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLive(bool live);
    QCoro::Task<> run(bool cameIntoView);

    QWidget* m_widget;
    std::function<QCoro::Task<>(bool)> m_check;
    std::function<std::chrono::milliseconds()> m_next;
    std::chrono::milliseconds m_fallback;
    bool m_live = false;
    QTimer m_timer;
};

} // namespace zorva
