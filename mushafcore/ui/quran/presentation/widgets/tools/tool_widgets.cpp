/*
 * Supplies what the reader's tool panels share: fonts by family name and pixel size, line geometry
 * for Quran text, colour fading, and small controls that paint themselves. The font helpers for
 * interface and Quran text go through familyFont, so they round sizes alike. The controls take
 * their look at construction, and the buttons choose what to draw from their current state at each
 * repaint.
 */
#include "mushafcore/ui/tool_widgets.h"

#include "base_ui/zorva_dialog.h"
#include "core/l10n/reader_l10n.h"
#include "mushafcore/mushaf_paragraph.h"
#include "mushafcore/reader_icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace mushafcore::tools {

QFont familyFont(const QString& family, qreal pixelSize, int weight)
{
    QFont font(qlFontFamily(family));
    // Rounds to the nearest pixel with a floor of 1, because QFont rejects pixel sizes of zero or
    // less: 15.5 gives 16, and 0.2 gives 1.
    font.setPixelSize(std::max(1, int(pixelSize + 0.5)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont toolFont(const QString& languageCode, qreal pixelSize, int weight)
{
    return familyFont(qlUiFont(languageCode), pixelSize, weight);
}

QFont quranFont(qreal pixelSize, int weight) { return familyFont(QStringLiteral("hafs"), pixelSize, weight); }

// Returns a rectangle of the font's natural height, placed so that spare height is shared in the
// ratio of ascent to descent. With ascent 30, descent 10 and a box from 0 to 60, the baseline is
// at 45 and the result runs from 15 to 55: 15 pixels spare above, 5 below. If the font is taller
// than the box, the result extends past it on both sides.
QRectF quranLineBox(const QFont& font, const QRectF& box)
{
    const QFontMetricsF metrics(font);
    const qreal ascent = metrics.ascent();
    const qreal descent = metrics.descent();
    // Guards the division below against a font that reports no height.
    if (ascent + descent <= 0)
        return box;
    const qreal baseline = box.top() + box.height() * ascent / (ascent + descent);
    return QRectF(box.left(), baseline - ascent, box.width(), ascent + descent);
}

// Gives no font when the family cannot be found, so callers need another way to show the name.
std::optional<QFont> surahNameFont(qreal pixelSize)
{
    const std::optional<QString> family
        = ShapingFonts::familyOf(QStringLiteral("packages/mushafcore/assets/fonts/surah-name-v4.ttf"));
    if (!family)
        return std::nullopt;
    QFont font(*family);
    font.setPixelSize(std::max(1, int(pixelSize + 0.5)));
    return font;
}

// Pads the number to three digits and keeps a space on either side: 7 becomes " surah007 ".
QString surahNameGlyphs(int number) { return QStringLiteral(" surah%1 ").arg(number, 3, 10, QChar(u'0')); }

void closeToolSheet(QWidget* widget)
{
    if (zorva::ZorvaDialog* dialog = zorva::ZorvaDialog::of(widget))
        dialog->dismiss();
}

// Scales the existing alpha rather than replacing it: a colour at 0.5 faded by 0.3 ends at 0.15.
QColor faded(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

ToolIcon::ToolIcon(const QString& materialName, qreal size, QColor tint, QWidget* parent)
    : QWidget(parent), m_svg(ReaderIcons::svg(QString(), materialName)), m_tint(std::move(tint))
{
    setFixedSize(int(size + 0.5), int(size + 0.5));
    // Lets clicks pass to the widget underneath, so an icon placed on a button does not swallow
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ToolIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ReaderIcons::paintTinted(painter, rect(), m_svg, m_tint);
}

ToolIconButton::ToolIconButton(const QString& materialName, Look look, const QString& label, QWidget* parent)
    : QAbstractButton(parent), m_svg(ReaderIcons::svg(QString(), materialName)), m_look(std::move(look))
{
    setCursor(Qt::PointingHandCursor);
    // The button shows no text, so the label reaches the user through the tooltip and the
    // accessible name.
    setToolTip(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::TabFocus);
    // sizeHint reads m_look, which the initialiser list has already set at this point.
    setFixedSize(sizeHint());
}

QSize ToolIconButton::sizeHint() const { return {int(m_look.diameter + 0.5), int(m_look.diameter + 0.5)}; }

void ToolIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_look.fill.isValid() || m_look.border.isValid()) {
        painter.setPen(m_look.border.isValid() ? QPen(m_look.border, 1) : Qt::NoPen);
        painter.setBrush(m_look.fill.isValid() ? QBrush(m_look.fill) : Qt::NoBrush);
        painter.drawEllipse(box);
    }
    // Press and hover feedback is a wash of the icon's own colour, stronger while pressed, drawn
    // before the icon so that it stays beneath it.
    if (isDown() || underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(m_look.icon, isDown() ? 0.16 : 0.08));
        painter.drawEllipse(box);
    }
    const qreal s = m_look.iconSize;
    ReaderIcons::paintTinted(painter, QRectF(box.center().x() - s / 2, box.center().y() - s / 2, s, s), m_svg,
                             m_look.icon);
}

PillTabButton::PillTabButton(const QString& caption, Look look, QWidget* parent)
    : QAbstractButton(parent), m_look(std::move(look))
{
    setText(caption);
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(caption);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(40, 24);
}

void PillTabButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An unselected tab draws its caption alone, leaving the bar behind it visible.
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_look.fill);
        p.drawRoundedRect(QRectF(rect()).marginsRemoved(m_look.inset), m_look.radius, m_look.radius);
    }
    p.setFont(isChecked() ? m_look.selectedFont : m_look.font);
    p.setPen(isChecked() ? m_look.selectedText : m_look.text);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace mushafcore::tools
