/*
 * Builds the timeline page and decides, at each change, how much of it to make again. load()
 * fetches a shared read-only timeline, rebuild() picks between a failure message, a progress ring
 * and the page, and rebuildList() fills the slot below the search field from shownYears(). Typing
 * and choosing an era go through rebuildList() alone, so the header and the field stay in place; a
 * load or a language change goes through rebuildBar() and rebuild(). The search is a free function
 * that makes new years but shares the events.
 */
#include "features/seerah/seerah_screen.h"

#include "base/async.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "features/seerah/seerah_service.h"
#include "features/seerah/seerah_tables_screen.h"
#include "features/seerah/seerah_widgets.h"
#include "l10n/app_localizations.h"
#include "platform/shortcut_keys.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_text.h"
#include "widgets/handed_down.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_animated_height.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kSeerahPadding = 16;
constexpr int kSeerahCardRadius = 16;
// Width of both a year's round marker and the track below it; being equal, they put the line under
// the marker's centre.
constexpr int kSeerahMarker = 14;
constexpr int kSeerahLineInset = 6;

// An id other than the three known ones is returned as it is, so such an era is labelled by its
// id.
QString seerahEraLabel(const QString& id)
{
    const AppLocalizations& t = AppLocalizations::of();
    if (id == u"before")
        return t.seerahEraBefore();
    if (id == u"makkah")
        return t.seerahEraMakkah();
    if (id == u"madinah")
        return t.seerahEraMadinah();
    return id;
}

// Expects q already normalised by the caller; only the year's side is normalised here. An empty q
// is contained in every string, so it returns the whole year.
QList<SeerahEventPtr> seerahMatchingEvents(const SeerahYear& year, const QString& q)
{
    // A label match wins over the events: "year 41" brings back all of that year, even events that
    // don't hold the words.
    if (ArabicText::normalizeForSearch(year.label).contains(q))
        return year.events;
    QList<SeerahEventPtr> matching;
    // Text and note are joined by a space before the test, so a query may run from one into the
    // other: "gamma delta" finds the text "Placeholder gamma" with the note "delta note".
    for (const SeerahEventPtr& event : year.events)
        if (ArabicText::normalizeForSearch(QString(event->text + u' ' + event->note)).contains(q))
            matching << event;
    return matching;
}

