#pragma once
// Values that the application root hands down to every screen under it. The
// root attaches a value to a widget; a screen finds it through any widget it is
// shown in (its own context, a card on a scaled stage, or a dialog over the
// window), so a feature gets what the shell owns without reaching into the shell
// for it.

#include "widgets/zorva_scaled_stage.h"

#include <QObject>
#include <QWidget>

#include <optional>

namespace zorva {

template <typename T>
class HandedDown : public QObject {
public:
    // Owned by `owner`: the value goes with it.
    HandedDown(T value, QWidget* owner) : QObject(owner), m_value(std::move(value)) {}

    const T& value() const { return m_value; }
    void setValue(T value) { m_value = std::move(value); }

    // The value attached nearest to `context`: on the widget itself or a widget
    // that shows it, across scaled stages.
    static const HandedDown* find(const QWidget* context)
    {
        for (const QWidget* widget = context; widget; widget = shownIn(widget))
            for (const QObject* child : widget->children())
                if (const auto* found = dynamic_cast<const HandedDown*>(child))
                    return found;
        return nullptr;
    }

private:
    T m_value;
};

// The value of type T handed down to `context`, or nothing when no root gave one.
template <typename T>
std::optional<T> handedDown(const QWidget* context)
{
    if (const HandedDown<T>* found = HandedDown<T>::find(context))
        return found->value();
    return std::nullopt;
}

} // namespace zorva
