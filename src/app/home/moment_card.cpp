/*
 * Turns the current time and the day's prayer times into two tappable halves, and a tap into a
 * call of whichever opener was handed in. showMoment stores its inputs and calls refresh, which
 * picks a MomentKind, has the content built as one value with icon, texts, tone and action, and
 * hands it to each half. A half drops a value equal to the one it holds, so a tick that changes
 * nothing causes no repaint. Painting and the text queries rebuild the column from that value and
 * the current size, so no layout is cached.
 */
#include "app/home/moment_card.h"

#include "app/home/feature_registry.h"
#include "app/home/fitted_column.h"
#include "app/home/patterned_card.h"
#include "base/async.h"
#include "l10n/app_localizations.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/feature_unavailable.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_style.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

MomentAction adhkar(const char* set)
{
    return {MomentAction::Kind::adhkarSet, QString::fromLatin1(set), std::nullopt};
}

// The separator of the caption and the title in a half's accessibility label.
QString labelSeparator()
{
    // The argument is true for every language code other than "ar", so all of those share one
    // separator.
    return AppLocalizations::forLanguage(ZorvaEduTheme::language() != QLatin1String("ar")).commonListSeparator();
}

} // namespace

// Each return builds a complete value, so the picture, the texts and the action of a moment change
// together. The page is used by the Friday case alone; an empty one is passed on and means that
// the mushaf resumes where it was.
MomentHalfContent momentHalfFor(MomentKind kind, const AppLocalizations& l10n, std::optional<int> kahfPage)
{
    using Kind = MomentAction::Kind;
    switch (kind) {
    case MomentKind::afterPrayer:
        return {u"supplications_after_prayer"_qs, l10n.momentAfterPrayerCaption(), l10n.momentAfterPrayerTitle(),
                MomentTone::moment, adhkar("supplications_after_prayer")};
    case MomentKind::morning:
        return {u"morning_prayers"_qs, l10n.momentMorningCaption(), l10n.momentMorningTitle(), MomentTone::moment,
                adhkar("morning_prayers")};
    case MomentKind::evening:
        return {u"evening_prayers"_qs, l10n.momentEveningCaption(), l10n.momentEveningTitle(), MomentTone::moment,
                adhkar("evening_prayers")};
    case MomentKind::witr:
        return {u"night_prayers"_qs, l10n.momentWitrCaption(), l10n.momentWitrTitle(), MomentTone::moment,
                {Kind::nightPrayerPlan, {}, std::nullopt}};
    case MomentKind::sleep:
        return {u"sleep_supplication"_qs, l10n.momentSleepCaption(), l10n.momentSleepTitle(), MomentTone::moment,
                adhkar("sleep_supplication")};
    case MomentKind::friday:
        return {u"quran"_qs, l10n.momentFridayCaption(), l10n.momentFridayTitle(), MomentTone::moment,
                {Kind::mushaf, {}, kahfPage}};
    case MomentKind::fridayHour:
        return {u"prophet_supplication"_qs, l10n.momentFridayHourCaption(), l10n.momentFridayHourTitle(),
                MomentTone::moment, adhkar("prophet_supplication")};
    // Both leave the switch for the shared return below. Naming them, with no default label, lets
    // a compiler that checks enum switches warn when a new MomentKind has no case.
    case MomentKind::duha:
    case MomentKind::general:
        break;
    }
    return {u"rosary"_qs, l10n.momentGeneralCaption(), l10n.momentGeneralTitle(), MomentTone::moment,
            {Kind::dhikrCounter, {}, std::nullopt}};
}

MomentHalfContent continueReadingHalf(const AppLocalizations& l10n)
{
    return {u"complete_khatmah"_qs, l10n.momentReadingCaption(), l10n.momentReadingTitle(), MomentTone::quran,
            {MomentAction::Kind::mushaf, {}, std::nullopt}};
}

// --- MomentHalf ---

