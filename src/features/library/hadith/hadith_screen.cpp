/*
 * Builds the hadith library page and the page of saved hadiths, and the two functions that push
 * them onto the navigator. The library loads its collections first; after that a single list
 * column shows either the browse view, when the trimmed query is empty, or search results. Typing,
 * filter chips and the clear action end in runSearch, which replaces the results and has
 * refreshList rebuild the column. Result tiles are then added in batches by fillResults, driven by
 * the scroll bar and two timers. Both pages listen to the reading store and redraw from it instead
 * of editing their lists in place.
 */
#include "features/library/hadith/hadith_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "features/library/hadith/hadith_components.h"
#include "features/library/hadith/hadith_reader_screen.h"
#include "features/library/hadith/hadith_reading_store.h"
#include "l10n/app_localizations.h"
#include "platform/shortcut_keys.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kHadithListPadding = 16;
constexpr int kHadithListGap = 10;
// Result tiles are made a page at a time: laying out all 400 of a common word's
// hits took seconds, while a window shows a handful. More follow as the list's end
// comes within a page of view.
constexpr int kHadithResultBatch = 8;

// Fills only what the caller left empty, so a caller can replace one service and keep the defaults
// for the rest. Both constructors run it before anything else uses m_services; from then on
// service, store, clock and the two openers are used without a null check. The root is not filled
// in and may stay null.
void hadithFillServices(HadithScreenServices& services)
{
    if (!services.service)
        services.service = &HadithService::instance();
    if (!services.store)
        services.store = &HadithReadingStore::instance();
    if (!services.clock)
        services.clock = &Clock::system();
    // Tiles call this as a plain callback and cannot await, so the opener coroutine is started
    // here and left to run by itself.
    if (!services.openReader)
        services.openReader = [](QWidget* from, Hadith hadith) {
            fireAndForget(openHadithReader(from, std::move(hadith)), QStringLiteral("[hadith] reader"));
        };
    if (!services.openSaved)
        services.openSaved = [](QWidget* from) {
            fireAndForget(openHadithSaved(from), QStringLiteral("[hadith] saved"));
        };
}

// A page of the library: its bar over a body that takes the rest.
QVBoxLayout* hadithPageColumn(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// The header is made without a parent; the column it is added to takes it over. The title's
// stretch of 1 pushes the count to the trailing edge.
QWidget* hadithCollectionHeader(HadithBook book, int size, bool arabic)
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("hadithBookHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 8, 4, 2);
    row->setSpacing(8);
    const ZorvaScheme scheme(header->palette());
    ZorvaText* title = content_ui::text(HadithBookX::name(book, arabic), ZorvaTextRole::TitleMedium, scheme.primary);
    title->setObjectName(QStringLiteral("hadithBookTitle"));
    row->addWidget(title, 1);
    ZorvaText* count = content_ui::text(
        fillIn(AppLocalizations::of().hadithBookSize(), {{u"count", arabicDigits(size, arabic)}}),
        ZorvaTextRole::BodySmall, scheme.hint);
    count->setObjectName(QStringLiteral("hadithBookSize"));
    row->addWidget(count, 0, Qt::AlignVCenter);
    return header;
}

} // namespace

// --- the library ---

