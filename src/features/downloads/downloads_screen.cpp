/*
 * Shows the catalog of content packs with their download and remove buttons, or a page that says
 * why there is no list. The downloads object holds the state, and the screen keeps just what it
 * last drew. Its changed signal leads to refresh, which picks a view by name, rebuilds the body if
 * the view or the pack ids differ, and then updates the tiles in place. The first show starts
 * loading the catalog, while the refresh and retry buttons force a new load. Removal asks the user
 * first and reaches the screen again through the same signal.
 */
#include "features/downloads/downloads_screen.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/download/content_downloads.h"
#include "content/download/shared_content_downloads.h"
#include "features/content_status/content_ui.h"
#include "features/downloads/pack_download_button.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_content_width.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/format_size.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rounded_box.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace zorva {

// Without a navigator around the context, or without the shared downloads, this ends quietly and
// no page opens. Otherwise the task lasts as long as the pushed page, so a caller can await the
// user's return. The screen keeps a reference to the downloads, which must outlive it.
QCoro::Task<void> openDownloads(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    ContentDownloads* downloads = SharedContentDownloads::get();
    if (!navigator || !downloads)
        co_return;
    co_await navigator->pushAndWait(new DownloadsScreen(*downloads), QStringLiteral("downloads"));
}

// Builds the fixed frame, a bar above an empty body, and leaves the content to refresh. No loading
// starts here; that waits for the first show.
DownloadsScreen::DownloadsScreen(ContentDownloads& downloads, QWidget* parent) : QWidget(parent), m_downloads(downloads)
{
    setObjectName(QStringLiteral("downloadsScreen"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("downloadsRefresh"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIconSize(QSize(24, 24));
    m_refresh->setIcon(ZorvaIcons::icon(QStringLiteral("refresh"), ZorvaScheme::of(*this).ink, 24));
    m_refresh->setToolTip(l10n.downloadsRefresh());
    m_refresh->setAccessibleName(l10n.downloadsRefresh());
    // Passing true asks for a fresh load, unlike the plain call on first show. The task is not
    // awaited; its outcome comes back as a catalog status through the changed signal.
    connect(m_refresh, &QToolButton::clicked, this,
            [this] { fireAndForget(m_downloads.loadCatalog(true), QStringLiteral("downloads refresh")); });
    screen->addWidget(content_ui::pageBar(this, l10n.downloadsTitle(), {m_refresh}));
    m_body = new QWidget(this);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    screen->addWidget(m_body, 1);
    connect(&m_downloads, &Observable::changed, this, &DownloadsScreen::refresh);
    // Called by hand once, since no signal may come before the screen is seen. The refresh button
    // and the body's column must exist by now, because it uses both.
    refresh();
}

void DownloadsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A widget gets a show event again when it returns from being covered or hidden. The flag
    // keeps those from loading the catalog again.
    if (!m_started) {
        m_started = true;
        fireAndForget(m_downloads.loadCatalog(), QStringLiteral("downloads screen"));
    }
}

// Returns null when the pack has no tile, as in all views but the list. The pointer holds until
// the next rebuild, which discards the tiles.
PackDownloadButton* DownloadsScreen::buttonFor(const QString& packId) const
{
    for (const Tile& tile : m_tiles)
        if (tile.packId == packId)
            return tile.button;
    return nullptr;
}

// Runs on any change, so it must be cheap and must not replace widgets without need. With packs a
// and b on screen, a change in a's download leaves view and ids equal, and the tiles stay; if c
// joins the catalog, the ids differ and the list is built anew.
void DownloadsScreen::refresh()
{
    const CatalogStatus status = m_downloads.catalogStatus();
    // Disabled during a load, so the button cannot start a second one on top of it.
    m_refresh->setEnabled(status != CatalogStatus::loading);
    QString view;
    switch (status) {
    // Before the first load begins the status is idle, and the ring shows then too, so the page
    // does not open blank.
    case CatalogStatus::idle:
    case CatalogStatus::loading: view = QStringLiteral("progress"); break;
    case CatalogStatus::offline: view = QStringLiteral("offline"); break;
    case CatalogStatus::noServer: view = QStringLiteral("noServer"); break;
    case CatalogStatus::failed: view = QStringLiteral("failed"); break;
    case CatalogStatus::ready:
        // A ready catalog without packs gets a page of its own, not a bare list. The catalog
        // pointer is tested before its packs are read.
        view = m_downloads.catalog() && !m_downloads.catalog()->packs().isEmpty() ? QStringLiteral("list")
                                                                                  : QStringLiteral("empty");
        break;
    }
    QStringList ids;
    if (view == QStringLiteral("list"))
        for (const CatalogPack& pack : m_downloads.catalog()->packs())
            ids << pack.id;
    // The view name alone is not enough, since two different catalogs are both "list". The
    // comparison respects order, so reordered packs are rebuilt as well. The ids are stored first
    // because rebuild makes its tiles from them.
    if (view != m_view || ids != m_shownIds) {
        m_shownIds = ids;
        rebuild(view);
    }
    // Needed after a rebuild too, since new tiles start without a status. In the other views there
    // are no tiles and the call changes nothing.
    refreshTiles();
}

void DownloadsScreen::rebuild(const QString& view)
{
    m_view = view;
    // The tiles hold plain pointers to widgets inside the body, so the records go before the
    // widgets do.
    m_tiles.clear();
    // Deletion is deferred because a press on a retry button can lead back here through the
    // changed signal, while that button's click is still being handled. Hiding first keeps the old
    // page from showing beside the new one until then.
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater);
    const AppLocalizations& l10n = AppLocalizations::of();
    const auto tryAgain = [this] { fireAndForget(m_downloads.loadCatalog(true), QStringLiteral("downloads retry")); };
    if (view == QStringLiteral("progress")) {
        m_column->addWidget(new ZorvaProgressRing(36, m_body), 1, Qt::AlignCenter);
        return;
    }
    if (view == QStringLiteral("offline")) {
        auto* retry = new ZorvaButton(ZorvaButton::Kind::Text, l10n.downloadsTryAgain());
        retry->setObjectName(QStringLiteral("downloadsTryAgain"));
        connect(retry, &QPushButton::clicked, this, tryAgain);
        auto* paths = new OfflinePaths({}, retry);
        m_column->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, paths), m_body), 1);
        return;
    }
    if (view == QStringLiteral("noServer")) {
        // Trying again cannot help until the program is built with a server.
        auto* paths = new OfflinePaths({}, nullptr, nullptr, OfflineReason::noServer);
        m_column->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, paths), m_body), 1);
        return;
    }
    if (view == QStringLiteral("failed")) {
        auto* message = new ZorvaMessage(QStringLiteral("error"), l10n.downloadsListUnreadable(), l10n.downloadsTryAgain(),
                                         tryAgain, m_body);
        message->setObjectName(QStringLiteral("downloadsFailed"));
        m_column->addWidget(message, 1);
        return;
    }
    if (view == QStringLiteral("empty")) {
        // There is no button here, because the load itself succeeded and simply found nothing. The
        // refresh button in the bar is still there for asking again.
        auto* message = new ZorvaMessage(QStringLiteral("inventory_2"), l10n.downloadsNothing(), std::nullopt, {}, m_body);
        message->setObjectName(QStringLiteral("downloadsEmpty"));
        m_column->addWidget(message, 1);
        return;
    }
    // The remaining view is the list; each of the others has returned above.
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(kSide, kSide, kSide, kSide);
    column->setSpacing(kGap);
    column->addWidget(content_ui::text(l10n.downloadsIntro(), ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).hint, list));
    for (const QString& id : std::as_const(m_shownIds))
        column->addWidget(packTile(id));
    // Takes up the spare height, so a few tiles stay together at the top instead of spreading out.
    column->addStretch(1);
    m_column->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, list), m_body), 1);
}

