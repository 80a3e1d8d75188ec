/*
 * Placing the child and measuring its height share one rectangle calculation, so the height told
 * to a layout fits the width the child really gets.
 */
#include "widgets/zorva_content_bounds.h"

#include "theme/zorva_edu_theme.h"

#include <QEvent>

#include <cmath>

namespace zorva {

ZorvaContentBounds::ZorvaContentBounds(ZorvaContentWidth width, QWidget* child, QWidget* parent)
    : QWidget(parent), m_width(width), m_child(child)
{
    m_child->setParent(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(m_child->hasHeightForWidth());
    setSizePolicy(policy);
    place();
}

// Rounds down so the child stays within the limit: with 1001 px available and a limit of 720.5, w
// is 720 and x is (1001 - 720) / 2 = 140.
QRect ZorvaContentBounds::childRect(ZorvaContentWidth width, const QSize& available)
{
    const double limit = ZorvaEduTheme::resolveContentMaxWidth(width, available.width());
    const int w = std::min(available.width(), int(std::floor(limit)));
    return QRect((available.width() - w) / 2, 0, w, available.height());
}

QSize ZorvaContentBounds::sizeHint() const
{
    return m_child->sizeHint();
}

QSize ZorvaContentBounds::minimumSizeHint() const
{
    return m_child->minimumSizeHint();
}

bool ZorvaContentBounds::hasHeightForWidth() const
{
    return m_child->hasHeightForWidth();
}

int ZorvaContentBounds::heightForWidth(int width) const
{
    return m_child->heightForWidth(childRect(m_width, QSize(width, 0)).width());
}

void ZorvaContentBounds::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// No layout is installed here, so the child's request would stop at this widget unless passed on.
// The child keeps its place, which depends only on this widget's size and the width kind.
bool ZorvaContentBounds::event(QEvent* event)
{
    // The child's size hint changed: the surrounding layout measures again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

void ZorvaContentBounds::place()
{
    m_child->setGeometry(childRect(m_width, size()));
}

} // namespace zorva