HadithScreen::HadithScreen(HadithScreenServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("hadithScreen"));
    hadithFillServices(m_services);
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);

    // The button and the key start the same coroutine. The shortcut's context limits it to focus
    // inside this screen, so it does not fire while a page elsewhere in the window has the focus.
    const ShortcutActivator jumpKey = ShortcutKeys::primary(Qt::Key_G, false, false);
    auto* jump = new HadithBarButton(QStringLiteral("push_pin"),
                                     hadith_ui::withShortcut(t.hadithGoToNumber(), ShortcutKeys::label(jumpKey)));
    jump->button()->setObjectName(QStringLiteral("hadithJump"));
    connect(jump->button(), &QAbstractButton::clicked, this, [this] { fireAndForget(this->jump(), QStringLiteral("[hadith] jump")); });
    m_jump = jump;
    m_jumpKey = ShortcutKeys::install(jumpKey, this);
    m_jumpKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_jumpKey, &QShortcut::activated, this, [this] { fireAndForget(this->jump(), QStringLiteral("[hadith] jump")); });

    const hadith_ui::LoadingFrame frame =
        hadith_ui::loadingFrame(this, jump, QStringLiteral("hadithLoadFailed"), [this] { retry(); });
    m_body = frame.body;
    m_loadingView = frame.loading;
    m_failure = frame.failure;
    m_empty = new ZorvaMessage(QStringLiteral("menu_book"), t.hadithNothingToShow());
    m_empty->setObjectName(QStringLiteral("hadithNothing"));
    m_body->addWidget(m_empty);

    auto* ready = new QWidget;
    auto* readyColumn = new QVBoxLayout(ready);
    readyColumn->setContentsMargins(kHadithListPadding, 12, kHadithListPadding, 0);
    readyColumn->setSpacing(10);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("hadithSearch"));
    m_field->setMinimumHeight(44);
    m_field->setPlaceholderText(t.hadithSearchHint());
    m_field->addAction(ZorvaIcons::icon(QStringLiteral("search"), scheme.hint, 22), QLineEdit::LeadingPosition);
    m_clear = m_field->addAction(ZorvaIcons::icon(QStringLiteral("close"), scheme.hint, 20), QLineEdit::TrailingPosition);
    m_clear->setToolTip(t.hadithClearSearch());
    // Hidden to match the empty field; onQueryChanged keeps the two in step from here on.
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, [this] { clearSearch(); });
    // textChanged also fires when code sets the text, so clearSearch passes through onQueryChanged
    // too.
    connect(m_field, &QLineEdit::textChanged, this, [this] { onQueryChanged(); });
    readyColumn->addWidget(m_field);

    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("hadithFilter"));
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    const bool arabic = hadith_ui::arabicInterface();
    // The position in m_chips carries meaning: index 0 is "All" and index i stands for
    // kHadithBooks[i - 1]. setFilter relies on this, so a chip added elsewhere in the row must not
    // enter the list out of order.
    auto* all = new ZorvaChoiceChip(t.hadithAll(), true);
    all->setObjectName(QStringLiteral("hadithFilterAll"));
    connect(all, &QAbstractButton::clicked, this, [this] { setFilter(std::nullopt); });
    m_chips.append(all);
    chipRow->addWidget(all);
    for (HadithBook book : kHadithBooks) {
        auto* chip = new ZorvaChoiceChip(HadithBookX::name(book, arabic), false);
        chip->setObjectName(QStringLiteral("hadithFilter_") + HadithBookX::id(book));
        connect(chip, &QAbstractButton::clicked, this, [this, book] { setFilter(book); });
        m_chips.append(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    readyColumn->addWidget(chips);
    readyColumn->addWidget(ZorvaRule::horizontal());

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("hadithList"));
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 4, 0, 24);
    m_listColumn->setSpacing(kHadithListGap);
    m_scroll = new ZorvaScrollArea(m_list);
    readyColumn->addWidget(m_scroll, 1);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Batches chain through these signals: new tiles grow the scroll range, rangeChanged calls
    // fillResults again, and this repeats until enough lies below the view. For a user's scroll,
    // actionTriggered comes before valueChanged, so m_viewOnly is already off when fillResults
    // measures.
    connect(bar, &QScrollBar::valueChanged, this, [this] { fillResults(); });
    // A scroll by the user wants the page beyond the view at once.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_viewOnly = false; });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { fillResults(); });
    m_ready = new ZorvaContentBounds(ZorvaContentWidth::Reading, ready);
    m_body->addWidget(m_ready);

    // Only the browse view shows store data (places and the saved count), so a change there leaves
    // a list of results and its scroll position alone. Clearing the query rebuilds the browse view
    // with the current data anyway.
    connect(m_services.store, &Observable::changed, this, [this] {
        if (isReady() && m_query.isEmpty())
            refreshList();
    });
    // m_loading starts out true, so this shows the loading view and turns the jump button and its
    // key off. It needs the body, its four views and both jump members to exist.
    rebuild();
    // The coroutine runs inside this call up to its first suspension, so it must come last, after
    // every widget and connection is in place.
    fireAndForget(load(), QStringLiteral("[hadith] library load"));
}

bool HadithScreen::isReady() const
{
    return !m_loading && !m_failed && !m_services.service->books().isEmpty();
}

