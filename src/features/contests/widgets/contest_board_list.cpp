/*
 * Builds the widgets that show a contest's ranked board and its badges, reading texts from the
 * localizations and colours from the current scheme. A board list makes one clickable row per
 * entry and reports the clicked row's uid through a callback. For badges, contestBadgeTiles turns
 * the catalogue, the counts and the prize records into tile models, and both the shelf and the
 * profile section make their tiles from it. These two rebuild by deleting one content widget and
 * filling a new one: the shelf when its column count changes, the section when its store signals a
 * change. Models and tiles point into the badge catalogue instead of copying it.
 */
#include "features/contests/widgets/contest_board_list.h"

#include "features/contests/contest_store.h"
#include "features/contests/widgets/contest_components.h"
#include "features/contests/widgets/contest_labels.h"
#include "features/contests/widgets/contest_prize_medal.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

// ARGB gold, used for the shelf card's border and for the score on a light palette; a dark palette
// takes a lighter shade in the row.
constexpr QRgb kBoardGold = 0xFFC9A24B;

// Makes a label in the scheme's style for the role; an absent weight or colour leaves the role's
// own value. The label has no parent yet, so the caller must add it to a layout, which then hands
// it to a widget.
ZorvaText* boardText(const QString& text, const ZorvaScheme& scheme, ZorvaTextRole role, std::optional<int> weight,
                     std::optional<QColor> color = std::nullopt)
{
    ZorvaTextStyle style = scheme.text(role);
    if (weight)
        style.weight = weight;
    if (color)
        style.color = *color;
    auto* shown = new ZorvaText(text, style);
    // Mouse events go to the widget behind, so a click on a name or a time still counts as a click
    // on the row.
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shown;
}

// A small rounded box with a 1.5 px border around one child.
class ContestBadgePin : public QWidget {
public:
    ContestBadgePin(QColor fill, QColor border, QWidget* child, QWidget* parent)
        : QWidget(parent), m_fill(fill), m_border(border)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(5, 2, 5, 2);
        row->addWidget(child);
        // The tile puts the pin in no layout, so the pin takes its size from its child here, once
        // the child has been added.
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_border, 1.5));
        painter.setBrush(m_fill);
        // Half the 1.5 px pen lies outside the path, so the box is inset by 0.75 to keep the whole
        // stroke inside the widget. The radius stops at half the height: a pin 16 px high has a
        // 14.5 px box and a radius of 7.25, which gives fully round ends.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        const double radius = std::min(16.0, box.height() / 2);
        painter.drawRoundedRect(box, radius, radius);
    }

private:
    QColor m_fill;
    QColor m_border;
};

// A shelf section: the surface under a faint gold border.
class ContestShelfCard : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(QColor::fromRgba(kBoardGold), 0.25), 1));
        // Read at paint time, so a repaint after a palette change uses the new surface.
        painter.setBrush(ZorvaScheme::of(*this).surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

QString badgeGroupHeading(ContestBadgeGroup group, const AppLocalizations& t)
{
    // There is no default label, so a compiler that checks switches can point out a group without
    // a heading. A value outside the list yields an empty heading.
    switch (group) {
    case ContestBadgeGroup::prize: return t.contestGroupPrize();
    case ContestBadgeGroup::world: return t.contestGroupWorld();
    case ContestBadgeGroup::city: return t.contestGroupCity();
    case ContestBadgeGroup::mastery: return t.contestGroupMastery();
    case ContestBadgeGroup::streak: return t.contestGroupStreak();
    case ContestBadgeGroup::total: return t.contestGroupTotal();
    }
    return {};
}

} // namespace

QString contestBoardTime(qint64 durationMs, bool arabic)
{
    // Milliseconds are cut off, not rounded, and a negative duration counts as zero: 61999 gives
    // 61 seconds, shown as "1:01". Minutes don't roll over into hours, so 3600000 reads "60:00".
    const qint64 seconds = std::max<qint64>(0, durationMs / 1000);
    // The digits are converted after the zero padding, so the padding zero changes script with the
    // rest, as in "٢:٠٥".
    return contestDigits(QString::number(seconds / 60) + QLatin1Char(':')
                             + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0')),
                         arabic);
}

