#pragma once
// A one-shot event that any number of coroutines can await: the completion of
// some earlier piece of work that later work queues behind.

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace zorva {

class Completion : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // An already completed one, to start a chain with.
    static std::shared_ptr<Completion> done();

    bool isDone() const { return m_done; }
    // The first call completes it and wakes every waiter; later calls do nothing.
    void complete();

signals:
    void completed();

private:
    bool m_done = false;
};

// Completes once `completion` has; at once when it already has. Holds a reference,
// so the completion outlives its waiters.
QCoro::Task<> waitFor(std::shared_ptr<Completion> completion);

} // namespace zorva
