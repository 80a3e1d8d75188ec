/*
 * Builds the screens of the Arabic-language library and moves between them: shelves, category,
 * poet and entry. The shelves screen loads the catalogue asynchronously and swaps its body between
 * progress, failure and category tiles. From there each tile carries copies of the entries it
 * needs, so the later screens neither load anything nor depend on the cache. All pages share one
 * frame from `arabicReadingPage` and open through `pushArabicPage`. The entry screen ends the
 * path, with copying, saving and links to the browser.
 */
#include "features/arabic_language/arabic_language_screen.h"

#include "base/async.h"
#include "base/file_system_error.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/shown_in_window.h"
#include "features/arabic_language/arabic_language_actions.h"
#include "features/arabic_language/arabic_language_widgets.h"
#include "features/content_status/content_missing.h"
#include "features/content_status/content_ui.h"
#include "features/search/search_query.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/browser_link.h"
#include "widgets/copy_text.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kArabicScreenGap = 12;

// A page: the bar with its title, then a scrolling column at the reading width.
QVBoxLayout* arabicReadingPage(QWidget* page, const QString& title, QWidget* above = nullptr)
{
    // The returned layout is the scrolling column, not the page's own, so callers add their
    // content there. They also add the final stretch, which keeps short content at the top.
    auto* screen = new QVBoxLayout(page);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(page, title));
    // This widget sits outside the scroll area, so the category's search field stays in view while
    // its results scroll.
    if (above)
        screen->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, above));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 12, 16, 24);
    layout->setSpacing(kArabicScreenGap);
    auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, column));
    screen->addWidget(scroll, 1);
    return layout;
}

// Takes over `page`, which has no parent yet. The name is taken by value because a reference
// parameter could dangle once the coroutine suspends.
QCoro::Task<> pushArabicPage(QWidget* context, QWidget* page, QString name)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator) {
        // With no navigator nothing else would own the page, so it is deleted here.
        delete page;
        co_return;
    }
    // A screen with keys of its own (the category's search, the entry's copy and
    // save) takes the focus as it opens, so its keys work without a click first.
    if (page->focusPolicy() != Qt::NoFocus)
        QTimer::singleShot(0, page, [page] { page->setFocus(Qt::OtherFocusReason); });
    co_await navigator->pushAndWait(page, std::move(name));
}

// Fixed, untranslated names for routes and object names; the title shown to the reader comes from
// `arabicLanguageCategoryTitle`.
QString arabicCategoryName(ArabicLanguageCategory category)
{
    switch (category) {
    case ArabicLanguageCategory::grammar: return QStringLiteral("grammar");
    case ArabicLanguageCategory::proverbs: return QStringLiteral("proverbs");
    case ArabicLanguageCategory::wisdom: return QStringLiteral("wisdom");
    case ArabicLanguageCategory::poetry: return QStringLiteral("poetry");
    }
    return {};
}

// The tap handler keeps its own copy of the entry, so it does not depend on the list the tile was
// built from. The context is held weakly and checked, since it may be gone when the handler runs.
QWidget* arabicEntryTile(QWidget* context, const ArabicLanguageEntry& entry)
{
    auto* tile = new ZorvaActionTile(ZorvaActionTile::Props{
        .icon = arabicLanguageCategoryIcon(entry.category),
        .title = entry.title,
        .subtitle = entry.author,
        .color = ZorvaEduTheme::goldOn(context->palette()),
        .onTap = [context = QPointer<QWidget>(context), entry] {
            if (context)
                fireAndForget(openArabicLanguageEntry(context, entry), QStringLiteral("arabic language: entry"));
        },
    });
    tile->setObjectName(QStringLiteral("arabicEntryTile"));
    return tile;
}

QWidget* arabicGroupTitle(const QString& text)
{
    auto* title = content_ui::text(text, ZorvaTextRole::TitleSmall, ZorvaEduTheme::goldOn(QPalette()));
    // The style is read, changed and set back so that only the weight differs from the role's own
    // style.
    ZorvaTextStyle style = title->textStyle();
    style.weight = QFont::Bold;
    title->setTextStyle(style);
    return title;
}

