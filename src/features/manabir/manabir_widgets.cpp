/*
 * Sizes, places and paints the cards of the courses board and opens their pictures large. The
 * folding text measures itself again on every resize and toggle click, and its updateGeometry()
 * call passes a new height up to the masonry, which then places its cards again. The masonry
 * measures and places through one routine, so the height it reports agrees with the positions it
 * gives. A notice picture shows an image already held at once, or waits for a coroutine and
 * repaints; a click hands a copy of the image to the viewer inside a dialog.
 */
#include "features/manabir/manabir_widgets.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/media/video_card.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zorva {

ManabirFoldingText::ManabirFoldingText(const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    ZorvaTextStyle style = tintedTextStyle(ZorvaScheme(palette()), ZorvaTextRole::BodyMedium);
    style.height = manabir_ui::kBodyLineHeight;
    m_text = new ZorvaSelectableText;
    m_text->setObjectName(QStringLiteral("manabirFoldingBody"));
    m_text->setText(text, style);
    m_text->setMaxLines(manabir_ui::kFoldedLines);
    m_text->setFolded(true);
    column->addWidget(m_text);
    m_toggle = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().manabirReadMore());
    m_toggle->setObjectName(QStringLiteral("manabirReadMore"));
    // Hidden until follow() has a width to measure with and knows whether the text is too long.
    m_toggle->hide();
    connect(m_toggle, &QAbstractButton::clicked, this, [this] {
        m_folded = !m_folded;
        follow();
    });
    column->addWidget(m_toggle, 0, Qt::AlignLeading);
}

ZorvaButton* ManabirFoldingText::toggle() const
{
    // isVisibleTo() ignores whether this widget is itself on screen, so the answer is right even
    // before the card is shown.
    return m_toggle->isVisibleTo(this) ? m_toggle : nullptr;
}

// The line count depends on the width, so each resize decides again whether the text folds.
void ManabirFoldingText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    follow();
}

// Brings the line limit, the toggle's label and its visibility in line with the width and
// m_folded. Five lines at the current width show in full without a toggle; a sixth makes the text
// fold. The user's choice in m_folded is left alone, so a text that stops being too long on a wide
// window folds again, or stays open, when the window narrows.
void ManabirFoldingText::follow()
{
    // Before the first layout pass the text may have no width of its own, so this widget's width
    // stands in.
    const int width = m_text->width() > 0 ? m_text->width() : this->width();
    // Only a text longer than five lines folds.
    const bool longer = m_text->lineCountAt(width) > manabir_ui::kFoldedLines;
    // 0 lifts the limit, both for a short text and for an unfolded one.
    m_text->setMaxLines(longer && m_folded ? manabir_ui::kFoldedLines : 0);
    m_toggle->setText(m_folded ? AppLocalizations::of().manabirReadMore() : AppLocalizations::of().manabirShowLess());
    m_toggle->setVisible(longer);
    updateGeometry();
}

