/*
 * Keeps one body in a column without margins: setBody() clears the layout, which hides the old
 * body and leaves its deletion to the event loop, then adds the new one, making the slot its
 * parent.
 */
#include "widgets/zorva_body_slot.h"

#include "base_ui/clear_layout.h"
#include "widgets/zorva_progress.h"

#include <QVBoxLayout>

namespace zorva {

ZorvaBodySlot::ZorvaBodySlot(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
}

void ZorvaBodySlot::setBody(QWidget* body)
{
    clearLayout(layout(), LayoutWidgets::hideThenDeleteLater);
    m_body = body;
    if (body)
        layout()->addWidget(body);
}

QWidget* zorvaLoadingBody(int ringSize)
{
    auto* body = new QWidget;
    auto* centre = new QVBoxLayout(body);
    centre->addWidget(new ZorvaProgressRing(ringSize), 0, Qt::AlignCenter);
    return body;
}

} // namespace zorva
