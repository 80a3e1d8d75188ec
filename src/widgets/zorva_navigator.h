#pragma once
// A page stack: the first route is the home screen, each pushed screen covers the
// one below it, and popping shows the one below again. Observers follow every
// push and removal, in stack order.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedLayout;

namespace zorva {

class Completion;
class ZorvaNavigator;

class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(ZorvaNavigator& navigator, QWidget* page) = 0;
    // A route left the stack: popped from the top or removed from under it.
    virtual void didRemove(ZorvaNavigator& navigator, QWidget* page) = 0;
};

class ZorvaNavigator : public QWidget {
    Q_OBJECT
public:
    explicit ZorvaNavigator(QWidget* parent = nullptr);
    ~ZorvaNavigator() override;

    // The navigator that shows `context`, if any.
    static ZorvaNavigator* of(const QWidget* context);

    // The first route; it is never popped.
    void setHome(QWidget* home, const QString& name = QStringLiteral("/"));
    // Takes ownership of the page and shows it over the current top.
    void push(QWidget* page, const QString& name);
    // Pushes and completes when the page has left the stack.
    QCoro::Task<> pushAndWait(QWidget* page, QString name);
    // Removes the top route unless it is the home route.
    bool pop();
    // Removes the route of `page` wherever it is in the stack (never the home route).
    bool removeRoute(QWidget* page);
    void popToHome();

    int depth() const { return int(m_routes.size()); }
    QWidget* top() const;
    QStringList routeNames() const;
    QString routeName(const QWidget* page) const;

    void addObserver(NavigatorObserver* observer);
    void removeObserver(NavigatorObserver* observer);

signals:
    void routesChanged();

private:
    struct Route {
        QPointer<QWidget> page;
        QString name;
        std::shared_ptr<Completion> left;
    };
    void insert(QWidget* page, const QString& name);
    void dropAt(int index);

    QStackedLayout* m_stack;
    QList<Route> m_routes;
    QList<NavigatorObserver*> m_observers;
};

} // namespace zorva
