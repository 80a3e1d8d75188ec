/*
 * Shows a search page that runs typed text through the search service and lists the hits in
 * sections. A change in the field restarts a timer; when it fires, runSearch() stores the trimmed
 * query and its results, and rebuild() draws the page from those two and the warming flag. The
 * first showing also starts the service's warm-up, whose end reruns the current text. A tapped hit
 * goes to open(), which picks the destination by category and unpacks the matching reference.
 * openSearch() fills gaps in the services before the screen is built, because the constructor
 * already connects to the service.
 */
#include "features/search/search_screen.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "features/arabic_language/arabic_language_screen.h"
#include "features/arabic_language/arabic_language_search.h"
#include "features/content_status/content_ui.h"
#include "features/hadith_check/hadith_check_screen.h"
#include "features/library/hadith/hadith_reader_screen.h"
#include "features/library/akhlaq/akhlaq_screen.h"
#include "features/library/encyclopedia/encyclopedia_screen.h"
#include "features/library/fiqh/fiqh_screen.h"
#include "features/library/prophet_stories/prophet_story_screen.h"
#include "features/library/teaching_content_screen.h"
#include "features/prophetic_medicine/prophetic_medicine_screen.h"
#include "features/seerah/seerah_battle_story_screen.h"
#include "features/seerah/seerah_screen.h"
#include "features/search/library_search_sources.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/search/quran_search_source.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/quran_models.h"

#include <QAction>
#include <QCoroFuture>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace zorva {

namespace {

// Used for the ink well and for the card painted beneath it, so both have the same corners.
constexpr int kSearchTileRadius = 12;
constexpr int kSearchTilePadding = 12;
constexpr int kSearchGap = 8;
constexpr int kSearchSectionGap = 16;
constexpr int kSearchFieldHeight = 48;

} // namespace

// Lays out one hit as a tappable row: title and optional subtitle on one side, a chevron on the
// other. The tile itself is the button, so the views inside it must let the mouse through.
SearchHitTile::SearchHitTile(const SearchHit& hit, QWidget* parent) : ZorvaInkWell(kSearchTileRadius, parent), m_hit(hit)
{
    setObjectName(QStringLiteral("searchHit"));
    setCursor(Qt::PointingHandCursor);
    // Title and subtitle are read out as two lines; a hit without a subtitle gets no trailing line
    // break.
    setAccessibleName(hit.subtitle.isEmpty() ? hit.title : hit.title + u'\n' + hit.subtitle);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kSearchTilePadding, kSearchTilePadding, kSearchTilePadding, kSearchTilePadding);
    row->setSpacing(kSearchGap);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Only an ayah's title is Quran text as a whole, so only that category is passed through
    // quote().
    const QString title = hit.category == SearchCategory::ayah ? QuranQuotedText::quote(hit.title) : hit.title;
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* titleView = new QuranQuotedText(QuranQuotedText::Props{
        .text = title,
        .style = scheme.text(ZorvaTextRole::BodyLarge),
        .maxLines = 2,
        .overflow = ZorvaTextOverflow::Ellipsis,
    });
    // A press on the title must reach the tile underneath; otherwise the text would take it and
    // the hit would not open there. The subtitle and the chevron are set the same way.
    titleView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A long ayah wraps and is cut at two lines; it must not widen the tile.
    titleView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(titleView);
    if (!hit.subtitle.isEmpty()) {
        auto* subtitle = content_ui::text(hit.subtitle, ZorvaTextRole::BodySmall, scheme.hint);
        subtitle->setMaxLines(1);
        subtitle->setOverflow(ZorvaTextOverflow::Ellipsis);
        subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
        subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(subtitle);
    }
    // The stretch gives the texts the width the chevron leaves over. They need it because their
    // own width hints are ignored.
    row->addLayout(texts, 1);
    auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 22);
    // The arrow points onward, so it has to flip when the layout runs right to left.
    chevron->setMirroredInRightToLeft(true);
    chevron->setColorRole(QPalette::PlaceholderText);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