// Lays out the rank badge, then the name over the place, then the score over the time. Texts and
// their colours are settled here from the language and palette of the moment; paintEvent adds the
// background.
ContestBoardRowView::ContestBoardRowView(const ContestBoardRow& row, int maxScore, bool mine, QWidget* parent)
    : ZorvaInkWell(16, parent), m_row(row), m_mine(mine)
{
    setObjectName(QStringLiteral("contestBoardRow"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool arabic = contestArabic(*this);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 10, 16, 10);
    line->setSpacing(12);
    auto* badge = new ContestRankBadge(row.rank);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(badge, 0, Qt::AlignVCenter);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    // Just an absent name is replaced by the generic participant label; a name that is present is
    // shown as it is.
    ZorvaText* name = boardText(row.name.value_or(t.contestParticipant()), scheme, ZorvaTextRole::TitleSmall, 700);
    name->setObjectName(QStringLiteral("contestBoardName"));
    name->setMaxLines(1);
    name->setOverflow(ZorvaTextOverflow::Ellipsis);
    // The stretch gives the name the spare width, and being limited to one line it is cut with an
    // ellipsis when space runs out, while the medal stays beside it.
    nameRow->addWidget(name, 1);
    // The accessible name starts as the shown name and gains the prize place if there is one, for
    // example "Participant, 1st place".
    QString spoken = name->text();
    if (row.prize) {
        auto* medal = new ContestPrizeMedal(*row.prize, 16, false);
        nameRow->addWidget(medal, 0, Qt::AlignVCenter);
        spoken += QStringLiteral(", ") + contestPrizePlaceLabel(t, *row.prize);
    }
    middle->addLayout(nameRow);
    const QString place = contestPlaceLine(row.countryCode, row.cityLabel);
    // Without a country or city to show, the label is left out altogether, so the name doesn't sit
    // above a blank line.
    if (!place.isEmpty())
        middle->addWidget(boardText(place, scheme, ZorvaTextRole::BodySmall, std::nullopt, withOpacity(scheme.ink, 0.6)));
    line->addLayout(middle, 1);

    auto* end = new QVBoxLayout;
    end->setSpacing(2);
    const QColor gold = ZorvaEduTheme::isDark(palette()) ? QColor::fromRgba(0xFFD8B86A) : QColor::fromRgba(kBoardGold);
    ZorvaText* score = boardText(contestDigits(QStringLiteral("%1/%2").arg(row.score).arg(maxScore), arabic), scheme,
                                 ZorvaTextRole::TitleSmall, 800, gold);
    score->setObjectName(QStringLiteral("contestBoardScore"));
    score->setAlignment(Qt::AlignTrailing);
    end->addWidget(score);
    ZorvaText* time = boardText(contestBoardTime(row.durationMs, arabic), scheme, ZorvaTextRole::BodySmall,
                                std::nullopt, withOpacity(scheme.ink, 0.6));
    time->setObjectName(QStringLiteral("contestBoardTime"));
    time->setAlignment(Qt::AlignTrailing);
    end->addWidget(time);
    line->addLayout(end);
    setAccessibleName(spoken);
}

void ContestBoardRowView::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints, since a widget can have
        // just one active painter at a time. Calling the base last also puts its painting over the
        // fill.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The player's own row has a thin gold tint in place of the opaque surface, so what lies
        // behind the list shows through it.
        painter.setBrush(m_mine ? withOpacity(QColor::fromRgba(kMineFill), 0.12) : ZorvaScheme::of(*this).surface);
        painter.drawRoundedRect(QRectF(rect()), 16, 16);
    }
    ZorvaInkWell::paintEvent(event);
}

// Rows keep the order of the board's entries; nothing is sorted here, and the rank shown is the
// one each entry carries. The layout makes the rows children of the list, so m_rows holds plain
// pointers that don't own them.
ContestBoardList::ContestBoardList(const ContestBoard& board, int maxScore, const std::optional<QString>& myUid,
                                   std::function<void(QString)> onOpen, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("contestBoardList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const ContestBoardRow& row : board.entries) {
        // With no uid for the player, no row is marked as theirs.
        auto* view = new ContestBoardRowView(row, maxScore, myUid && *myUid == row.uid);
        // The callback and the uid are captured by value, because the parameters and the loop
        // variable are gone by the time of a click. An empty callback is allowed and makes the
        // click do nothing; an empty uid is still passed on.
        connect(view, &QAbstractButton::clicked, this, [onOpen, uid = row.uid] {
            if (onOpen)
                onOpen(uid);
        });
        column->addWidget(view);
        m_rows.append(view);
    }
}

