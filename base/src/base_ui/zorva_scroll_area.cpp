#include "base_ui/zorva_scroll_area.h"

#include <QEvent>

namespace zorva {

ZorvaScrollArea::ZorvaScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setWidget(content);
    // setWidget turns the content's background on; it shows what is behind it instead.
    content->setAutoFillBackground(false);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize ZorvaScrollArea::sizeHint() const
{
    return widget() ? widget()->sizeHint() : QSize();
}

QSize ZorvaScrollArea::minimumSizeHint() const
{
    // It scrolls: any height will do.
    return QSize(widget() ? widget()->minimumSizeHint().width() : 0, 0);
}

bool ZorvaScrollArea::hasHeightForWidth() const
{
    return widget() && widget()->hasHeightForWidth();
}

bool ZorvaScrollArea::event(QEvent* event)
{
    // The content changed its size: whoever holds the area measures it again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::event(event);
}

bool ZorvaScrollArea::viewportEvent(QEvent* event)
{
    // The content is the viewport's child: its new size hint is announced there.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::viewportEvent(event);
}

int ZorvaScrollArea::heightForWidth(int width) const
{
    if (!widget())
        return -1;
    return widget()->hasHeightForWidth() ? widget()->heightForWidth(width) : widget()->sizeHint().height();
}

} // namespace zorva