// Declared early because the index below opens the poet screen, which is defined after it.
QCoro::Task<> openArabicPoet(QWidget* context, QString poet, QList<ArabicLanguageEntry> entries);

// Lays out the unfiltered poetry page: a heading for each section, then its groups. By rhyme, each
// poem gets a tile; by poet, each author within a group gets one tile that leads to the poems.
void addArabicPoetryIndex(QWidget* context, QVBoxLayout* column, const QList<ArabicLanguageEntry>& entries)
{
    const AppLocalizations& t = AppLocalizations::of();
    for (PoetrySection section : {PoetrySection::rhyme, PoetrySection::poets}) {
        // The list keeps the groups in document order, since a QHash has no order of its own; the
        // hash only collects their entries.
        QStringList groups;
        QHash<QString, QList<ArabicLanguageEntry>> byGroup;
        for (const ArabicLanguageEntry& entry : entries) {
            // `section` is optional, and an empty one equals neither value, so an entry without a
            // section appears nowhere in the index.
            if (entry.section != section)
                continue;
            if (!byGroup.contains(entry.group))
                groups.append(entry.group);
            byGroup[entry.group].append(entry);
        }
        if (groups.isEmpty())
            continue;
        column->addWidget(content_ui::text(section == PoetrySection::rhyme ? t.arabicLanguageByRhyme() : t.arabicLanguagePoets(),
                                           ZorvaTextRole::TitleMedium));
        for (const QString& group : groups) {
            column->addWidget(arabicGroupTitle(group));
            // The reference stays valid through the loop because nothing is inserted into the hash
            // any more: every name in `groups` is already a key.
            const QList<ArabicLanguageEntry>& inGroup = byGroup[group];
            if (section == PoetrySection::rhyme) {
                for (const ArabicLanguageEntry& entry : inGroup)
                    column->addWidget(arabicEntryTile(context, entry));
                continue;
            }
            // Poems by one author are gathered even when others stand between them. Poems P1 by X,
            // Q1 by Y and P2 by X give two tiles: X with "P1، P2" and Y with "Q1".
            QStringList poets;
            QHash<QString, QList<ArabicLanguageEntry>> byPoet;
            for (const ArabicLanguageEntry& entry : inGroup) {
                if (!byPoet.contains(entry.author))
                    poets.append(entry.author);
                byPoet[entry.author].append(entry);
            }
            for (const QString& poet : poets) {
                QStringList titles;
                for (const ArabicLanguageEntry& entry : byPoet[poet])
                    titles.append(entry.title);
                auto* tile = new ZorvaActionTile(ZorvaActionTile::Props{
                    .icon = QStringLiteral("person"),
                    .title = poet,
                    .subtitle = titles.join(QStringLiteral(u"، ")),
                    .color = ZorvaEduTheme::goldOn(context->palette()),
                    .onTap = [context = QPointer<QWidget>(context), poet, list = byPoet[poet]] {
                        if (context)
                            fireAndForget(openArabicPoet(context, poet, list), QStringLiteral("arabic language: poet"));
                    },
                });
                tile->setObjectName(QStringLiteral("arabicPoetTile"));
                column->addWidget(tile);
            }
        }
    }
}

// Shows one poet's poems under a header with the biography. It receives only the poems of the
// tapped tile, so poems by the same author in another group are not listed.
class ArabicPoetScreen : public QWidget {
public:
    ArabicPoetScreen(const QString& poet, const QList<ArabicLanguageEntry>& entries)
    {
        setObjectName(QStringLiteral("arabicPoetScreen"));
        QVBoxLayout* column = arabicReadingPage(this, AppLocalizations::of().arabicLanguagePoets());
        // Every poem may carry the biography, but one is enough: the first that is not empty is
        // shown, and with none the header gets an empty text.
        QString biography;
        for (const ArabicLanguageEntry& entry : entries) {
            if (!entry.biography.isEmpty()) {
                biography = entry.biography;
                break;
            }
        }
        auto* header = new ArabicReadingHeader(QStringLiteral("person"), poet, biography);
        // The poet's name and biography are Arabic, so the header runs right to left whatever the
        // interface direction.
        header->setLayoutDirection(Qt::RightToLeft);
        column->addWidget(header);
        for (const ArabicLanguageEntry& entry : entries)
            column->addWidget(arabicEntryTile(this, entry));
        column->addStretch();
    }
};