QWidget* DownloadsScreen::packTile(const QString& packId)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Read without a test, so the id must be in the catalog at this moment. That holds because
    // refresh has just collected the ids from it, in the same call.
    const CatalogPack pack = *m_downloads.packById(packId);
    const bool arabic = !content_ui::english();
    auto* tile = new ZorvaRoundedBox(kTileRadius, [](const QPalette& context) { return ZorvaScheme(context).surface; });
    tile->setObjectName(QStringLiteral("downloadTile:") + packId);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(kTilePadding, kTilePadding, kTilePadding, kTilePadding);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(content_ui::text(pack.nameFor(content_ui::languageCode()), ZorvaTextRole::TitleSmall, std::nullopt, tile));
    // The version is text, so its digits are turned into Arabic ones here for an Arabic interface;
    // the size gets the same choice through its flag.
    const QString detail = formatContentSize(l10n, arabic, pack.bytes) + l10n.downloadsVersion()
                           + (arabic ? shapeArabicDigits(pack.version) : pack.version);
    texts->addWidget(content_ui::text(detail, ZorvaTextRole::BodySmall, scheme.hint, tile));
    ZorvaText* status = content_ui::text(QString(), ZorvaTextRole::BodySmall, scheme.hint, tile);
    status->setObjectName(QStringLiteral("packStatus"));
    texts->addWidget(status);
    row->addLayout(texts, 1);
    auto* button = new PackDownloadButton(m_downloads, packId, tile);
    row->addWidget(button, 0, Qt::AlignVCenter);
    auto* remove = new ZorvaButton(ZorvaButton::Kind::Text, l10n.contentRemove(), QString(), tile);
    remove->setObjectName(QStringLiteral("removePack"));
    // Looks the pack up at the moment of the click, since the catalog may have changed since the
    // tile was built. If the pack is gone from it, the id stands in for the name. The call needs
    // "this->", as the local button called remove hides the method.
    connect(remove, &QPushButton::clicked, this, [this, packId] {
        const std::optional<CatalogPack> entry = m_downloads.packById(packId);
        fireAndForget(this->remove(packId, entry ? entry->nameFor(content_ui::languageCode()) : packId),
                      QStringLiteral("remove pack"));
    });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    m_tiles.append(Tile{packId, status, remove, button});
    return tile;
}

