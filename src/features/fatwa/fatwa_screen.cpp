/*
 * Shows a page of websites and hands their addresses to the browser. The constructor lays out a
 * bar and an empty body slot, then starts load(), which calls rebuild() once before reading the
 * directory and once after. rebuild() puts one of four bodies in the slot: progress, not
 * installed, failure, or the page made by body(). Clicks on that page run search() or open() as
 * tasks nobody waits for, and both end in BrowserLink. The query field is the one widget carried
 * from body to body, so rebuild() takes it back before each swap.
 */
#include "features/fatwa/fatwa_screen.h"

#include "features/content_status/content_missing.h"

#include "base/async.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "widgets/browser_link.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_section_heading.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <iterator>

namespace zorva {

namespace {

// Picks a tile's second line by source id. "lajna" has its own text, the ids in
// kFatwaScholarSiteIds share one, and an id such as "plain" gets none, so its tile is built
// without a subtitle.
std::optional<QString> fatwaSubtitle(const QString& id)
{
    const AppLocalizations& t = AppLocalizations::of();
    if (id == u"lajna")
        return t.fatwaLajna();
    for (const char* scholar : kFatwaScholarSiteIds)
        if (id == QLatin1String(scholar))
            return t.fatwaScholarSite();
    return std::nullopt;
}

} // namespace

// A null root is accepted: load() then finds no directory and the page ends on the failure
// message.
FatwaScreen::FatwaScreen(const ContentRoot* root, QWidget* parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("fatwaScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_ui::pageBar(this, AppLocalizations::of().fatwaTitle()));
    m_body = new ZorvaBodySlot;
    column->addWidget(m_body, 1);
    // The field outlives the bodies that show it, so a retry keeps what was typed.
    m_query = new QLineEdit(this);
    m_query->setObjectName(QStringLiteral("fatwaQuery"));
    m_query->setMinimumHeight(44);
    m_query->setPlaceholderText(AppLocalizations::of().fatwaSearchHint());
    m_query->addAction(ZorvaIcons::icon(QStringLiteral("search"), ZorvaScheme(qApp->palette()).hint, 22),
                       QLineEdit::LeadingPosition);
    // The field is a child of the screen but in none of its layouts, so it stays hidden until
    // body() gives it a place.
    m_query->hide();
    // Return has no button to name a site, so it takes the first searchable source in the order of
    // the list. Without a directory, or with no searchable source, the key does nothing.
    connect(m_query, &QLineEdit::returnPressed, this, [this] {
        if (!m_directory)
            return;
        const QList<FatwaSource> searchable = m_directory->searchable();
        if (!searchable.isEmpty())
            fireAndForget(search(searchable.front()), QStringLiteral("fatwa: search"));
    });
    // Must come last. The task runs at once up to its first suspension, and that stretch already
    // calls rebuild(), which uses both m_body and m_query.
    fireAndForget(load(), QStringLiteral("fatwa: load"));
}

// Reads the directory and shows the result. It may be called again while an earlier call is still
// waiting; the newest call wins.
QCoro::Task<> FatwaScreen::load()
{
    // The screen can be destroyed while the read is suspended, and this pointer then turns null.
    QPointer<FatwaScreen> self(this);
    // Each call takes the next number. If call 1 is still reading when call 2 starts, m_generation
    // is 2, so call 1 finds 1 != 2 on waking and leaves the state to call 2.
    const int generation = ++m_generation;
    m_loading = true;
    rebuild();
    std::optional<FatwaDirectory> directory;
    if (m_root) {
        QCoro::Task<std::optional<FatwaDirectory>> loading = FatwaDirectory::load(*m_root);
        directory = co_await std::move(loading);
    }
    // self is tested first because m_generation is a member and may not be read once the screen is
    // gone.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    m_directory = std::move(directory);
    rebuild();
}

// Chooses the body from m_loading, m_directory and the state of the content. The order of the
// tests matters: while loading, a missing directory is not yet a failure, and a missing pack must
// be recognised before the general failure.
void FatwaScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    // Pulls the field out of the body about to be replaced. Left as a child of that body, it would
    // be deleted along with it, and m_query would dangle.
    m_query->setParent(this);
    m_query->hide();
    if (m_loading) {
        auto* waiting = new QWidget;
        auto* centre = new QVBoxLayout(waiting);
        centre->addWidget(new ZorvaProgressRing, 0, Qt::AlignCenter);
        m_body->setBody(waiting);
        return;
    }
    if (!m_directory && m_root
        && contentProblem(*m_root, {QString::fromLatin1(FatwaDirectory::kContentId)}) == ContentProblem::notInstalled) {
        // No pack carries the directory yet: say so, and what brings it, not a retry that cannot help.
        auto* missing = new ContentNotInstalledView(t.featFatwaTitle(), m_root->registry(),
                                                    [this] { fireAndForget(load(), QStringLiteral("fatwa: load")); });
        missing->setObjectName(QStringLiteral("fatwaNotInstalled"));
        m_body->setBody(missing);
        return;
    }
    // What remains here is a null root, a file that cannot be read or parsed, or a list without
    // one usable source. A retry runs load() from the start.
    if (!m_directory) {
        auto* failure = new ZorvaMessage(QStringLiteral("cloud_off"), t.fatwaLoadFailed(), t.fatwaTryAgain(),
                                         [this] { fireAndForget(load(), QStringLiteral("fatwa: load")); });
        failure->setObjectName(QStringLiteral("fatwaFailed"));
        m_body->setBody(failure);
        return;
    }
    // From here on m_directory holds a value, which body() relies on.
    m_body->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body())));
}