void SearchHitTile::paintEvent(QPaintEvent* event)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // The card is painted before the base class draws, so that the ink well's own painting stays
    // visible on top of it.
    content_ui::paintCard(*this, kSearchTileRadius, scheme.surface, scheme.divider);
    ZorvaInkWell::paintEvent(event);
}

// Builds the widgets first, then the connections, and ends with restyle() and rebuild(). Those two
// use the field, its actions, the hint, the list and the stacked pages without null checks, so
// they cannot run any earlier.
SearchScreen::SearchScreen(Services services, QWidget* parent) : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("searchScreen"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, AppLocalizations::of().searchTitle()));

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 8, 16, 0);
    columnLayout->setSpacing(kSearchGap);

    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setMinimumHeight(kSearchFieldHeight);
    m_searchIcon = new QAction(m_field);
    m_field->addAction(m_searchIcon, QLineEdit::LeadingPosition);
    m_clear = new QAction(m_field);
    m_clear->setObjectName(QStringLiteral("searchClear"));
    // Hidden while the field is empty; the textChanged handler below shows it once there is
    // something to clear.
    m_clear->setVisible(false);
    m_field->addAction(m_clear, QLineEdit::TrailingPosition);
    columnLayout->addWidget(m_field);

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("searchWarming"));
    // A range of 0 to 0 turns the bar into a busy indicator, as the warm-up reports no measurable
    // progress here.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    columnLayout->addWidget(m_progress);

    auto* bodyHolder = new QWidget;
    // The order of the two pages matters: rebuild() selects them by number, 0 for the centred
    // message and 1 for the scrolling list.
    m_body = new QStackedLayout(bodyHolder);
    m_hint = content_ui::text(QString(), ZorvaTextRole::BodyLarge);
    m_hint->setObjectName(QStringLiteral("searchMessage"));
    m_hint->setAlignment(Qt::AlignCenter);
    auto* hintPage = new QWidget;
    auto* hintLayout = new QVBoxLayout(hintPage);
    hintLayout->addStretch();
    hintLayout->addWidget(m_hint);
    hintLayout->addStretch();
    m_body->addWidget(hintPage);
    auto* listContent = new QWidget;
    m_list = new QVBoxLayout(listContent);
    m_list->setContentsMargins(0, kSearchGap, 0, kSearchSectionGap);
    m_list->setSpacing(kSearchGap);
    m_listPage = new ZorvaScrollArea(listContent);
    m_body->addWidget(m_listPage);
    columnLayout->addWidget(bodyHolder, 1);

    screen->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, column), 1);

    m_debounce = new QTimer(this);
    // Starting a running single-shot timer restarts it, so a burst of typing leads to one search
    // after the last change instead of one per letter.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, [this] { runSearch(m_field->text()); });
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        m_debounce->start();
    });
    // Clearing a filled field emits textChanged, which starts the timer again. The second stop
    // cancels that delayed run, and the empty search is done directly so the list disappears
    // without waiting.
    connect(m_clear, &QAction::triggered, this, [this] {
        m_debounce->stop();
        m_field->clear();
        m_debounce->stop();
        runSearch(QString());
    });
    // New index data can change the answer to a query already on screen, so the current text is
    // searched again without the delay. The screen also works without a service; it then finds
    // nothing.
    if (m_services.service) {
        connect(m_services.service, &GlobalSearchService::indexed, this, [this] { runSearch(m_field->text()); });
    }
    // Giving focus to the screen as a whole puts the cursor in the field.
    setFocusProxy(m_field);
    restyle();
    rebuild();
}

SearchScreen::~SearchScreen() = default;

// A widget can be shown more than once. The field takes the focus on each showing, but the warm-up
// is started on the first one alone.
void SearchScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_field->setFocus();
    if (!m_warmStarted) {
        m_warmStarted = true;
        fireAndForget(warm(), QStringLiteral("search: warm-up"));
    }
}

