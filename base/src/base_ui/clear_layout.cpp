/*
 * Drains a layout from the front, disposing of each widget as the caller asked and going into
 * nested layouts only on request.
 */
#include "base_ui/clear_layout.h"

#include <QLayout>
#include <QWidget>

namespace zorva {

void clearLayout(QLayout* layout, LayoutWidgets widgets, NestedLayouts nested)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            switch (widgets) {
            case LayoutWidgets::deleteNow:
                delete widget;
                break;
            case LayoutWidgets::hideThenDeleteLater:
                widget->hide();
                [[fallthrough]];
            case LayoutWidgets::deleteLater:
                widget->deleteLater();
                break;
            }
        } else if (QLayout* inner = item->layout(); inner && nested == NestedLayouts::emptied) {
            clearLayout(inner, widgets, nested);
        }
        // Deleting an item leaves its widget alone, but a nested layout is its own item and dies
        // here, so it is emptied first.
        delete item;
    }
}

} // namespace zorva
