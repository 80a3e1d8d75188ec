#pragma once
// Observable state: screens and bindings connect to changed() and refresh.

#include <QObject>

namespace zorva {

class Observable : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();

protected:
    void notifyChanged() { emit changed(); }
};

} // namespace zorva
