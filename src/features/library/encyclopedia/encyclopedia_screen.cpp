/*
 * Shows one encyclopedia as a grid of tiles and opens an entry's full text in a dialog. The
 * constructor starts load(), which fills the entries, the failure flag and the story shelf and
 * then calls rebuild(); rebuild() draws the page from those members alone, so it can run again
 * whenever the interface changes. A tile leads to openDetail(), and the dialog's answer decides
 * whether the prophet's story opens next. Loading and dialogs are coroutines that may outlive the
 * screen, so they hold a QPointer and check it after waiting.
 */
#include "features/library/encyclopedia/encyclopedia_screen.h"

#include "base/async.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "features/library/encyclopedia/encyclopedia_catalog.h"
#include "features/library/prophet_stories/prophet_story_screen.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/handed_down.h"
#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_number_badge.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_tile_wrap.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kEncCardRadius = 16;
constexpr double kEncDialogHeight = 0.82;

// The weight is changed on the style the text already has, so everything else the role gave it
// stays. Without a weight the role's own one stands.
ZorvaText* encText(const QString& text, ZorvaTextRole role, std::optional<QColor> colour = std::nullopt,
                   std::optional<int> weight = std::nullopt)
{
    ZorvaText* shown = content_ui::text(text, role, colour);
    if (weight) {
        ZorvaTextStyle style = shown->textStyle();
        style.weight = *weight;
        shown->setTextStyle(style);
    }
    return shown;
}

// Builds the content of the entry dialog. The dialog is passed in only so that the story button
// can close it with an answer; showing the story is left to openDetail().
QWidget* encDetail(const EncyclopediaEntry& entry, bool withStory, ZorvaDialog& dialog)
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("encDetail"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    ZorvaText* name = encText(entry.name, ZorvaTextRole::HeadlineSmall, std::nullopt, int(QFont::Bold));
    name->setObjectName(QStringLiteral("encDetailName"));
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    // Empty parts get no widget at all, because an empty one would still take up the column's
    // spacing of 12.
    if (!entry.sub.isEmpty()) {
        ZorvaText* sub = encText(entry.sub, ZorvaTextRole::BodyMedium, scheme.hint, int(QFont::DemiBold));
        sub->setAlignment(Qt::AlignHCenter);
        column->addWidget(sub);
    }
    if (!entry.tags.isEmpty()) {
        auto* tags = new QWidget;
        auto* flow = new ZorvaFlow(6, true, tags);
        for (const QString& tag : entry.tags) {
            // The fill is a function of the palette, while the chip's text colour below is worked
            // out once, when the page is built.
            auto* chip = new ZorvaCard(ZorvaCard::Look{
                .radius = 12, .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::emeraldOn(p), 0.10); }});
            chip->setObjectName(QStringLiteral("encTag"));
            auto* inside = new QHBoxLayout(chip);
            inside->setContentsMargins(10, 3, 10, 3);
            inside->addWidget(encText(tag, ZorvaTextRole::LabelMedium, ZorvaEduTheme::emeraldOn(qApp->palette())));
            flow->addWidget(chip);
        }
        column->addWidget(tags, 0, Qt::AlignHCenter);
    }
    if (withStory) {
        auto* story = new ZorvaButton(ZorvaButton::Kind::Filled, t.encFullStory());
        story->setObjectName(QStringLiteral("encFullStory"));
        story->setIconName(QStringLiteral("menu_book"));
        // The text "story" is the answer openDetail() compares with, so the two must change
        // together. The dialog is also the connection's context object, so the lambda cannot run
        // once the dialog it refers to is gone.
        QObject::connect(story, &QAbstractButton::clicked, &dialog, [&dialog] { dialog.done(QStringLiteral("story")); });
        column->addWidget(story, 0, Qt::AlignHCenter);
    }
    // Tells the reader why the text is Arabic under another interface language. It depends on the
    // overlaid flag, not on a look at the text itself: an entry for which the overlay had no
    // object gets the note.
    if (content_ui::languageCode() != u"ar" && !entry.overlaid) {
        auto* note = new QWidget;
        note->setObjectName(QStringLiteral("encTextInArabic"));
        auto* row = new QHBoxLayout(note);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* icon = new ZorvaIconView(QStringLiteral("translate"), 18);
        icon->setColor(scheme.hint);
        row->addWidget(icon);
        row->addWidget(encText(t.encTextInArabic(), ZorvaTextRole::BodySmall, scheme.hint));
        row->addStretch(1);
        column->addWidget(note);
    }
    ZorvaTextStyle bodyStyle = scheme.text(ZorvaTextRole::BodyLarge);
    bodyStyle.height = 2.0;
    auto* body = new QuranQuotedText(QuranQuotedText::Props{.text = entry.body, .style = bodyStyle, .selectable = true});
    body->setObjectName(QStringLiteral("encDetailBody"));
    column->addWidget(body);
    column->addStretch(1);
    return new ZorvaScrollArea(page);
}

} // namespace