// The chip keeps a reference to the badge, not a copy, and reads its colour again at each paint,
// so the badge must outlive the chip.
ContestBadgeChip::ContestBadgeChip(const ContestBadge& badge, QWidget* parent) : QWidget(parent), m_badge(badge)
{
    setObjectName(QStringLiteral("contestBadgeChip"));
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 12, 5);
    row->setSpacing(6);
    // A badge with a prize place shows that place's medal; the others show their own icon in the
    // badge's colour.
    if (badge.place) {
        row->addWidget(new ContestPrizeMedal(*badge.place, 16, false), 0, Qt::AlignVCenter);
    } else {
        auto* icon = new ZorvaIconView(badge.icon, 18);
        icon->setColor(badge.color(palette()));
        row->addWidget(icon, 0, Qt::AlignVCenter);
    }
    m_text = boardText(contestDigits(badge.label(AppLocalizations::of()), contestArabic(*this)), scheme,
                       ZorvaTextRole::LabelLarge, 700);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    // The chip may not grow wider than its content, so a wide parent leaves it compact.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(m_text->text());
}

QString ContestBadgeChip::text() const
{
    return m_text->text();
}

void ContestBadgeChip::paintEvent(QPaintEvent*)
{
    const QColor color = m_badge.color(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(color, 0.5), 1));
    painter.setBrush(withOpacity(color, 0.12));
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min(16.0, box.height() / 2);
    painter.drawRoundedRect(box, radius, radius);
}

// Works in two passes: first the prize records in their given order, then the badges in theirs.
// The models borrow the badge pointers, which must stay valid as long as a model or its tile is in
// use.
QList<ContestBadgeTileModel> contestBadgeTiles(const QList<const ContestBadge*>& badges,
                                               const QMap<QString, int>& counts,
                                               const QList<ContestPrizeRecord>& prizes, bool showAll, bool arabic)
{
    const AppLocalizations& t = AppLocalizations::of();
    // Stays empty for a group without places, so the shelf can hand the same prize records to each
    // group and they add tiles just where they belong.
    QList<const ContestBadge*> prizeBadges;
    for (const ContestBadge* badge : badges)
        if (badge->place)
            prizeBadges.append(badge);
    // The places won, each listed once however many records share it. The second pass uses them to
    // skip badges the first has already shown.
    QList<int> heldPlaces;
    for (const ContestPrizeRecord& prize : prizes)
        if (!heldPlaces.contains(prize.place))
            heldPlaces.append(prize.place);

    QList<ContestBadgeTileModel> tiles;
    for (const ContestPrizeRecord& prize : prizes)
        for (const ContestBadge* badge : prizeBadges)
            if (*badge->place == prize.place) {
                // English fills the number into a phrase, while the other language gets a week
                // ordinal: week 5 is written as a word, week 12 as a numeral.
                const QString week = t.isEnglish() ? fillIn(t.contestWeekNumber(), {{u"number", QString::number(prize.number)}})
                                                   : t.contestWeekOrdinal(QString::number(prize.number));
                const QString caption = fillIn(t.contestPlaceCaption(),
                                               {{u"place", contestPrizePlaceLabel(t, prize.place)}, {u"week", week}});
                // Each record is one win, so its count is 1 and the tile never shows a count pin;
                // a second win of the same place gets its own tile. The digits of place and week
                // are converted together, once the caption is complete.
                tiles.append({badge, 1, contestDigits(caption, arabic)});
            }
    for (const ContestBadge* badge : badges) {
        // This comes before the count and showAll are looked at. With one record for place 2 and
        // showAll set, place 2 keeps its captioned tile, and places 1 and 3 follow as ordinary
        // ones.
        if (badge->place && heldPlaces.contains(*badge->place))
            continue;
        // An id missing from the counts reads as 0. Ids in the counts that match no badge are
        // never looked up, so they have no effect.
        const int count = counts.value(badge->id, 0);
        if (!showAll && count < 1)
            continue;
        tiles.append({badge, count, std::nullopt});
    }
    return tiles;
}