// The poet and entries are taken by value, so the coroutine has its own copies however long the
// page stays open.
QCoro::Task<> openArabicPoet(QWidget* context, QString poet, QList<ArabicLanguageEntry> entries)
{
    co_await pushArabicPage(context, new ArabicPoetScreen(poet, entries), QStringLiteral("arabic_language_poet"));
}

} // namespace

QString arabicLanguageCategoryTitle(ArabicLanguageCategory category)
{
    const AppLocalizations& t = AppLocalizations::of();
    switch (category) {
    case ArabicLanguageCategory::grammar: return t.arabicLanguageGrammar();
    case ArabicLanguageCategory::proverbs: return t.arabicLanguageProverbs();
    case ArabicLanguageCategory::wisdom: return t.arabicLanguageWisdom();
    case ArabicLanguageCategory::poetry: return t.arabicLanguagePoetry();
    }
    return {};
}

// The same icon marks the category's shelf tile, its entry tiles and the header of an opened
// entry.
QString arabicLanguageCategoryIcon(ArabicLanguageCategory category)
{
    switch (category) {
    case ArabicLanguageCategory::grammar: return QStringLiteral("school");
    case ArabicLanguageCategory::proverbs: return QStringLiteral("forum");
    case ArabicLanguageCategory::wisdom: return QStringLiteral("format_quote");
    case ArabicLanguageCategory::poetry: return QStringLiteral("history_edu");
    }
    return {};
}

QString arabicLanguageEntryCount(int count)
{
    return AppLocalizations::of().arabicLanguageEntryCount(count);
}

// --- the shelves ---

ArabicLanguageScreen::ArabicLanguageScreen(const ContentRoot* root, QWidget* parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("arabicLanguageScreen"));
    // `m_holder` must exist before `retry`, because a QCoro task starts running at once and `load`
    // fills the body before it first suspends. With no root, or with a cached library, it can even
    // finish within this constructor.
    m_holder = arabicReadingPage(this, AppLocalizations::of().arabicLanguageTitle());
    retry();
}

void ArabicLanguageScreen::retry()
{
    fireAndForget(load(), QStringLiteral("arabic language: load"));
}

void ArabicLanguageScreen::setBody(QWidget* body)
{
    // The old widgets are hidden now and deleted later because the call may come from a button
    // inside the old body, as with the try-again button. Deleting that at once would destroy it
    // during its own click signal.
    clearLayout(m_holder, LayoutWidgets::hideThenDeleteLater);
    m_holder->addWidget(body);
    m_holder->addStretch();
}

QCoro::Task<> ArabicLanguageScreen::load()
{
    // The screen can be closed while the document is being read, so the coroutine needs a pointer
    // that turns null with it.
    QPointer<ArabicLanguageScreen> self(this);
    // Numbers this run. If attempt 1 is still waiting when `retry` starts attempt 2, the first one
    // finds 1 != 2 on resuming and leaves the body to the second.
    const int attempt = ++m_attempt;
    m_loading = true;
    auto* progress = new QProgressBar;
    // A range of 0 to 0 makes Qt show a busy bar, as the length of the load is not known.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(4);
    setBody(progress);
    ArabicLanguageEntries entries;
    // Without a root nothing is read, `entries` stays null and the failure view follows.
    if (m_root) {
        try {
            entries = co_await ArabicLanguage::load(*m_root);
        } catch (const std::exception& error) {
            // A missing document and an invalid one both end here and leave `entries` null. The
            // difference is not kept; `showFailure` asks the content root again.
            logLine(QStringLiteral("arabic language: not loaded: ") + QString::fromUtf8(error.what()));
        }
    }
    // `self` has to be tested first, since reading `m_attempt` from a destroyed screen would be
    // invalid. An outdated attempt also leaves `m_loading` alone, because it now describes the
    // newer one.
    if (!self || attempt != m_attempt)
        co_return;
    m_loading = false;
    if (entries)
        showShelves(entries);
    else
        showFailure();
}

