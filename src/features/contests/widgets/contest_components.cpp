/*
 * Builds and paints the small contest widgets. The answer button, the pill and the live tag lay
 * out child texts in their constructors and paint the shapes behind them, while the rank badge has
 * no children and paints its number too. The answer button's look has two halves: restyle() sets
 * the children's fonts, colours and icon, and paintEvent() picks border and fill from the same
 * state, so a state change has to refresh both. The free functions paint the brand gradient, take
 * a screen off its navigator and build the message with its optional Retry.
 */
#include "features/contests/widgets/contest_components.h"

#include "features/contests/widgets/contest_badges.h"
#include "features/contests/widgets/contest_labels.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QLinearGradient>
#include <QPainterPath>

namespace zorva {

namespace {

// The first three places wear their medal's tier; the others none.
QColor contestRankTierColor(int rank, const QPalette& palette)
{
    // An invalid QColor means "no tier"; the rank badge tests isValid() on it. The check also
    // keeps ranks such as 0 or 4 from reaching contestPlaceTier().
    if (rank < 1 || rank > 3)
        return {};
    return contestTierColor(contestPlaceTier(rank), palette);
}

} // namespace

// The button is enabled only if it got a callback, and the first look comes from restyle() at the
// end, once all three children exist.
ContestChoiceButton::ContestChoiceButton(int number, const QString& label, bool quran, ContestChoiceState state,
                                         std::function<void()> onTap, QWidget* parent)
    : ZorvaInkWell(kRadius, parent), m_state(state), m_quran(quran), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("contestChoice_%1").arg(number));
    // A minimum and not a fixed height, so a label that needs more room can make the button
    // taller.
    setMinimumHeight(kMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(0);
    m_number = new ZorvaText(contestDigits(QString::number(number), contestArabic(*this)));
    // The number, the label and the icon let mouse events through; otherwise a press on one of
    // them would not reach the button underneath.
    m_number->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_number->setAccessibleName(QString());
    row->addWidget(m_number, 0, Qt::AlignVCenter);
    row->addSpacing(16);
    m_label = new ZorvaText(label);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    // Created without a name, because restyle() picks the icon from the state or hides it.
    m_icon = new ZorvaIconView(QString(), 22);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addSpacing(8);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    setAccessibleName(label);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
    setEnabled(bool(m_onTap));
    restyle();
}

QString ContestChoiceButton::label() const
{
    return m_label->text();
}

void ContestChoiceButton::setState(ContestChoiceState state)
{
    // Setting the same state again costs no restyle and no repaint.
    if (state == m_state)
        return;
    m_state = state;
    // restyle() covers the children only; the border and fill are chosen in paintEvent(), so
    // update() has to follow.
    restyle();
    update();
}

void ContestChoiceButton::setTappable(bool tappable)
{
    // A button built without a callback stays disabled even when `tappable` is true.
    setEnabled(tappable && m_onTap);
}

void ContestChoiceButton::changeEvent(QEvent* event)
{
    ZorvaInkWell::changeEvent(event);
    // The text and icon colours were copied from the palette into the children, so they must be
    // set again when it changes. restyle() changes only the children and so sends this button no
    // further palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange)
        restyle();
}

void ContestChoiceButton::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle number = scheme.text(ZorvaTextRole::LabelLarge);
    number.weight = 700;
    number.color = withOpacity(scheme.ink, 0.45);
    m_number->setTextStyle(number);
    // Quran text has its own style at size 20 in the ink colour; other answers use the small title
    // style at weight 600.
    if (m_quran) {
        m_label->setTextStyle(ZorvaEduTheme::quranStyle(scheme.ink, 20));
    } else {
        ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleSmall);
        title.weight = 600;
        m_label->setTextStyle(title);
    }
    const QColor error = ZorvaEduTheme::errorOn(palette());
    switch (m_state) {
    case ContestChoiceState::right:
        m_icon->setName(QStringLiteral("check_circle"));
        m_icon->setColor(scheme.primary);
        m_icon->show();
        break;
    case ContestChoiceState::wrong:
        m_icon->setName(QStringLiteral("cancel"));
        m_icon->setColor(error);
        m_icon->show();
        break;
    // Idle and picked carry no icon; a picked answer is told apart by its gold border and fill
    // alone.
    default: m_icon->hide(); break;
    }
}