// Takes the cards as children, so Qt deletes them with the grid. There is no QLayout here:
// arrange() sets every card's geometry by hand.
ManabirMasonry::ManabirMasonry(QList<QWidget*> cards, int maxColumnWidth, QWidget* parent)
    : QWidget(parent), m_cards(std::move(cards)), m_maxColumnWidth(maxColumnWidth)
{
    for (QWidget* card : m_cards)
        card->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets a parent layout ask heightForWidth(), since the height depends on how many columns fit.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int ManabirMasonry::columns() const
{
    return videoGridColumns(width(), m_maxColumnWidth);
}

// Walks the cards in order and keeps a running height per column, each including a gap after its
// last card. With three columns and card heights 100, 200, 150 and 80, the fourth card goes into
// the first column at y = 116, and the answer is 216 - 16 = 200. On a tie min_element takes the
// first column, so the opening cards fill the row from the start side. With place false no card is
// touched, which lets the const size queries use it.
int ManabirMasonry::arrange(int width, bool place) const
{
    const int count = videoGridColumns(width, m_maxColumnWidth);
    // Kept fractional so that rounding does not add up across columns: 1000 px in three columns
    // gives 322.67, cards 322 wide and starts at 0, 339 and 677. Needs a count of at least 1.
    const double columnWidth = (width - double(kGap) * (count - 1)) / count;
    std::vector<int> heights(size_t(count), 0);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (QWidget* card : m_cards) {
        const auto shortest = size_t(std::min_element(heights.begin(), heights.end()) - heights.begin());
        const int cardWidth = int(std::floor(columnWidth));
        const int height = card->hasHeightForWidth() ? card->heightForWidth(cardWidth) : card->sizeHint().height();
        if (place) {
            const int start = int(std::round(double(shortest) * (columnWidth + kGap)));
            // Mirrored for right-to-left: the first column's 322 px card in 1000 px starts at x =
            // 678.
            const int x = rtl ? width - start - cardWidth : start;
            card->setGeometry(x, heights[shortest], cardWidth, height);
        }
        heights[shortest] += height + kGap;
    }
    const int tallest = *std::max_element(heights.begin(), heights.end());
    // Drops the gap after the last card; with no cards this would be -16, hence the floor of 0.
    return std::max(0, tallest - kGap);
}

int ManabirMasonry::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize ManabirMasonry::sizeHint() const
{
    return QSize(m_maxColumnWidth, arrange(m_maxColumnWidth, false));
}

void ManabirMasonry::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool ManabirMasonry::event(QEvent* event)
{
    // A card that grew or shrank (a text unfolded) moves the cards under it.
    if (event->type() == QEvent::LayoutRequest) {
        arrange(width(), true);
        // The grid's own height may have changed with the card's, so the parent layout has to ask
        // for it again.
        updateGeometry();
    }
    return QWidget::event(event);
}

double manabirFrameAspect(std::optional<double> published)
{
    // A published 0.5 becomes 0.8 and 3.0 becomes 2.0, while a value in between comes back
    // unchanged, which the letterbox test relies on.
    return std::clamp(published.value_or(manabir_ui::kDefaultAspect), manabir_ui::kNarrowestAspect,
                      manabir_ui::kWidestAspect);
}

// The picture is letterboxed exactly when clamping changed the published aspect: 2.5 gives a frame
// of 2.0 and letterboxing, while 1.5 or no aspect gives neither.
ManabirNoticePicture::ManabirNoticePicture(std::optional<FeedThumbnailImage> source, std::optional<double> aspect,
                                           QWidget* parent)
    : QAbstractButton(parent), m_source(std::move(source)), m_aspect(manabirFrameAspect(aspect)),
      m_letterboxed(aspect && manabirFrameAspect(aspect) != *aspect)
{
    setObjectName(QStringLiteral("manabirNoticePicture"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(AppLocalizations::of().manabirPicture());
    setToolTip(AppLocalizations::of().manabirEnlarge());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QAbstractButton::clicked, this, &ManabirNoticePicture::enlarge);
    loadPicture();
}

int ManabirNoticePicture::heightForWidth(int width) const
{
    return int(std::round(width / m_aspect));
}

QSize ManabirNoticePicture::sizeHint() const
{
    return QSize(320, heightForWidth(320));
}

namespace {
// A free coroutine that takes its arguments by value, so the source lives in the coroutine's frame
// even if the button is deleted during the load. The QPointer is then null and the result is
// dropped.
QCoro::Task<> showManabirNoticePicture(QPointer<ManabirNoticePicture> picture, FeedThumbnailImage source,
                                       std::function<void(ManabirNoticePicture&, std::optional<QImage>)> done)
{
    QCoro::Task<std::optional<QImage>> loading = source.load();
    const std::optional<QImage> image = co_await std::move(loading);
    if (picture)
        done(*picture, image);
}
} // namespace

// Called once, from the constructor. No source counts as a failure straight away, and a held image
// needs no update() because nothing has been painted yet.
void ManabirNoticePicture::loadPicture()
{
    if (!m_source) {
        m_failed = true;
        return;
    }
    if (std::optional<QImage> held = m_source->held()) {
        m_image = *held;
        return;
    }
    fireAndForget(showManabirNoticePicture(this, *m_source,
                                           [](ManabirNoticePicture& picture, std::optional<QImage> image) {
                                               picture.m_failed = !image;
                                               if (image)
                                                   picture.m_image = *image;
                                               picture.update();
                                           }),
                  QStringLiteral("[manabir] notice picture"));
}

// Until the load ends neither branch below runs, so the bare backdrop is the waiting state.
void ManabirNoticePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), video_card::kRadius, video_card::kRadius);
    // The clip rounds the corners of the backdrop and the picture alike, and cuts off what a
    // filling picture has beyond the frame.
    painter.setClipPath(frame);
    painter.fillRect(rect(), manabir_ui::kPictureBackdrop);
    if (!m_image.isNull()) {
        // Out of range, the whole picture shows on the backdrop; else it fills the frame.
        const QSizeF drawn = QSizeF(m_image.size()).scaled(QSizeF(size()), m_letterboxed ? Qt::KeepAspectRatio
                                                                                          : Qt::KeepAspectRatioByExpanding);
        // Centred in both modes. A 1000 x 400 picture letterboxed in a 320 x 160 frame is drawn
        // 320 x 128 at y = 16; when filling, an offset can be negative.
        painter.drawImage(QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn), m_image);
    } else if (m_failed) {
        const QColor faint(255, 255, 255, 110);
        const int side = manabir_ui::kPictureIcon;
        ZorvaIcons::icon(QStringLiteral("campaign"), faint, side)
            .paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
    }
}

