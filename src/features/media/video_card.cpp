/*
 * Builds the video card, the grid that arranges cards in columns, and the small footer note. A
 * card stacks a tappable picture with texts over an optional footer, and works out its own height
 * for a width; the grid asks its cards for those heights to size its rows. The picture paints from
 * the card's thumbnail and badges by reference, so a thumbnail that arrives later needs no more
 * than a repaint. Thumbnails are shown at once when already held, otherwise loaded in a coroutine
 * that tolerates the card being deleted meanwhile.
 */
#include "features/media/video_card.h"

#include "base/async.h"
#include "content/feeds/feed_thumbnail_image.h"

#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_tween.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace zorva {

using namespace video_card;

namespace {

// The 16:9 picture with its play button and badges, painted in one go.
class VideoCardPicture : public QWidget {
public:
    // Both references point at members of the owning card, not at copies, so passing temporaries
    // here would leave them dangling. The tween's callback repaints the picture as the play button
    // changes size.
    VideoCardPicture(const std::optional<QImage>& thumbnail, const QList<VideoBadge>& badges, QWidget* parent)
        : QWidget(parent), m_thumbnail(thumbnail), m_badges(badges), m_playScale(kPlayGrowMs, 1.0, [this] { update(); })
    {
        setObjectName(QStringLiteral("videoCardPicture"));
        // Lets presses fall through to the ink well beneath, which handles the tap for the whole
        // upper part of the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(std::lround(width * 9.0 / 16.0)); }
    QSize sizeHint() const override { return {320, 180}; }
    // The play button grows while the card is hovered.
    void setHovered(bool hovered) { m_playScale.moveTo(hovered ? kPlayHoverScale : 1.0); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area = rect();
        QPainterPath clip;
        // Only the card's top corners are round; the texts follow below.
        clip.addRoundedRect(area.adjusted(0, 0, 0, kRadius), kRadius, kRadius);
        painter.setClipPath(clip);
        if (m_thumbnail && !m_thumbnail->isNull()) {
            // Fills the area and crops what sticks out: a 640x480 image in a 320x180 area is
            // scaled to 320x240 and centred, losing 30 pixels at the top and 30 at the bottom.
            const QSizeF scaled = QSizeF(m_thumbnail->size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(area.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
                              *m_thumbnail);
        } else {
            painter.fillRect(area, kPlaceholder);
            ZorvaIcons::paint(painter,
                              QRectF(area.center() - QPointF(kPlaceholderIconSize / 2.0, kPlaceholderIconSize / 2.0),
                                     QSizeF(kPlaceholderIconSize, kPlaceholderIconSize)),
                              QStringLiteral("videocam"), withOpacity(Qt::white, 0.24));
        }
        // The circle and its icon share one scale and are both placed around the centre, so they
        // grow together without drifting.
        const double scale = m_playScale.value();
        const double play = kPlaySize * scale;
        const QRectF circle(area.center() - QPointF(play / 2, play / 2), QSizeF(play, play));
        painter.setBrush(withOpacity(Qt::black, 0.45));
        painter.setPen(QPen(withOpacity(Qt::white, 0.7), 1.5));
        painter.drawEllipse(circle);
        const double icon = kPlayIconSize * scale;
        ZorvaIcons::paint(painter, QRectF(area.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)),
                          QStringLiteral("play_arrow"), Qt::white);
        paintBadges(painter, area);
    }

private:
    // Lays the badges out in lines from the top leading corner. Positions are computed left to
    // right and mirrored only when a box is drawn, so the wrapping is the same in both directions.
    void paintBadges(QPainter& painter, const QRectF& area)
    {
        if (m_badges.isEmpty())
            return;
        const ZorvaScheme scheme(palette());
        ZorvaTextStyle style = scheme.text(ZorvaTextRole::LabelSmall);
        style.weight = 800;
        const QFont font = style.font();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        const double maxWidth = area.width() - 2 * kBadgeEdge;
        const double lineHeight = metrics.height() + 2 * kBadgePadV;
        double x = kBadgeEdge;
        double y = kBadgeEdge;
        for (const VideoBadge& badge : m_badges) {
            // A long text is capped so that its badge with padding fits between the two edges; the
            // text is then elided to that width.
            const double textWidth = std::min(metrics.horizontalAdvance(badge.text), maxWidth - 2 * kBadgePadH);
            const double w = textWidth + 2 * kBadgePadH;
            // The first test keeps a badge that starts a line from wrapping, which would just
            // leave an empty line above it.
            if (x > kBadgeEdge && x + w > area.width() - kBadgeEdge) {
                x = kBadgeEdge;
                y += lineHeight + kBadgeGap;
            }
            // visualRect works on whole pixels, so the box is first rounded outwards; x itself
            // stays unrounded for the next badge.
            const QRectF box = QStyle::visualRect(layoutDirection(), rect(), QRectF(x, y, w, lineHeight).toAlignedRect());
            painter.setPen(Qt::NoPen);
            painter.setBrush(badge.color);
            painter.drawRoundedRect(QRectF(box), kBadgeRadius, kBadgeRadius);
            painter.setPen(Qt::white);
            painter.drawText(QRectF(box).adjusted(kBadgePadH, kBadgePadV, -kBadgePadH, -kBadgePadV), Qt::AlignCenter,
                             metrics.elidedText(badge.text, Qt::ElideRight, textWidth));
            x += w + kBadgeGap;
        }
    }

    const std::optional<QImage>& m_thumbnail;
    const QList<VideoBadge>& m_badges;
    ZorvaTween<double> m_playScale;
};

} // namespace

// The thumbnail and badges are moved into members before the body runs, because the picture made
// below binds to those members and not to props.
VideoCard::VideoCard(Props props, QWidget* parent)
    : ZorvaThemedWidget(parent), m_thumbnail(std::move(props.thumbnail)), m_badges(std::move(props.badges))
{
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Holds the picture and the texts but not the footer, so its clicked signal covers just that
    // upper part.
    m_tap = new ZorvaInkWell(kRadius, this);
    m_tap->setObjectName(QStringLiteral("videoCardTap"));
    m_tap->setAccessibleName(props.semanticLabel);
    if (props.tooltip)
        m_tap->setToolTip(*props.tooltip);
    auto* tapColumn = new QVBoxLayout(m_tap);
    tapColumn->setContentsMargins(0, 0, 0, 0);
    tapColumn->setSpacing(0);
    m_picture = new VideoCardPicture(m_thumbnail, m_badges, m_tap);
    tapColumn->addWidget(m_picture);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(kInset, kInset, kInset, kInset);
    texts->setSpacing(kSubtitleGap);
    m_title = new ZorvaText(props.title);
    m_title->setObjectName(QStringLiteral("videoCardTitle"));
    m_title->setMaxLines(kTextLines);
    m_title->setOverflow(ZorvaTextOverflow::Ellipsis);
    texts->addWidget(m_title);
    if (props.subtitle) {
        m_subtitle = new ZorvaText(*props.subtitle);
        m_subtitle->setObjectName(QStringLiteral("videoCardSubtitle"));
        m_subtitle->setMaxLines(kTextLines);
        m_subtitle->setOverflow(ZorvaTextOverflow::Ellipsis);
        texts->addWidget(m_subtitle);
    }
    tapColumn->addLayout(texts);
    // The subtitle is optional, hence the null check. Like the picture, the texts must let the
    // mouse through or they would swallow presses meant for the ink well.
    for (QWidget* text : {static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_subtitle)})
        if (text)
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_tap);
    m_footer = props.footer;
    // The footer goes into the outer column, beside the ink well, so pressing it does not open the
    // video. Its top margin is 0 because the texts above already end with an inset.
    if (props.footer) {
        auto* footerBox = new QVBoxLayout;
        footerBox->setContentsMargins(kInset, 0, kInset, kInset);
        footerBox->addWidget(props.footer);
        column->addLayout(footerBox);
    }
    // Takes up the spare height when the grid stretches a card to the tallest in its row, keeping
    // the contents at the top.
    column->addStretch(1);
    connect(m_tap, &QAbstractButton::clicked, this, [open = std::move(props.onOpen)] {
        if (open)
            open();
    });
    // Has to come after the texts are created, since it sets their styles.
    restyle();
}