void ArabicLanguageScreen::showFailure()
{
    const AppLocalizations& t = AppLocalizations::of();
    // A pack that is not installed gets its own view, which is given `retry` to load again. Every
    // other cause, including a null root, falls through to the error with its button.
    if (m_root && contentProblem(*m_root, {ArabicLanguage::kContentId}) == ContentProblem::notInstalled) {
        setBody(new ContentNotInstalledView(t.featArabicLanguageTitle(), m_root->registry(), [this] { retry(); }));
        return;
    }
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("arabicLoadFailed"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(kArabicScreenGap);
    auto* icon = new ZorvaIconView(QStringLiteral("error_outline"), 40);
    icon->setColor(ZorvaScheme::of(*this).error);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* text = content_ui::text(t.arabicLanguageLoadFailed(), ZorvaTextRole::BodyLarge);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    auto* again = new ZorvaButton(ZorvaButton::Kind::Tonal, t.arabicLanguageTryAgain(), QStringLiteral("refresh"));
    again->setObjectName(QStringLiteral("arabicTryAgain"));
    connect(again, &QAbstractButton::clicked, this, &ArabicLanguageScreen::retry);
    column->addWidget(again, 0, Qt::AlignHCenter);
    setBody(box);
}

void ArabicLanguageScreen::showShelves(const ArabicLanguageEntries& entries)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* shelves = new QWidget;
    auto* column = new QVBoxLayout(shelves);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kArabicScreenGap);
    column->addWidget(new ArabicReadingHeader(QStringLiteral("translate"), t.arabicLanguageTitle(), t.arabicLanguageIntro()));
    // The order of the shelves is fixed here and does not follow the document; within a category
    // the document's order is kept.
    for (ArabicLanguageCategory category : {ArabicLanguageCategory::grammar, ArabicLanguageCategory::proverbs,
                                            ArabicLanguageCategory::wisdom, ArabicLanguageCategory::poetry}) {
        QList<ArabicLanguageEntry> inCategory;
        for (const ArabicLanguageEntry& entry : *entries) {
            if (entry.category == category)
                inCategory.append(entry);
        }
        // A category without entries gets no tile, so no shelf leads to an empty page.
        if (inCategory.isEmpty())
            continue;
        auto* tile = new ZorvaActionTile(ZorvaActionTile::Props{
            .icon = arabicLanguageCategoryIcon(category),
            .title = arabicLanguageCategoryTitle(category),
            .subtitle = arabicLanguageEntryCount(int(inCategory.size())),
            .color = ZorvaEduTheme::goldOn(palette()),
            .onTap = [self = QPointer<QWidget>(this), category, inCategory] {
                if (!self)
                    return;
                // The page is built at the tap and not beforehand, so each opening starts with an
                // empty search field.
                fireAndForget(pushArabicPage(self, new ArabicLanguageCategoryScreen(category, inCategory),
                                   QStringLiteral("arabic_language_") + arabicCategoryName(category)),
                              QStringLiteral("arabic language: category"));
            },
        });
        tile->setObjectName(QStringLiteral("arabicCategoryTile_") + arabicCategoryName(category));
        column->addWidget(tile);
    }
    setBody(shelves);
}

// --- a category ---