// Waits for the service's index, then drops the busy state and repeats the search. The screen may
// be closed during the wait, so a guarded pointer is taken beforehand and checked before a member
// is touched again.
QCoro::Task<> SearchScreen::warm()
{
    QPointer<SearchScreen> self(this);
    if (!m_services.service)
        co_return;
    // Joins a warm-up that an earlier opening left running.
    QFuture<void> warming = m_services.service->warmUp(content_ui::languageCode());
    co_await warming;
    if (!self)
        co_return;
    m_warming = false;
    // Reads the field anew, because the user may have typed while the index was being made.
    runSearch(m_field->text());
}

// The one place that sets the query and the results, always together and followed by a rebuild, so
// the list never mixes two searches. Text of blanks alone counts as empty and skips the service; "
// mercy " is searched as "mercy".
void SearchScreen::runSearch(const QString& text)
{
    m_query = text.trimmed();
    // The tools are asked for on each search rather than kept, so the list is as current as the
    // callback makes it. Without a callback the service gets an empty one.
    m_results = m_query.isEmpty() || !m_services.service
                    ? QList<SearchSection>{}
                    : m_services.service->search(m_query, m_services.tools ? m_services.tools() : QList<SearchTool>{});
    rebuild();
}

// Tiles of an earlier result can still be children of the list page while they wait for deletion.
// They are already hidden, which is how they are told apart from the current ones.
QList<SearchHitTile*> SearchScreen::tiles() const
{
    QList<SearchHitTile*> shown;
    for (SearchHitTile* tile : m_listPage->findChildren<SearchHitTile*>()) {
        if (!tile->isHidden())
            shown.append(tile);
    }
    return shown;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a category is added. The empty string after it covers a value outside the enumeration.
QString SearchScreen::sectionLabel(SearchCategory category)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (category) {
    case SearchCategory::tool: return t.searchSectionTools();
    case SearchCategory::surah: return t.searchSectionSurahs();
    case SearchCategory::ayah: return t.searchSectionAyat();
    case SearchCategory::hadith: return t.searchSectionHadith();
    case SearchCategory::encyclopedia: return t.searchSectionEncyclopedias();
    case SearchCategory::prophetStory: return t.searchSectionProphetStories();
    case SearchCategory::teachingContent: return t.searchSectionTeaching();
    case SearchCategory::akhlaq: return t.searchSectionAkhlaq();
    case SearchCategory::khalq: return t.searchSectionKhalq();
    case SearchCategory::seerah: return t.searchSectionSeerah();
    case SearchCategory::fiqh: return t.searchSectionFiqh();
    case SearchCategory::medicine: return t.searchSectionMedicine();
    case SearchCategory::arabicLanguage: return t.searchSectionArabicLanguage();
    }
    return {};
}

