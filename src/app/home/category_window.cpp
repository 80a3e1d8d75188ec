/*
 * Builds the grid of one category's tools and reports which tile was tapped. The window makes one
 * tile per feature, in the order given; a tile puts a boxed glyph and a title inside one tap area,
 * and those children let the mouse through so that a click on them reaches it. The tap runs the
 * callback the window gave the tile, which emits the index and then ends the surrounding dialog,
 * if there is one. On a restyle, stored colours are pushed into the child widgets, while the paint
 * methods read theirs from the palette as they draw.
 */
#include "app/home/category_window.h"

#include "app/home/service_categories.h"
#include "base_ui/zorva_dialog.h"
#include "features/contests/contest_live.h"
#include "features/contests/widgets/contest_alert_dot.h"
#include "widgets/tinted_picture.h"
#include "l10n/app_localizations.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_tile_wrap.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

namespace zorva {

namespace {

// The feature's picture as a gold silhouette, or its icon in gold.
class FeatureGlyph : public QWidget {
public:
    // The picture is fetched once, here, but the gold is looked up at each paint, so a palette
    // change needs a repaint and no reload. An empty iconAsset leaves a null image, which sends
    // painting on to the icon.
    FeatureGlyph(const AppFeature& feature, QWidget* parent)
        : QWidget(parent), m_icon(feature.icon), m_picture(feature.iconAsset.isEmpty()
                                                                ? QImage()
                                                                : AppPictures::picture(feature.iconAsset))
    {
        setObjectName(QStringLiteral("toolTileGlyph"));
        setFixedSize(ToolTile::kGlyphSize, ToolTile::kGlyphSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QColor gold = ZorvaEduTheme::goldOn(palette());
        if (!m_picture.isNull()) {
            // The silhouette is requested in device pixels to stay sharp: at a ratio of 2 the 36 ×
            // 36 glyph asks for 72 × 72. Setting the same ratio on the image brings it back to 36
            // logical units; without that it would draw twice too large.
            QImage silhouette = tintedPicture(m_picture, gold, size() * devicePixelRatioF());
            silhouette.setDevicePixelRatio(devicePixelRatioF());
            painter.drawImage(QPointF(0, 0), silhouette);
        } else if (!m_icon.isEmpty()) {
            ZorvaIcons::paint(painter, QRectF(rect()), m_icon, gold);
        }
    }

private:
    QString m_icon;
    QImage m_picture;
};

// The raised box of a tool tile: surface fill, faint gold border and shadow.
class TileBox : public QWidget {
public:
    explicit TileBox(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The effect has to be installed before restyle runs, because restyle fetches it back
        // through graphicsEffect and casts it unchecked. Installing another kind of effect later
        // would break that cast.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setOffset(0, ToolTile::kShadowOffset);
        shadow->setBlurRadius(ToolTile::kShadowBlur);
        setGraphicsEffect(shadow);
        restyle();
    }