ArabicLanguageCategoryScreen::ArabicLanguageCategoryScreen(ArabicLanguageCategory category,
                                                           QList<ArabicLanguageEntry> entries, QWidget* parent)
    : QWidget(parent), m_category(category), m_entries(std::move(entries))
{
    setObjectName(QStringLiteral("arabicCategoryScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("arabicSearch"));
    m_field->setMinimumHeight(44);
    m_field->setPlaceholderText(t.arabicLanguageSearchHint());
    m_field->addAction(ZorvaIcons::icon(QStringLiteral("search"), scheme.hint, 22), QLineEdit::LeadingPosition);
    m_clear = m_field->addAction(ZorvaIcons::icon(QStringLiteral("close"), scheme.hint, 20), QLineEdit::TrailingPosition);
    m_clear->setToolTip(t.arabicLanguageClearSearch());
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, m_field, &QLineEdit::clear);
    // Typing, the clear action and Escape all change the text, so this one connection covers every
    // way the results can change.
    connect(m_field, &QLineEdit::textChanged, this, [this] { refresh(); });
    auto* top = new QWidget;
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(16, 8, 16, 0);
    topLayout->addWidget(m_field);
    // The note can be null, in which case the field stands alone.
    if (QWidget* note = arabicTextNote())
        topLayout->addWidget(note);
    // The field and note go above the scrolling part, and the returned column is what `refresh`
    // empties and fills.
    m_results = arabicReadingPage(this, arabicLanguageCategoryTitle(category), top);
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, m_field, [this] { m_field->setFocus(); });
    // `pushArabicPage` gives the focus only to pages whose policy is not `NoFocus`; without this
    // line Escape would not reach the screen until something in it had the focus.
    setFocusPolicy(Qt::StrongFocus);
    // Comes last because `refresh` uses the field, the clear action and the results column.
    refresh();
}

void ArabicLanguageCategoryScreen::keyPressEvent(QKeyEvent* event)
{
    // Escape works in two steps: with text in the field it clears the search, and with an empty
    // field it leaves the page. Returning without the base call keeps the key from travelling on
    // to the parent.
    if (event->key() == Qt::Key_Escape) {
        if (!m_field->text().isEmpty())
            m_field->clear();
        else if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->removeRoute(this);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Rebuilds the whole result column from `m_entries` for the current text. `m_shown` holds what
// passed, in the original order.
void ArabicLanguageCategoryScreen::refresh()
{
    m_clear->setVisible(!m_field->text().isEmpty());
    clearLayout(m_results, LayoutWidgets::hideThenDeleteLater);
    // No query means no filter, so every entry is shown.
    const std::optional<SearchQuery> query = SearchQuery::parse(m_field->text());
    m_shown.clear();
    for (const ArabicLanguageEntry& entry : m_entries) {
        // The key covers passages, explanations and the source as well, so an entry can match on
        // words its tile does not show.
        if (!query || query->matches(entry.searchKey))
            m_shown.append(entry);
    }
    // Emptiness is tested first. The grouped poetry index appears only without a search; once
    // there is a query, poems are listed as plain tiles like the other categories.
    if (m_shown.isEmpty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("arabicNoMatch"));
        auto* column = new QVBoxLayout(empty);
        auto* icon = new ZorvaIconView(QStringLiteral("search_off"), 40);
        icon->setColorRole(QPalette::PlaceholderText);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto* text = content_ui::text(AppLocalizations::of().arabicLanguageNoMatch(), ZorvaTextRole::BodyLarge);
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text);
        m_results->addWidget(empty);
    } else if (!query && m_category == ArabicLanguageCategory::poetry) {
        addArabicPoetryIndex(this, m_results, m_shown);
    } else {
        for (const ArabicLanguageEntry& entry : m_shown)
            m_results->addWidget(arabicEntryTile(this, entry));
    }
    // Clearing the layout took the previous stretch away, so each rebuild adds a new one.
    m_results->addStretch();
}

// --- an entry ---