// Reads the reference by the type that belongs to the category. A by-value any_cast throws
// std::bad_any_cast on any other type, so a source must store exactly the type unpacked here. Most
// destinations are coroutines that are started and not awaited; the screen stays underneath.
void SearchScreen::open(const SearchHit& hit)
{
    switch (hit.category) {
    case SearchCategory::tool:
        // The opener is optional; without it a tap on a tool does nothing. The mushaf branch below
        // follows the same rule.
        if (m_services.openTool)
            fireAndForget(m_services.openTool(this, std::any_cast<QString>(hit.ref)), QStringLiteral("search: tool"));
        return;
    case SearchCategory::surah:
    case SearchCategory::ayah:
        if (m_services.openMushaf) {
            const auto ref = std::any_cast<SearchAyahRef>(hit.ref);
            // This model serves only to work out the page: it gets the number and the stored page,
            // and page() gives the one to open. The ayah number is passed along separately.
            mushafcore::AyahModel ayah;
            ayah.number = ref.number;
            ayah.storedPage = ref.storedPage;
            fireAndForget(m_services.openMushaf(this, ayah.page(), ref.number), QStringLiteral("search: mushaf"));
        }
        return;
    case SearchCategory::hadith:
        fireAndForget(openHadithReader(this, std::any_cast<Hadith>(hit.ref)), QStringLiteral("search: hadith"));
        return;
    case SearchCategory::encyclopedia:
        // The encyclopedia opens whole; its screen has no way to one entry.
        fireAndForget(openEncyclopedia(this, *std::any_cast<SearchEncyclopediaRef>(hit.ref).row),
                      QStringLiteral("search: encyclopedia"));
        return;
    case SearchCategory::prophetStory: {
        // The names are held through a pointer and dereferenced below, so a prophet story hit must
        // never carry a null one.
        const auto ref = std::any_cast<SearchProphetStoryRef>(hit.ref);
        ProphetStoryScreen::Inputs inputs;
        inputs.number = ref.number;
        inputs.names = *ref.names;
        inputs.block = ref.block;
        fireAndForget(openProphetStory(this, std::move(inputs)), QStringLiteral("search: prophet story"));
        return;
    }
    case SearchCategory::teachingContent:
        // The collection opens whole; its screen has no way to one item.
        fireAndForget(openTeachingContent(this, *std::any_cast<SearchTeachingRef>(hit.ref).spec),
                      QStringLiteral("search: teaching content"));
        return;
    case SearchCategory::akhlaq:
    case SearchCategory::khalq:
        // Both categories carry the same trait type, so the reference cannot say which set it came
        // from. The hit's category decides that.
        fireAndForget(openAkhlaqTrait(this, std::any_cast<AkhlaqTrait>(hit.ref),
                                      hit.category == SearchCategory::akhlaq ? ProphetTraitSet::akhlaq : ProphetTraitSet::khalq),
                      QStringLiteral("search: trait"));
        return;
    case SearchCategory::seerah:
        // The pointer form of any_cast gives null instead of throwing when the type differs. That
        // separates a battle, which opens directly, from other seerah hits, which open the seerah
        // screen with the current query.
        if (const auto* battle = std::any_cast<SearchSeerahBattleRef>(&hit.ref))
            fireAndForget(openSeerahBattle(this, battle->index, battle->row), QStringLiteral("search: battle"));
        else
            fireAndForget(openSeerah(this, m_query), QStringLiteral("search: seerah"));
        return;
    case SearchCategory::fiqh: {
        const auto ref = std::any_cast<SearchFiqhRef>(hit.ref);
        fireAndForget(openFiqhTopic(this, ref.topic, ref.notice, ref.sourcesTitle), QStringLiteral("search: fiqh"));
        return;
    }
    case SearchCategory::medicine: {
        const auto ref = std::any_cast<SearchMedicineRef>(hit.ref);
        // The whole list goes along with the chosen entry, and the index must lie within that
        // list.
        openPropheticMedicineCard(this, ref.entries, ref.entries->at(ref.index));
        return;
    }
    case SearchCategory::arabicLanguage:
        fireAndForget(openArabicLanguageEntry(this, std::any_cast<ArabicLanguageEntry>(hit.ref)),
                      QStringLiteral("search: arabic language"));
        return;
    default:
        // No index of these groups is built yet, so no hit of theirs can be shown.
        return;
    }
}

// Finds the tile by its object name and skips hidden ones left from an earlier rebuild. The result
// is null when the current query is too short for the tile.
ZorvaActionTile* SearchScreen::verifyTile() const
{
    for (ZorvaActionTile* tile : m_listPage->findChildren<ZorvaActionTile*>(QStringLiteral("searchVerifyHadith")))
        if (!tile->isHidden())
            return tile;
    return nullptr;
}

