/*
 * Shows the account of one battle of the sirah: its name and date from the table row, the quoted
 * Arabic text in a card, and the source. The constructor starts load(), which awaits the stories
 * from the service and then calls rebuild(); that shows a failure with a retry, a note that the
 * row has no story, or the page made by storyBody(). A retry goes through load() again.
 * openSeerahBattle() puts such a screen on the navigator found from a widget.
 */
#include "features/seerah/seerah_battle_story_screen.h"

#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "features/seerah/seerah_service.h"
#include "features/seerah/seerah_widgets.h"
#include "l10n/app_localizations.h"
#include "mushafcore/ui/arabic_prose.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

// The book always comes first; the author and the page label are added only when they hold text,
// so a missing one leaves no stray separator. The second argument of the join is true for any
// interface language but English.
QString seerahSourceParts(const SeerahBattleStories& stories, const SeerahBattleStory& story)
{
    QStringList parts{stories.book};
    if (!stories.author.isEmpty())
        parts << stories.author;
    const QString pages = seerahPageLabel(story.pages());
    if (!pages.isEmpty())
        parts << pages;
    return joinDetails(parts, !AppLocalizations::of().isEnglish());
}

// The base class is set up before the members, so the title is read from tableRow.name before the
// row is moved into m_tableRow. With a null root load() has nothing to wait for, and the screen
// shows its failure from the start.
SeerahBattleStoryScreen::SeerahBattleStoryScreen(int row, SeerahTableRow tableRow, const ContentRoot* root,
                                                 SeerahService& service, QWidget* parent)
    : LoadingPage(seerahShaped(tableRow.name), parent), m_row(row), m_tableRow(std::move(tableRow)), m_root(root),
      m_service(service)
{
    setObjectName(QStringLiteral("seerahBattleScreen"));
    fireAndForget(load(), QStringLiteral("seerah: battles"));
}

QCoro::Task<> SeerahBattleStoryScreen::load()
{
    QPointer<SeerahBattleStoryScreen> self(this);
    // True only on a retry: the old failure is cleared and the loading state shown before the new
    // attempt.
    if (m_failed) {
        m_failed = false;
        showLoading();
    }
    // Without a root this stays null and counts as a failure below.
    std::shared_ptr<const SeerahBattleStories> stories;
    if (m_root) {
        QCoro::Task<std::shared_ptr<const SeerahBattleStories>> loading = seerahLoaded(m_service.battles(*m_root));
        stories = co_await std::move(loading);
    }
    // The screen may have been closed and deleted during the wait. Until this check only locals
    // may be used, as they live in the coroutine and not in the screen.
    if (!self)
        co_return;
    // This has to come before the move, which leaves stories null and would make every load look
    // failed.
    m_failed = !stories;
    m_stories = std::move(stories);
    rebuild();
}

void SeerahBattleStoryScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    // Failure is tested first, since m_stories is null then too and the next test would show
    // loading without end.
    if (m_failed) {
        showFailure(QStringLiteral("seerahBattleFailed"), t.seerahLoadFailed(), t.seerahTryAgain(),
                    [this] { fireAndForget(load(), QStringLiteral("seerah: battles")); });
        return;
    }
    if (!m_stories) {
        showLoading();
        return;
    }
    // The pointer leads into m_stories, so it is good only while the screen holds on to them. Null
    // means that the stories loaded but have none for this row.
    const SeerahBattleStory* story = m_stories->forRow(m_row);
    if (!story) {
        auto* none = new ZorvaMessage(QStringLiteral("menu_book"), t.seerahNoStory());
        none->setObjectName(QStringLiteral("seerahNoStory"));
        showContent(none);
        return;
    }
    showContent(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, storyBody(*story))));
}