void ContestChoiceButton::paintEvent(QPaintEvent* event)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    const QColor error = ZorvaEduTheme::errorOn(palette());
    QColor border = withOpacity(scheme.divider, 0.4);
    QColor fill = scheme.surface;
    switch (m_state) {
    case ContestChoiceState::idle: break;
    case ContestChoiceState::picked:
        border = gold;
        // The border takes the gold that suits the palette, while the fill is a 10% wash of the
        // fixed kGold.
        fill = withOpacity(QColor::fromRgba(kGold), 0.10);
        break;
    case ContestChoiceState::right:
        border = scheme.primary;
        fill = withOpacity(scheme.primary, 0.14);
        break;
    case ContestChoiceState::wrong:
        border = error;
        fill = withOpacity(error, 0.12);
        break;
    }
    {
        // The inner scope ends this painter before the base class paints, since Qt allows only one
        // active painter on a widget at a time. The box goes first so that whatever the base draws
        // lands on top of it.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the box moves in by half the border, 1.5 / 2 = 0.75, on
        // each side. Without this the outer half of the line would be cut off at the widget's
        // edge.
        const QRectF box = QRectF(rect()).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
        painter.setPen(QPen(border, kBorder));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, kRadius, kRadius);
    }
    ZorvaInkWell::paintEvent(event);
}

void contestPaintBrandCard(QWidget& widget)
{
    // The painter opens on the widget itself, so this must be called from within that widget's
    // paintEvent(), with no other painter active on it.
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = widget.layoutDirection() == Qt::RightToLeft;
    const QRectF box(widget.rect());
    // The gradient runs from the top start corner to the bottom end corner: top left to bottom
    // right, or top right to bottom left in a right-to-left layout.
    QLinearGradient brand(rtl ? box.topRight() : box.topLeft(), rtl ? box.bottomLeft() : box.bottomRight());
    brand.setColorAt(0, ZorvaEduTheme::brandFillDeepOn(widget.palette()));
    brand.setColorAt(1, ZorvaEduTheme::brandFillOn(widget.palette()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(brand);
    painter.drawRoundedRect(box, 20, 20);
}

void contestCloseScreen(QWidget* screen)
{
    // A null screen, or one for which no navigator is found, is left as it is.
    if (ZorvaNavigator* navigator = screen ? ZorvaNavigator::of(screen) : nullptr)
        navigator->removeRoute(screen);
}

QWidget* contestMessage(const QString& icon, const QString& text, std::function<void()> onRetry)
{
    std::optional<QString> label;
    // The label is set only when there is a callback to run. This test has to come before the
    // std::move below, which leaves `onRetry` unspecified.
    if (onRetry)
        label = AppLocalizations::of().contestRetry();
    // Created without a parent, so the caller has to put it in a layout or give it one.
    auto* message = new ZorvaMessage(icon, text, label, std::move(onRetry));
    message->setObjectName(QStringLiteral("contestMessage"));
    message->setAccessibleDescription(text);
    return message;
}

ContestPill::ContestPill(const QString& text, QColor color, QWidget* parent) : QWidget(parent), m_color(color)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelMedium);
    style.weight = 800;
    style.color = color;
    m_text = new ZorvaText(text, style);
    m_text->setMaxLines(1);
    row->addWidget(m_text);
    // The pill may shrink but does not grow past its text's width, and its height stays at the
    // size hint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString ContestPill::text() const
{
    return m_text->text();
}

void ContestPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One colour serves the whole pill: solid for the text, 50% for the border and 12% for the
    // fill.
    painter.setPen(QPen(withOpacity(m_color, 0.5), 1));
    painter.setBrush(withOpacity(m_color, 0.12));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Half the height gives round ends, capped at 16: a box 23 high gets 11.5, one 39 high gets 16
    // instead of 19.5.
    const double radius = std::min(16.0, box.height() / 2);
    painter.drawRoundedRect(box, radius, radius);
}

