/*
 * Turns a change in the held widget's wanted height into a series of layout passes. retarget()
 * compares wanted() with the height last aimed at and starts the controller; each value it emits
 * calls updateGeometry(), so the parent layout asks heightForWidth() again and gets a height
 * between m_from and the target. Meanwhile place() gives the widget its full target height.
 * setWidget(), layout requests and showing go through retarget() first and place() second.
 */
#include "widgets/zorva_animated_height.h"

#include "widgets/motion.h"
#include "widgets/zorva_animation.h"

#include <QEvent>

#include <cmath>

namespace zorva {

ZorvaAnimatedHeight::ZorvaAnimatedHeight(int durationMs, QWidget* parent)
    : QWidget(parent), m_move(new ZorvaAnimationController(durationMs, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_move, &ZorvaAnimationController::valueChanged, this, [this] { updateGeometry(); });
    connect(m_move, &ZorvaAnimationController::finished, this, [this] { updateGeometry(); });
}

void ZorvaAnimatedHeight::setWidget(QWidget* widget)
{
    if (m_widget == widget)
        return;
    if (m_widget) {
        m_widget->hide();
        m_widget->deleteLater();
    }
    m_widget = widget;
    if (widget) {
        widget->setParent(this);
        widget->show();
    }
    retarget(true);
    place();
}

bool ZorvaAnimatedHeight::isAnimating() const
{
    return m_move->isAnimating();
}

// An absent or hidden widget wants 0, so taking the widget away moves the holder to nothing. The 0
// in the maximum also keeps out the -1 that QWidget::heightForWidth() can answer.
int ZorvaAnimatedHeight::wanted(int width) const
{
    if (!m_widget || m_widget->isHidden())
        return 0;
    const int hinted = m_widget->hasHeightForWidth() && width > 0 ? m_widget->heightForWidth(width)
                                                                  : m_widget->sizeHint().height();
    return std::max({hinted, m_widget->minimumSizeHint().height(), m_widget->minimumHeight(), 0});
}

int ZorvaAnimatedHeight::heightForWidth(int width) const
{
    const int target = wanted(width);
    if (!m_move->isAnimating())
        return target;
    // From 40 to 100 at value 0.25 this gives 40 + 60 × 0.25 = 55.
    return int(std::lround(m_from + (target - m_from) * m_move->value()));
}

QSize ZorvaAnimatedHeight::sizeHint() const
{
    const QSize hinted = m_widget && !m_widget->isHidden() ? m_widget->sizeHint() : QSize(0, 0);
    return QSize(hinted.width(), heightForWidth(width() > 0 ? width() : hinted.width()));
}

QSize ZorvaAnimatedHeight::minimumSizeHint() const
{
    // A minimum height of 0 lets the layout keep the holder shorter than its widget during a move.
    const int width = m_widget && !m_widget->isHidden() ? m_widget->minimumSizeHint().width() : 0;
    return QSize(std::max(width, 0), 0);
}

void ZorvaAnimatedHeight::retarget(bool animate)
{
    const int target = wanted(width());
    if (target == m_aimed)
        return;
    const bool first = m_aimed < 0;
    // Has to be read before reset(), which stops the move and puts its value back to 0.
    const double now = m_move->isAnimating() ? heightForWidth(width()) : double(m_aimed);
    m_aimed = target;
    m_move->reset();
    if (animate && !first && isVisible() && width() > 0 && !Motion::instance().reduceMotion()) {
        m_from = now;
        m_move->forward();
    }
    updateGeometry();
}

void ZorvaAnimatedHeight::place()
{
    if (m_widget)
        m_widget->setGeometry(0, 0, width(), std::max(wanted(width()), 0));
}

bool ZorvaAnimatedHeight::event(QEvent* event)
{
    // The shown widget's content changed what it asks for.
    if (event->type() == QEvent::LayoutRequest) {
        retarget(true);
        place();
    }
    return QWidget::event(event);
}

void ZorvaAnimatedHeight::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width is no change of content: the height follows it at once.
    if (!m_move->isAnimating())
        m_aimed = wanted(width());
    place();
}

void ZorvaAnimatedHeight::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // isVisible() is already true here, so it is the false that makes the height jump.
    retarget(false);
    place();
}

} // namespace zorva
