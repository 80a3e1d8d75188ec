#pragma once
// Observable state: screens and bindings connect to changed() and refresh.

#include <QObject>
#include <utility>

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

// A single observed value; setting an equal value notifies nobody.
template <typename T>
class ObservableValue : public Observable {
public:
    explicit ObservableValue(T initial = T{}, QObject* parent = nullptr)
        : Observable(parent), m_value(std::move(initial)) {}

    const T& value() const { return m_value; }
    void setValue(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        notifyChanged();
    }

private:
    T m_value;
};

} // namespace zorva