    void restyle()
    {
        // The effect keeps its own copy of the colour, so it must be told of a new palette; border
        // and fill need just the update below.
        static_cast<QGraphicsDropShadowEffect*>(graphicsEffect())
            ->setColor(withOpacity(ZorvaEduTheme::goldOn(palette()), ToolTile::kShadowOpacity));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        painter.setPen(QPen(withOpacity(ZorvaEduTheme::goldOn(palette()), ToolTile::kBorderOpacity), 1));
        painter.setBrush(scheme.surface);
        // A pen of width 1 is centred on the outline, so half of it would fall outside the widget
        // and be cut off. Moved in by 0.5, the outline of a 168 × 68 box runs from 0.5 to 167.5
        // and the stroke fits exactly.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ToolTile::kRadius, ToolTile::kRadius);
    }
};

// A round icon button: the icon at 24 in a 48 × 48 tap area.
ZorvaInkWell* iconButton(const QString& icon, const QString& tooltip, QWidget* parent)
{
    constexpr int kSide = 48;
    constexpr int kIcon = 24;
    auto* button = new ZorvaInkWell(kSide / 2.0, parent);
    button->setFixedSize(kSide, kSide);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    auto* view = new ZorvaIconView(icon, kIcon, button);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button has no layout, so the icon is centred by hand: (48 - 24) / 2 = 12 from the left
    // and top. This holds because the button's size is fixed.
    view->move((kSide - kIcon) / 2, (kSide - kIcon) / 2);
    return button;
}

} // namespace

// The box and the title take m_tapArea as parent, so it must stay declared before them in the
// class: members are initialised in declaration order, whatever the order written here.
ToolTile::ToolTile(const AppFeature& feature, std::function<void()> onTap, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_feature(feature),
      m_tapArea(new ZorvaInkWell(kRadius, this)),
      m_box(new TileBox(m_tapArea)),
      m_title(new ZorvaText(feature.title, {}, m_tapArea))
{
    setFixedWidth(kWidth);
    setToolTip(feature.subtitle);
    m_tapArea->setToolTip(feature.subtitle);
    m_tapArea->setAccessibleName(feature.openLabel);
    connect(m_tapArea, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });

    // The box keeps its height whatever the title needs; the tap area grows with the tile.
    m_box->setFixedHeight(kGlyphSize + 2 * kBoxPaddingV);
    m_tapArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* boxLayout = new QHBoxLayout(m_box);
    boxLayout->setContentsMargins(0, kBoxPaddingV, 0, kBoxPaddingV);
    m_glyph = new FeatureGlyph(feature, m_box);
    boxLayout->addWidget(m_glyph, 0, Qt::AlignCenter);

    m_title->setAlignment(Qt::AlignHCenter);
    m_title->setMaxLines(kTitleLines);
    m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* column = new QVBoxLayout(m_tapArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_box);
    column->addSpacing(kTitleGap);
    column->addWidget(m_title);
    // Takes up spare height when the tile is made taller than its content, so the box and title
    // stay at the top.
    column->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_tapArea);
    restyle();
    // The weekly contest's alert in the box's top end corner. It belongs to the tile
    // itself, not to the box: the box would clip its glow, and the box's shadow would
    // fall on it. On the glyph's corner it covered the icon, and its glow a letter.
    m_alert = new ContestAlertSpot(kAlertDot, ContestLive::instance(),
                                   [id = feature.id] { return QStringList{id}; }, this);
    placeAlert();
}

QSize ToolTile::sizeHint() const
{
    return QSize(kWidth, heightForWidth(kWidth));
}

int ToolTile::heightForWidth(int width) const
{
    // The fixed parts add up to 36 + 2 × 16 + 8 = 76, and the title adds its own height at this
    // width. It must match the layout built in the constructor, spacing included.
    return kGlyphSize + 2 * kBoxPaddingV + kTitleGap + m_title->heightForWidth(width);
}

void ToolTile::resizeEvent(QResizeEvent* event)
{
    ZorvaThemedWidget::resizeEvent(event);
    placeAlert();
}

int ToolTile::alertInset()
{
    // Rounded up so that a fractional reach still fits, plus 1 to spare: a reach of 13.2 would
    // give 14 + 1 = 15.
    return int(std::ceil(ContestAlertDot::reach(kAlertDot))) + 1;
}

void ToolTile::placeAlert()
{
    // The alert is made last in the constructor, so there is nothing to place before then.
    if (!m_alert)
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int inset = alertInset();
    // The end corner is on the left in a right-to-left layout. With an inset of 15 and a width of
    // 168, the circle's centre is at x = 153 left to right and x = 15 right to left.
    const QPointF circle(rtl ? inset : width() - inset, inset);
    const QPointF centre = m_alert->centre();
    m_alert->move(int(std::lround(circle.x() - centre.x())), int(std::lround(circle.y() - centre.y())));
    m_alert->raise();
}

void ToolTile::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyMedium);
    style.weight = 600;
    m_title->setTextStyle(style);
    static_cast<TileBox*>(m_box)->restyle();
    // A new text style can change the title's height, and with it the height the tile reports.
    updateGeometry();
}

CategoryWindow::CategoryWindow(const ServiceCategory& category, std::vector<AppFeature> features,
                               TileDecoration decorate, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_icon(new ZorvaIconView(category.icon, kIconSize, this)),
      m_title(new ZorvaText(AppLocalizations::of().dailyAppCategory(category.id), {}, this))
{
    m_title->setAlignment(Qt::AlignHCenter);
    m_close = iconButton(QStringLiteral("close"), AppLocalizations::of().commonClose(), this);
    m_close->setObjectName(QStringLiteral("close"));
    connect(static_cast<ZorvaInkWell*>(m_close), &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    // An empty slot as wide as the 48 close button at the other end. With equal stretches on both
    // sides, it keeps the icon and title centred in the whole header.
    header->addSpacing(kStartSlot);
    header->addStretch(1);
    header->addWidget(m_icon, 0, Qt::AlignVCenter);
    header->addSpacing(kIconGap);
    header->addWidget(m_title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_close, 0, Qt::AlignVCenter);

    // The wrap lays its tiles out edge to edge: the inset comes from a frame around it.
    auto* tiles = new QWidget;
    auto* inset = new QVBoxLayout(tiles);
    inset->setContentsMargins(kTilesInset, kTilesInset, kTilesInset, kTilesInset);
    auto* wrapped = new QWidget(tiles);
    inset->addWidget(wrapped);
    auto* wrap = new ZorvaTileWrap(ToolTile::kWidth, wrapped);
    for (int i = 0; i < int(features.size()); ++i) {
        auto* tile = new ToolTile(features[size_t(i)], [this, i] {
            // The index is the position in the features passed in, and the same one serves
            // tiles(), chosen and done. The signal goes out before the dialog is told to close.
            emit chosen(i);
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->done(i);
        });
        // Runs once the tile is complete but before it joins the wrap; an empty decoration is
        // skipped.
        if (decorate)
            decorate(*tile);
        wrap->addWidget(tile);
        m_tiles.append(tile);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(ZorvaRule::horizontal(1, kDividerOpacity, this));
    m_scroll = new ZorvaScrollArea(tiles, this);
    column->addWidget(m_scroll, 1);
    restyle();
}

QSize CategoryWindow::sizeHint() const
{
    // Room for the scroll bar beside a full row: were the bar to show, the row would
    // otherwise wrap and need the scrolling that showed it.
    const QSize hint = ZorvaThemedWidget::sizeHint();
    return QSize(hint.width() + m_scroll->verticalScrollBar()->sizeHint().width(), hint.height());
}

void CategoryWindow::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::TitleMedium);
    style.weight = 800;
    m_title->setTextStyle(style);
    m_icon->setColor(ZorvaEduTheme::goldOn(palette()));
}

} // namespace zorva
