/*
 * Shows where one pack stands in the download queue as a small row of controls, and offers other
 * ways to get content when nothing can be downloaded. Every notice from the queue leads to
 * refresh(), which works out a mode, has build() replace the controls when needed, and updates the
 * progress in place. Clicks travel the other way: they call the queue, and the row changes only
 * when the queue notifies again. start() loads the catalog first, and opens the offline paths in a
 * dialog if there is no connection or no server.
 */
#include "features/downloads/pack_download_button.h"

#include "content/pack_failure_text.h"
#include "base/async.h"
#include "features/lan/lan_receive_screen.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "content/download/content_downloads.h"
#include "content/download/shared_content_downloads.h"
#include "features/content_status/content_status_screen.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "utils/format_size.h"
#include "theme/zorva_icons.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>

namespace zorva {

namespace {
// QProgressBar counts in int while pack sizes are 64-bit, so the bar shows thousandths of the
// total instead of bytes.
constexpr int kBarSteps = 1000;
constexpr int kOfflineIcon = 64;

QString sizeOf(qint64 bytes)
{
    return formatContentSize(AppLocalizations::of(), !content_ui::english(), bytes);
}
} // namespace

QString downloadFailureText(const AppLocalizations& l10n, const PackDownloadState& state)
{
    if (state.message)
        return packFailureText(*state.message);
    // A failure with neither a message nor a reason counts as a server failure. That case leaves
    // the switch for the return below it, which also ends the function for any value not listed.
    switch (state.failure.value_or(DownloadFailure::server)) {
    case DownloadFailure::offline: return l10n.packFailOffline();
    case DownloadFailure::integrity: return l10n.packFailIntegrity();
    case DownloadFailure::insufficientSpace: return l10n.packFailSpace();
    case DownloadFailure::storage: return l10n.packFailStorage();
    case DownloadFailure::noServer: return l10n.serverUnset();
    case DownloadFailure::server: break;
    }
    return l10n.packFailServer();
}

// --- offline paths ---

OfflinePaths::OfflinePaths(std::function<void()> onClose, QWidget* extraAction, QWidget* parent, OfflineReason reason)
    : QWidget(parent)
{
    // The reason changes only the icon, the title and the text. Both path buttons are offered
    // either way, since neither needs the content server.
    const bool noServer = reason == OfflineReason::noServer;
    setObjectName(QStringLiteral("offlinePaths"));
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    // Centred in whatever height it is given.
    column->addStretch(1);
    auto* icon = new ZorvaIconView(noServer ? QStringLiteral("cloud_off") : QStringLiteral("wifi_off"), kOfflineIcon, this);
    icon->setColor(scheme.hint);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    ZorvaText* title = content_ui::text(noServer ? l10n.serverUnsetTitle() : l10n.offlineTitle(),
                                        ZorvaTextRole::TitleLarge, std::nullopt, this);
    title->setObjectName(QStringLiteral("offlineTitle"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    ZorvaText* text = content_ui::text(noServer ? l10n.serverUnsetText() : l10n.offlineText(),
                                       ZorvaTextRole::BodyMedium, std::nullopt, this);
    text->setObjectName(QStringLiteral("offlineText"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_fromFile = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.offlineFromFile(), QStringLiteral("usb"), this);
    m_fromFile->setObjectName(QStringLiteral("offlineFromFile"));
    m_fromTeacher = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.offlineFromTeacher(),
                                    QStringLiteral("wifi_find"), this);
    m_fromTeacher->setObjectName(QStringLiteral("offlineFromTeacher"));
    buttons->addWidget(m_fromFile);
    buttons->addWidget(m_fromTeacher);
    // Placing the action in this view's layout makes the view its parent, so it is deleted
    // together with the view. Null means there is no third button.
    if (extraAction)
        buttons->addWidget(extraAction);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);

    // The view may go with the dialog that onClose closes: the flows open over the window.
    connect(m_fromFile, &QPushButton::clicked, this, [this, onClose] {
        // The window is looked up before onClose runs, because this view may be gone afterwards.
        // The guarded pointer turns null if closing takes the window away as well, and then no
        // flow is started.
        QPointer<QWidget> window = this->window();
        if (onClose)
            onClose();
        // A click handler cannot await, so the flow is left to run on its own, with a label that
        // tells which task it was.
        if (window)
            fireAndForget(content_ui::withoutAnswer(installPackFromPicker(window)), QStringLiteral("install from file"));
    });
    connect(m_fromTeacher, &QPushButton::clicked, this, [this, onClose] {
        QPointer<QWidget> window = this->window();
        if (onClose)
            onClose();
        if (window)
            fireAndForget(openLanReceive(window), QStringLiteral("receive from the teacher"));
    });
}

QCoro::Task<void> showOfflinePathsDialog(QWidget* context, OfflineReason reason)
{
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, [reason](ZorvaDialog& dialog) {
        // The close callback is kept by the view's buttons, so it holds the dialog through a
        // guarded pointer and does nothing once the dialog is gone.
        QPointer<ZorvaDialog> shown = &dialog;
        return new OfflinePaths(
            [shown] {
                if (shown)
                    shown->dismiss();
            },
            nullptr, nullptr, reason);
    });
    // The caller resumes only when the dialog has closed, whether by one of the paths or by
    // dismissing it.
    co_await std::move(showing);
}

// --- the button ---

PackDownloadButton::PackDownloadButton(QString packId, QWidget* parent)
    : PackDownloadButton(SharedContentDownloads::get(), std::move(packId), parent)
{
}

PackDownloadButton::PackDownloadButton(ContentDownloads& downloads, QString packId, QWidget* parent)
    : PackDownloadButton(&downloads, std::move(packId), parent)
{
}

// Both public constructors end here, and only the one over the shared queue can pass null. The
// queue is not owned: it has to outlive the button, which calls it on every notice and click.
PackDownloadButton::PackDownloadButton(ContentDownloads* downloads, QString packId, QWidget* parent)
    : QWidget(parent), m_downloads(downloads), m_packId(std::move(packId))
{
    setObjectName(QStringLiteral("packDownload:") + m_packId);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    // Without content folders there is no queue, and nothing to offer.
    if (!m_downloads) {
        // The mode is set directly because build() is not called. All control pointers stay null
        // and nothing is connected, so refresh() never runs without a queue.
        m_mode = QStringLiteral("none");
        return;
    }
    connect(downloads, &Observable::changed, this, &PackDownloadButton::refresh);
    // The mode is still empty here and differs from every real mode, so this first call always
    // builds the row.
    refresh();
}

// Clearing can happen inside a click on one of these very controls, for example when dismissing
// makes the queue notify. Hiding now and deleting later keeps the sender alive until its signal
// has returned. The pointers are reset so that the accessors give null for controls the new mode
// does not have.
void PackDownloadButton::clear()
{
    clearLayout(m_row, LayoutWidgets::hideThenDeleteLater, NestedLayouts::emptied);
    m_action = nullptr;
    m_dismiss = nullptr;
    m_cancel = nullptr;
    m_status = nullptr;
    m_bar = nullptr;
}

// A state in the queue wins over the catalog: an installed pack that is being updated shows its
// progress, not "none". Only without a state does the availability decide.
void PackDownloadButton::refresh()
{
    const std::optional<PackDownloadState> state = m_downloads->stateOf(m_packId);
    const std::optional<CatalogPack> pack = m_downloads->packById(m_packId);
    QString mode;
    if (state) {
        mode = state->phase == PackDownloadPhase::failed ? QStringLiteral("failed") : QStringLiteral("progress");
    } else if (pack) {
        switch (m_downloads->availabilityOf(*pack)) {
        case PackAvailability::installed: mode = QStringLiteral("none"); break;
        case PackAvailability::updateAvailable: mode = QStringLiteral("update"); break;
        case PackAvailability::notInstalled: mode = QStringLiteral("download"); break;
        }
    } else {
        // The pack is not in the catalog, perhaps because none is loaded yet. Download is still
        // offered, since start() loads the catalog before it looks the pack up.
        mode = QStringLiteral("download");
    }
    // A failed state may change its text and a catalog may add a dismiss: rebuild those.
    if (mode != m_mode || mode == QStringLiteral("failed"))
        build(mode);
    // From here on the bar, text and cancel button exist, because only the progress mode creates
    // them. Updating them in place spares a rebuild on every notice.
    if (mode != QStringLiteral("progress") || !state)
        return;

    const AppLocalizations& l10n = AppLocalizations::of();
    // A total of zero or less would make the division below meaningless, so it is treated like a
    // queued pack. The range 0 to 0 makes Qt draw a busy bar without a value.
    const bool indeterminate = state->phase == PackDownloadPhase::queued || state->total <= 0;
    m_bar->setRange(0, indeterminate ? 0 : kBarSteps);
    // 1 MiB of 4 MiB gives 0.25 and so step 250. The cap holds the bar at 1000 if more bytes than
    // the total are reported.
    if (!indeterminate)
        m_bar->setValue(int(std::min(1.0, double(state->done) / double(state->total)) * kBarSteps));
    switch (state->phase) {
    case PackDownloadPhase::queued: m_status->setText(l10n.packWaiting()); break;
    case PackDownloadPhase::installing: m_status->setText(l10n.contentInstalling()); break;
    // Only a downloading pack gets here, since a failed one has already returned above.
    default: m_status->setText(sizeOf(state->done) + QStringLiteral(" / ") + sizeOf(state->total)); break;
    }
    // No cancel while installing: the install completes whatever happens.
    m_cancel->setVisible(state->phase != PackDownloadPhase::installing);
}

// Replaces the whole row with the controls of one mode. The mode is stored before they are made,
// so the next refresh() compares against what is on screen.
void PackDownloadButton::build(const QString& mode)
{
    clear();
    m_mode = mode;
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Lifts the width limits that the progress view sets further down. Without this a button that
    // has once shown progress would keep them in its later modes.
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    if (mode == QStringLiteral("none"))
        return;
    if (mode == QStringLiteral("download") || mode == QStringLiteral("update")) {
        const bool update = mode == QStringLiteral("update");
        m_action = new ZorvaButton(ZorvaButton::Kind::Tonal, update ? l10n.packUpdate() : l10n.packDownload(),
                                   update ? QStringLiteral("update") : QStringLiteral("download"), this);
        m_action->setObjectName(QStringLiteral("packAction"));
        connect(m_action, &QPushButton::clicked, this, [this] { fireAndForget(start(), QStringLiteral("pack download")); });
        m_row->addWidget(m_action);
        return;
    }
    if (mode == QStringLiteral("failed")) {
        // Only the mode is passed in, so the state is read again for its text. The text stays
        // empty if the state has gone in the meantime.
        const std::optional<PackDownloadState> state = m_downloads->stateOf(m_packId);
        m_status = content_ui::text(state ? downloadFailureText(l10n, *state) : QString(), ZorvaTextRole::BodySmall,
                                    scheme.error, this);
        m_status->setObjectName(QStringLiteral("packFailure"));
        m_row->addWidget(m_status, 1);
        m_action = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.downloadsTryAgain(), QString(), this);
        m_action->setObjectName(QStringLiteral("packRetry"));
        connect(m_action, &QPushButton::clicked, this, [this] { fireAndForget(start(), QStringLiteral("pack download")); });
        m_row->addWidget(m_action);
        // Dismissing needs the catalog entry, so without one only the retry is offered. Since the
        // failed mode is rebuilt on every notice, the button appears once the catalog lists the
        // pack.
        if (const std::optional<CatalogPack> pack = m_downloads->packById(m_packId)) {
            m_dismiss = new ZorvaButton(ZorvaButton::Kind::Text, l10n.packDismiss(), QString(), this);
            m_dismiss->setObjectName(QStringLiteral("packDismiss"));
            // The handler runs long after this block has ended, so it captures its own copy of the
            // entry.
            const CatalogPack entry = *pack;
            connect(m_dismiss, &QPushButton::clicked, this, [this, entry] {
                fireAndForget(m_downloads->dismiss(entry), QStringLiteral("dismiss a download"));
            });
            m_row->addWidget(m_dismiss);
        }
        return;
    }
    // The progress view.
    setMinimumWidth(kProgressMinWidth);
    setMaximumWidth(kProgressMaxWidth);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("packProgress"));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    column->addWidget(m_bar);
    // Left empty here, because refresh() sets the text and the bar right after this function
    // returns.
    m_status = content_ui::text(QString(), ZorvaTextRole::BodySmall, scheme.hint, this);
    m_status->setObjectName(QStringLiteral("packProgressText"));
    column->addWidget(m_status);
    m_row->addLayout(column, 1);
    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("packCancel"));
    m_cancel->setAutoRaise(true);
    m_cancel->setIcon(ZorvaIcons::icon(QStringLiteral("close"), scheme.ink, 20));
    m_cancel->setToolTip(l10n.contentCancel());
    const std::optional<CatalogPack> pack = m_downloads->packById(m_packId);
    // The button shows only an icon, so a screen reader needs this name. The pack id stands in
    // when the catalog has no entry to take a name from.
    m_cancel->setAccessibleName(l10n.packCancelDownloading()
                                + (pack ? pack->nameFor(content_ui::languageCode()) : m_packId));
    connect(m_cancel, &QToolButton::clicked, this, [this] { m_downloads->cancel(m_packId); });
    m_row->addWidget(m_cancel);
}