// Builds the page from top to bottom and returns it without a parent, for the caller to place. It
// reads m_stories for the source line, so it may be called only once they are loaded, as rebuild()
// makes sure.
QWidget* SeerahBattleStoryScreen::storyBody(const SeerahBattleStory& story)
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    const QColor accent = ZorvaEduTheme::emeraldOn(qApp->palette());
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("seerahStoryBody"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(14);

    ZorvaText* name = content_ui::text(seerahShaped(m_tableRow.name), ZorvaTextRole::HeadlineSmall);
    name->setObjectName(QStringLiteral("seerahStoryName"));
    ZorvaTextStyle bold = name->textStyle();
    bold.weight = int(QFont::Bold);
    name->setTextStyle(bold);
    column->addWidget(name);

    // value(0) gives an empty string for a row without cells, and the whole date line is then left
    // out.
    const QString date = m_tableRow.cells.value(0);
    if (!date.isEmpty()) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("seerahStoryDate"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* chip = new ZorvaCard(ZorvaCard::Look{
            .radius = 8, .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.15); }});
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(8, 2, 8, 2);
        chipRow->addWidget(content_ui::text(t.seerahColDate(), ZorvaTextRole::LabelMedium,
                                            ZorvaEduTheme::goldOn(qApp->palette())));
        row->addWidget(chip);
        row->addWidget(content_ui::text(QStringLiteral(": "), ZorvaTextRole::BodyMedium));
        ZorvaText* value = content_ui::text(seerahShaped(date), ZorvaTextRole::BodyMedium);
        value->setObjectName(QStringLiteral("seerahStoryDateValue"));
        row->addWidget(value);
        row->addStretch(1);
        column->addWidget(line);
    }
    if (AppLocalizations::of().localeName() != u"ar") {
        ZorvaText* note = content_ui::text(t.seerahQuotedNote(), ZorvaTextRole::BodySmall, scheme.hint);
        note->setObjectName(QStringLiteral("seerahQuotedNote"));
        column->addWidget(note);
    }

    // The account is Arabic whatever the interface: its card is always right to left.
    auto* card = new ZorvaCard(ZorvaCard::Look{.radius = 16,
                                              .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
                                              .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
    card->setObjectName(QStringLiteral("seerahStoryCard"));
    card->setLayoutDirection(Qt::RightToLeft);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(18, 16, 18, 16);
    inside->setSpacing(12);
    if (!story.heading.isEmpty()) {
        ZorvaText* heading = content_ui::text(shapeArabicDigits(story.heading), ZorvaTextRole::TitleMedium, accent);
        heading->setObjectName(QStringLiteral("seerahStoryHeading"));
        ZorvaTextStyle strong = heading->textStyle();
        strong.weight = int(QFont::Bold);
        heading->setTextStyle(strong);
        heading->setLayoutDirection(Qt::RightToLeft);
        inside->addWidget(heading);
    }
    // Each quote becomes one paragraph: the texts are joined with line breaks, and the prose
    // widget gets the spacing between them as an option.
    QStringList quotes;
    for (const SeerahQuote& quote : story.quotes)
        quotes << shapeArabicDigits(quote.text);
    mushafcore::ArabicProse::Options options;
    options.font = scheme.text(ZorvaTextRole::BodyLarge).font();
    options.color = scheme.ink;
    options.direction = Qt::RightToLeft;
    options.paragraphSpacing = 14;
    options.neverStretched = {mushafcore::ArabicProse::kProphetName};
    auto* prose = new mushafcore::ArabicProse(quotes.join(u'\n'), options);
    prose->setObjectName(QStringLiteral("seerahStoryProse"));
    inside->addWidget(prose);
    column->addWidget(card);

    auto* source = new QWidget;
    auto* sourceRow = new QHBoxLayout(source);
    sourceRow->setContentsMargins(0, 0, 0, 0);
    sourceRow->setSpacing(0);
    ZorvaText* label =
        content_ui::text(t.seerahSource() + QStringLiteral(": "), ZorvaTextRole::BodySmall, accent);
    ZorvaTextStyle strongLabel = label->textStyle();
    strongLabel.weight = int(QFont::Bold);
    label->setTextStyle(strongLabel);
    // Aligned to the top, the label stays beside the first line when the source wraps over
    // several.
    sourceRow->addWidget(label, 0, Qt::AlignTop);
    ZorvaText* parts = content_ui::text(seerahSourceParts(*m_stories, story), ZorvaTextRole::BodySmall, scheme.hint);
    parts->setObjectName(QStringLiteral("seerahStorySource"));
    sourceRow->addWidget(parts, 1);
    column->addWidget(source);
    // The stretch takes up spare height, so a short story stays at the top and its parts are not
    // spread out.
    column->addStretch(1);
    return page;
}

QCoro::Task<> openSeerahBattle(QWidget* context, int row, SeerahTableRow tableRow)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // With no navigator around the context nothing is opened and the task simply ends.
    if (!navigator)
        co_return;
    // No root handed down becomes a null pointer, which the screen turns into its failure page.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    auto* screen = new SeerahBattleStoryScreen(row, std::move(tableRow), root, seerahServiceFor(context));
    QCoro::Task<> shown = navigator->pushAndWait(screen, QStringLiteral("seerah_battle"));
    co_await std::move(shown);
}

} // namespace zorva
