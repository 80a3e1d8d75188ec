/*
 * Draws a push button in two steps: the style paints the ground with text and icon taken out of
 * the option, then the icon and label are painted in contentColor(). An icon without a label takes
 * another path, where the style's ground is cut to a circle. The ring's existence is the busy
 * state: while m_ring is set, paintEvent() leaves out label and icon, and sizeHint() stays the
 * same because it does not look at the ring.
 */
#include "widgets/zorva_button.h"

#include "theme/zorva_icons.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace zorva {

namespace {
// The constructor puts this name into the zorvaRole property; the return after the switch covers
// values outside the enum.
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

// An icon without a label is a round button this wide.
constexpr int kZorvaRoundButtonSize = 40;
// The ring of a busy button.
constexpr int kZorvaBusyRingSize = 18;

void paintZorvaRoundButton(QPushButton& button, QPainter& painter, QStyleOptionButton option, const QString& icon,
                           const QColor& content, bool outlined)
{
    // The style's own ground for this kind and state, cut to a circle: the colours
    // stay the theme's, only the shape is the icon button's.
    const int side = std::min(button.width(), button.height());
    const QRect circle(QPoint((button.width() - side) / 2, (button.height() - side) / 2), QSize(side, side));
    // The ground is drawn in device pixels: at a ratio of 2 a side of 40 gives an 80 × 80 image,
    // and the brush is scaled by 1/2 below to lay it over the circle.
    const qreal ratio = button.devicePixelRatioF();
    QImage ground(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    ground.fill(Qt::transparent);
    {
        QPainter groundPainter(&ground);
        groundPainter.scale(ratio, ratio);
        // option is a copy, so moving its rectangle to the image's corner does not touch the
        // caller's.
        option.rect = QRect(0, 0, side, side);
        button.style()->drawControl(QStyle::CE_PushButton, &option, &groundPainter, &button);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QBrush brush(ground);
    QTransform place = QTransform::fromTranslate(circle.x(), circle.y());
    place.scale(1 / ratio, 1 / ratio);
    brush.setTransform(place);
    painter.setBrush(brush);
    painter.drawEllipse(QRectF(circle));
    if (outlined) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ZorvaScheme::of(button).divider, 1));
        // Half a pixel inwards, so the 1 wide line lies inside the circle's bounds.
        painter.drawEllipse(QRectF(circle).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
    ZorvaIcons::paint(painter, QRectF(circle.center().x() - ZorvaButton::kIconSize / 2.0 + 0.5,
                                      circle.center().y() - ZorvaButton::kIconSize / 2.0 + 0.5, ZorvaButton::kIconSize,
                                      ZorvaButton::kIconSize),
                      icon, content);
}
} // namespace

ZorvaButton::ZorvaButton(Kind kind, const QString& text, const QString& icon, QWidget* parent)
    : QPushButton(text, parent), m_kind(kind), m_icon(icon)
{
    // Set before the widget is first polished, when style sheet rules that match a property are
    // resolved; a later change would need a new polish.
    setProperty("zorvaRole", QString::fromLatin1(roleOf(kind)));
    setCursor(Qt::PointingHandCursor);
}

void ZorvaButton::setIconName(const QString& icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    updateGeometry();
    update();
}

void ZorvaButton::setTint(std::optional<QColor> color)
{
    m_tint = std::move(color);
    // Kept for changeEvent(), which maps the tint from this palette to the next one.
    m_tintSeen = QApplication::palette();
    update();
}

void ZorvaButton::changeEvent(QEvent* event)
{
    // The application's palette, not the button's: the style sheet gives buttons palettes of their own.
    const bool paletteEvent =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    // A theme switch can bring several palette events; once m_tintSeen is the new palette, the
    // rest leave the tint alone.
    if (paletteEvent && m_tint && QApplication::palette() != m_tintSeen) {
        m_tint = followTheme(*m_tint, m_tintSeen, QApplication::palette());
        m_tintSeen = QApplication::palette();
        update();
    }
    QPushButton::changeEvent(event);
}

void ZorvaButton::setBusy(bool busy)
{
    if (busy == isBusy())
        return;
    if (busy) {
        m_ring = new ZorvaProgressRing(kZorvaBusyRingSize, this);
        m_ring->setObjectName(QStringLiteral("busyRing"));
        m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The ring is in no layout, so it is centred by hand here and in resizeEvent(): a width of
        // 120 gives (120 - 18) / 2 = 51.
        m_ring->move((width() - kZorvaBusyRingSize) / 2, (height() - kZorvaBusyRingSize) / 2);
        m_ring->show();
    } else {
        delete m_ring;
        m_ring = nullptr;
    }
    setEnabled(!busy);
    update();
}

void ZorvaButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    if (m_ring)
        m_ring->move((width() - kZorvaBusyRingSize) / 2, (height() - kZorvaBusyRingSize) / 2);
}

QColor ZorvaButton::contentColor() const
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Disabled wins over the tint, so a tinted button fades to the ink colour like the others.
    if (!isEnabled())
        return withOpacity(scheme.ink, 0.38);
    if (m_tint)
        return *m_tint;
    return m_kind == Kind::Filled ? scheme.onPrimary : scheme.primary;
}

QSize ZorvaButton::sizeHint() const
{
    if (text().isEmpty() && !m_icon.isEmpty())
        return QSize(kZorvaRoundButtonSize, kZorvaRoundButtonSize);
    // The style sheet's font and padding apply only after polishing; measuring earlier could give
    // another size.
    ensurePolished();
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text());
    // A label 60 wide with an icon measures 60 + 18 + 8 = 86 before the style adds its padding.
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
    // No label, only an icon: a round icon button.
    if (label.isEmpty() && !m_icon.isEmpty()) {
        paintZorvaRoundButton(*this, painter, option, m_ring ? QString() : m_icon, contentColor(), m_kind == Kind::Outlined);
        return;
    }
    painter.drawControl(QStyle::CE_PushButton, option);
    if (m_ring)
        return;

    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(label);
    const bool withIcon = !m_icon.isEmpty();
    const int width = textWidth + (withIcon ? kIconSize + (label.isEmpty() ? 0 : kIconGap) : 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = area.center().x() - width / 2 + 1;
    const QColor color = contentColor();
    if (withIcon) {
        // With a group 86 wide and a label of 60, left-to-right puts the icon at x and the label
        // at x + 26; right-to-left puts the label at x and the icon at x + 68.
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