QCoro::Task<> HadithScreen::load()
{
    // The screen can be closed while the load is awaited. After the co_await, no member may be
    // touched until this pointer has been checked.
    QPointer<HadithScreen> self(this);
    QCoro::Task<bool> loading =
        hadith_ui::loadForScreen(*m_services.service, m_services.root, QStringLiteral("[hadith] the collections could not be loaded: "));
    const bool failed = !co_await std::move(loading);
    if (!self)
        co_return;
    // The flags change before rebuild, which picks the view from them, and before runSearch, which
    // draws the list only when isReady holds. With an empty field runSearch builds the first
    // browse view.
    m_loading = false;
    m_failed = failed;
    rebuild();
    if (!failed)
        runSearch(m_field->text());
}

void HadithScreen::retry()
{
    // Set before load starts, so the loading view replaces the failure message at once; load
    // resets both flags when it ends.
    m_loading = true;
    m_failed = false;
    rebuild();
    fireAndForget(load(), QStringLiteral("[hadith] library load"));
}

void HadithScreen::rebuild()
{
    // The order matters: loading hides an earlier outcome, and the service is asked for its books
    // only once a load has ended without failure. A load that succeeds but yields no collection
    // gets its own message.
    if (m_loading)
        m_body->setCurrentWidget(m_loadingView);
    else if (m_failed)
        m_body->setCurrentWidget(m_failure);
    else if (m_services.service->books().isEmpty())
        m_body->setCurrentWidget(m_empty);
    else
        m_body->setCurrentWidget(m_ready);
    m_jump->setVisible(isReady());
    m_jumpKey->setEnabled(isReady());
}

void HadithScreen::onQueryChanged()
{
    m_clear->setVisible(!m_field->text().isEmpty());
    QPointer<HadithScreen> self(this);
    // Each change restarts the delay: with keys at 0 ms and 100 ms, one search runs at 280 ms. The
    // text is read from the field when the timer fires, not captured here.
    m_debounce.start(*m_services.clock, kSearchDelay, [self] {
        if (self)
            self->runSearch(self->m_field->text());
    });
}

void HadithScreen::runSearch(const QString& text)
{
    // Direct callers (a filter change, clearing, the end of a load) may arrive while a delayed
    // search is pending; stopping it keeps the same search from running twice.
    m_debounce.stop();
    ++m_searches;
    // Text of spaces only trims to nothing and counts as browsing. The results are then emptied as
    // well, which keeps refreshList from scheduling tiles for an earlier search.
    m_query = text.trimmed();
    m_results = m_query.isEmpty() ? QList<Hadith>() : m_services.service->search(m_query, m_filter);
    if (isReady())
        refreshList();
}

void HadithScreen::setFilter(std::optional<HadithBook> book)
{
    // Runs before the early return, so clicking the chip already chosen still leaves exactly the
    // right one checked. For the second collection, kHadithBooks[1], the chip at index 2 is
    // checked; for no collection, index 0.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(i == 0 ? !book : book && kHadithBooks[size_t(i - 1)] == *book);
    if (book == m_filter)
        return;
    m_filter = book;
    // Uses what the field holds now, so text still waiting out the typing delay is searched at
    // once under the new filter.
    runSearch(m_field->text());
}

void HadithScreen::clearSearch()
{
    // Clearing the field starts the typing delay through textChanged; the runSearch that follows
    // stops it again. In the other order a second, needless search would run 180 ms later.
    m_field->clear();
    runSearch(QString());
}

void HadithScreen::openReaderAt(const Hadith& hadith)
{
    m_services.openReader(this, hadith);
}

void HadithScreen::refreshList()
{
    // The old widgets are hidden now and deleted later, since a rebuild may start from a signal of
    // one of them.
    clearLayout(m_listColumn, LayoutWidgets::hideThenDeleteLater);
    // The old entry is on its way out, so the pointer must not outlive it. showBrowse sets a new
    // one; while results are shown it stays null.
    m_savedEntry = nullptr;
    if (m_query.isEmpty())
        showBrowse(m_listColumn);
    else
        showResults(m_listColumn);
    // Keeps short lists at the top. It must remain the last item, because fillResults takes the
    // last index as the place to insert.
    m_listColumn->addStretch(1);
    // A window taller than the first tiles asks for more once they are laid out; the
    // page below the view follows once this frame is out.
    m_viewOnly = true;
    // A timer left from the previous list would lift m_viewOnly too early for this one.
    m_ahead.stop();
    if (m_resultTiles < m_results.size()) {
        // Runs once control is back in the event loop. Passing this as context drops the call if
        // the screen is destroyed first.
        QTimer::singleShot(0, this, [this] { fillResults(); });
        QPointer<HadithScreen> self(this);
        m_ahead.start(*m_services.clock, kResultsAheadDelay, [self] {
            if (!self)
                return;
            self->m_viewOnly = false;
            self->fillResults();
        });
    }
}