// The count decides the state: below 1 the tile is faded with a lock, at 1 it is plain, above 1 it
// has a count pin. The model's badge must not be null and must outlive the tile, which reads it
// again when painting.
ContestBadgeTile::ContestBadgeTile(const ContestBadgeTileModel& model, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("contestBadgeTile"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool arabic = contestArabic(*this);
    const bool earned = model.count > 0;
    auto* column = new QVBoxLayout(this);
    // paintEvent works out the emblem's place by itself, as centred and 8 px from the top. This
    // top margin and the emblem's centring must match that, or the circle would drift away from
    // its icon.
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    auto* emblem = new QWidget;
    emblem->setFixedSize(kEmblem, kEmblem);
    auto* emblemLayout = new QVBoxLayout(emblem);
    emblemLayout->setContentsMargins(0, 0, 0, 0);
    if (model.badge->place) {
        emblemLayout->addWidget(new ContestPrizeMedal(*model.badge->place, 40, !earned), 0, Qt::AlignCenter);
    } else {
        auto* icon = new ZorvaIconView(model.badge->icon, 26);
        icon->setColor(earned ? model.badge->color(palette()) : withOpacity(scheme.ink, 0.3));
        emblemLayout->addWidget(icon, 0, Qt::AlignCenter);
    }
    column->addWidget(emblem, 0, Qt::AlignHCenter);
    // The markers sit on the emblem's corners, partly outside it.
    if (!earned) {
        auto* lock = new ZorvaIconView(QStringLiteral("lock"), 12);
        lock->setColor(withOpacity(scheme.ink, 0.3));
        // A child of the tile but in no layout; paintEvent finds it by its "corner" property and
        // moves it into place. A marker without that property would never be positioned.
        auto* pin = new ContestBadgePin(scheme.surface, withOpacity(scheme.ink, 0.3), lock, this);
        pin->setObjectName(QStringLiteral("contestBadgeLock"));
        pin->setProperty("corner", QStringLiteral("bottomEnd"));
    } else if (model.count > 1) {
        m_pin = contestDigits(fillIn(t.contestTimesCount(), {{u"count", QString::number(model.count)}}), arabic);
        ZorvaText* times = boardText(m_pin, scheme, ZorvaTextRole::LabelSmall, 800, scheme.surface);
        auto* pin = new ContestBadgePin(model.badge->color(palette()), scheme.surface, times, this);
        pin->setObjectName(QStringLiteral("contestBadgeCount"));
        pin->setProperty("corner", QStringLiteral("topEnd"));
    }

    // A caption is used as given, since contestBadgeTiles has already converted its digits; the
    // badge's label is converted here.
    const QString text = model.caption.value_or(contestDigits(model.badge->label(t), arabic));
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::LabelLarge);
    style.weight = 700;
    style.height = 1.25;
    if (!earned)
        style.color = withOpacity(scheme.ink, 0.5);
    m_text = new ZorvaText(text, style);
    m_text->setAlignment(Qt::AlignHCenter);
    m_text->setMaxLines(3);
    m_text->setOverflow(ZorvaTextOverflow::Ellipsis);
    column->addWidget(m_text);
    // Spare height goes below the caption, so the emblem stays at the top when a taller neighbour
    // stretches the grid row.
    column->addStretch();
    QString spoken = text;
    if (!earned)
        spoken += QLatin1Char('\n') + t.contestNotEarned();
    else if (model.count > 1)
        spoken += QLatin1Char('\n') + m_pin;
    setAccessibleName(spoken);
    setMinimumWidth(60);
}

QString ContestBadgeTile::text() const
{
    return m_text->text();
}

