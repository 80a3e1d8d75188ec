/*
 * Paints a button by hand from a Look, the value that holds its icon, label, font, colours and
 * layout. setLook is the way in for a change: it stores the Look, fetches the icon's SVG if needed
 * and asks for a new layout and paint. The size hints and paintEvent both work from the stored
 * Look, so their paddings and gaps have to be kept in step.
 */
#include "quran/presentation/widgets/word_info/sheet_button.h"

#include "mushafcore/reader_icons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace mushafcore {

SheetButton::SheetButton(Look look, QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setLook(std::move(look));
}

void SheetButton::setLook(Look look)
{
    // The test needs the old icon name, so it comes before m_look is replaced. A change of colour
    // or label alone keeps the SVG already held.
    if (look.icon != m_look.icon || m_svg.isEmpty())
        m_svg = look.icon.isEmpty() ? QByteArray() : ReaderIcons::svg(QString(), look.icon);
    m_look = std::move(look);
    // The base class gets the label too, though painting reads it from m_look.
    setText(m_look.label);
    setAccessibleName(m_look.label);
    updateGeometry();
    update();
}

// With a 60 px label and an 18 px icon, a row asks for 60 + 18 + 6 + 24 = 108 px.
QSize SheetButton::sizeHint() const
{
    const QFontMetrics metrics(m_look.font);
    const int text = m_look.label.isEmpty() ? 0 : metrics.horizontalAdvance(m_look.label);
    const int icon = m_look.icon.isEmpty() && !m_look.spinner ? 0 : m_look.iconSize;
    if (m_look.vertical)
        return {std::max(text, icon) + 16, std::max(m_look.minHeight, icon + metrics.height() + 18)};
    const int gap = text && icon ? 6 : 0;
    return {text + icon + gap + 24, std::max(m_look.minHeight, std::max(icon, metrics.height()) + 12)};
}

QSize SheetButton::minimumSizeHint() const
{
    // A column may get narrower than its label, which paintEvent then elides; a row keeps its full
    // hint.
    if (m_look.vertical)
        return {m_look.iconSize + 16, sizeHint().height()};
    return sizeHint();
}

void SheetButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the 1 px outline falls on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, m_look.radius, m_look.radius);
    if (m_look.fill.alpha() > 0)
        painter.fillPath(shape, m_look.fill);
    if (m_look.outline.alpha() > 0) {
        painter.setPen(QPen(m_look.outline, 1));
        painter.drawPath(shape);
    }
    // Set after the fill and outline, so a disabled button fades only its icon and label.
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QFontMetrics metrics(m_look.font);
    const bool hasIcon = !m_look.icon.isEmpty() || m_look.spinner;
    const int iconSize = hasIcon ? m_look.iconSize : 0;
    QRectF iconBox;
    QRectF textBox;
    if (m_look.vertical) {
        const qreal total = iconSize + (m_look.label.isEmpty() ? 0 : 4 + metrics.height());
        const qreal top = (height() - total) / 2.0;
        iconBox = QRectF((width() - iconSize) / 2.0, top, iconSize, iconSize);
        textBox = QRectF(6, top + iconSize + 4, width() - 12, metrics.height());
    } else {
        const qreal gap = !m_look.label.isEmpty() && iconSize > 0 ? 6 : 0;
        // The 2 spare pixels keep rounding from eliding a label that fits. At width 100 with an 18
        // px icon and a 50 px label, text is 52, total 76 and start 12: the icon sits at 12 and
        // the text at 36, or right to left the text at 12 and the icon at 70.
        const qreal text = m_look.label.isEmpty()
            ? 0
            : std::min<qreal>(metrics.horizontalAdvance(m_look.label) + 2, width() - 12 - iconSize - gap);
        const qreal total = iconSize + gap + text;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal start = (width() - total) / 2.0;
        const qreal iconX = rtl ? start + total - iconSize : start;
        const qreal textX = rtl ? start : start + iconSize + gap;
        iconBox = QRectF(iconX, (height() - iconSize) / 2.0, iconSize, iconSize);
        textBox = QRectF(textX, 0, total - iconSize - gap, height());
    }
    if (m_look.spinner) {
        QPen pen(m_look.foreground, 2.5);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts arcs in sixteenths of a degree: from twelve o'clock, clockwise through three
        // quarters of the circle. The inset leaves room for the pen's width.
        painter.drawArc(iconBox.adjusted(2, 2, -2, -2), 90 * 16, -270 * 16);
    } else if (!m_svg.isEmpty()) {
        ReaderIcons::paintTinted(painter, iconBox, m_svg, m_look.foreground);
    }
    if (!m_look.label.isEmpty()) {
        painter.setFont(m_look.font);
        painter.setPen(m_look.foreground);
        const QString shown = metrics.elidedText(m_look.label, Qt::ElideRight, int(textBox.width()));
        painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
}

} // namespace mushafcore