void HadithScreen::showResults(QVBoxLayout* column)
{
    const AppLocalizations& t = AppLocalizations::of();
    // Returning without resetting m_resultTiles is harmless: with no results, any tile count
    // already meets the "nothing left" test in fillResults.
    if (m_results.isEmpty()) {
        auto* none = new ZorvaMessage(QStringLiteral("search_off"), t.hadithNoResults());
        none->setObjectName(QStringLiteral("hadithNoResults"));
        column->addWidget(none);
        return;
    }
    const bool arabic = hadith_ui::arabicInterface();
    // Gives the total number of hits, not of tiles: 70 hits read as 70 while only the first 8 have
    // a tile.
    ZorvaText* count = content_ui::text(
        fillIn(t.hadithResultCount(), {{u"count", arabicDigits(int(m_results.size()), arabic)}}),
        ZorvaTextRole::LabelLarge, ZorvaScheme::of(*this).hint);
    count->setObjectName(QStringLiteral("hadithResultCount"));
    column->addWidget(count);
    m_resultTiles = 0;
    // mid stops at the end of the list, so fewer than 8 hits simply give fewer tiles. Each
    // callback holds its own copy of the hadith, because the next search replaces m_results.
    for (const Hadith& hadith : m_results.mid(0, kHadithResultBatch)) {
        column->addWidget(new HadithTile(*m_services.service,
                                         {.hadith = hadith, .onTap = [this, hadith] { openReaderAt(hadith); }}));
        ++m_resultTiles;
    }
}

void HadithScreen::fillResults()
{
    // The scroll bar's signals arrive in any state, also while browsing or while the column is
    // being emptied. An empty column has no closing stretch, and the insert index below would be
    // -1.
    if (m_query.isEmpty() || m_resultTiles >= m_results.size() || !isReady() || m_listColumn->count() == 0)
        return;
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // The distance allowed between the view's bottom and the end of the list. With a maximum of
    // 2000, a value of 1500 and a view 600 high, 500 remain: within a page, so a batch is added.
    // Under m_viewOnly the limit is 0, so tiles come only when the bar is at its end, which
    // includes content that does not fill the view.
    const int beyond = m_viewOnly ? 0 : m_scroll->viewport()->height();
    if (bar->maximum() - bar->value() > beyond)
        return;
    // Before the stretch that closes the list.
    const int at = m_listColumn->count() - 1;
    // One batch per call, cut at the end: with 64 of 70 tiles made, 72 becomes 70 and 6 are added.
    const int upTo = std::min<int>(int(m_results.size()), m_resultTiles + kHadithResultBatch);
    for (int i = m_resultTiles; i < upTo; ++i) {
        const Hadith& hadith = m_results[i];
        // The first new tile takes the stretch's index and each later one the next, which keeps
        // result order. After the count label and 8 tiles the stretch is at 9, so result 8 goes to
        // 9 and result 9 to 10. m_resultTiles is part of this sum and may change only after the
        // loop.
        m_listColumn->insertWidget(at + i - m_resultTiles,
                                   new HadithTile(*m_services.service,
                                                  {.hadith = hadith, .onTap = [this, hadith] { openReaderAt(hadith); }}));
    }
    m_resultTiles = upTo;
}