// Places the corner markers first, as they depend on the current width and direction, then draws
// the circle behind the icon. Children paint after their parent, so the icon ends up on top.
void ContestBadgeTile::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // A tile 104 px wide has its emblem at x 26 to 77 and y 8 to 59, because QRect's right and
    // bottom are the last pixels inside.
    const QRect emblem(QPoint((width() - kEmblem) / 2, 8), QSize(kEmblem, kEmblem));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The search also returns the emblem and the caption; they have no "corner" property, so they
    // read as empty and are skipped.
    for (QWidget* pin : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString corner = pin->property("corner").toString();
        if (corner.isEmpty())
            continue;
        const QSize size = pin->sizeHint();
        const int endEdge = rtl ? emblem.left() : emblem.right();
        // The lock ends just past the emblem's bottom corner. With the emblem at 26 to 77, a 22 by
        // 16 pin lands at x 57 and y 45; right to left, it starts at x 24 instead.
        if (corner == u"bottomEnd")
            pin->setGeometry(QRect(QPoint(rtl ? endEdge - 2 : endEdge + 2 - size.width(), emblem.bottom() + 2 - size.height()), size));
        else
            pin->setGeometry(QRect(QPoint(rtl ? endEdge - 8 - size.width() / 2 : endEdge + 8 - size.width() / 2, emblem.top() - 4), size));
        // The caption was created after the pin and would otherwise stack above it.
        pin->raise();
    }
    // A medal needs no circle around it. The return comes after the loop so that a locked prize
    // badge still gets its lock placed.
    if (m_model.badge->place)
        return;
    const bool earned = m_model.count > 0;
    const QColor color = m_model.badge->color(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(earned ? withOpacity(color, 0.7) : withOpacity(scheme.ink, 0.35), 1.5));
    painter.setBrush(earned ? withOpacity(color, 0.14) : withOpacity(scheme.ink, 0.06));
    painter.drawEllipse(QRectF(emblem).adjusted(0.75, 0.75, -0.75, -0.75));
}

int ContestBadgeShelf::tilesPerRow(int width)
{
    // Takes off the card's two 16 px margins and adds one 8 px gap, as n tiles have n - 1 gaps;
    // each column then counts for 120 px with its gap. Width 384 gives 360 / 120 = 3, while 383
    // falls just short and gives 2. The lower bound also covers a width of zero, so build never
    // divides by zero.
    return std::clamp(int(std::floor((width - 32 + 8) / 120.0)), 2, 8);
}

