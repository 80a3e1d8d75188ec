/*
 * Stores a mark as a dynamic property on a widget and installs an accessibility factory that gives
 * marked widgets a custom interface. The interface fixes its mark when built, but looks up the
 * expanded property and the button's hooks at each query, so those can change later. Changing the
 * mark therefore discards an interface that already exists.
 */
#include "widgets/zorva_accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace zorva {

namespace {

constexpr char kMark[] = "zorvaAccessibleMark";
constexpr char kExpanded[] = "zorvaAccessibleExpanded";

// Starts at 1 because an unset property reads as 0, which has to mean unmarked. The factory
// accepts the range from heading to button, so a mark added after button needs that check widened.
enum class Mark { heading = 1, hidden, button };

// The button's hooks live on a child object so that they die with the widget.
class ButtonHooks : public QObject {
public:
    ButtonHooks(ZorvaAccessibleButton hooks, QObject* parent) : QObject(parent), hooks(std::move(hooks)) {}
    ZorvaAccessibleButton hooks;
};

const ZorvaAccessibleButton* hooksOf(QWidget* widget)
{
    // ButtonHooks has no Q_OBJECT macro, so the search relies on dynamic_cast rather than
    // qobject_cast.
    for (QObject* child : widget->children())
        if (auto* hooks = dynamic_cast<ButtonHooks*>(child))
            return &hooks->hooks;
    return nullptr;
}

class MarkedAccessible : public QAccessibleWidget {
public:
    // A hidden widget gets the Button role too; its invisible state and empty text set it apart.
    MarkedAccessible(QWidget* widget, Mark mark)
        : QAccessibleWidget(widget, mark == Mark::heading ? QAccessible::Heading : QAccessible::Button), m_mark(mark)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (m_mark == Mark::hidden)
            s.invisible = true;
        // An unset property means that the widget does not expand at all, which differs from being
        // collapsed.
        const QVariant expanded = widget()->property(kExpanded);
        if (expanded.isValid()) {
            s.expandable = true;
            s.expanded = expanded.toBool();
            s.collapsed = !expanded.toBool();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(widget()); button && button->isCheckable()) {
            s.checkable = true;
            s.checked = button->isChecked();
        }
        return s;
    }

    // The four child overrides have to agree: a heading keeps its real children, while the other
    // marks deny having any, both when walking the tree and when looking up a point.
    int childCount() const override { return m_mark == Mark::heading ? QAccessibleWidget::childCount() : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return m_mark == Mark::heading ? QAccessibleWidget::child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return m_mark == Mark::heading ? QAccessibleWidget::indexOfChild(child) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return m_mark == Mark::heading ? QAccessibleWidget::childAt(x, y) : nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (m_mark == Mark::hidden)
            return {};
        // Only the value can come from a hook; a button's name and other texts still come from the
        // widget.
        if (t == QAccessible::Value && m_mark == Mark::button)
            if (const ZorvaAccessibleButton* hooks = hooksOf(widget()); hooks && hooks->value)
                return hooks->value();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        if (m_mark != Mark::button)
            return QAccessibleWidget::actionNames();
        QStringList names;
        const ZorvaAccessibleButton* hooks = hooksOf(widget());
        // The press needs an enabled widget as well as its own condition, whereas the extra
        // actions follow their condition alone.
        if (widget()->isEnabled() && (!hooks || !hooks->pressOffered || hooks->pressOffered()))
            names << pressAction();
        if (hooks)
            for (const ZorvaAccessibleAction& action : hooks->actions)
                if (!action.offered || action.offered())
                    names << action.name;
        return names;
    }

    void doAction(const QString& name) override
    {
        // Asking for the names again turns away an action whose condition has lapsed since the
        // reader listed it.
        if (m_mark != Mark::button || !actionNames().contains(name))
            return QAccessibleWidget::doAction(name);
        const ZorvaAccessibleButton* hooks = hooksOf(widget());
        if (name == pressAction()) {
            // A press hook takes the place of the click, so the button's clicked signal is not
            // emitted on this path.
            if (hooks && hooks->press)
                hooks->press();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget()))
                button->click();
            return;
        }
        if (hooks)
            for (const ZorvaAccessibleAction& action : hooks->actions)
                if (action.name == name && action.run) {
                    // If two actions share a name, the first one that can run is used.
                    action.run();
                    return;
                }
    }

private:
    Mark m_mark;
};

QAccessibleInterface* markedAccessible(const QString&, QObject* object)
{
    // Null tells Qt that this factory does not handle the object, so other factories can.
    if (!object || !object->isWidgetType())
        return nullptr;
    const int mark = object->property(kMark).toInt();
    if (mark < int(Mark::heading) || mark > int(Mark::button))
        return nullptr;
    return new MarkedAccessible(static_cast<QWidget*>(object), Mark(mark));
}

void mark(QWidget* widget, Mark how)
{
    // The static initialiser installs the factory with the first mark and not again.
    static const bool installed = [] {
        QAccessible::installFactory(markedAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    // Repeating the same mark keeps the existing interface, so marking a button again just swaps
    // its hooks.
    if (widget->property(kMark).toInt() == int(how))
        return;
    widget->setProperty(kMark, int(how));
    // A reader's view made before the mark (a name set while a screen reader
    // runs builds one) is dropped, so that the next look finds the mark.
    if (QAccessibleInterface* before = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(before));
}

} // namespace

void markAccessibleHeading(QWidget* widget) { mark(widget, Mark::heading); }

void hideFromScreenReaders(QWidget* widget) { mark(widget, Mark::hidden); }

void markAccessibleButton(QWidget* widget, ZorvaAccessibleButton button)
{
    mark(widget, Mark::button);
    // Collected before deletion, because deleting a child alters the list being walked.
    QList<ButtonHooks*> old;
    for (QObject* child : widget->children())
        if (auto* hooks = dynamic_cast<ButtonHooks*>(child))
            old << hooks;
    qDeleteAll(old);
    new ButtonHooks(std::move(button), widget);
}

void setAccessibleExpanded(QWidget* widget, bool expanded)
{
    // A widget that already has a mark keeps it, so a heading can be expandable without turning
    // into a button.
    if (!widget->property(kMark).isValid())
        mark(widget, Mark::button);
    const QVariant before = widget->property(kExpanded);
    widget->setProperty(kExpanded, expanded);
    // The first value is not announced, as no earlier state has changed; nor is a repeated value.
    if (!before.isValid() || before.toBool() == expanded || !QAccessible::isActive())
        return;
    // The flags in this event name what changed, not the new values. Those are read through
    // state(), so the property is written beforehand.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace zorva