// Builds the full page anew on each call. It dereferences m_directory unchecked, so it may be
// called only after rebuild() has ruled out the empty case.
QWidget* FatwaScreen::body()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(qApp->palette());
    // Needed for the comma in the accessible names below, which differs in Arabic.
    const bool arabic = t.localeName() == u"ar";
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);
    column->addWidget(content_ui::text(t.fatwaIntro(), ZorvaTextRole::BodyMedium));
    auto* note = new QHBoxLayout;
    auto* globe = new ZorvaIconView(QStringLiteral("public"), 16);
    globe->setColor(scheme.hint);
    note->addWidget(globe, 0, Qt::AlignTop);
    note->addWidget(content_ui::text(t.fatwaBrowserNote(), ZorvaTextRole::BodySmall, scheme.hint), 1);
    column->addLayout(note);

    const QList<FatwaSource> searchable = m_directory->searchable();
    // With no searchable source the whole search section is left out, and the field stays hidden
    // under the screen.
    if (!searchable.isEmpty()) {
        auto* heading = new ZorvaSectionHeading(t.fatwaSearchHeading());
        heading->setObjectName(QStringLiteral("fatwaSearchHeading"));
        column->addWidget(heading);
        // Adding the field to this layout makes it a child of the page; show() then undoes the
        // hide() from rebuild().
        column->addWidget(m_query);
        m_query->show();
        auto* buttons = new QWidget;
        auto* flow = new ZorvaFlow(8, false, buttons);
        for (const FatwaSource& source : searchable) {
            auto* button = new ZorvaButton(ZorvaButton::Kind::Tonal, fillIn(t.fatwaSearchIn(), {{u"name", source.name}}));
            button->setObjectName(QStringLiteral("fatwaSearch_") + source.id);
            // The source is captured by value, since the list it comes from ends with this method
            // while the button lives on.
            connect(button, &QAbstractButton::clicked, this,
                    [this, source] { fireAndForget(search(source), QStringLiteral("fatwa: search")); });
            flow->addWidget(button);
        }
        column->addWidget(buttons);
    }

    column->addWidget(new ZorvaSectionHeading(t.fatwaSitesHeading()));
    for (const FatwaSource& source : m_directory->sources) {
        auto* trailing = new ZorvaIconView(QStringLiteral("open_in_new"), 20);
        trailing->setColor(scheme.hint);
        auto* tile = new ZorvaActionTile(ZorvaActionTile::Props{.icon = QStringLiteral("public"),
                                                                .title = source.name,
                                                                .subtitle = fatwaSubtitle(source.id),
                                                                .trailing = trailing});
        tile->setObjectName(QStringLiteral("fatwaSite_") + source.id);
        // A screen reader hears the site and the action as one phrase, such as "Fixture scholar,
        // Open website".
        tile->tapArea()->setAccessibleName(source.name + (arabic ? QStringLiteral("، ") : QStringLiteral(", ")) +
                                           t.fatwaOpenWebsite());
        // A copy, because a later load() replaces m_directory and the sources in it.
        const QUrl url = source.url;
        connect(tile->tapArea(), &QAbstractButton::clicked, this,
                [this, url] { fireAndForget(open(url), QStringLiteral("fatwa: open")); });
        column->addWidget(tile);
    }

    // The address for asking is optional; without it neither heading nor card appears.
    if (m_directory->askUrl) {
        column->addWidget(new ZorvaSectionHeading(t.fatwaAskHeading()));
        auto* panel = new ZorvaCard(ZorvaCard::Look{
            .radius = 16, .fill = [](const QPalette& p) { return withOpacity(ZorvaScheme(p).primary, 0.08); }});
        panel->setObjectName(QStringLiteral("fatwaAsk"));
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(14, 12, 14, 12);
        auto* info = new ZorvaIconView(QStringLiteral("info"), 22);
        info->setColor(scheme.primary);
        row->addWidget(info, 0, Qt::AlignTop);
        row->addWidget(content_ui::text(t.fatwaAskNote(), ZorvaTextRole::BodyMedium), 1);
        auto* ask = new ZorvaButton(ZorvaButton::Kind::Filled, t.fatwaAskButton(), QStringLiteral("open_in_new"));
        ask->setObjectName(QStringLiteral("fatwaAskButton"));
        const QUrl url = *m_directory->askUrl;
        connect(ask, &QAbstractButton::clicked, this, [this, url] { fireAndForget(open(url), QStringLiteral("fatwa: open")); });
        row->addWidget(ask, 0, Qt::AlignVCenter);
        column->addWidget(panel);
    }
    // Takes up the spare height, so a short list stays at the top.
    column->addStretch(1);
    return page;
}

