/*
 * Runs restyle() on two triggers, the theme's published change signal and the widget's own palette
 * or language change events, and still passes every event on to QWidget.
 */
#include "widgets/zorva_themed_widget.h"

#include "theme/zorva_edu_theme.h"

#include <QEvent>

namespace zorva {

ZorvaThemedWidget::ZorvaThemedWidget(QWidget* parent) : QWidget(parent)
{
    connect(&ZorvaEduTheme::published(), &Observable::changed, this, [this] { restyle(); });
}

void ZorvaThemedWidget::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::LanguageChange:
        restyle();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

} // namespace zorva