// Draws one of four states from the query, the results and the warming flag: the typing hint for
// an empty query, a centred message for a short query without hits, the verify tile with or
// without a "no results" line, or the full list of sections.
void SearchScreen::rebuild()
{
    m_progress->setVisible(m_warming);
    // Done before the early returns, so no tile of the previous query survives behind the message
    // page.
    clearLayout(m_list, LayoutWidgets::hideThenDeleteLater);
    const AppLocalizations& t = AppLocalizations::of();
    if (m_query.isEmpty()) {
        m_hint->setText(t.searchTypeToSearch());
        m_body->setCurrentIndex(0);
        return;
    }
    // Counts code points, not UTF-16 units: a character outside the basic plane has a size() of 2
    // but counts as 1 here.
    const bool verify = m_query.toUcs4().size() >= kVerifyFrom;
    if (m_results.isEmpty() && !verify) {
        // While the index warms up an empty list says nothing yet.
        m_hint->setText(m_warming ? QString() : t.searchNoResults());
        m_body->setCurrentIndex(0);
        return;
    }
    if (verify) {
        // The tap handler keeps its own copy, so the tile submits the same text its subtitle shows
        // even if m_query has changed by then.
        const QString query = m_query;
        auto* tile = new ZorvaActionTile(ZorvaActionTile::Props{
            .icon = QStringLiteral("verified"),
            .title = t.searchVerifyHadith(),
            .subtitle = fillIn(t.searchVerifyHadithSubtitle(), {{u"query", query}}),
            .onTap =
                [this, query] {
                    if (m_services.openHadithCheck)
                        fireAndForget(m_services.openHadithCheck(this, query), QStringLiteral("search: hadith check"));
                },
        });
        tile->setObjectName(QStringLiteral("searchVerifyHadith"));
        m_list->addWidget(tile);
    }
    if (m_results.isEmpty()) {
        m_hint->setText(m_warming ? QString() : t.searchNoResults());
        // During the warm-up the verify tile stands alone, since hits may still turn up.
        if (!m_warming) {
            ZorvaText* none = content_ui::text(t.searchNoResults(), ZorvaTextRole::BodyLarge, ZorvaScheme::of(*this).hint);
            none->setObjectName(QStringLiteral("searchNoResults"));
            none->setAlignment(Qt::AlignHCenter);
            m_list->addSpacing(kSearchSectionGap);
            m_list->addWidget(none);
        }
        // Takes up the spare height, so that the few widgets stay at the top instead of spreading
        // over the page.
        m_list->addStretch();
        m_body->setCurrentIndex(1);
        return;
    }
    const QColor label = ZorvaEduTheme::emeraldOn(palette());
    // With the verify tile above it, even the first section needs the wider gap; without the tile
    // it starts at the top margin.
    bool first = !verify;
    for (const SearchSection& section : m_results) {
        // The layout already puts 8 between neighbours, so adding 16 - 8 = 8 makes the distance
        // between sections 16.
        if (!first)
            m_list->addSpacing(kSearchSectionGap - kSearchGap);
        first = false;
        auto* heading = content_ui::text(sectionLabel(section.category), ZorvaTextRole::TitleMedium, label);
        heading->setObjectName(QStringLiteral("searchSection"));
        m_list->addWidget(heading);
        for (const SearchHit& hit : section.hits) {
            auto* tile = new SearchHitTile(hit);
            // Capturing the tile is sound because the connection ends when the tile is destroyed.
            // The hit is read from the tile at the click, not from m_results, which a later search
            // replaces.
            connect(tile, &QAbstractButton::clicked, this, [this, tile] { open(tile->hit()); });
            m_list->addWidget(tile);
        }
    }
    m_list->addStretch();
    m_body->setCurrentIndex(1);
}