// Runs the typed text through one site's search page. The source must have a search template, as
// those from searchable() do. It is taken by value so that it lives as long as the task.
QCoro::Task<> FatwaScreen::search(FatwaSource source)
{
    // Spaces alone count as nothing typed: a notice appears and no address is opened.
    if (m_query->text().trimmed().isEmpty()) {
        content_ui::notice(this, AppLocalizations::of().fatwaTypeFirst());
        co_return;
    }
    QCoro::Task<> opening = open(source.searchFor(m_query->text()));
    co_await std::move(opening);
}

// The address goes out fully encoded, so Arabic letters in a query travel as percent escapes. The
// two texts passed along are for an address that fails to open.
QCoro::Task<> FatwaScreen::open(QUrl address)
{
    const AppLocalizations& t = AppLocalizations::of();
    QCoro::Task<> opening =
        BrowserLink::open(this, address.toString(QUrl::FullyEncoded), t.fatwaOpenFailed(), t.fatwaOpenFailedTitle());
    co_await std::move(opening);
}

// Pushes the screen and finishes when the pushed route does. Without a navigator above the context
// nothing happens; without a content root the screen still opens, with a null root.
QCoro::Task<> openFatwa(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    const ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    QCoro::Task<> shown = navigator->pushAndWait(new FatwaScreen(root), QStringLiteral("fatwa"));
    co_await std::move(shown);
}

} // namespace zorva