MomentHalf::MomentHalf(QWidget* parent) : ZorvaInkWell(0, parent)
{
    // Expanding in height lets the half take its part of the card; the card's layout gives both
    // halves the same stretch.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

double MomentHalf::tileSide(double height)
{
    // Between heights of 140 and 260 the tile follows the height; below that it stays at 56 and
    // above it at 104.
    return std::clamp(kTileFraction * height, kTileMin, kTileMax);
}

void MomentHalf::setContent(const MomentHalfContent& content)
{
    // The comparison covers the action too, so a page that becomes known gets through even when
    // both texts are unchanged.
    if (content == m_content)
        return;
    m_content = content;
    setAccessibleName(m_content.caption + labelSeparator() + m_content.title);
    update();
}

struct MomentHalf::Column {
    QList<ColumnItem> items;
};

// Takes the smaller of the wished side and the room left by the texts. With a height of 200 and
// texts 120 high, the wish is 80 and the room 200 - 120 - 12 = 68, so the side is 68. When the
// room falls below kTileFloor, or is negative, the floor wins; the column is then taller than the
// half and is scaled down when painted.
double MomentHalf::fittedTileSide(double height, double textHeight)
{
    const double room = height - textHeight - kCaptionGap;
    return std::clamp(std::min(tileSide(height), room), kTileFloor, kTileMax);
}

MomentHalf::Column MomentHalf::column() const
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool quran = m_content.tone == MomentTone::quran;
    const QColor titleColor = quran ? ZorvaEduTheme::goldOn(palette()) : ZorvaEduTheme::emeraldOn(palette());
    const QColor tileColor = quran ? ZorvaEduTheme::goldOn(palette()) : ZorvaEduTheme::brandFillOn(palette());
    const QImage icon = AppPictures::picture(u"assets/icons/features/"_qs + m_content.icon + u".png"_qs);

    // Read at a glance across the room: a body-size caption over a headline.
    ZorvaTextStyle caption = scheme.text(ZorvaTextRole::HeadlineSmall);
    caption.color = scheme.secondary;
    caption.weight = 600;
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::HeadlineMedium);
    title.color = titleColor;
    title.weight = 800;
    title.height = kTitleLineHeight;
    // The texts are built ahead of the tile because its side depends on their natural height.
    const QList<ColumnItem> texts = {
        ColumnItem::line(m_content.caption, caption, kCaptionGap),
        ColumnItem::line(m_content.title, title, kTitleGap),
    };
    const double side = fittedTileSide(height(), FittedColumn::naturalSize(texts).height());

    Column out;
    // The drawing function runs after column() has returned, so it captures colour, picture and
    // side by value.
    out.items = {
        ColumnItem::drawn(QSizeF(side, side),
                          [tileColor, icon, side](QPainter& painter, const QRectF& box) {
                              QLinearGradient fill(box.topLeft(), box.bottomRight());
                              fill.setColorAt(0, tileColor);
                              fill.setColorAt(1, ZorvaEduTheme::mix(tileColor, Qt::black, kDeepMix));
                              QPainterPath shape;
                              shape.addRoundedRect(box, kTileRadius * side, kTileRadius * side);
                              painter.fillPath(shape, fill);
                              // Without a picture the tile is still filled and just stays bare.
                              if (!icon.isNull()) {
                                  // The icon is centred: on a tile of 100 it is 58 wide, with 21
                                  // left on each side.
                                  const double iconSide = kIconFraction * side;
                                  const QRectF target(box.center() - QPointF(iconSide / 2, iconSide / 2),
                                                      QSizeF(iconSide, iconSide));
                                  painter.drawImage(target, icon);
                              }
                          }),
    };
    out.items += texts;
    return out;
}

double MomentHalf::textScale() const
{
    // Measures the same items against the same size that paintEvent uses, so the answer matches
    // what is drawn.
    return FittedColumn::scaleFor(column().items, QSizeF(size()));
}