void VideoCard::restyle()
{
    const ZorvaScheme scheme(palette());
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleSmall);
    title.weight = 700;
    m_title->setTextStyle(title);
    if (m_subtitle) {
        ZorvaTextStyle subtitle = scheme.text(ZorvaTextRole::BodySmall);
        subtitle.color = scheme.hint;
        m_subtitle->setTextStyle(subtitle);
    }
    update();
}

// Must give the same result as the picture's own heightForWidth, since the card's total and the
// fixed height set on resize both rest on it. A width of 320 gives 180, and 300 gives 168.75,
// rounded to 169.
int VideoCard::pictureHeight(int width) const
{
    return int(std::lround(width * 9.0 / 16.0));
}

// Box layouts size a fixed-height child by its size hint, not by its height for
// the width, so the card works its height out itself and fixes the picture's.
int VideoCard::heightForWidth(int width) const
{
    // Texts and footer wrap within the insets, while the picture spans the full width.
    const int inner = std::max(0, width - 2 * kInset);
    int height = pictureHeight(width) + 2 * kInset + m_title->heightForWidth(inner);
    if (m_subtitle)
        height += kSubtitleGap + m_subtitle->heightForWidth(inner);
    // A widget whose height does not depend on its width returns -1 here, so its size hint is used
    // instead. One inset is added, for the bottom margin of the footer's box.
    if (m_footer)
        height += m_footer->heightForWidth(inner) > 0 ? m_footer->heightForWidth(inner) + kInset
                                                       : m_footer->sizeHint().height() + kInset;
    return height;
}

