/*
 * Draws a tab bar entirely by hand while QTabBar keeps the geometry, selection and input. restyle
 * sets the title font, from which the size hints measure the tabs; colours are read from the
 * palette again at each paint.
 */
#include "widgets/zorva_tab_bar.h"

#include "widgets/zorva_style.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace zorva {

namespace {

constexpr int kTabPadding = 16;

} // namespace

ZorvaTabBar::ZorvaTabBar(QWidget* parent) : QTabBar(parent)
{
    setExpanding(true);
    setDrawBase(false);
    setDocumentMode(true);
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(true);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    restyle();
}

void ZorvaTabBar::restyle()
{
    QFont label = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleSmall).font();
    setFont(label);
    updateGeometry();
    update();
}

void ZorvaTabBar::changeEvent(QEvent* event)
{
    QTabBar::changeEvent(event);
    // The font change that restyle itself causes is not handled here, so it does not call itself
    // again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        restyle();
}

QSize ZorvaTabBar::tabSizeHint(int index) const
{
    const int text = fontMetrics().horizontalAdvance(tabText(index));
    return {text + 2 * kTabPadding, kHeight};
}

QSize ZorvaTabBar::minimumTabSizeHint(int index) const
{
    const int text = fontMetrics().horizontalAdvance(tabText(index));
    // Long labels may shrink to about six average characters: at 8 pixels each, a 100 pixel label
    // gives 48 + 32 = 80, while a 20 pixel one keeps 52.
    return {std::min(text, 6 * fontMetrics().averageCharWidth()) + 2 * kTabPadding, kHeight};
}

void ZorvaTabBar::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn first, so that the current tab's underline covers it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), scheme.divider);
    const QPoint hovered = mapFromGlobal(QCursor::pos());
    for (int i = 0; i < count(); ++i) {
        const QRect box = tabRect(i);
        if (!box.intersects(rect()))
            continue;
        const bool current = i == currentIndex();
        const bool enabled = isEnabled() && isTabEnabled(i);
        if (enabled && !current && underMouse() && box.contains(hovered))
            painter.fillRect(box, scheme.hoverOverlay);
        QColor ink = current ? scheme.primary : scheme.hint;
        // Disabled ink wins even over the current tab's primary.
        if (!enabled)
            ink = palette().color(QPalette::Disabled, QPalette::WindowText);
        painter.setPen(ink);
        const QRect textBox = box.adjusted(kTabPadding, 0, -kTabPadding, -kUnderline);
        const QString text = fontMetrics().elidedText(tabText(i), Qt::ElideRight, textBox.width());
        painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, text);
        if (current) {
            // Measured on the elided label: 60 pixels of text in a 200 pixel tab give min(168, 76)
            // = 76.
            const int lineWidth = std::min(box.width() - 2 * kTabPadding,
                                           fontMetrics().horizontalAdvance(text) + kTabPadding);
            QPainterPath line;
            // QRect::bottom() is the last row inside the box, hence the + 1: a 48 pixel tab at 0
            // has its underline from 45 to 48.
            line.addRoundedRect(QRectF(box.center().x() - lineWidth / 2.0, box.bottom() + 1 - kUnderline, lineWidth,
                                       kUnderline),
                                kUnderline / 2.0, kUnderline / 2.0);
            painter.fillPath(line, scheme.primary);
        }
        if (hasFocus() && current) {
            // The pen is set anew for each tab's label, so this one does not carry over.
            painter.setPen(QPen(scheme.focusOverlay, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(box).adjusted(2, 2, -2, -2), 6, 6);
        }
    }
}

} // namespace zorva
