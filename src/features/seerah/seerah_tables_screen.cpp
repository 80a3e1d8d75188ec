/*
 * Shows the timeline's tables as one scrolling page: a heading for each table that has rows, a
 * card for each row and a pill for each filled cell. The constructor builds it all once from the
 * shared timeline, and rowCard makes the single cards. Rows of the "battles" table are buttons
 * that open the battle by its position in the table. openSeerahTables is the way in: it checks its
 * arguments, pushes the screen and waits on the navigator's task.
 */
#include "features/seerah/seerah_tables_screen.h"

#include "base/async.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "features/seerah/seerah_battle_story_screen.h"
#include "features/seerah/seerah_widgets.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kSeerahTablesPadding = 16;
constexpr int kSeerahRowRadius = 14;

// "Married: 12" with the name in the accent colour.
QWidget* seerahValuePill(const QString& column, const QString& value)
{
    const ZorvaScheme scheme(qApp->palette());
    auto* pill = new ZorvaCard(ZorvaCard::Look{
        .radius = 10, .fill = [](const QPalette& p) { return withOpacity(ZorvaScheme(p).primary, 0.08); }});
    pill->setObjectName(QStringLiteral("seerahPill"));
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(0);
    ZorvaText* name = content_ui::text(column + QStringLiteral(": "), ZorvaTextRole::LabelMedium, scheme.primary);
    ZorvaTextStyle bold = name->textStyle();
    bold.weight = int(QFont::Bold);
    name->setTextStyle(bold);
    row->addWidget(name);
    ZorvaText* cell = content_ui::text(seerahShaped(value), ZorvaTextRole::LabelMedium);
    cell->setObjectName(QStringLiteral("seerahPillValue"));
    row->addWidget(cell);
    // The visible text is split over two widgets, so the pill itself carries the whole phrase,
    // such as "Married: 12", for assistive tools.
    pill->setAccessibleName(column + QStringLiteral(": ") + seerahShaped(value));
    return pill;
}

} // namespace

// The timeline must not be null, as it is read straight away; openSeerahTables checks that before
// it builds the screen.
SeerahTablesScreen::SeerahTablesScreen(std::shared_ptr<const SeerahTimeline> timeline, QWidget* parent)
    : QWidget(parent), m_timeline(std::move(timeline))
{
    setObjectName(QStringLiteral("seerahTablesScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, t.seerahTables()));

    bool any = false;
    // Tables without rows do not count, so a timeline holding only such tables shows the message
    // instead of a blank page.
    for (const SeerahTable& table : m_timeline->tables)
        any = any || !table.rows.isEmpty();
    if (!any) {
        auto* none = new ZorvaMessage(QStringLiteral("table_chart"), t.seerahLoadFailed());
        none->setObjectName(QStringLiteral("seerahTablesEmpty"));
        column->addWidget(none, 1);
        return;
    }
    auto* page = new QWidget;
    auto* list = new QVBoxLayout(page);
    list->setContentsMargins(kSeerahTablesPadding, kSeerahTablesPadding, kSeerahTablesPadding, kSeerahTablesPadding);
    list->setSpacing(8);
    for (const SeerahTable& table : m_timeline->tables) {
        if (table.rows.isEmpty())
            continue;
        auto* heading = new ZorvaSectionHeading(seerahTableTitle(table.id));
        heading->setObjectName(QStringLiteral("seerahTableHeading"));
        list->addWidget(heading);
        // The index is the row's place in the table and is what openSeerahBattle receives, so
        // skipping or sorting rows here must not change the number passed on.
        for (int i = 0; i < table.rows.size(); ++i)
            list->addWidget(rowCard(table, i));
        list->addSpacing(16);
    }
    list->addStretch(1);
    column->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page)), 1);
}

// Only the inner widget differs by table: a button for battles, a plain widget otherwise. The
// layout after that is shared through "inside".
QWidget* SeerahTablesScreen::rowCard(const SeerahTable& table, int position)
{
    const SeerahTableRow& row = table.rows[position];
    const bool battle = table.id == u"battles";
    const ZorvaScheme scheme(qApp->palette());
    auto* card = new ZorvaCard(ZorvaCard::Look{.radius = kSeerahRowRadius,
                                              .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
                                              .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
    card->setObjectName(QStringLiteral("seerahRowCard"));
    auto* outer = new QVBoxLayout(card);
    outer->setContentsMargins(2, 2, 2, 2);
    QWidget* inside = nullptr;
    if (battle) {
        // The card leaves a margin of 2 around the button, so the radius shrinks from 14 to 12 and
        // the two curves run parallel.
        auto* well = new ZorvaInkWell(kSeerahRowRadius - 2);
        well->setObjectName(QStringLiteral("seerahBattleRow"));
        well->setToolTip(AppLocalizations::of().seerahReadBattle());
        well->setAccessibleName(seerahShaped(row.name));
        // The click comes after this method has returned, so the handler holds a copy of the row
        // and not the local reference. Passing the screen as context ends the connection when the
        // screen is destroyed.
        const SeerahTableRow copy = row;
        connect(well, &QAbstractButton::clicked, this, [this, position, copy] {
            fireAndForget(openSeerahBattle(this, position, copy), QStringLiteral("seerah: battle"));
        });
        inside = well;
    } else {
        inside = new QWidget;
    }
    outer->addWidget(inside);
    auto* line = new QHBoxLayout(inside);
    line->setContentsMargins(12, 10, 12, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    ZorvaText* name = content_ui::text(seerahShaped(row.name), ZorvaTextRole::TitleSmall);
    name->setObjectName(QStringLiteral("seerahRowName"));
    texts->addWidget(name);
    const QStringList columns = seerahTableColumns(table.id);
    auto* pills = new QWidget;
    auto* flow = new ZorvaFlow(8, false, pills);
    bool anyPill = false;
    // Runs to the end of the shorter list, so a cell without a column title is not shown. A
    // skipped empty cell does not shift the titles, as both lists use the same index: cells "12"
    // and "" give one pill under the first title.
    for (int i = 0; i < row.cells.size() && i < columns.size(); ++i) {
        if (row.cells[i].isEmpty())
            continue;
        flow->addWidget(seerahValuePill(columns[i], row.cells[i]));
        anyPill = true;
    }
    // Until it joins a layout the pill container has no parent to delete it, so an unused one is
    // deleted here.
    if (anyPill)
        texts->addWidget(pills);
    else
        delete pills;
    line->addLayout(texts, 1);
    if (battle) {
        // Points the way the text runs: left in a right-to-left layout, right otherwise.
        auto* chevron = new ZorvaIconView(layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                                               : QStringLiteral("chevron_right"),
                                          22);
        chevron->setColor(scheme.hint);
        line->addWidget(chevron, 0, Qt::AlignVCenter);
        // Lets clicks on the name, pills and chevron reach the button beneath them. It has to
        // follow the layout calls, because findChildren sees only widgets already parented under
        // the button, at whatever depth.
        for (QWidget* child : inside->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return card;
}

QCoro::Task<> openSeerahTables(QWidget* context, std::shared_ptr<const SeerahTimeline> timeline)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // Without a navigator or a timeline the task simply finishes and nothing is shown.
    if (!navigator || !timeline)
        co_return;
    QCoro::Task<> shown = navigator->pushAndWait(new SeerahTablesScreen(std::move(timeline)), QStringLiteral("seerah_tables"));
    co_await std::move(shown);
}

} // namespace zorva