void VideoCard::resizeEvent(QResizeEvent* event)
{
    // The height follows from the width alone, so the layout pass this triggers arrives at the
    // same value and settles.
    m_picture->setFixedHeight(pictureHeight(width()));
    ZorvaThemedWidget::resizeEvent(event);
}

QSize VideoCard::sizeHint() const
{
    return {320, heightForWidth(320)};
}

void VideoCard::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is inset by half its pen width, 0.75 when hovered and 0.5 otherwise, so the
    // stroke is not cut off at the widget's edge.
    const double border = m_hovered ? 1.5 : 1.0;
    painter.setPen(QPen(m_hovered ? scheme.primary : scheme.divider, border));
    painter.setBrush(scheme.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2), kRadius,
                            kRadius);
}

void VideoCard::enterEvent(QEnterEvent* event)
{
    ZorvaThemedWidget::enterEvent(event);
    m_hovered = true;
    update();
    // The cast holds because the constructor always stores a VideoCardPicture in m_picture.
    static_cast<VideoCardPicture*>(m_picture)->setHovered(true);
}

void VideoCard::leaveEvent(QEvent* event)
{
    ZorvaThemedWidget::leaveEvent(event);
    m_hovered = false;
    update();
    static_cast<VideoCardPicture*>(m_picture)->setHovered(false);
}

// The note is returned without a parent, so the caller has to place it in a layout or give it one;
// a card does so with its footer. Its colours come from the palette as it is at the time of the
// call.
QWidget* mediaFooterNote(const QString& text, const QPalette& palette, const QString& icon)
{
    const ZorvaScheme scheme(palette);
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("mediaFooterNote"));
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kFooterGap);
    auto* globe = new ZorvaIconView(icon, kFooterIcon);
    globe->setColor(scheme.hint);
    // Aligned to the top so the icon stays beside the first line when the text wraps.
    row->addWidget(globe, 0, Qt::AlignTop);
    ZorvaTextStyle small = scheme.text(ZorvaTextRole::BodySmall);
    small.color = scheme.hint;
    row->addWidget(new ZorvaText(text, small), 1);
    return footer;
}

// n columns need n * minWidth + (n - 1) * gap; adding one gap to both sides gives this division.
// If the gap were 16, a width of 900 and a minimum of 280 would give 916 / 296, so 3 columns. A
// width below the minimum still gets one.
int videoGridColumns(double width, double minWidth)
{
    const double gap = VideoGrid::kGap;
    return std::max(1, int(std::floor((width + gap) / (minWidth + gap))));
}