// Runs for download, update and retry alike. The button may be deleted while the catalog loads, so
// after that wait the guarded pointer is checked before any member is used.
QCoro::Task<> PackDownloadButton::start()
{
    QPointer<PackDownloadButton> self = this;
    ContentDownloads* downloads = m_downloads;
    if (!downloads)
        co_return;
    // The flag is true unless the catalog is ready, so a retry after an offline or failed load
    // asks again instead of keeping the old result.
    QCoro::Task<> loading = downloads->loadCatalog(downloads->catalogStatus() != CatalogStatus::ready);
    co_await std::move(loading);
    // The pointer is tested first, because isVisible() already needs a living button. A button
    // hidden in the meantime, say by a closed page, neither opens a dialog nor queues the pack.
    if (!self || !isVisible())
        co_return;
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (downloads->catalogStatus()) {
    case CatalogStatus::offline:
    case CatalogStatus::noServer: {
        QCoro::Task<void> offering = showOfflinePathsDialog(
            this, downloads->catalogStatus() == CatalogStatus::noServer ? OfflineReason::noServer
                                                                         : OfflineReason::noConnection);
        // Nothing of the button is used after this wait, so it may disappear while the dialog is
        // open.
        co_await std::move(offering);
        co_return;
    }
    case CatalogStatus::ready:
        // A ready catalog need not list this pack, and then a notice is shown instead. Otherwise
        // the pack is handed to the queue, whose notices move the row on to progress.
        if (const std::optional<CatalogPack> pack = downloads->packById(m_packId))
            downloads->download(*pack);
        else
            content_ui::notice(this, l10n.packNotAvailable());
        co_return;
    // Every other status leaves no list to look the pack up in, so the user is told that the list
    // could not be read and nothing is queued.
    default:
        content_ui::notice(this, l10n.downloadsListUnreadable());
        co_return;
    }
}

} // namespace zorva