void HadithScreen::showBrowse(QVBoxLayout* column)
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = hadith_ui::arabicInterface();
    const HadithService& service = *m_services.service;
    // The filter narrows the places to continue and the chapter index; the saved count below
    // ignores it.
    QList<HadithBook> shown;
    for (HadithBook book : service.books()) {
        if (!m_filter || *m_filter == book)
            shown.append(book);
    }

    // Collected before anything is drawn, so that the heading appears only when there is a place
    // to continue.
    QList<Hadith> places;
    for (HadithBook book : shown) {
        const auto stored = m_services.store->lastRead().find(book);
        if (stored == m_services.store->lastRead().end())
            continue;
        // A stored number that the loaded collection lacks is passed over: a place at 500 in a
        // collection of 40 gives no tile.
        if (const std::optional<Hadith> hadith = service.find(book, stored->second))
            places.append(*hadith);
    }
    if (!places.isEmpty()) {
        auto* heading = new ZorvaSectionHeading(t.hadithContinue());
        heading->setObjectName(QStringLiteral("hadithContinueHeading"));
        column->addWidget(heading);
        for (const Hadith& hadith : places) {
            auto* tile = new HadithTile(service, {.hadith = hadith,
                                                  .onTap = [this, hadith] { openReaderAt(hadith); },
                                                  .icon = QStringLiteral("play_arrow")});
            tile->setObjectName(QStringLiteral("hadithContinueTile"));
            column->addWidget(tile);
        }
    }

    // Saved hadiths of every collection count, whatever the filter, but only those that are loaded.
    int savedCount = 0;
    for (const QString& key : m_services.store->saved()) {
        if (service.byKey(key))
            ++savedCount;
    }
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* trailing = new QWidget;
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(6);
    ZorvaText* count = content_ui::text(arabicDigits(savedCount, arabic), ZorvaTextRole::TitleSmall, scheme.primary);
    count->setObjectName(QStringLiteral("hadithSavedCount"));
    trailingRow->addWidget(count, 0, Qt::AlignVCenter);
    auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 22);
    chevron->setColor(scheme.hint);
    chevron->setMirroredInRightToLeft(true);
    trailingRow->addWidget(chevron, 0, Qt::AlignVCenter);
    // Lets clicks on the count and the chevron through to the tile beneath, so the whole row opens
    // the saved screen.
    trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_savedEntry = new ZorvaActionTile(ZorvaActionTile::Props{
        .icon = QStringLiteral("bookmark"),
        .title = t.hadithSavedTitle(),
        .trailing = trailing,
        .onTap = [this] { m_services.openSaved(this); },
    });
    m_savedEntry->setObjectName(QStringLiteral("hadithSavedEntry"));
    column->addWidget(m_savedEntry);

    auto* index = new ZorvaSectionHeading(t.hadithBooksIndex());
    index->setObjectName(QStringLiteral("hadithIndexHeading"));
    column->addWidget(index);
    // The list shows only when some collection is loaded, so nothing is left here only if the
    // filter names one that is not. The saved entry above stays available.
    if (shown.isEmpty()) {
        ZorvaText* nothing = content_ui::text(t.hadithNothingToShow(), ZorvaTextRole::BodyMedium, scheme.hint);
        nothing->setObjectName(QStringLiteral("hadithFilterNothing"));
        nothing->setAlignment(Qt::AlignHCenter);
        column->addWidget(nothing);
        return;
    }
    for (HadithBook book : shown) {
        const QList<Hadith> hadiths = service.collection(book);
        column->addWidget(hadithCollectionHeader(book, int(hadiths.size()), arabic));
        for (const HadithChapter& chapter : service.chaptersFor(book)) {
            // chapter.start is used as an index into the collection, not as a hadith number.
            // value() returns a default Hadith when the index is out of range, where operator[]
            // would not check it in release builds.
            const Hadith first = hadiths.value(chapter.start);
            column->addWidget(new HadithChapterTile(chapter, false, [this, first] { openReaderAt(first); }));
        }
    }
}

QCoro::Task<> HadithScreen::jump()
{
    const QList<HadithBook> loaded = m_services.service->books();
    // The emptiness check also protects loaded.first() below: the argument of value_or is
    // evaluated even when a filter is set.
    if (loaded.isEmpty() || !isReady())
        co_return;
    QPointer<HadithScreen> self(this);
    // With a filter set only that collection is offered, and the jump window then shows no chips.
    const QList<HadithBook> offered = m_filter ? QList<HadithBook>{*m_filter} : loaded;
    const HadithBook initial = m_filter.value_or(loaded.first());
    QCoro::Task<std::optional<Hadith>> asking = showHadithJump(this, *m_services.service, offered, initial);
    const std::optional<Hadith> found = co_await std::move(asking);
    // Two cases end quietly here: the screen was destroyed while the window was open, or no hadith
    // came back.
    if (self && found)
        openReaderAt(*found);
}

