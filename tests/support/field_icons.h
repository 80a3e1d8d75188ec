#pragma once
// What a line edit shows beside its text: the icon buttons Qt places for its
// actions, told apart by the side of the field they stand on.

#include <QLineEdit>
#include <QToolButton>

namespace zorva::test {

// The shown icon buttons of `field` on its leading side (left in left-to-right,
// right in right-to-left), which is where a search field keeps its magnifier.
inline QList<QToolButton*> leadingFieldIcons(const QLineEdit* field)
{
    QList<QToolButton*> found;
    const bool rtl = field->layoutDirection() == Qt::RightToLeft;
    for (QToolButton* button : field->findChildren<QToolButton*>()) {
        if (!button->isVisible() || button->icon().isNull())
            continue;
        const int centre = button->geometry().center().x();
        if (rtl ? centre > field->width() / 2 : centre < field->width() / 2)
            found.append(button);
    }
    return found;
}

} // namespace zorva::test