// Brings texts and buttons up to date without replacing widgets. An installed pack that is being
// updated has a state, so it counts as busy: its status line and its remove button both disappear
// until the work is over.
void DownloadsScreen::refreshTiles()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    for (const Tile& tile : std::as_const(m_tiles)) {
        const std::optional<CatalogPack> pack = m_downloads.packById(tile.packId);
        const bool busy = m_downloads.stateOf(tile.packId).has_value();
        QString status;
        QColor color = ZorvaScheme::of(*this).hint;
        if (pack && !busy) {
            switch (m_downloads.availabilityOf(*pack)) {
            case PackAvailability::updateAvailable: status = l10n.downloadsNewer(); break;
            case PackAvailability::installed:
                status = l10n.downloadsInstalled();
                color = ZorvaEduTheme::successOn(palette());
                break;
            // Leaves the status empty, which hides the line below, so the download button speaks
            // for itself.
            case PackAvailability::notInstalled: break;
            }
        }
        // Starts from the label's present style and changes the colour alone, so the text role set
        // in packTile stays. The colour is set on each pass, because a pack that was green may now
        // need the hint colour.
        ZorvaTextStyle style = tile.status->textStyle();
        style.color = color;
        tile.status->setTextStyle(style);
        tile.status->setText(status);
        tile.status->setVisible(!status.isEmpty());
        // Asks the registry of installed packs, not the catalog, so a pack with a newer version on
        // offer can still be removed. A pack installed for the whole machine gets no remove
        // button.
        const std::optional<InstalledPack> installed = m_downloads.root().registry().packById(tile.packId);
        tile.remove->setVisible(!busy && installed && !installed->machineWide);
    }
}

// Both texts are taken by value, because the coroutine goes on after the click handler and its
// temporaries are gone.
QCoro::Task<> DownloadsScreen::remove(QString packId, QString name)
{
    ContentDownloads* downloads = &m_downloads;
    // The removal is wrapped in a function so that it does not begin before the user has answered.
    // It captures the downloads object and the id, not the screen, so it does not depend on the
    // page still being there.
    std::function<QCoro::Task<PackInstallResult>()> removing = [downloads, packId] { return downloads->remove(packId); };
    co_await content_ui::removePackAfterAsking(this, name, std::move(removing));
}

} // namespace zorva