ArabicLanguageEntryScreen::ArabicLanguageEntryScreen(ArabicLanguageEntry entry, SaveLocationPicker picker, QWidget* parent)
    : QWidget(parent), m_entry(std::move(entry)), m_picker(picker ? std::move(picker) : SaveLocationPicker(&pickTextSaveLocation))
{
    // An empty picker has been replaced by `pickTextSaveLocation` above, so `save` can call it
    // unchecked; passing another one replaces the file dialog.
    setObjectName(QStringLiteral("arabicEntryScreen"));
    const AppLocalizations& t = AppLocalizations::of();
    QVBoxLayout* column = arabicReadingPage(this, arabicLanguageCategoryTitle(m_entry.category));
    // Handed to the passage cards, so their copying ends in the same notices as the buttons here.
    const ArabicCopyAction copy = [this](const QString& text) { this->copy(text); };
    const bool poetry = m_entry.category == ArabicLanguageCategory::poetry;

    // Wisdom entries are shown whole by their card, so they get no header, and the passage loop
    // below adds nothing for them.
    if (m_entry.category == ArabicLanguageCategory::wisdom) {
        column->addWidget(arabicWisdomCard(m_entry));
    } else {
        QString text = m_entry.author;
        // The biography appears once: within the header for grammar and proverbs, and in a panel
        // of its own for poetry.
        if (!m_entry.biography.isEmpty() && !poetry)
            text += QStringLiteral("\n\n") + m_entry.biography;
        auto* header = new ArabicReadingHeader(arabicLanguageCategoryIcon(m_entry.category), m_entry.title, text);
        header->setLayoutDirection(Qt::RightToLeft);
        column->addWidget(header);
    }
    if (poetry && !m_entry.biography.isEmpty()) {
        auto* biography = content_ui::text(m_entry.biography, ZorvaTextRole::BodyMedium);
        biography->setTextDirection(Qt::RightToLeft);
        auto* panel = new ArabicReadingPanel(biography);
        panel->setLayoutDirection(Qt::RightToLeft);
        column->addWidget(panel);
    }
    if (QWidget* note = arabicTextNote())
        column->addWidget(note);

    auto* actionsBox = new QWidget;
    actionsBox->setObjectName(QStringLiteral("arabicActions"));
    auto* actions = new ZorvaFlow(8, false, actionsBox);
    auto* copyAll = new ZorvaButton(ZorvaButton::Kind::Outlined, t.arabicLanguageCopyWithSource(), QStringLiteral("content_copy"));
    copyAll->setObjectName(QStringLiteral("arabicCopyAll"));
    // Only displays the key; the shortcut itself is made at the end of the constructor, and the
    // two must be changed together.
    copyAll->setToolTip(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C).toString(QKeySequence::NativeText));
    connect(copyAll, &QAbstractButton::clicked, this, [this] { this->copy(m_entry.attributedText()); });
    actions->addWidget(copyAll);
    auto* saveButton = new ZorvaButton(ZorvaButton::Kind::Outlined, t.arabicLanguageSaveAsText(), QStringLiteral("save"));
    saveButton->setObjectName(QStringLiteral("arabicSave"));
    saveButton->setToolTip(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText));
    connect(saveButton, &QAbstractButton::clicked, this, &ArabicLanguageEntryScreen::save);
    actions->addWidget(saveButton);
    // The button exists only when there is a link, which is why its handler can dereference the
    // optional.
    if (m_entry.explanationUrl) {
        auto* explain = new ZorvaButton(ZorvaButton::Kind::Outlined, t.arabicLanguageScholarly(), QStringLiteral("menu_book"));
        explain->setObjectName(QStringLiteral("arabicExplanation"));
        connect(explain, &QAbstractButton::clicked, this, [this] {
            fireAndForget(BrowserLink::open(this, m_entry.explanationUrl->toString(QUrl::FullyEncoded),
                                            AppLocalizations::of().arabicLanguageBrowserFailed(),
                                            AppLocalizations::of().arabicLanguageBrowserFailedTitle()),
                          QStringLiteral("arabic language: link"));
        });
        actions->addWidget(explain);
    }
    column->addWidget(actionsBox);

    // Counts verse cards across all passages; it is raised before use, so the first card gets
    // number 1.
    int verse = 0;
    for (const ArabicLanguagePassage& passage : m_entry.passages) {
        switch (m_entry.category) {
        case ArabicLanguageCategory::grammar:
            // A passage is shown either whole or as its blocks, not both: three blocks give three
            // cards and no panel, no blocks give one panel.
            if (passage.blocks.isEmpty())
                column->addWidget(arabicPassagePanel(m_entry, passage, copy));
            for (const ArabicLanguageBlock& block : passage.blocks)
                column->addWidget(arabicBlockCard(m_entry, block, copy));
            break;
        // Proverbs take their cards from the layout of the explanation, where grammar uses the
        // layout of the text.
        case ArabicLanguageCategory::proverbs:
            if (passage.explanationBlocks.isEmpty())
                column->addWidget(arabicPassagePanel(m_entry, passage, copy));
            for (const ArabicLanguageBlock& block : passage.explanationBlocks)
                column->addWidget(arabicBlockCard(m_entry, block, copy));
            break;
        case ArabicLanguageCategory::wisdom:
            break;
        case ArabicLanguageCategory::poetry:
            column->addWidget(arabicVerseCard(m_entry, passage, ++verse, copy));
            break;
        }
    }
    column->addWidget(arabicSourcePanel(m_entry, [this](const QUrl& url) {
        fireAndForget(BrowserLink::open(this, url.toString(QUrl::FullyEncoded),
                                        AppLocalizations::of().arabicLanguageBrowserFailed(),
                                        AppLocalizations::of().arabicLanguageBrowserFailedTitle()),
                      QStringLiteral("arabic language: link"));
    }));
    column->addStretch();

    // The keys run the same code as the two buttons, so both ways give the same text, file and
    // notices.
    auto* copyKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    connect(copyKey, &QShortcut::activated, this, [this] { this->copy(m_entry.attributedText()); });
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, &ArabicLanguageEntryScreen::save);
    setFocusPolicy(Qt::StrongFocus);
}