VideoGrid::VideoGrid(QList<QWidget*> cards, int minWidth, QWidget* parent)
    : QWidget(parent), m_cards(std::move(cards)), m_minWidth(minWidth)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The grid becomes the cards' parent and places them itself, without a layout. It keeps plain
    // pointers, so a card must not be deleted while the grid still uses it.
    for (QWidget* card : m_cards)
        card->setParent(this);
}

// Adds up the tallest card of each row plus the gaps between rows; no cards gives 0. Column count
// and card width must match those in resizeEvent, or the reserved height would not fit the rows.
int VideoGrid::heightForWidth(int width) const
{
    const int n = videoGridColumns(width, m_minWidth);
    const int cardWidth = std::max(0, (width - (n - 1) * kGap) / n);
    int height = 0;
    for (int row = 0; row * n < m_cards.size(); ++row) {
        int tallest = 0;
        for (int i = row * n; i < std::min<int>(m_cards.size(), (row + 1) * n); ++i)
            tallest = std::max(tallest, m_cards[i]->heightForWidth(cardWidth));
        height += (row > 0 ? kGap : 0) + tallest;
    }
    return height;
}

QSize VideoGrid::sizeHint() const
{
    // At exactly the minimum width there is one column, so the hint is the height of all cards
    // stacked.
    return {m_minWidth, heightForWidth(m_minWidth)};
}

QSize VideoGrid::minimumSizeHint() const
{
    // Lets a parent squeeze the grid below the minimum card width, where it falls back to a single
    // narrower column.
    return {0, 0};
}

void VideoGrid::resizeEvent(QResizeEvent*)
{
    const int n = videoGridColumns(width(), m_minWidth);
    // Kept as a fraction so rounding does not add up across columns. With a gap of 16, say, 1000
    // pixels in 3 columns give 322.67, and the columns start at 0, 339 and 677.
    const double cardWidth = std::max(0.0, (width() - (n - 1) * double(kGap)) / n);
    int y = 0;
    for (int row = 0; row * n < m_cards.size(); ++row) {
        int tallest = 0;
        const int end = std::min<int>(m_cards.size(), (row + 1) * n);
        // The row's tallest card must be known before any is placed, as all of them get that
        // height. With 7 cards in 3 columns the last row holds just index 6.
        for (int i = row * n; i < end; ++i)
            tallest = std::max(tallest, m_cards[i]->heightForWidth(int(cardWidth)));
        for (int i = row * n; i < end; ++i) {
            const int column = i - row * n;
            const QRect logical(int(std::lround(column * (cardWidth + kGap))), y, int(cardWidth), tallest);
            // Mirrors the column order in a right-to-left layout, so the first card sits at the
            // right.
            m_cards[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), logical));
        }
        y += tallest + kGap;
    }
}

void VideoCard::setThumbnail(const QImage& image)
{
    // The picture sees the new image through its reference. Its size does not depend on the image,
    // so a repaint is enough and no layout is needed.
    m_thumbnail = image;
    m_picture->update();
}

namespace {

// Both parameters are taken by value so they live in the coroutine while it waits; the guarded
// pointer turns null if the card is deleted in that time.
QCoro::Task<> loadVideoCardThumbnail(QPointer<VideoCard> card, FeedThumbnailImage source)
{
    QCoro::Task<std::optional<QImage>> loading = source.load();
    const std::optional<QImage> image = co_await std::move(loading);
    // When the load yields no image, the card keeps what it shows, such as the placeholder.
    if (card && image)
        card->setThumbnail(*image);
}

} // namespace

void VideoCard::showThumbnailFrom(const FeedThumbnailImage& source)
{
    // An image already held is set in the same call, so the placeholder does not flash before it.
    if (const std::optional<QImage> held = source.held()) {
        setThumbnail(*held);
        return;
    }
    fireAndForget(loadVideoCardThumbnail(this, source), QStringLiteral("[media] thumbnail"));
}

} // namespace zorva