void ManabirNoticePicture::enlarge()
{
    // A click while the picture loads, or after it failed, does nothing.
    if (m_image.isNull())
        return;
    ZorvaDialogOptions options;
    options.maxWidth = manabir_ui::kEnlargeWidth;
    options.maxHeightFactor = manabir_ui::kEnlargeHeight;
    // A QImage copy shares its pixels, so this is cheap, and the dialog's builder does not depend
    // on this button.
    const QImage shown = m_image;
    // Nothing waits for the window: it closes by itself.
    ZorvaDialog::open(this, [shown](ZorvaDialog&) -> QWidget* { return new ManabirPictureViewer(shown); }, options);
}

ManabirPictureViewer::ManabirPictureViewer(QImage image, QWidget* parent)
    : ZoomablePicture(std::move(image), manabir_ui::kPictureBackdrop, manabir_ui::kMostZoom, parent)
{
    setObjectName(QStringLiteral("manabirPictureViewer"));
    setAccessibleName(AppLocalizations::of().manabirPicture());
    setMinimumSize(320, 240);
    m_close = new ZorvaCloseButton(this);
    m_close->setObjectName(QStringLiteral("manabirPictureClose"));
}

QSize ManabirPictureViewer::sizeHint() const
{
    // Also keeps the division below from meeting a width of zero.
    if (image().isNull())
        return minimumSize();
    const int width = manabir_ui::kEnlargeWidth;
    // A 1600 x 900 picture asks for 1100 x 619.
    return QSize(width, int(std::round(width * double(image().height()) / image().width())));
}

// The close button is in no layout, so it is put back in its corner after each resize.
void ManabirPictureViewer::resizeEvent(QResizeEvent* event)
{
    ZoomablePicture::resizeEvent(event);
    // The top end corner, 8 px in from both edges.
    const int inset = 8;
    const int x = layoutDirection() == Qt::RightToLeft ? inset : width() - inset - m_close->width();
    m_close->move(x, inset);
    m_close->raise();
}

} // namespace zorva
