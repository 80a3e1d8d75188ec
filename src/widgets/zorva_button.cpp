#include "widgets/zorva_button.h"

#include "theme/zorva_icons.h"
#include "widgets/zorva_style.h"

#include <QApplication>
#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace zorva {

namespace {
const char* roleOf(ZorvaButton::Kind kind)
{
    switch (kind) {
    case ZorvaButton::Kind::Filled: return "";
    case ZorvaButton::Kind::Tonal: return "tonal";
    case ZorvaButton::Kind::Outlined: return "outlined";
    case ZorvaButton::Kind::Text: return "text";
    }
    return "";
}
} // namespace

ZorvaButton::ZorvaButton(Kind kind, const QString& text, const QString& icon, QWidget* parent)
    : QPushButton(text, parent), m_kind(kind), m_icon(icon)
{
    setProperty("zorvaRole", QString::fromLatin1(roleOf(kind)));
    setCursor(Qt::PointingHandCursor);
}

void ZorvaButton::setIconName(const QString& icon)
{
    m_icon = icon;
    updateGeometry();
    update();
}

void ZorvaButton::setTint(std::optional<QColor> color)
{
    m_tint = std::move(color);
    m_tintSeen = QApplication::palette();
    update();
}

void ZorvaButton::changeEvent(QEvent* event)
{
    // The application's palette, not the button's: the style sheet gives buttons palettes of their own.
    const bool paletteEvent =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    if (paletteEvent && m_tint && QApplication::palette() != m_tintSeen) {
        m_tint = followTheme(*m_tint, m_tintSeen, QApplication::palette());
        m_tintSeen = QApplication::palette();
        update();
    }
    QPushButton::changeEvent(event);
}

QColor ZorvaButton::contentColor() const
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    if (!isEnabled())
        return withOpacity(scheme.ink, 0.38);
    if (m_tint)
        return *m_tint;
    return m_kind == Kind::Filled ? scheme.onPrimary : scheme.primary;
}

QSize ZorvaButton::sizeHint() const
{
    ensurePolished();
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text());
    if (!m_icon.isEmpty())
        width += kIconSize + (text().isEmpty() ? 0 : kIconGap);
    const QSize content(width, std::max(metrics.height(), m_icon.isEmpty() ? 0 : kIconSize));
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this);
}

void ZorvaButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(label);
    const bool withIcon = !m_icon.isEmpty();
    const int width = textWidth + (withIcon ? kIconSize + (label.isEmpty() ? 0 : kIconGap) : 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = area.center().x() - width / 2 + 1;
    const QColor color = contentColor();
    if (withIcon) {
        const int iconX = rtl ? x + width - kIconSize : x;
        ZorvaIcons::paint(painter, QRectF(iconX, area.center().y() - kIconSize / 2.0 + 0.5, kIconSize, kIconSize),
                          m_icon, color);
        if (!rtl)
            x += kIconSize + kIconGap;
    }
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(QRect(x, area.top(), textWidth + 1, area.height()), Qt::AlignCenter | Qt::TextSingleLine, label);
}

} // namespace zorva
