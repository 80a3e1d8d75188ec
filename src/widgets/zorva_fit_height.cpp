#include "widgets/zorva_fit_height.h"

#include "widgets/zorva_layout_support.h"
#include "widgets/zorva_scaled_stage.h"

#include <QEvent>

#include <cmath>

namespace zorva {

namespace {
// Half a pixel over the limit still counts as fitting.
constexpr double kTolerance = 0.5;
constexpr double kPrecision = 0.002;
} // namespace

ZorvaFitHeight::Choice ZorvaFitHeight::chooseScale(const std::function<double(double)>& heightAt, double width,
                                                   double maxHeight)
{
    Choice choice;
    auto measure = [&](double factor) {
        ++choice.layouts;
        return heightAt(width / factor);
    };
    const double natural = measure(1);
    if (natural <= maxHeight + kTolerance) {
        choice.childHeight = natural;
        return choice;
    }
    const double smallest = measure(kMinScale);
    if (kMinScale * smallest > maxHeight + kTolerance) {
        choice.scale = kMinScale;
        choice.childHeight = smallest;
        return choice;
    }
    double lo = kMinScale;
    double hi = 1;
    while (hi - lo > kPrecision) {
        const double mid = (lo + hi) / 2;
        if (measure(mid) * mid > maxHeight + kTolerance)
            hi = mid;
        else
            lo = mid;
    }
    choice.scale = lo;
    choice.childHeight = measure(lo);
    return choice;
}

ZorvaFitHeight::ZorvaFitHeight(double maxHeight, QWidget* parent)
    : QWidget(parent), m_stage(new ZorvaScaledStage(this)), m_maxHeight(maxHeight)
{
    connect(m_stage, &ZorvaScaledStage::childLayoutRequested, this, [this] {
        updateGeometry();
        relayout(false);
    });
}

void ZorvaFitHeight::setChild(QWidget* child)
{
    if (m_child) {
        m_stage->removeChild(m_child);
        delete m_child;
    }
    m_child = child;
    if (child) {
        m_stage->addChild(child);
    }
    updateGeometry();
    relayout(true);
}

void ZorvaFitHeight::setMaxHeight(double maxHeight)
{
    if (maxHeight == m_maxHeight)
        return;
    m_maxHeight = maxHeight;
    updateGeometry();
    relayout(true);
}

void ZorvaFitHeight::relayout(bool force)
{
    m_stage->setGeometry(rect());
    m_lastLayouts = 0;
    if (!m_child) {
        m_scale = 1;
        m_stage->setStageScale(1);
        return;
    }
    const double w = width();
    // Nothing changed since the last full layout and the child still measures
    // the same at the current scale: keep the scale without searching again.
    if (!force && width() == m_cachedWidth && m_maxHeight == m_cachedMaxHeight) {
        m_lastLayouts = 1;
        if (heightAtWidth(*m_child, w / m_scale) == m_childHeight) {
            m_stage->place(m_child, QRectF(0, 0, w / m_scale, m_childHeight));
            return;
        }
    }
    const Choice choice = chooseScale([this](double width) { return heightAtWidth(*m_child, width); }, w, m_maxHeight);
    m_lastLayouts += choice.layouts;
    m_scale = choice.scale;
    m_childHeight = choice.childHeight;
    m_cachedWidth = width();
    m_cachedMaxHeight = m_maxHeight;
    m_child->setLayoutDirection(layoutDirection());
    m_stage->setStageScale(m_scale);
    m_stage->place(m_child, QRectF(0, 0, w / m_scale, m_childHeight));
}

QSize ZorvaFitHeight::sizeHint() const
{
    if (!m_child)
        return QSize(0, 0);
    const int w = m_child->sizeHint().width();
    const double v = heightAtWidth(*m_child, w);
    return QSize(w, int(std::ceil(std::min(v, std::max(m_maxHeight, kMinScale * v)))));
}

// The height the child takes on screen at that width. Laid out wider at a smaller scale,
// a child can grow taller (a band of cards keeps its proportions), so at the minimum
// scale the drawn height may exceed 0.75 of its natural height; a scroll area that
// reserved less would cut its bottom off.
int ZorvaFitHeight::heightForWidth(int width) const
{
    if (!m_child)
        return 0;
    if (width == m_cachedWidth && m_maxHeight == m_cachedMaxHeight)
        return int(std::ceil(m_scale * m_childHeight));
    const Choice choice =
        chooseScale([this](double w) { return heightAtWidth(*m_child, w); }, width, m_maxHeight);
    return int(std::ceil(choice.scale * choice.childHeight));
}

void ZorvaFitHeight::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout(false);
}

void ZorvaFitHeight::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        relayout(true);
}


} // namespace zorva