ContestLiveTag::ContestLiveTag(const QString& label, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("contestLiveTag"));
    const QColor error = ZorvaEduTheme::errorOn(palette());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(4);
    // An empty widget that only reserves a 7 by 7 place in the row; paintEvent() looks it up by
    // its object name and draws the dot there.
    auto* dot = new QWidget;
    dot->setFixedSize(7, 7);
    dot->setObjectName(QStringLiteral("contestLiveDot"));
    row->addWidget(dot, 0, Qt::AlignVCenter);
    ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::LabelSmall);
    style.weight = 800;
    style.color = error;
    m_text = new ZorvaText(label, style);
    m_text->setMaxLines(1);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(label);
}

QString ContestLiveTag::text() const
{
    return m_text->text();
}

void ContestLiveTag::paintEvent(QPaintEvent*)
{
    const QColor error = ZorvaEduTheme::errorOn(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(error, 0.12));
    const QRectF box(rect());
    const double radius = std::min(16.0, box.height() / 2);
    painter.drawRoundedRect(box, radius, radius);
    if (auto* dot = findChild<QWidget*>(QStringLiteral("contestLiveDot"))) {
        painter.setBrush(error);
        // The dot is a direct child, so its geometry is already in this tag's coordinates.
        painter.drawEllipse(QRectF(dot->geometry()));
    }
}

ContestRankBadge::ContestRankBadge(int rank, QWidget* parent) : QWidget(parent), m_rank(rank)
{
    setFixedSize(kSize, kSize);
    setAccessibleName(QString::number(rank));
}

void ContestRankBadge::setRank(int rank)
{
    if (rank == m_rank)
        return;
    m_rank = rank;
    // The accessible name keeps plain digits, whatever digits are painted, and has to be renewed
    // together with the rank.
    setAccessibleName(QString::number(rank));
    update();
}

void ContestRankBadge::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor tier = contestRankTierColor(m_rank, palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half of the 1.5 pen, so that the ring stays inside the widget.
    const QRectF circle = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (tier.isValid()) {
        painter.setPen(QPen(tier, 1.5));
        painter.setBrush(withOpacity(tier, 0.16));
    } else {
        // Ranks outside the first three get a faint disc without a ring, and their number in the
        // ink colour.
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(scheme.ink, 0.06));
    }
    painter.drawEllipse(circle);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::LabelLarge);
    style.weight = 700;
    // The number has to fit in 36 - 10 = 26 pixels. A font sized in points reports no positive
    // pixelSize(), so the loop shrinks whichever unit is in use by 0.85 a step. Pixel sizes are
    // cut to whole numbers, so 14 goes to 11, then 9, then 7. The guard ends the loop after 12
    // steps even if the text is still too wide.
    QFont font = style.font();
    const QString number = contestDigits(QString::number(m_rank), contestArabic(*this));
    // Scaled down until the number fits inside the circle.
    for (int guard = 0; guard < 12 && QFontMetricsF(font).horizontalAdvance(number) > kSize - 10; ++guard)
        font.pixelSize() > 0 ? font.setPixelSize(std::max(1, int(font.pixelSize() * 0.85)))
                             : font.setPointSizeF(font.pointSizeF() * 0.85);
    painter.setFont(font);
    painter.setPen(tier.isValid() ? tier : scheme.ink);
    painter.drawText(rect(), Qt::AlignCenter, number);
}

} // namespace zorva
