/*
 * Keeps a list of routes in step with a stacked layout, the last route being the page on show.
 * Every push goes through insert() and every single removal through dropAt(), which update the
 * list and the layout first and only then tell observers, waiters and routesChanged listeners. The
 * destructor completes the waiters but calls no observer.
 */
#include "widgets/zorva_navigator.h"

#include "base_ui/shown_in_window.h"

#include "utils/completion.h"

#include <QStackedLayout>

namespace zorva {

ZorvaNavigator::ZorvaNavigator(QWidget* parent) : QWidget(parent), m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
}

ZorvaNavigator::~ZorvaNavigator()
{
    // The pages go with the navigator (as its children); whoever waits for one hears that it is gone.
    const QList<Route> routes = std::exchange(m_routes, {});
    // The pages are deleted later, by the QWidget destructor, when m_routes no longer exists.
    // Cutting the connections first keeps their destroyed signals from running the handler set up
    // in insert().
    for (const Route& route : routes) {
        if (route.page)
            disconnect(route.page, nullptr, this, nullptr);
        route.left->complete();
    }
}

ZorvaNavigator* ZorvaNavigator::of(const QWidget* context)
{
    for (QWidget* widget = shownIn(context); widget; widget = shownIn(widget))
        if (auto* navigator = qobject_cast<ZorvaNavigator*>(widget))
            return navigator;
    return nullptr;
}

void ZorvaNavigator::setHome(QWidget* home, const QString& name)
{
    // A second call does nothing and leaves the given widget with the caller.
    if (!m_routes.isEmpty())
        return;
    insert(home, name);
}

void ZorvaNavigator::push(QWidget* page, const QString& name)
{
    insert(page, name);
}

QCoro::Task<> ZorvaNavigator::pushAndWait(QWidget* page, QString name)
{
    // This is not a coroutine itself, so the page is pushed during the call, before anything
    // awaits the task. last() must still be that page's route, so observers must not change the
    // stack while being told of the push.
    insert(page, name);
    return waitFor(m_routes.last().left);
}

void ZorvaNavigator::insert(QWidget* page, const QString& name)
{
    m_routes.append(Route{page, name, std::make_shared<Completion>()});
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    // A page deleted by its owner leaves the stack like a removed route.
    connect(page, &QObject::destroyed, this, [this, page] {
        // QPointers are cleared before destroyed is emitted, so the route of a deleted page is
        // found by its null pointer.
        for (int i = 0; i < m_routes.size(); ++i)
            if (m_routes[i].page.isNull() || m_routes[i].page == page) {
                dropAt(i);
                return;
            }
    });
    // Looping over a copy lets an observer add or remove observers from its callback without
    // disturbing the loop.
    const QList<NavigatorObserver*> observers = m_observers;
    for (NavigatorObserver* observer : observers)
        observer->didPush(*this, page);
    emit routesChanged();
}

bool ZorvaNavigator::pop()
{
    if (m_routes.size() <= 1)
        return false;
    dropAt(int(m_routes.size()) - 1);
    return true;
}

bool ZorvaNavigator::removeRoute(QWidget* page)
{
    // Starts at 1 to pass over the home route; asking for that page, or for an unknown one,
    // returns false.
    for (int i = 1; i < m_routes.size(); ++i) {
        if (m_routes[i].page == page) {
            dropAt(i);
            return true;
        }
    }
    return false;
}

void ZorvaNavigator::popToHome()
{
    while (pop()) {
    }
}

void ZorvaNavigator::dropAt(int index)
{
    // The route leaves the list first, so top() and routeName() no longer see it when observers
    // are called. The page is null here if it was deleted from outside; otherwise deleteLater()
    // keeps it usable for the observers and for a slot of the page that asked for the removal.
    Route route = m_routes.takeAt(index);
    QWidget* page = route.page;
    if (page) {
        disconnect(page, &QObject::destroyed, this, nullptr);
        m_stack->removeWidget(page);
        page->hide();
        page->deleteLater();
    }
    if (QWidget* now = top())
        m_stack->setCurrentWidget(now);
    const QList<NavigatorObserver*> observers = m_observers;
    for (NavigatorObserver* observer : observers)
        observer->didRemove(*this, page);
    route.left->complete();
    emit routesChanged();
}

QWidget* ZorvaNavigator::top() const
{
    return m_routes.isEmpty() ? nullptr : m_routes.last().page.data();
}

QStringList ZorvaNavigator::routeNames() const
{
    QStringList names;
    for (const Route& route : m_routes)
        names << route.name;
    return names;
}

QString ZorvaNavigator::routeName(const QWidget* page) const
{
    for (const Route& route : m_routes)
        if (route.page == page)
            return route.name;
    return {};
}

void ZorvaNavigator::addObserver(NavigatorObserver* observer)
{
    if (!m_observers.contains(observer))
        m_observers.append(observer);
}

void ZorvaNavigator::removeObserver(NavigatorObserver* observer)
{
    m_observers.removeAll(observer);
}

} // namespace zorva
