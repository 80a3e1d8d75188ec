/*
 * Lays out a card preview beside a scrolling column of controls and keeps both fitted to the
 * space. The sizes come from a plain function of the available space; place() turns them into
 * rectangles, mirrors them for right-to-left layouts and scales the stage that holds the card. It
 * runs again when this widget or the card changes size. The save shortcut only passes on to the
 * callback given at construction, and reveal() moves the controls' scroll position without
 * touching the layout.
 */
#include "features/cards/card_preview_layout.h"

#include "base_ui/zorva_scroll_area.h"
#include "features/cards/card_image_export.h"
#include "widgets/zorva_scaled_stage.h"

#include <QEvent>
#include <QLayout>
#include <QShortcut>
#include <QStyle>

#include <algorithm>

namespace zorva {

namespace {

constexpr double kPreviewControlsShare = 0.4;
constexpr double kPreviewControlsMax = 420;
constexpr double kPreviewMax = 646;
// The two paddings and the gap between the boxes.
constexpr double kPreviewGaps = 72;
// One padding of 24 above the boxes and one below; place() starts them at kPadding, so the two
// values have to change together.
constexpr double kPreviewHeightLoss = 48;
// Room kept around the controls brought into view.
constexpr int kRevealMargin = 16;

} // namespace

CardPreviewGeometry cardPreviewGeometry(QSizeF available)
{
    CardPreviewGeometry g;
    g.controlsWidth = std::min(kPreviewControlsShare * available.width(), kPreviewControlsMax);
    // Below a width of 120 the gaps use up what the controls leave, and the floor of 0 keeps the
    // box from getting a negative width.
    g.previewWidth = std::max(0.0, std::min(available.width() - g.controlsWidth - kPreviewGaps, kPreviewMax));
    g.height = std::max(available.height() - kPreviewHeightLoss, 0.0);
    return g;
}

CardPreviewLayout::CardPreviewLayout(QWidget* card, QWidget* controls, std::function<void()> onSave, QWidget* parent)
    : QWidget(parent), m_card(card), m_stage(new ZorvaScaledStage(this)), m_scroll(new ZorvaScrollArea(controls, this))
{
    m_stage->setObjectName(QStringLiteral("cardPreview"));
    m_stage->addChild(card);
    m_scroll->setObjectName(QStringLiteral("cardControls"));
    // The card's size can change without this widget being resized, so its events are watched as
    // well.
    card->installEventFilter(this);
    QShortcut* save = ShortcutKeys::install(cardSaveActivator(), this);
    // The fields are descendants of this widget, so the shortcut works from each of them, but not
    // once the focus has left for a dialog.
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, [onSave = std::move(onSave)] {
        // Calling an empty std::function would throw; without a callback the shortcut does
        // nothing.
        if (onSave)
            onSave();
    });
}

double CardPreviewLayout::previewScale() const
{
    return m_stage->stageScale();
}

QRect CardPreviewLayout::previewRect() const
{
    return m_stage->geometry();
}

QRect CardPreviewLayout::controlsRect() const
{
    return m_scroll->geometry();
}

void CardPreviewLayout::reveal(QWidget* first, QWidget* last)
{
    QWidget* content = m_scroll->widget();
    if (!content || !first || !last)
        return;
    // Errors shown a moment ago: their room is made before it is measured.
    if (QLayout* layout = content->layout())
        layout->activate();
    // Only ever grows the content. heightForWidth() gives −1 when the height does not depend on
    // the width, and the larger value then keeps the present height.
    content->resize(content->width(), std::max(content->height(), content->heightForWidth(content->width())));
    const QRect area = QRect(first->mapTo(content, QPoint()), first->size())
                           .united(QRect(last->mapTo(content, QPoint()), last->size()));
    // ensureVisible() takes a centre and the room around it, so half the area plus the margin is
    // asked for: an area 40 high needs 20 + 16 = 36 on either side.
    m_scroll->ensureVisible(area.center().x(), area.center().y(), area.width() / 2 + kRevealMargin,
                            area.height() / 2 + kRevealMargin);
}

void CardPreviewLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool CardPreviewLayout::eventFilter(QObject* watched, QEvent* event)
{
    // The card grows with its text: the preview is fitted again.
    if (watched == m_card && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void CardPreviewLayout::place()
{
    // With a width of 1200 the row is 646 + 24 + 420 = 1090, so it starts at 55 and the controls
    // at 725. Mirrored, the controls start at 55 instead.
    const CardPreviewGeometry g = cardPreviewGeometry(QSizeF(size()));
    const double rowWidth = g.previewWidth + kPadding + g.controlsWidth;
    const double left = (width() - rowWidth) / 2;
    const QRect previewBox(int(left), kPadding, int(g.previewWidth), int(g.height));
    const QRect controlsBox(int(left + g.previewWidth + kPadding), kPadding, int(g.controlsWidth), int(g.height));
    m_scroll->setGeometry(QStyle::visualRect(layoutDirection(), rect(), controlsBox));

    const QSize cardSize = m_card->size();
    // Stays 0 for a card without a size, which also avoids dividing by zero. Otherwise the tighter
    // side decides: a card of 323 by 400 in a box of 646 by 852 gets min(2, 2.13) = 2, is shown at
    // 646 by 800 and has 26 free above it.
    double scale = 0;
    if (cardSize.width() > 0 && cardSize.height() > 0)
        scale = std::min(previewBox.width() / double(cardSize.width()), previewBox.height() / double(cardSize.height()));
    const QSize shown(int(cardSize.width() * scale), int(cardSize.height() * scale));
    const QRect stage(previewBox.left() + (previewBox.width() - shown.width()) / 2,
                      previewBox.top() + (previewBox.height() - shown.height()) / 2, shown.width(), shown.height());
    m_stage->setGeometry(QStyle::visualRect(layoutDirection(), rect(), stage));
    // The card keeps its own size and only the stage is scaled, so fitting the preview does not
    // change what is exported.
    m_stage->place(m_card, QRectF(QPointF(0, 0), QSizeF(cardSize)));
    m_stage->setStageScale(scale);
}

} // namespace zorva
