#pragma once
// An observable value of the reader's state: a typed getter, and a changed()
// signal whenever set() gives it a different value (or refresh() is called).

#include <QObject>

#include <utility>

namespace mushafcore {

class ReaderValueBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void refresh() { emit changed(); }

signals:
    void changed();
};

template <typename T>
class ReaderValue : public ReaderValueBase {
public:
    explicit ReaderValue(T initial = T{}) : m_value(std::move(initial)) {}
    const T& get() const { return m_value; }
    operator const T&() const { return m_value; }
    void set(T value)
    {
        if (value == m_value)
            return;
        m_value = std::move(value);
        emit changed();
    }

private:
    T m_value;
};

} // namespace mushafcore
