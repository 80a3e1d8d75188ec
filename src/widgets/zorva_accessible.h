#pragma once
// What a screen reader is told about a plain widget: a heading, something it
// should skip (a decorative row), or a single button that stands for a whole
// group of children (a card or counting area read as one item). Set before the
// widget is first shown; the reader's view of a widget is built once.

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace zorva {

struct ZorvaAccessibleAction {
    QString name;
    std::function<void()> run;
    // The action is listed only while this holds (always when empty).
    std::function<bool()> offered;
};

struct ZorvaAccessibleButton {
    // Runs on the reader's press; a QAbstractButton is clicked when empty.
    std::function<void()> press;
    // Pressing is offered only while this holds (always when empty).
    std::function<bool()> pressOffered;
    // The button's value (a count, a level), read after its name.
    std::function<QString()> value;
    std::vector<ZorvaAccessibleAction> actions;
};

void markAccessibleHeading(QWidget* widget);
void hideFromScreenReaders(QWidget* widget);
// The widget is read as one button; its children are not visited.
void markAccessibleButton(QWidget* widget, ZorvaAccessibleButton button = {});
// The widget is a button that opens and closes something and says which.
void setAccessibleExpanded(QWidget* widget, bool expanded);

} // namespace zorva