ContestBadgeShelf::ContestBadgeShelf(const QMap<QString, int>& counts, bool showAll,
                                     const QList<ContestPrizeRecord>& prizes, QWidget* parent)
    : QWidget(parent), m_counts(counts), m_showAll(showAll), m_prizes(prizes)
{
    setObjectName(QStringLiteral("contestBadgeShelf"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Builds at once with the width of the moment, so groups() and tiles() answer before the shelf
    // is shown; resizeEvent corrects the columns later. The layout has to exist first, because
    // build adds to it.
    build(tilesPerRow(width()));
}

QList<ContestBadgeTile*> ContestBadgeShelf::tiles() const
{
    // Searches the whole widget tree. The pointers hold until the next rebuild, which deletes
    // these tiles.
    return findChildren<ContestBadgeTile*>();
}

void ContestBadgeShelf::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int columns = tilesPerRow(event->size().width());
    // Without this check each step of a window drag would recreate all the tiles.
    if (columns != m_columns)
        build(columns);
}

void ContestBadgeShelf::build(int columns)
{
    m_columns = columns;
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool arabic = contestArabic(*this);
    // Takes the old sections and tiles with it, and its entry in the layout; on the first build
    // the pointer is null and nothing happens. Deleting right away keeps tiles() from finding old
    // tiles next to new ones.
    delete m_content;
    m_content = new QWidget;
    auto* sections = new QVBoxLayout(m_content);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(8);
    m_groups.clear();
    // The order of this list is the order of the sections on screen and in groups().
    for (const ContestBadgeGroup group : {ContestBadgeGroup::prize, ContestBadgeGroup::world, ContestBadgeGroup::city,
                                          ContestBadgeGroup::mastery, ContestBadgeGroup::streak,
                                          ContestBadgeGroup::total}) {
        QList<const ContestBadge*> badges;
        // Tiles keep the addresses of these entries, so the catalogue must stay in place while the
        // shelf exists.
        for (const ContestBadge& badge : contestBadges())
            if (badge.group == group)
                badges.append(&badge);
        const QList<ContestBadgeTileModel> models = contestBadgeTiles(badges, m_counts, m_prizes, m_showAll, arabic);
        // A group with no tiles gets neither a heading nor a place in m_groups.
        if (models.isEmpty())
            continue;
        m_groups.append(group);
        auto* frame = new ContestShelfCard;
        frame->setObjectName(QStringLiteral("contestBadgeSection"));
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->setSpacing(16);
        ZorvaTextStyle heading = scheme.text(ZorvaTextRole::TitleMedium);
        heading.weight = 800;
        heading.color = withOpacity(scheme.ink, 0.7);
        inner->addWidget(new ZorvaText(badgeGroupHeading(group, t), heading));
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(16);
        // Columns without a tile get a stretch too, so a lone tile keeps its one share of the
        // width instead of filling the row.
        for (int c = 0; c < columns; ++c)
            grid->setColumnStretch(c, 1);
        // Fills row by row: with 8 columns the tenth tile, index 9, goes to row 1, column 1.
        for (qsizetype i = 0; i < models.size(); ++i)
            grid->addWidget(new ContestBadgeTile(models[i]), int(i / columns), int(i % columns));
        inner->addLayout(grid);
        sections->addWidget(frame);
    }
    layout()->addWidget(m_content);
    // With no sections the content is hidden explicitly, which keeps the layout from showing it
    // and giving it space.
    if (m_groups.isEmpty())
        m_content->hide();
}

ContestBadgesSection::ContestBadgesSection(ContestStore& store, QWidget* parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("contestBadgesSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // From here on the store drives the section; the first rebuild is called directly, as no
    // signal has come yet.
    connect(&m_store, &Observable::changed, this, &ContestBadgesSection::rebuild);
    rebuild();
}

QList<ContestBadgeTile*> ContestBadgesSection::tiles() const
{
    return findChildren<ContestBadgeTile*>();
}

QString ContestBadgesSection::summary() const
{
    // Found by the object name that rebuild gives to either form of the line: the "no badges" text
    // or the earned count.
    auto* text = findChild<ZorvaText*>(QStringLiteral("contestBadgesSummary"));
    return text ? text->text() : QString();
}

void ContestBadgesSection::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool arabic = contestArabic(*this);
    // As in the shelf, the old content goes at once, so tile pointers taken earlier end with each
    // store change.
    delete m_content;
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QList<const ContestBadge*> all;
    for (const ContestBadge& badge : contestBadges())
        all.append(&badge);
    // No prize records are passed, so prize badges follow their stored counts like the rest and
    // carry no week caption. With showAll false, a badge counted zero times gets no tile.
    const QList<ContestBadgeTileModel> models = contestBadgeTiles(all, m_store.badges(), {}, false, arabic);
    ZorvaTextStyle small = scheme.text(ZorvaTextRole::BodySmall);
    small.color = scheme.hint;
    ZorvaText* summary = nullptr;
    if (models.isEmpty()) {
        summary = new ZorvaText(t.profileWindowNoBadges(), small);
    } else {
        auto* tiles = new QWidget;
        auto* flow = new ZorvaFlow(kTileGap, false, tiles);
        flow->setRowGap(kTileRowGap);
        for (const ContestBadgeTileModel& model : models) {
            auto* tile = new ContestBadgeTile(model);
            // One fixed width lines the tiles up in the flow whatever the length of their
            // captions.
            tile->setFixedWidth(kTileWidth);
            flow->addWidget(tile);
        }
        column->addWidget(tiles);
        summary = new ZorvaText(
            contestDigits(fillIn(t.contestEarnedOf(), {{u"earned", QString::number(contestEarnedBadges(m_store.badges()))},
                                                      {u"total", QString::number(contestBadges().size())}}),
                          arabic),
            small);
    }
    summary->setObjectName(QStringLiteral("contestBadgesSummary"));
    column->addWidget(summary);
    // Reparents the filled widget to this section, which owns it until the next rebuild.
    layout()->addWidget(m_content);
}

} // namespace zorva
