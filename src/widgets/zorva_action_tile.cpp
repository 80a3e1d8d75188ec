/*
 * Builds a column of a row and an optional footer; the row holds an optional control and an ink
 * well containing the icon, texts and trailing element. The constructor creates these parts once
 * and then styles them, and restyle reapplies the scheme to the same parts. Taps come from the ink
 * well alone, while hovering is tracked on the whole tile and affects only the outline.
 */
#include "widgets/zorva_action_tile.h"

#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPainter>

namespace zorva {

namespace {

// The tinted box behind the tile's icon.
class IconBox : public ZorvaRoundedBox {
public:
    IconBox(const QString& icon, QWidget* parent)
        : ZorvaRoundedBox(ZorvaActionTile::kIconBoxRadius, nullptr, parent),
          m_icon(new ZorvaIconView(icon, ZorvaActionTile::kIconSize, this))
    {
        setFixedSize(ZorvaActionTile::kIconBox, ZorvaActionTile::kIconBox);
        // Centres the icon without a layout: (44 - 26) / 2 leaves 9 pixels on each side.
        const int inset = (ZorvaActionTile::kIconBox - ZorvaActionTile::kIconSize) / 2;
        m_icon->move(inset, inset);
    }
    void setColor(const QColor& color)
    {
        m_icon->setColor(color);
        // The colour is captured by value because the fill is a function that may be called after
        // this method returns.
        setFill([color](const QPalette&) { return withOpacity(color, ZorvaActionTile::kIconBoxOpacity); });
    }
    ZorvaIconView* icon() const { return m_icon; }

private:
    ZorvaIconView* m_icon;
};

} // namespace

ZorvaActionTile::ZorvaActionTile(Props props, QWidget* parent) : ZorvaThemedWidget(parent), m_props(std::move(props))
{
    // The outline is drawn inside the box; the content stays clear of it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row);
    // Placed beside the tap area, not in it, so using the control is not a tap on the tile.
    if (m_props.startControl)
        row->addWidget(m_props.startControl, 0, Qt::AlignVCenter);

    m_tapArea = new ZorvaInkWell(kRadius, this);
    m_tapArea->setObjectName(QStringLiteral("tapArea"));
    row->addWidget(m_tapArea, 1);
    if (m_props.onTap)
        connect(m_tapArea, &QAbstractButton::clicked, this, [this] { m_props.onTap(); });

    auto* inner = new QHBoxLayout(m_tapArea);
    inner->setContentsMargins(kPaddingH, kPaddingV, kPaddingH, kPaddingV);
    inner->setSpacing(0);
    // A leading widget wins over an icon name. With neither, the gap is left out too and the text
    // starts at the padding.
    if (m_props.leading) {
        m_startElement = m_props.leading;
    } else if (!m_props.icon.isEmpty()) {
        auto* box = new IconBox(m_props.icon, m_tapArea);
        m_icon = box->icon();
        m_startElement = box;
    }
    if (m_startElement) {
        inner->addWidget(m_startElement, 0, Qt::AlignVCenter);
        inner->addSpacing(kGap);
    }

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Matching stretches above and below keep the texts vertically centred when a taller neighbour
    // sets the row's height.
    texts->addStretch(1);
    m_title = new ZorvaText(m_props.title, {}, m_tapArea);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setMaxLines(1);
    m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
    m_title->setStrikeOut(m_props.strikeTitle);
    texts->addWidget(m_title);
    // An absent subtitle leaves the pointer null, which restyle checks; a present but empty one
    // still adds its text and gap.
    if (m_props.subtitle) {
        texts->addSpacing(kSubtitleGap);
        m_subtitle = new ZorvaText(*m_props.subtitle, {}, m_tapArea);
        m_subtitle->setObjectName(QStringLiteral("subtitle"));
        m_subtitle->setMaxLines(kSubtitleLines);
        m_subtitle->setOverflow(ZorvaTextOverflow::Ellipsis);
        texts->addWidget(m_subtitle);
    }
    texts->addStretch(1);
    inner->addLayout(texts, 1);
    inner->addSpacing(kGap);

    if (m_props.trailing) {
        m_trailing = m_props.trailing;
    } else {
        m_chevron = new ZorvaIconView(QStringLiteral("chevron_right"), kChevronSize, m_tapArea);
        m_chevron->setObjectName(QStringLiteral("chevron"));
        m_chevron->setColorRole(QPalette::PlaceholderText);
        // The chevron points to the row's end, which is on the left in right-to-left layouts.
        m_chevron->setMirroredInRightToLeft(true);
        m_trailing = m_chevron;
    }
    inner->addWidget(m_trailing, 0, Qt::AlignVCenter);

    // The footer sits outside the ink well, so clicking it does not call onTap. Without a footer
    // the divider setting has no effect.
    if (m_props.footer) {
        if (m_props.footerDivider) {
            m_divider = ZorvaRule::horizontal(1, 1, this);
            m_divider->setObjectName(QStringLiteral("footerDivider"));
            column->addWidget(m_divider);
        }
        column->addWidget(m_props.footer);
    }

    // An explicit label names both the tile and its tap area, while the title serves as a name for
    // the tap area only.
    if (m_props.semanticLabel) {
        setAccessibleName(*m_props.semanticLabel);
        m_tapArea->setAccessibleName(*m_props.semanticLabel);
    } else {
        m_tapArea->setAccessibleName(m_props.title);
    }
    // Has to follow the creation of the parts, since restyle uses the title without a null check.
    restyle();
}

QColor ZorvaActionTile::tileColor() const
{
    // Resolved at each call, so a tile without its own colour follows a change of scheme.
    return m_props.color.value_or(ZorvaScheme::of(*this).primary);
}

void ZorvaActionTile::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleMedium);
    title.weight = 700;
    m_title->setTextStyle(title);
    if (m_subtitle) {
        ZorvaTextStyle subtitle = scheme.text(ZorvaTextRole::BodyMedium);
        subtitle.color = scheme.hint;
        m_subtitle->setTextStyle(subtitle);
    }
    // The cast matches just the built-in icon box; a caller's leading widget keeps its own
    // colours, and a null start element is skipped.
    if (auto* box = dynamic_cast<IconBox*>(m_startElement))
        box->setColor(tileColor());
    update();
}

void ZorvaActionTile::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double border = m_hovered ? kHoveredBorder : kBorder;
    painter.setPen(QPen(m_hovered ? tileColor() : scheme.divider, border));
    painter.setBrush(scheme.surface);
    // A pen is centred on its path, so the path moves in by half the pen's width. At 1.5 the inset
    // is 0.75 and the radius 15.25, which keeps the stroke's outer edge on the tile's bounds with
    // a radius of 16.
    const double inset = border / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius - inset, kRadius - inset);
}

void ZorvaActionTile::enterEvent(QEnterEvent* event)
{
    // Set before the repaint is requested, as paintEvent picks the outline's colour and width from
    // it.
    m_hovered = true;
    update();
    ZorvaThemedWidget::enterEvent(event);
}

void ZorvaActionTile::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    ZorvaThemedWidget::leaveEvent(event);
}

} // namespace zorva