void MomentHalf::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the column lies on top of what it draws.
    ZorvaInkWell::paintEvent(event);
    const Column drawn = column();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    FittedColumn::paint(painter, QRectF(rect()), drawn.items, layoutDirection(), FittedColumn::Fit::ScaleDown,
                        PatternedCard::ground(palette()));
}

QList<QRectF> MomentHalf::textPlates() const
{
    return FittedColumn::textPlates(QRectF(rect()), column().items);
}

// --- MomentCard ---

MomentCard::MomentCard(QWidget* parent)
    : HomeBandCard(parent), m_moment(new MomentHalf(this)), m_reading(new MomentHalf(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_moment, 1);
    // The wrapper insets the rule at both ends while the halves still reach the card's edges.
    auto* divider = new QWidget(this);
    auto* dividerLayout = new QHBoxLayout(divider);
    dividerLayout->setContentsMargins(kDividerInset, 0, kDividerInset, 0);
    dividerLayout->addWidget(ZorvaRule::horizontal(1, 1, divider));
    layout->addWidget(divider);
    layout->addWidget(m_reading, 1);

    // The content is read at the click, not when connecting, so the tap follows the latest moment
    // shown.
    connect(m_moment, &QAbstractButton::clicked, this,
            [this] { open(m_moment->content().action, m_moment->content().title); });
    connect(m_reading, &QAbstractButton::clicked, this,
            [this] { open(m_reading->content().action, m_reading->content().title); });
    // No time is known yet, so this shows the general moment until showMoment is called.
    refresh();
}

void MomentCard::showMoment(const std::optional<PrayerData>& day, const QDateTime& now)
{
    // Keeps a copy so that refresh can run again without the caller. A missing day clears the
    // earlier times, and the moment is then chosen without them.
    m_times = day ? std::optional(day->times) : std::nullopt;
    m_now = now;
    refresh();
}

void MomentCard::changeEvent(QEvent* event)
{
    HomeBandCard::changeEvent(event);
    // The halves hold finished strings, so a new language shows up only after they are built
    // again.
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void MomentCard::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const MomentKind kind = m_now.isValid() ? momentKindFor(m_now, m_times) : MomentKind::general;
    m_moment->setContent(momentHalfFor(kind, l10n, kahfPage()));
    m_reading->setContent(continueReadingHalf(l10n));
}

std::optional<int> MomentCard::kahfPage() const
{
    // Calling an empty std::function throws, so the check makes a missing callback the same as an
    // unknown page. The callback is asked on each refresh, which lets a page that becomes
    // available later reach the next tick.
    return m_kahfPage ? m_kahfPage() : std::nullopt;
}

void MomentCard::setMushaf(MushafOpener opener, std::function<std::optional<int>()> kahfPage)
{
    m_openMushaf = std::move(opener);
    m_kahfPage = std::move(kahfPage);
    // A Friday half already on show takes up the page now instead of at the next tick.
    refresh();
}

// Each branch needs both the matching kind and its opener. When the opener is not set, control
// falls through to the notice at the end, which names the feature by the half's title.
void MomentCard::open(const MomentAction& action, const QString& title)
{
    if (action.kind == MomentAction::Kind::mushaf && m_openMushaf) {
        m_openMushaf(this, action.page);
        return;
    }
    if (action.kind == MomentAction::Kind::adhkarSet && m_openAdhkar) {
        m_openAdhkar(this, action.adhkarSet);
        return;
    }
    if (action.kind == MomentAction::Kind::dhikrCounter && m_openCounter) {
        m_openCounter(this);
        return;
    }
    if (action.kind == MomentAction::Kind::nightPrayerPlan && m_openNightPlan) {
        m_openNightPlan(this);
        return;
    }
    fireAndForget(showFeatureUnavailable(this, title), u"moment card"_qs);
}

} // namespace zorva
