#pragma once
// Inherited style records: a record placed on a widget is found by every widget
// below it, the nearest placement winning, so the application can restyle one
// reader component without threading styles through every constructor.
//
// A placement lives in a small child object of the host widget, one per record
// kind; placing a different record object notifies the dependants, placing the
// same object again does not (records are compared by identity, as they are
// immutable once built).

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <typeinfo>

namespace mushafcore {

class StyleHolderBase : public QObject {
    Q_OBJECT
public:
    StyleHolderBase(QWidget* host, const char* kind);

    // The placement of `kind` directly on `host`, or null.
    static StyleHolderBase* on(const QWidget* host, const char* kind);
    // The nearest placement of `kind` on `context` or above it, or null.
    static StyleHolderBase* nearest(const QWidget* context, const char* kind);

signals:
    void styleChanged();

protected:
    std::shared_ptr<const void> m_style;
    template <class Style> friend class StyleHolder;
};

template <class Style>
class StyleHolder {
public:
    // Places `style` on `host`; null removes the placement.
    static void place(QWidget* host, std::shared_ptr<const Style> style)
    {
        if (!host)
            return;
        StyleHolderBase* holder = StyleHolderBase::on(host, kind());
        if (!style) {
            delete holder;
            return;
        }
        if (!holder)
            holder = new StyleHolderBase(host, kind());
        else if (holder->m_style.get() == style.get())
            return;
        holder->m_style = std::move(style);
        emit holder->styleChanged();
    }

    // The record of the nearest placement on `context` or above it, or null.
    static std::shared_ptr<const Style> of(const QWidget* context)
    {
        StyleHolderBase* holder = StyleHolderBase::nearest(context, kind());
        return holder ? std::static_pointer_cast<const Style>(holder->m_style) : nullptr;
    }

    // The nearest record, else the kind's defaults built by `fallback()`.
    template <class Fallback>
    static Style resolve(const QWidget* context, Fallback&& fallback)
    {
        if (auto style = of(context))
            return *style;
        return fallback();
    }

    // Calls `onChange` (in `receiver`'s thread and lifetime) whenever the placement
    // that `context` sees now is given a different record. False when none is seen.
    template <class Receiver, class Slot>
    static bool watch(const QWidget* context, Receiver* receiver, Slot&& onChange)
    {
        StyleHolderBase* holder = StyleHolderBase::nearest(context, kind());
        if (!holder)
            return false;
        QObject::connect(holder, &StyleHolderBase::styleChanged, receiver, std::forward<Slot>(onChange));
        return true;
    }

private:
    static const char* kind() { return typeid(Style).name(); }
};

} // namespace mushafcore