ZorvaCard* seerahCard()
{
    return new ZorvaCard(ZorvaCard::Look{.radius = kSeerahCardRadius,
                                        .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
                                        .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
}

ZorvaText* seerahBold(const QString& text, ZorvaTextRole role, std::optional<QColor> colour = std::nullopt)
{
    ZorvaText* shown = content_ui::text(text, role, colour);
    ZorvaTextStyle style = shown->textStyle();
    style.weight = int(QFont::Bold);
    shown->setTextStyle(style);
    return shown;
}

// Shapes the text here, so callers pass the stored string as it is.
QuranQuotedText* seerahQuoted(const QString& text, const char* name, std::optional<ZorvaTextStyle> style = std::nullopt)
{
    auto* shown = new QuranQuotedText(QuranQuotedText::Props{.text = seerahShaped(text), .style = style, .selectable = true});
    shown->setObjectName(QLatin1String(name));
    return shown;
}

// The line of the timeline along the start side of a year's events.
class SeerahTrack : public QWidget {
public:
    explicit SeerahTrack(QColor colour) : m_colour(std::move(colour)) { setFixedWidth(kSeerahMarker); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // At the fixed width of 14 the line starts at 14 / 2 - 1 = 6 and is 2 wide, so it covers 6
        // to 8, the middle.
        painter.fillRect(QRectF(width() / 2.0 - 1, 0, 2, height()), withOpacity(m_colour, 0.35));
    }

private:
    QColor m_colour;
};

} // namespace

// Normalises the query once and walks the eras in order, so the result keeps the timeline's order.
// A year left without events is dropped, even if its label matches.
QList<SeerahYear> seerahMatches(const SeerahTimeline& timeline, const QString& query)
{
    const QString q = ArabicText::normalizeForSearch(query);
    QList<SeerahYear> years;
    for (const SeerahEra& era : timeline.eras)
        for (const SeerahYear& year : era.years) {
            QList<SeerahEventPtr> events = seerahMatchingEvents(year, q);
            if (!events.isEmpty())
                years << SeerahYear{year.id, year.label, std::move(events)};
        }
    return years;
}

// The interface language is taken once here and used for each later load, a retry included. The
// field, bar and body slots must exist before rebuild() runs, so load(), which calls it, is
// started last.
SeerahScreen::SeerahScreen(const ContentRoot* root, SeerahService& service, QString query, QWidget* parent)
    : QWidget(parent), m_root(root), m_service(service), m_language(AppLocalizations::of().localeName())
{
    setObjectName(QStringLiteral("seerahScreen"));
    // clearSearch() and openSeerah() give the focus to the screen itself, and both shortcuts below
    // work only while the focus is on the screen or inside it.
    setFocusPolicy(Qt::StrongFocus);
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_body = frame.body;

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("seerahSearch"));
    m_search->setMinimumHeight(44);
    m_search->setPlaceholderText(t.seerahSearchHint());
    m_search->addAction(ZorvaIcons::icon(QStringLiteral("search"), scheme.hint, 22), QLineEdit::LeadingPosition);
    m_clear = m_search->addAction(ZorvaIcons::icon(QStringLiteral("close"), scheme.hint, 20), QLineEdit::TrailingPosition);
    m_clear->setToolTip(t.seerahClearSearch());
    m_clear->setVisible(false);
    // Set before textChanged is connected, so an opening query starts no list rebuild;
    // rebuildList() reads the field once the timeline is there.
    m_search->setText(query);
    m_search->hide();
    connect(m_clear, &QAction::triggered, this, [this] { clearSearch(); });
    // A keystroke rebuilds the list only: rebuild() would take the field out of its page while the
    // reader types.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_clear->setVisible(!m_search->text().isEmpty());
        rebuildList();
    });

    QShortcut* find = ShortcutKeys::install(ShortcutKeys::primary(Qt::Key_F), this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { clearSearch(); });

    rebuildBar();
    rebuild();
    // A QCoro::Task starts running at once, so load() gets as far as its first wait inside the
    // constructor. Without a root it has nothing to wait for and the screen starts out failed.
    fireAndForget(load(), QStringLiteral("seerah: load"));
}

void SeerahScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The fixed texts follow the interface; the timeline stays in the language it was loaded in.
    if (event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(this, [this] {
            const AppLocalizations& t = AppLocalizations::of();
            m_search->setPlaceholderText(t.seerahSearchHint());
            m_clear->setToolTip(t.seerahClearSearch());
            rebuildBar();
            rebuild();
        }, Qt::QueuedConnection);
}

// Serves the first load and the retry. Clearing the failure flag before the first rebuild makes a
// retry show the progress ring in place of the message. A null timeline counts as failure, and
// having no root leads to the same end.
QCoro::Task<> SeerahScreen::load()
{
    QPointer<SeerahScreen> self(this);
    m_failed = false;
    rebuild();
    std::shared_ptr<const SeerahTimeline> timeline;
    if (m_root) {
        QCoro::Task<std::shared_ptr<const SeerahTimeline>> loading = seerahLoaded(m_service.timeline(*m_root, m_language));
        timeline = co_await std::move(loading);
    }
    // The screen may have been destroyed during the wait, while the coroutine lives on, so no
    // member may be touched before this test.
    if (!self)
        co_return;
    // Must come before the move below, which empties the local pointer and would make a good load
    // look failed.
    m_failed = !timeline;
    m_timeline = std::move(timeline);
    rebuildBar();
    rebuild();
}

// The tables button depends on the timeline, so the bar is built again after a load; until one
// succeeds it has the title alone.
void SeerahScreen::rebuildBar()
{
    const AppLocalizations& t = AppLocalizations::of();
    QList<QWidget*> actions;
    if (m_timeline) {
        auto* tables = new ZorvaButton(ZorvaButton::Kind::Text, t.seerahTables(), QStringLiteral("table_chart"));
        tables->setObjectName(QStringLiteral("seerahTablesAction"));
        connect(tables, &QAbstractButton::clicked, this, [this] {
            fireAndForget(openSeerahTables(this, m_timeline), QStringLiteral("seerah: tables"));
        });
        actions << tables;
    }
    m_bar->setBody(content_ui::pageBar(this, t.seerahTitle(), actions));
}