// --- the saved hadiths ---

HadithSavedScreen::HadithSavedScreen(HadithScreenServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    // Starts no load of its own: it lists the saved keys that the service can already resolve.
    setObjectName(QStringLiteral("hadithSavedScreen"));
    hadithFillServices(m_services);
    QVBoxLayout* column = hadithPageColumn(this);
    column->addWidget(content_ui::pageBar(this, AppLocalizations::of().hadithSavedTitle()));
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("hadithSavedList"));
    m_column = new QVBoxLayout(list);
    m_column->setContentsMargins(kHadithListPadding, 12, kHadithListPadding, 24);
    m_column->setSpacing(kHadithListGap);
    column->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, list)), 1);
    // This is also how a removal reaches the list: remove only changes the store, and the store's
    // signal brings the redraw.
    connect(m_services.store, &Observable::changed, this, [this] { refresh(); });
    refresh();
}

void HadithSavedScreen::refresh()
{
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater);
    // Cleared together with the widgets and the list, so that emptyMessage() is non-null only
    // while the message is on show.
    m_emptyMessage = nullptr;
    m_shown.clear();
    // Keys whose hadith is not loaded are left out here and stay stored.
    for (const QString& key : m_services.store->saved()) {
        if (const std::optional<Hadith> hadith = m_services.service->byKey(key))
            m_shown.append(*hadith);
    }
    const AppLocalizations& t = AppLocalizations::of();
    if (m_shown.isEmpty()) {
        auto* empty = new ZorvaMessage(QStringLiteral("bookmark_border"), t.hadithSavedEmpty());
        empty->setObjectName(QStringLiteral("hadithSavedEmpty"));
        m_emptyMessage = empty;
        m_column->addWidget(empty, 1);
        return;
    }
    for (const Hadith& hadith : m_shown) {
        auto* remove = new HadithBarButton(QStringLiteral("bookmark_remove"), t.hadithRemoveSaved());
        remove->button()->setObjectName(QStringLiteral("hadithSavedRemove"));
        // The hadith is captured by value, since m_shown is cleared on the next refresh while a
        // removal may still be running.
        connect(remove->button(), &QAbstractButton::clicked, this,
                [this, hadith] { fireAndForget(this->remove(hadith), QStringLiteral("[hadith] remove")); });
        auto* tile = new HadithTile(*m_services.service, {.hadith = hadith,
                                                          .onTap = [this, hadith] { m_services.openReader(this, hadith); },
                                                          .icon = QStringLiteral("bookmark"),
                                                          .trailing = remove});
        tile->setObjectName(QStringLiteral("hadithSavedTile"));
        m_column->addWidget(tile);
    }
    m_column->addStretch(1);
}

QCoro::Task<> HadithSavedScreen::remove(Hadith hadith)
{
    // The parameter is a copy held by the coroutine, so it stays valid after the tile or list
    // entry it came from is gone; the screen itself needs this guard.
    QPointer<HadithSavedScreen> self(this);
    // The result is the state after the toggle, so true means the hadith is still saved and the
    // removal did not take. The call expects a hadith that is saved at this moment.
    const bool stillSaved = co_await m_services.store->toggleSaved(hadith);
    if (self && stillSaved)
        content_ui::notice(this, AppLocalizations::of().hadithSaveFailed());
}

// --- openers ---

QCoro::Task<> openHadith(QWidget* context)
{
    // Without a navigator around the context there is nowhere to push, and the task ends without
    // creating a screen.
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    HadithScreenServices services;
    // Only the root is taken from the surrounding widgets, null if none hands one down; the
    // constructor fills in the other services.
    services.root = handedDown<ContentRoot*>(context).value_or(nullptr);
    auto* screen = new HadithScreen(std::move(services));
    co_await navigator->pushAndWait(screen, QStringLiteral("hadith"));
}

QCoro::Task<> openHadithSaved(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    HadithScreenServices services;
    // Taken from the context here because the new screen has no parent yet and could not look it
    // up itself.
    services.root = handedDown<ContentRoot*>(context).value_or(nullptr);
    auto* screen = new HadithSavedScreen(std::move(services));
    co_await navigator->pushAndWait(screen, QStringLiteral("hadith_saved"));
}

} // namespace zorva
