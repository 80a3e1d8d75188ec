#pragma once
// The application running with its window hidden, so that prayer alerts and
// reminders still fire. Concealing takes the screen back to the home route, drops
// the large in-memory caches after the next frame, asks the host to hand free
// memory back (5 s later, then every 15 minutes) and keeps the host's background
// activity hold. The hold also stays on while the prayer alert host holds it.

#include "utils/observable.h"
#include "widgets/zorva_navigator.h"

#include <QList>
#include <QStringList>
#include <QPointer>

#include <chrono>
#include <memory>
#include <utility>

namespace zorva {

class AppShell;
class Clock;
class ClockTimer;

class BackgroundMode : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFirstTrim{5'000};
    static constexpr std::chrono::milliseconds kTrimPeriod{900'000};

    BackgroundMode(AppShell& shell, Clock& clock, QObject* parent = nullptr);
    ~BackgroundMode() override;

    // True while the window is hidden in background mode.
    const ObservableValue<bool>& concealed() const { return m_concealed; }
    bool isConcealed() const { return m_concealed.value(); }

    // Follows the root navigator's routes in stack order, the home route first.
    NavigatorObserver& routeStack() { return m_routeStack; }
    int trackedRoutes() const { return int(m_routeStack.routes.size()); }

    void conceal();
    // The window itself is shown by the window lifecycle, which calls this first.
    void reveal();
    // The prayer alert host keeps the process active while it has alerts.
    void holdForAlerts(bool hold);

    bool isTrimScheduled() const;
    // The caches concealing drops, by name, in the order it drops them.
    static QStringList droppedCaches();

private:
    struct RouteStack : NavigatorObserver {
        QList<std::pair<QPointer<ZorvaNavigator>, QPointer<QWidget>>> routes;
        void didPush(ZorvaNavigator& navigator, QWidget* page) override;
        void didRemove(ZorvaNavigator& navigator, QWidget* page) override;
        void closeAllButFirst();
    };

    void release();
    void trimMemory();
    void syncHold();

    AppShell& m_shell;
    Clock& m_clock;
    ObservableValue<bool> m_concealed{false};
    RouteStack m_routeStack;
    std::unique_ptr<ClockTimer> m_trimTimer;
    bool m_alertsHold = false;
    bool m_holdSent = false;
};

} // namespace zorva