// The base class is initialised before the members, so it receives the title before the move into
// m_title empties the parameter. The content language is fixed here for the life of the screen.
EncyclopediaScreen::EncyclopediaScreen(QString title, QString intro, QString contentId, QString introIcon,
                                       const ContentRoot* root, ProphetStoryService& stories, QWidget* parent)
    : LoadingPage(title, parent), m_title(std::move(title)), m_intro(std::move(intro)), m_contentId(std::move(contentId)),
      m_introIcon(std::move(introIcon)), m_root(root), m_storyService(stories), m_language(contentLanguage())
{
    setObjectName(QStringLiteral("encyclopediaScreen"));
    // A QCoro task starts running when it is called, so with a null root, where load() has nothing
    // to wait for, the page is already built when the constructor returns.
    fireAndForget(load(), QStringLiteral("library: encyclopedia load"));
}

// Before loading and after a failure this gives a shared empty list, so callers can loop over it
// without asking about the state. Otherwise the reference leads into m_entries and is good only
// until that is assigned again.
const QList<EncyclopediaEntry>& EncyclopediaScreen::entries() const
{
    static const QList<EncyclopediaEntry> kNone;
    return m_entries ? *m_entries : kNone;
}

// Compares content ids, not titles, because the title changes with the interface language.
bool EncyclopediaScreen::hasStories() const
{
    return m_contentId == prophetsEncyclopediaContentId();
}

// Both callbacks only redraw from the entries already held; no file is read again, and the entries
// stay in the language they were loaded in.
void EncyclopediaScreen::changeEvent(QEvent* event)
{
    LoadingPage::changeEvent(event);
    followInterface(event, [this] { rebuild(); }, [this] { rebuild(); });
}

QCoro::Task<> EncyclopediaScreen::load()
{
    QPointer<EncyclopediaScreen> self(this);
    std::optional<QList<EncyclopediaEntry>> entries;
    ProphetStoryShelf stories;
    // Without a root, entries stays empty and the page ends up in the failed state, not in endless
    // loading.
    if (m_root) {
        // The shelf and the entries are read side by side; the entries wait for the shelf.
        std::optional<QCoro::Task<ProphetStoryShelf>> shelf;
        // Creating the task already starts the shelf's reading, which then goes on while the
        // entries are awaited. The optional is there because the other encyclopedias have no shelf
        // to read.
        if (hasStories())
            shelf.emplace(m_storyService.shelf(*m_root, m_language));
        entries = co_await loadEncyclopedia(*m_root, m_contentId, m_language);
        if (shelf)
            stories = co_await std::move(*shelf);
    }
    // The screen may have been destroyed during either wait. Between the waits only local
    // variables are used, so this one check before the members are touched is enough.
    if (!self)
        co_return;
    // The flag is needed beside m_entries, which is empty both while loading and after a failure.
    m_failed = !entries;
    m_entries = std::move(entries);
    m_stories = std::move(stories);
    rebuild();
}

// Names for the story page, limited to entries whose number is on the shelf. When several entries
// share a number, the last one's name wins; before loading the map is empty.
std::map<int, QString> EncyclopediaScreen::storyNames() const
{
    std::map<int, QString> names;
    for (const EncyclopediaEntry& entry : entries())
        if (m_stories.count(int(entry.n)))
            names[int(entry.n)] = entry.name;
    return names;
}

void EncyclopediaScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    // Asked before the check for missing entries, which is true after a failure as well and would
    // show the loading state for good.
    if (m_failed) {
        ZorvaText* failure = content_ui::text(t.encLoadFailed(), ZorvaTextRole::BodyLarge);
        failure->setObjectName(QStringLiteral("encFailed"));
        failure->setAlignment(Qt::AlignCenter);
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->addStretch(1);
        layout->addWidget(failure);
        layout->addStretch(1);
        showContent(box);
        return;
    }
    if (!m_entries) {
        showLoading();
        return;
    }
    // Decides the digits on the number badges and the comma in the accessible names. It follows
    // the interface language, which is asked again at each rebuild.
    const bool arabic = content_ui::languageCode() == u"ar";
    const ZorvaScheme scheme(qApp->palette());
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(16);

    auto* intro = new ZorvaCard(ZorvaCard::Look{
        .radius = kEncCardRadius, .fill = [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.10); }});
    intro->setObjectName(QStringLiteral("encIntro"));
    auto* introRow = new QHBoxLayout(intro);
    introRow->setContentsMargins(16, 14, 16, 14);
    introRow->setSpacing(12);
    auto* icon = new ZorvaIconView(m_introIcon, 32);
    icon->setColor(ZorvaEduTheme::goldOn(qApp->palette()));
    introRow->addWidget(icon, 0, Qt::AlignTop);
    introRow->addWidget(content_ui::text(m_intro, ZorvaTextRole::BodyLarge), 1);
    column->addWidget(intro);

    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("encGrid"));
    auto* wrap = new ZorvaTileWrap(kTileWidth, grid);
    wrap->setSpacing(kTileGap);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const EncyclopediaEntry& entry : *m_entries) {
        auto* tile = new ZorvaCard(ZorvaCard::Look{.radius = 14,
                                                  .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
                                                  .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
        tile->setObjectName(QStringLiteral("encTile"));
        // All tiles have the same height whatever their texts, which is why the name and the sub
        // text below are held to two lines and cut with an ellipsis.
        tile->setFixedHeight(kTileHeight);
        tile->setCursor(Qt::PointingHandCursor);
        // A screen reader hears the name and the sub text as one phrase, joined by the comma of
        // the interface language. Without a sub text the name stands alone, with no comma left
        // hanging.
        tile->setAccessibleName(entry.sub.isEmpty() ? entry.name
                                                    : entry.name + (arabic ? QStringLiteral("، ") : QStringLiteral(", ")) + entry.sub);
        auto* inside = new QVBoxLayout(tile);
        inside->setContentsMargins(10, 8, 10, 8);
        inside->setSpacing(4);
        // The number shown is the entry's own from the file, not its position, so gaps, repeats
        // and 0 appear as they are.
        auto* badge = new ZorvaNumberBadge(arabicDigits(int(entry.n), arabic));
        badge->setObjectName(QStringLiteral("encTileNumber"));
        inside->addWidget(badge, 0, Qt::AlignLeading | Qt::AlignTop);
        ZorvaText* name = encText(entry.name, ZorvaTextRole::TitleSmall, std::nullopt, int(QFont::Bold));
        name->setObjectName(QStringLiteral("encTileName"));
        name->setAlignment(Qt::AlignHCenter);
        name->setMaxLines(2);
        name->setOverflow(ZorvaTextOverflow::Ellipsis);
        inside->addWidget(name);
        if (!entry.sub.isEmpty()) {
            ZorvaText* sub = encText(entry.sub, ZorvaTextRole::BodySmall, scheme.hint);
            sub->setAlignment(Qt::AlignHCenter);
            sub->setMaxLines(2);
            sub->setOverflow(ZorvaTextOverflow::Ellipsis);
            inside->addWidget(sub);
        }
        inside->addStretch(1);
        // Lets clicks on the badge and the texts through to the tile, which holds the action. It
        // has to come after the last child is added, since findChildren sees only the widgets that
        // exist by then.
        for (QWidget* part : tile->findChildren<QWidget*>())
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPointer<EncyclopediaScreen> self(this);
        // The entry is captured by copy, so the tile does not depend on the list in m_entries
        // staying where it is.
        tile->setAction([self, entry] {
            if (self)
                self->openDetail(entry);
        });
        wrap->addWidget(tile);
    }
    column->addWidget(grid);
    column->addStretch(1);
    showContent(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page)));
}

// Returns at once; the dialog and whatever follows it run in the coroutine started at the end.
void EncyclopediaScreen::openDetail(const EncyclopediaEntry& entry)
{
    const bool withStory = hasStory(entry);
    QPointer<EncyclopediaScreen> self(this);
    // The lambda captures nothing and takes everything as by-value parameters, which are copied
    // into the coroutine's own frame. Captures would live in the lambda object, which is gone when
    // openDetail() returns, while the dialog is still open.
    const auto run = [](QPointer<EncyclopediaScreen> self, EncyclopediaEntry entry, bool withStory) -> QCoro::Task<> {
        ZorvaDialogOptions options;
        options.maxHeightFactor = kEncDialogHeight;
        // Named before the co_await: GCC 12 destroys temporaries made inside a co_await expression twice.
        ZorvaDialog::Builder builder = [entry, withStory](ZorvaDialog& dialog) { return encDetail(entry, withStory, dialog); };
        const std::optional<QVariant> chosen = co_await showZorvaDialog(self, std::move(builder), options);
        // The screen is checked first because its storyNames() is called below. A dialog closed
        // without an answer, or with any other than the story button's, ends here.
        if (!self || !chosen || chosen->toString() != u"story")
            co_return;
        // A named value: a temporary of this type in a co_await expression was destroyed twice (GCC 12).
        ProphetStoryScreen::Inputs inputs;
        inputs.number = int(entry.n);
        // Collected only now, when the reader has asked for the story, and moved into the story
        // page with the number to open.
        inputs.names = self->storyNames();
        co_await openProphetStory(self, std::move(inputs));
    };
    fireAndForget(run(self, entry, withStory), QStringLiteral("library: encyclopedia entry"));
}

// Does nothing when the context is not inside a navigator.
QCoro::Task<> openEncyclopedia(QWidget* context, const EncyclopediaRow& row)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // The row's title and intro are resolved here and handed over as finished texts, so the open
    // screen keeps them in the language it was opened in.
    const AppLocalizations& t = AppLocalizations::of();
    // The root may be null when none is handed down; the screen accepts that and shows its failure
    // text.
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    // Built before the co_await: GCC 12 destroys by-value arguments made inside a co_await expression twice.
    auto* screen = new EncyclopediaScreen((t.*row.title)(), (t.*row.intro)(), row.contentId, row.introIcon, root);
    co_await navigator->pushAndWait(screen, QString());
}

} // namespace zorva