// Stores the position as given; shownYears() and rebuildList() clamp it when they read it. During
// a search the choice shows only once the field is empty again.
void SeerahScreen::selectEra(int position)
{
    m_selectedEra = position;
    rebuildList();
}

// Emptying the field emits textChanged, which rebuilds the list with the era chosen before. The
// focus then goes to the screen, so the shortcuts keep working.
void SeerahScreen::clearSearch()
{
    m_search->clear();
    m_search->clearFocus();
    setFocus(Qt::OtherFocusReason);
}

QList<SeerahYear> SeerahScreen::shownYears() const
{
    if (!m_timeline)
        return {};
    // Spaces alone don't count as a search. A query such as "?" does, though it normalises to
    // nothing and so matches each year that has events.
    const QString query = m_search->text().trimmed();
    if (!query.isEmpty())
        return seerahMatches(*m_timeline, query);
    const qsizetype eras = m_timeline->eras.size();
    // Without eras the upper bound below would be -1, under the lower one, which std::clamp
    // doesn't allow.
    if (eras == 0)
        return {};
    // Of three eras, a stored position of 7 gives 2 and one of -1 gives 0.
    return m_timeline->eras[std::clamp<qsizetype>(m_selectedEra, 0, eras - 1)].years;
}

// Chooses one of three bodies in a fixed order: failed, still loading, loaded. A null timeline
// without the failure flag is what marks a load as running.
void SeerahScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    // The slot belongs to the page about to be replaced; while it is null, rebuildList() returns
    // at once.
    m_list = nullptr;
    // The field outlives the page that holds it, so it keeps its text and focus.
    m_search->setParent(this);
    m_search->hide();
    if (m_failed) {
        auto* failure = new ZorvaMessage(QStringLiteral("error"), t.seerahLoadFailed(), t.seerahTryAgain(),
                                         [this] { fireAndForget(load(), QStringLiteral("seerah: load")); });
        failure->setObjectName(QStringLiteral("seerahFailed"));
        m_body->setBody(failure);
        return;
    }
    if (!m_timeline) {
        auto* waiting = new QWidget;
        auto* centre = new QVBoxLayout(waiting);
        centre->addWidget(new ZorvaProgressRing, 0, Qt::AlignCenter);
        m_body->setBody(waiting);
        return;
    }
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kSeerahPadding, kSeerahPadding, kSeerahPadding, kSeerahPadding);
    column->setSpacing(14);
    column->addWidget(headerCard());
    column->addWidget(m_search);
    // An explicit hide() stays in force when the parent is shown, so the field has to be shown by
    // hand.
    m_search->show();
    m_list = new ZorvaBodySlot;
    column->addWidget(m_list, 1);
    m_body->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page)));
    rebuildList();
}

