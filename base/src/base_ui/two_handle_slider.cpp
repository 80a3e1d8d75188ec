/*
 * Draws a track with two handles that pick a low and a high value from a whole-number range, and
 * lets mouse and keyboard move them. Input is turned into a value and goes through moveThumb to
 * setValues, which keeps the pair in order, repaints and emits valuesChanged. positionOf and
 * valueAt convert between values and pixels, and both mirror in right-to-left layouts, so painting
 * and hit testing agree. One handle at a time is the focused one, and keys and drags act on it.
 */
#include "base_ui/two_handle_slider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// Scales the alpha the colour already has: 0.5 faded by 0.24 becomes 0.12.
QColor twoHandleFaded(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

} // namespace

// A maximum below the minimum is raised to it, which keeps the bounds of every later clamp in
// order. The starting values are clamped without a signal.
TwoHandleSlider::TwoHandleSlider(int minimum, int maximum, int low, int high, QWidget* parent)
    : QWidget(parent), m_minimum(minimum), m_maximum(std::max(minimum, maximum)), m_low(minimum), m_high(m_maximum)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_look = {palette().color(QPalette::Highlight), palette().color(QPalette::HighlightedText),
              palette().color(QPalette::Mid), font()};
    setCursor(Qt::PointingHandCursor);
    m_low = std::clamp(low, m_minimum, m_maximum);
    m_high = std::clamp(high, m_low, m_maximum);
}

void TwoHandleSlider::setValues(int low, int high)
{
    const int nextLow = std::clamp(low, m_minimum, m_maximum);
    // The high value is clamped against the new low one, so on 0 to 10 a call with 7 and 3 gives 7
    // and 7.
    const int nextHigh = std::clamp(high, nextLow, m_maximum);
    // An unchanged pair emits nothing, so a slot that sets the same values again does not start a
    // loop.
    if (nextLow == m_low && nextHigh == m_high)
        return;
    m_low = nextLow;
    m_high = nextHigh;
    update();
    emit valuesChanged(m_low, m_high);
}

void TwoHandleSlider::setLook(Look look)
{
    m_look = std::move(look);
    update();
}

void TwoHandleSlider::setLabelText(std::function<QString(int)> text)
{
    m_labelText = std::move(text);
    update();
}

QString TwoHandleSlider::labelText(int value) const
{
    return m_labelText ? m_labelText(value) : QString::number(value);
}

QSize TwoHandleSlider::sizeHint() const
{
    return {240, kHeight};
}

QSize TwoHandleSlider::minimumSizeHint() const
{
    // Room for two handles side by side, each two radii wide, between the paddings.
    return {int(2 * kSidePadding + 4 * kThumbRadius), kHeight};
}

double TwoHandleSlider::trackStart() const
{
    return kSidePadding;
}

double TwoHandleSlider::trackEnd() const
{
    // A widget narrower than its padding gets a track of length zero, not a negative one.
    return std::max(trackStart(), double(width()) - kSidePadding);
}

double TwoHandleSlider::trackY() const
{
    return kLabelHeight + kLabelGap + kThumbRadius;
}

double TwoHandleSlider::positionOf(int value) const
{
    const double span = m_maximum - m_minimum;
    // With 0 to 200, the value 50 has a share of 0.25: a quarter of the way from the left, or from
    // the right in a right-to-left layout. A range of a single value would divide by zero, so its
    // share is 0.
    const double share = span > 0 ? (std::clamp(value, m_minimum, m_maximum) - m_minimum) / span : 0;
    const double along = share * (trackEnd() - trackStart());
    return layoutDirection() == Qt::RightToLeft ? trackEnd() - along : trackStart() + along;
}

int TwoHandleSlider::valueAt(double x) const
{
    const double length = trackEnd() - trackStart();
    if (length <= 0 || m_maximum == m_minimum)
        return m_minimum;
    double share = (x - trackStart()) / length;
    if (layoutDirection() == Qt::RightToLeft)
        share = 1 - share;
    // Positions beyond the track count as its ends, so a drag may leave the widget. The share is
    // then rounded to the nearest value: 0.26 of 0 to 10 gives 3.
    share = std::clamp(share, 0.0, 1.0);
    return m_minimum + int(std::lround(share * (m_maximum - m_minimum)));
}

// A handle stops at the other one and never pushes it: with 3 and 6, moving the low one to 9 gives
// 6 and 6.
void TwoHandleSlider::moveThumb(Thumb thumb, int value)
{
    m_focused = thumb;
    if (thumb == Thumb::low)
        setValues(std::min(value, m_high), m_high);
    else
        setValues(m_low, std::max(value, m_low));
    // setValues returns early when the pair is unchanged, yet the focused handle may be a
    // different one and has to be redrawn.
    update();
}

void TwoHandleSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mousePressEvent(event);
    const double x = event->position().x();
    m_pressed = true;
    m_pressX = x;
    const double toLow = std::abs(x - positionOf(m_low));
    const double toHigh = std::abs(x - positionOf(m_high));
    m_undecided = false;
    if (m_low == m_high && toLow <= kThumbRadius) {
        // Both handles on the spot pressed: the drag's way decides.
        m_undecided = true;
        m_focused = Thumb::low;
    } else {
        // With the handles apart, the nearer one jumps to the press at once: at 2 and 8, a press
        // at 6 gives 2 and 6.
        const Thumb nearer = toLow <= toHigh ? Thumb::low : Thumb::high;
        moveThumb(nearer, valueAt(x));
    }
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TwoHandleSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    const double x = event->position().x();
    const int value = valueAt(x);
    if (m_undecided) {
        // Until the pointer reaches another value there is no direction to go by, so both handles
        // stay put.
        if (value == m_low)
            return;
        m_undecided = false;
        // Going up needs the high handle and going down the low one, as either would be stopped by
        // the other if moved the opposite way.
        m_focused = value > m_low ? Thumb::high : Thumb::low;
    }
    moveThumb(m_focused, value);
    event->accept();
}

void TwoHandleSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    m_undecided = false;
    event->accept();
}

void TwoHandleSlider::keyPressEvent(QKeyEvent* event)
{
    const int current = m_focused == Thumb::low ? m_low : m_high;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // A tenth of the range, but at least 1, so that a range of 0 to 5 still moves.
    const int page = std::max(1, (m_maximum - m_minimum) / 10);
    int next = current;
    switch (event->key()) {
    // Left and Right follow the screen and so swap in right-to-left layouts; Up, Down and the page
    // keys follow the value.
    case Qt::Key_Right: next = current + (rtl ? -1 : 1); break;
    case Qt::Key_Left: next = current + (rtl ? 1 : -1); break;
    case Qt::Key_Up: next = current + 1; break;
    case Qt::Key_Down: next = current - 1; break;
    case Qt::Key_PageUp: next = current + page; break;
    case Qt::Key_PageDown: next = current - page; break;
    case Qt::Key_Home: next = m_minimum; break;
    case Qt::Key_End: next = m_maximum; break;
    default: return QWidget::keyPressEvent(event);
    }
    // The new value may lie outside the range or past the other handle; moveThumb and setValues
    // bring it back. Home on the high handle therefore stops at the low one.
    moveThumb(m_focused, next);
    event->accept();
}

// Returning true tells Qt that the focus stays in this widget; the base class moves it on.
bool TwoHandleSlider::focusNextPrevChild(bool next)
{
    // Tab walks the two handles before it leaves the slider.
    if (next && m_focused == Thumb::low) {
        m_focused = Thumb::high;
        update();
        return true;
    }
    if (!next && m_focused == Thumb::high) {
        m_focused = Thumb::low;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

// Tab enters at the low handle and Backtab at the high one, so both get their turn in either
// direction. Other reasons keep the current handle, which a mouse press has already chosen.
void TwoHandleSlider::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason)
        m_focused = Thumb::low;
    else if (event->reason() == Qt::BacktabFocusReason)
        m_focused = Thumb::high;
    update();
    QWidget::focusInEvent(event);
}

void TwoHandleSlider::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void TwoHandleSlider::paintEvent(QPaintEvent*)
{
    const Look shown = look();
    const QColor primary = isEnabled() ? shown.primary : shown.disabled;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double y = trackY();
    const double half = kTrackHeight / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(twoHandleFaded(primary, 0.24));
    painter.drawRoundedRect(QRectF(trackStart(), y - half, trackEnd() - trackStart(), kTrackHeight), half, half);
    const double lowX = positionOf(m_low);
    const double highX = positionOf(m_high);
    painter.setBrush(primary);
    // In right-to-left layouts the low handle stands to the right of the high one, hence the
    // smaller x and the absolute width.
    painter.drawRoundedRect(QRectF(std::min(lowX, highX), y - half, std::abs(highX - lowX), kTrackHeight), half, half);

    for (const Thumb thumb : {Thumb::low, Thumb::high}) {
        const double x = thumb == Thumb::low ? lowX : highX;
        if (hasFocus() && thumb == m_focused) {
            painter.setBrush(twoHandleFaded(primary, 0.16));
            painter.drawEllipse(QPointF(x, y), kThumbRadius * 2, kThumbRadius * 2);
        }
        painter.setBrush(primary);
        painter.drawEllipse(QPointF(x, y), kThumbRadius, kThumbRadius);
    }

    // The two labels, or one "low – high" label when they would overlap.
    QFont font = shown.labelFont;
    font.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const auto bubble = [&](const QString& text, double centre) {
        const double width = metrics.horizontalAdvance(text) + 16;
        // The label is kept inside the widget. The inner maximum keeps the clamp's bounds in order
        // when the text is wider than the widget.
        double left = std::clamp(centre - width / 2, 0.0, std::max(0.0, double(this->width()) - width));
        const QRectF box(left, 0, width, kLabelHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(primary);
        painter.drawRoundedRect(box, kLabelHeight / 2, kLabelHeight / 2);
        painter.setPen(shown.onPrimary);
        painter.drawText(box, Qt::AlignCenter, text);
    };
    const QString lowText = labelText(m_low);
    const QString highText = labelText(m_high);
    const double room = std::abs(highX - lowX);
    // Each label reaches half its width toward the other, with 8 of padding per side, and 4 stays
    // free between them. Texts 30 and 40 wide need 35 + 16 + 4 = 55.
    const double needed = (metrics.horizontalAdvance(lowText) + metrics.horizontalAdvance(highText)) / 2 + 16 + 4;
    if (m_low == m_high) {
        bubble(lowText, lowX);
    } else if (room < needed) {
        // Set down as the handles stand, each number toward its own handle.
        const QString joined = layoutDirection() == Qt::RightToLeft ? highText + QStringLiteral(" – ") + lowText
                                                                    : lowText + QStringLiteral(" – ") + highText;
        // The joined text is already in screen order, so a right-to-left painter must not turn it
        // around again.
        painter.setLayoutDirection(Qt::LeftToRight);
        bubble(joined, (lowX + highX) / 2);
    } else {
        bubble(lowText, lowX);
        bubble(highText, highX);
    }
}

} // namespace zorva
