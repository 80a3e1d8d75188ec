#pragma once
// A signal a test's coroutine awaits, held shut until the test opens it. Its
// signal carries no private tag, which coroutine signal awaiters cannot pass on.

#include <QObject>

namespace zorva::test {

class Gate : public QObject {
    Q_OBJECT
public:
    void open() { emit opened(); }

signals:
    void opened();
};

} // namespace zorva::test