// Makes everything below the search field anew and swaps it into the slot in one step at the end.
// Runs on each text change and era choice, and as the last step of rebuild().
void SeerahScreen::rebuildList()
{
    if (!m_list || !m_timeline)
        return;
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    const SeerahTimeline& timeline = *m_timeline;
    // The same trimmed test as in shownYears(), so the years and the parts around them agree on
    // whether a search is on.
    const bool searching = !m_search->text().trimmed().isEmpty();
    const qsizetype eras = timeline.eras.size();
    // Clamped as in shownYears(), so the marked button and the years below it belong to the same
    // era.
    const int shownEra = eras == 0 ? 0 : int(std::clamp<qsizetype>(m_selectedEra, 0, eras - 1));

    auto* part = new QWidget;
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    if (!searching && eras >= 2) {
        auto* selector = new QWidget;
        selector->setObjectName(QStringLiteral("seerahEras"));
        auto* row = new QHBoxLayout(selector);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        for (int i = 0; i < eras; ++i) {
            const bool current = i == shownEra;
            auto* segment = new ZorvaButton(current ? ZorvaButton::Kind::Filled : ZorvaButton::Kind::Tonal,
                                            seerahEraLabel(timeline.eras[i].id));
            segment->setObjectName(QStringLiteral("seerahEra_%1").arg(i));
            segment->setCheckable(true);
            segment->setChecked(current);
            QPointer<SeerahScreen> self(this);
            // After its click: the list holding the button is replaced.
            connect(segment, &QAbstractButton::clicked, this, [self, i] {
                if (self)
                    self->selectEra(i);
            }, Qt::QueuedConnection);
            row->addWidget(segment, 1);
        }
        column->addWidget(selector);
    }
    const QList<SeerahYear> years = shownYears();
    // Empty for a search without a hit, but also for a timeline without eras or an era without
    // years; one message serves them all.
    if (years.isEmpty()) {
        auto* none = new ZorvaMessage(QStringLiteral("search_off"), t.seerahNoMatch());
        none->setObjectName(QStringLiteral("seerahNoMatch"));
        column->addWidget(none);
    }
    for (const SeerahYear& year : years)
        column->addWidget(yearSection(year));
    // Only under the last era: of three, when shownEra is 2. A timeline with a single era shows it
    // too, since 0 equals 1 - 1.
    if (!searching && eras >= 1 && shownEra == eras - 1 && !timeline.death.isEmpty()) {
        ZorvaCard* death = seerahCard();
        death->setObjectName(QStringLiteral("seerahDeathCard"));
        auto* inside = new QVBoxLayout(death);
        inside->setContentsMargins(16, 14, 16, 14);
        inside->setSpacing(8);
        auto* head = new QHBoxLayout;
        auto* crescent = new ZorvaIconView(QStringLiteral("dark_mode"), 22);
        crescent->setColor(ZorvaEduTheme::goldOn(qApp->palette()));
        head->addWidget(crescent);
        head->addWidget(seerahBold(t.seerahDeath(), ZorvaTextRole::TitleSmall), 1);
        inside->addLayout(head);
        inside->addWidget(seerahQuoted(timeline.death, "seerahDeathText"));
        column->addWidget(death);
    }
    if (!searching) {
        ZorvaCard* card = seerahCard();
        auto* outer = new QVBoxLayout(card);
        outer->setContentsMargins(2, 2, 2, 2);
        // The card's margin of 2 leaves an inner radius of 16 - 2 = 14, so both corners run
        // parallel.
        auto* well = new ZorvaInkWell(kSeerahCardRadius - 2);
        well->setObjectName(QStringLiteral("seerahTablesCard"));
        well->setAccessibleName(t.seerahTables());
        auto* row = new QHBoxLayout(well);
        row->setContentsMargins(14, 12, 14, 12);
        auto* icon = new ZorvaIconView(QStringLiteral("table_chart"), 22);
        icon->setColor(scheme.primary);
        row->addWidget(icon);
        row->addWidget(seerahBold(t.seerahTables(), ZorvaTextRole::TitleSmall), 1);
        auto* chevron = new ZorvaIconView(layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                                               : QStringLiteral("chevron_right"),
                                          22);
        chevron->setColor(scheme.hint);
        row->addWidget(chevron);
        // Run after the row is filled, since findChildren() sees only what is there by then. The
        // icons and the text let the mouse through, so a click on them lands on the well.
        for (QWidget* child : well->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(well, &QAbstractButton::clicked, this, [this] {
            fireAndForget(openSeerahTables(this, m_timeline), QStringLiteral("seerah: tables"));
        });
        outer->addWidget(well);
        column->addWidget(card);
    }
    // Unlike the card above, this line stays during a search.
    if (!timeline.compiler.isEmpty()) {
        ZorvaText* source = content_ui::text(t.seerahSource() + QStringLiteral(": ") + timeline.compiler,
                                             ZorvaTextRole::BodySmall, scheme.hint);
        source->setObjectName(QStringLiteral("seerahCompiler"));
        source->setAlignment(Qt::AlignHCenter);
        column->addWidget(source);
    }
    column->addStretch(1);
    m_list->setBody(part);
}

// Reads m_timeline without a test, because rebuild() calls it only once the timeline is there.
// Birth and lineage are each left out when empty.
QWidget* SeerahScreen::headerCard()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    const QColor accent = ZorvaEduTheme::emeraldOn(qApp->palette());
    ZorvaCard* card = seerahCard();
    card->setObjectName(QStringLiteral("seerahHeader"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(content_ui::text(t.seerahHeaderLine(), ZorvaTextRole::BodyMedium, scheme.hint));
    if (!m_timeline->birth.isEmpty()) {
        column->addWidget(seerahBold(t.seerahBirth(), ZorvaTextRole::TitleSmall, accent));
        column->addWidget(seerahQuoted(m_timeline->birth, "seerahBirthText"));
    }
    if (!m_timeline->lineage.isEmpty()) {
        auto* toggle = new ZorvaInkWell(8);
        toggle->setObjectName(QStringLiteral("seerahLineageToggle"));
        toggle->setAccessibleName(t.seerahLineage());
        auto* row = new QHBoxLayout(toggle);
        row->setContentsMargins(0, 6, 0, 6);
        row->addWidget(seerahBold(t.seerahLineage(), ZorvaTextRole::TitleSmall, accent), 1);
        auto* chevron = new ZorvaIconView(QStringLiteral("expand_more"), 22);
        chevron->setColor(scheme.hint);
        row->addWidget(chevron);
        for (QWidget* child : toggle->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(toggle);
        QuranQuotedText* lineage = seerahQuoted(m_timeline->lineage, "seerahLineageText");
        // Unfolding and folding change the height gradually; the text itself shows or goes at once.
        auto* fold = new ZorvaAnimatedHeight(kLineageFoldMs);
        fold->setObjectName(QStringLiteral("seerahLineageFold"));
        fold->setWidget(lineage);
        lineage->setVisible(false);
        column->addWidget(fold);
        connect(toggle, &QAbstractButton::clicked, lineage, [lineage, chevron] {
            // Asks for the text's own state relative to its parent; isVisible() would also be
            // false whenever the page itself is not on screen.
            const bool open = !lineage->isVisibleTo(lineage->parentWidget());
            lineage->setVisible(open);
            chevron->setName(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
        });
    }
    return card;
}

// Draws just the events it is given, so a year narrowed by a search needs no special case here.
QWidget* SeerahScreen::yearSection(const SeerahYear& year)
{
    const ZorvaScheme scheme(qApp->palette());
    const QColor accent = ZorvaEduTheme::emeraldOn(qApp->palette());
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("seerahYear"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    // A radius of half the side, 14 / 2 = 7, turns the square into a circle; the dots below do the
    // same with 3 and 6.
    auto* marker = new ZorvaCard(ZorvaCard::Look{.radius = kSeerahMarker / 2.0, .fill = ZorvaCard::fixed(accent)});
    marker->setFixedSize(kSeerahMarker, kSeerahMarker);
    head->addWidget(marker, 0, Qt::AlignVCenter);
    ZorvaText* label = seerahBold(seerahShaped(year.label), ZorvaTextRole::TitleMedium);
    label->setObjectName(QStringLiteral("seerahYearLabel"));
    head->addWidget(label, 1);
    column->addLayout(head);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10 + kSeerahLineInset);
    body->addWidget(new SeerahTrack(accent));
    auto* events = new QVBoxLayout;
    events->setSpacing(10);
    ZorvaTextStyle small = scheme.text(ZorvaTextRole::BodySmall);
    small.color = scheme.hint;
    for (const SeerahEventPtr& event : year.events) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* dot = new ZorvaCard(ZorvaCard::Look{.radius = 3, .fill = ZorvaCard::fixed(withOpacity(accent, 0.7))});
        dot->setFixedSize(6, 6);
        row->addWidget(dot, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(seerahQuoted(event->text, "seerahEventText"));
        if (!event->note.isEmpty())
            texts->addWidget(seerahQuoted(event->note, "seerahEventNote", small));
        row->addLayout(texts, 1);
        events->addLayout(row);
    }
    body->addLayout(events, 1);
    column->addLayout(body);
    return section;
}

// Takes what it needs from the context widget. Without a navigator nothing opens; without a
// content root the screen still opens and shows its failure message.
QCoro::Task<> openSeerah(QWidget* context, QString query)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    auto* screen = new SeerahScreen(root, seerahServiceFor(context), std::move(query));
    // Queued, so the focus is set from the event loop, after the push below has begun; if the
    // screen is destroyed first, the call is dropped.
    QMetaObject::invokeMethod(screen, [screen] { screen->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    QCoro::Task<> shown = navigator->pushAndWait(screen, QStringLiteral("seerah"));
    co_await std::move(shown);
}

} // namespace zorva