// Applies texts, icons and colours that are computed once from the current language and palette,
// and therefore has to run again when either changes. The field's tint is the primary colour at
// 16% opacity in the dark scheme and 8% in the light one; the ARGB form of the colour name keeps
// that alpha in the style sheet.
void SearchScreen::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const AppLocalizations& t = AppLocalizations::of();
    m_field->setPlaceholderText(t.searchHint());
    m_field->setFont(scheme.text(ZorvaTextRole::BodyLarge).font());
    m_searchIcon->setIcon(ZorvaIcons::icon(QStringLiteral("search"), scheme.hint, 22));
    m_clear->setIcon(ZorvaIcons::icon(QStringLiteral("close"), scheme.hint, 20));
    m_clear->setToolTip(t.searchClear());
    // Filled and rounded, without an outline.
    m_field->setStyleSheet(QStringLiteral("QLineEdit#searchField { background: %1; color: %2; border: none;"
                                          " border-radius: 24px; padding: 0 8px; }")
                               .arg(withOpacity(scheme.primary, scheme.dark ? 0.16 : 0.08).name(QColor::HexArgb),
                                    scheme.ink.name()));
    // Takes the body style unchanged except for its colour, which is the paler hint colour.
    m_hint->setTextStyle([&] {
        ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyLarge);
        style.color = scheme.hint;
        return style;
    }());
}

void SearchScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        restyle();
        // Queued, so the tiles are not replaced while Qt is still delivering the change to the
        // widgets. The full search runs again, not just rebuild(), so the tools are fetched anew
        // as well. The call is dropped if the screen is destroyed first.
        QMetaObject::invokeMethod(this, [this] { runSearch(m_field->text()); }, Qt::QueuedConnection);
    }
}

// Adds the sources on every call without looking for earlier ones; openSearch() compares the
// content root first to avoid adding them again on a reopening.
void addContentSearchSources(GlobalSearchService& service, const ContentRoot* root)
{
    // The prophet stories take their names from what the encyclopedias group
    // indexes, so the two share its index and the encyclopedias come first.
    auto encyclopedias = std::make_shared<SearchEncyclopediaIndex>();
    service.addSource(std::make_unique<HadithSearchSource>(root));
    service.addSource(std::make_unique<EncyclopediaSearchSource>(root, nullptr, encyclopedias));
    service.addSource(std::make_unique<ProphetStorySearchSource>(root, nullptr, encyclopedias));
    service.addSource(std::make_unique<TeachingContentSearchSource>(root));
    service.addSource(std::make_unique<ProphetTraitsSearchSource>(root));
    service.addSource(std::make_unique<SeerahSearchSource>(root));
    service.addSource(std::make_unique<FiqhSearchSource>(root));
    service.addSource(std::make_unique<PropheticMedicineSearchSource>(root));
    service.addSource(std::make_unique<ArabicLanguageSearchSource>(root));
}

// Opens the search over the navigator found from the context and finishes when the pushed screen's
// wait ends. Without a navigator it returns before touching the services or registering a source.
QCoro::Task<> openSearch(QWidget* context, SearchScreen::Services services)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // A service handed in by the caller is used as it is: no content sources are added to it.
    if (!services.service) {
        services.service = &GlobalSearchService::instance();
        // The content root of the window the search opens in; a new root (tests
        // make one per window) gets a source of its own.
        static const ContentRoot* registeredRoot = nullptr;
        const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
        // The static pointer outlives this call, so a second opening with the same root adds
        // nothing. With no root handed down, the service keeps the sources it has.
        if (root && root != registeredRoot) {
            registeredRoot = root;
            addContentSearchSources(*services.service, root);
        }
    }
    // Only openers the caller left empty are filled in. The tool list and its opener get no
    // default: without them the search covers no tools.
    if (!services.openMushaf) {
        services.openMushaf = [](QWidget* from, int page, int ayah) { return zorva::openMushaf(from, page, ayah); };
    }
    if (!services.openHadithCheck)
        services.openHadithCheck = [](QWidget* from, QString query) { return zorva::openHadithCheck(from, std::move(query)); };
    co_await navigator->pushAndWait(new SearchScreen(std::move(services)), QStringLiteral("search"));
}

} // namespace zorva