// Either outcome ends in a notice: a refused clipboard is logged and reported, and does not leave
// this method as an exception.
void ArabicLanguageEntryScreen::copy(const QString& text)
{
    const AppLocalizations& t = AppLocalizations::of();
    try {
        SystemClipboard::write(text);
        content_ui::notice(this, t.arabicLanguageCopied());
    } catch (const ClipboardRefused& error) {
        logLine(QStringLiteral("arabic language: copy failed: ") + QString::fromUtf8(error.what()));
        content_ui::notice(this, t.arabicLanguageActionFailed());
    }
}

void ArabicLanguageEntryScreen::save()
{
    const AppLocalizations& t = AppLocalizations::of();
    const std::optional<QString> path =
        m_picker(this, textFileName(m_entry.title, t.arabicLanguageFallbackName()), t.arabicLanguageTextFile());
    // No path and an empty path both mean that nothing was chosen, so the method ends without a
    // notice.
    if (!path || path->isEmpty())
        return;
    // The extension is settled inside the write, so a chosen "poem" is saved as "poem.txt". Only
    // file-system errors are handled here; others pass to the caller.
    try {
        writeArabicLanguageEntry(m_entry, *path);
    } catch (const FileSystemError& error) {
        logLine(QStringLiteral("arabic language: save failed: ") + QString::fromUtf8(error.what()));
        content_ui::notice(this, t.arabicLanguageSaveFailed());
        return;
    }
    // Reached only when the write has returned normally, since the failure branch leaves earlier.
    content_ui::notice(this, t.arabicLanguageFileSaved());
}

// Turns the dialog's empty string into "nothing chosen", the form in which a picker reports it.
std::optional<QString> pickTextSaveLocation(QWidget* context, QString suggestedName, QString typeLabel)
{
    const QString path = chooseSaveFile(context, FileKind::documents, suggestedName,
                                                      typeLabel + QStringLiteral(" (*.txt)"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QCoro::Task<> openArabicLanguage(QWidget* context)
{
    // The root is looked up through the context; if none was handed down the screen gets null and
    // shows its failure view.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    co_await pushArabicPage(context, new ArabicLanguageScreen(root), QStringLiteral("arabic_language"));
}

// The entry is taken by value and moved on into the screen, which owns it from then on. No picker
// is passed, so saving uses the normal file dialog.
QCoro::Task<> openArabicLanguageEntry(QWidget* context, ArabicLanguageEntry entry)
{
    co_await pushArabicPage(context, new ArabicLanguageEntryScreen(std::move(entry)), QStringLiteral("arabic_language_entry"));
}

} // namespace zorva
