/*
 * Presents the release offered by AppUpdates in two widgets, a banner and a dialog, which hold no
 * update state of their own. The banner's cadence runs the checks; an offer makes its card
 * visible, and a click opens the dialog. The dialog's main button calls installUpdate, and each
 * `changed` signal then makes refresh redraw progress, installing or failure from the service.
 * Closing the dialog cancels the work through closeWindow. The service must outlive both widgets.
 */
#include "features/app_update/app_update_window.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "utils/app_version.h"
#include "content/update/app_updates.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "utils/format_size.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/view_cadence.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace zorva {

namespace {
// The bar is finer than the percentage text: a progress of 0.4567 sets the bar to 456 of 1000
// while the text says 45%.
constexpr int kProgressSteps = 1000;

QString shaped(const QString& text)
{
    return content_ui::english() ? text : shapeArabicDigits(text);
}

// Cuts at the first plus sign: "1.4.0+27" gives "1.4.0". Text without a plus comes back whole, and
// empty text stays empty.
QString versionOnly(const QString& version)
{
    return version.section(QLatin1Char('+'), 0, 0);
}

// The banner's card: the primary colour at low opacity under a tinted border.
class BannerCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        content_ui::paintCard(*this, AppUpdateBanner::kRadius, withOpacity(scheme.primary, AppUpdateBanner::kFillOpacity),
                              withOpacity(scheme.primary, AppUpdateBanner::kBorderOpacity));
    }
};
} // namespace

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// new failure kind here. A value outside the listed ones gives an empty string, which refresh
// shows as no status line.
QString updateFailureText(UpdateFailure failure)
{
    const AppLocalizations& l = AppLocalizations::of();
    switch (failure) {
    case UpdateFailure::offline: return l.updateFailOffline();
    case UpdateFailure::server: return l.updateFailServer();
    case UpdateFailure::integrity: return l.updateFailIntegrity();
    case UpdateFailure::space: return l.updateFailSpace();
    case UpdateFailure::storage: return l.updateFailStorage();
    case UpdateFailure::installer: return l.updateFailInstaller();
    }
    return {};
}

QCoro::Task<void> openAppUpdate(QWidget* context)
{
    co_await openAppUpdate(context, AppUpdates::instance(), AppVersion::resolve());
}

// `runningVersion` is taken by value because this is a coroutine: its own copy stays valid while
// the dialog is open, whereas a reference to a caller's temporary would not. `updates` is a
// reference and has to outlive the dialog.
QCoro::Task<void> openAppUpdate(QWidget* context, AppUpdates& updates, QString runningVersion)
{
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(
        context, [&updates, runningVersion](ZorvaDialog&) { return new AppUpdateWindow(updates, runningVersion); });
    co_await std::move(showing);
}

// --- the window ---

AppUpdateWindow::AppUpdateWindow(AppUpdates& updates, const QString& runningVersion, QWidget* parent)
    : QWidget(parent), m_updates(updates), m_running(versionOnly(runningVersion))
{
    setObjectName(QStringLiteral("appUpdateWindow"));
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(12);

    auto* head = new QHBoxLayout;
    auto* icon = new ZorvaIconView(QStringLiteral("system_update"), 28, this);
    icon->setColor(scheme.primary);
    head->addWidget(icon);
    head->addWidget(content_ui::text(l10n.updateTitle(), ZorvaTextRole::TitleLarge, std::nullopt, this), 1);
    column->addLayout(head);

    // The labels that depend on the offer start empty; refresh fills them at the end of the
    // constructor and on each later change.
    m_version = content_ui::text(QString(), ZorvaTextRole::BodyMedium, std::nullopt, this);
    column->addWidget(m_version);
    column->addWidget(content_ui::text(l10n.updateWhatsNew(), ZorvaTextRole::TitleSmall, std::nullopt, this));
    m_notes = content_ui::text(QString(), ZorvaTextRole::BodyMedium, std::nullopt);
    auto* notes = new ZorvaScrollArea(m_notes, this);
    // Long notes scroll within this height instead of pushing the status and buttons down.
    notes->setMaximumHeight(kNotesMaxHeight);
    column->addWidget(notes, 1);
    m_size = content_ui::text(QString(), ZorvaTextRole::BodySmall, scheme.hint, this);
    column->addWidget(m_size);
    column->addWidget(content_ui::text(l10n.updateHowForHost(), ZorvaTextRole::BodySmall, scheme.hint, this));
    m_status = content_ui::text(QString(), ZorvaTextRole::BodyMedium, std::nullopt, this);
    m_status->setObjectName(QStringLiteral("updateStatus"));
    column->addWidget(m_status);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    column->addWidget(m_bar);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_secondary = new ZorvaButton(ZorvaButton::Kind::Text, l10n.updateLater(), QString(), this);
    m_primary = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.updateNow(), QStringLiteral("system_update"), this);
    buttons->addWidget(m_secondary);
    buttons->addWidget(m_primary);
    column->addLayout(buttons);

    // One action serves both labels of this button, "later" and "cancel". Dismissing the dialog
    // fires its `closed` signal, and closeWindow then cancels a running download.
    connect(m_secondary, &QPushButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    // Also the retry path: after a failure only the button's label changes, and the same call
    // starts over.
    connect(m_primary, &QPushButton::clicked, this,
            [this] { fireAndForget(m_updates.installUpdate(), QStringLiteral("update window")); });
    connect(&m_updates, &Observable::changed, this, &AppUpdateWindow::refresh);
    refresh();
}

// The dialog is looked up here rather than in the constructor, where the window is not yet inside
// one. A repeated show would connect again, which UniqueConnection prevents; that flag works with
// a member function but not with a lambda.
void AppUpdateWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // However the window closes, a running download stops; its partial archive stays.
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        connect(dialog, &ZorvaDialog::closed, this, &AppUpdateWindow::closeWindow, Qt::UniqueConnection);
    refresh();
}

// The flag makes the cancel happen once, though both refresh and the dialog's `closed` signal can
// lead here. It is set before cancel(), so a change signal sent from there finds refresh switched
// off.
void AppUpdateWindow::closeWindow()
{
    if (m_closing)
        return;
    m_closing = true;
    m_updates.cancel();
}

// Redraws everything from the service's present state, so it can be called at any time and in any
// order. After closing has begun it does nothing.
void AppUpdateWindow::refresh()
{
    if (m_closing)
        return;
    const std::optional<AppMacRelease>& offer = m_updates.offer();
    if (!offer) {
        // A later check withdrew the offer.
        if (ZorvaDialog* dialog = ZorvaDialog::of(this)) {
            // Comes before dismiss(), so the flag is already set when `closed` arrives and the
            // second closeWindow returns at once.
            closeWindow();
            dialog->dismiss();
        }
        // Without a dialog, as during construction, the labels just stay empty; the refresh in
        // showEvent then dismisses the window if there is still no offer.
        return;
    }
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool english = content_ui::english();
    // An empty running version hides the whole line, as the comparison would lack one side.
    m_version->setVisible(!m_running.isEmpty());
    m_version->setText(shaped(fillIn(AppLocalizations::forLanguage(english).appUpdateVersions(),
                                     {{u"running", m_running}, {u"offered", offer->version}})));
    m_notes->setText(offer->notesFor(english ? QStringLiteral("en") : QStringLiteral("ar")));
    m_size->setText(l10n.updateDownloadSize() + formatContentSize(l10n, !english, offer->archive.bytes));

    const std::optional<double> progress = m_updates.progress();
    const bool installing = m_updates.installing();
    ZorvaTextStyle style = m_status->textStyle();
    // Starts from the normal ink on each pass, so the error colour of an earlier failure does not
    // stick to later progress text.
    style.color = ZorvaScheme::of(*this).ink;
    // The states are tested in a fixed order: a known progress first, then installing, then a
    // failure, and an empty status last.
    m_bar->setVisible(progress || installing);
    if (progress) {
        // Rounds down, so 0.999 shows 99% and 100% appears only when the download is complete.
        const int percent = int(std::floor(*progress * 100));
        m_status->setText(l10n.updateDownloading() + shaped(QString::number(percent)) + QStringLiteral("%"));
        // The range is set again each time because the installing state below changes it to 0 to
        // 0, Qt's busy mode, in which a value would not show.
        m_bar->setRange(0, kProgressSteps);
        m_bar->setValue(int(*progress * kProgressSteps));
    } else if (installing) {
        m_status->setText(l10n.updateOpeningInstaller());
        m_bar->setRange(0, 0);
    } else if (const std::optional<UpdateFailure> failure = m_updates.failure()) {
        m_status->setText(updateFailureText(*failure));
        style.color = ZorvaScheme::of(*this).error;
    } else {
        m_status->setText(QString());
    }
    m_status->setTextStyle(style);
    m_status->setVisible(!m_status->text().isEmpty());

    m_secondary->setText(progress ? l10n.contentCancel() : l10n.updateLater());
    // Disabled only while installing; during a download it has to stay usable, since it is then
    // the cancel button.
    m_secondary->setEnabled(!installing);
    m_primary->setText(m_updates.failure() ? l10n.downloadsTryAgain() : l10n.updateNow());
    // Stays disabled through download and installation, so a second installUpdate cannot be
    // started from this window.
    m_primary->setEnabled(!progress && !installing);
    // While the installer starts the window stays, whatever the user presses.
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->setBarrierDismissible(!installing);
}

// --- the banner ---

AppUpdateBanner::AppUpdateBanner(QWidget* parent) : AppUpdateBanner(AppUpdates::instance(), parent) {}

AppUpdateBanner::AppUpdateBanner(AppUpdates& updates, QWidget* parent) : QWidget(parent), m_updates(updates)
{
    setObjectName(QStringLiteral("appUpdateBanner"));
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new BannerCard(this);
    m_card->setCursor(Qt::PointingHandCursor);
    m_card->setAccessibleName(l10n.updateBannerLabel());
    // The card is a plain widget without a click signal, so the banner watches its mouse events in
    // eventFilter.
    m_card->installEventFilter(this);
    auto* row = new QHBoxLayout(m_card);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(12);
    auto* icon = new ZorvaIconView(QStringLiteral("system_update"), 24, m_card);
    icon->setColor(scheme.primary);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(content_ui::text(l10n.updateBannerTitle(), ZorvaTextRole::TitleSmall, scheme.primary, m_card));
    m_line = content_ui::text(QString(), ZorvaTextRole::BodySmall, std::nullopt, m_card);
    texts->addWidget(m_line);
    row->addLayout(texts, 1);
    m_button = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.updateNow(), QString(), m_card);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    outer->addWidget(m_card);
    // The running version is worked out at each click and passed on, together with the banner's
    // own service rather than the process-wide one.
    connect(m_button, &QPushButton::clicked, this,
            [this] { fireAndForget(openAppUpdate(this, m_updates, AppVersion::resolve()), QStringLiteral("update banner")); });

    // Showing the window always brings a fresh check; then about hourly while in view.
    AppUpdates* service = &m_updates;
    // Coming into view calls checkNow, while the timed rounds call check. The callbacks capture
    // the service pointer, not the banner.
    m_cadence = new ViewCadence(
        this,
        [service](bool cameIntoView) -> QCoro::Task<> {
            if (cameIntoView)
                co_await service->checkNow();
            else
                co_await service->check();
        },
        [service] { return service->untilNextCheck(); }, std::chrono::milliseconds(AppUpdates::kCheckInterval));
    connect(&m_updates, &Observable::changed, this, &AppUpdateBanner::refresh);
    refresh();
}

// Only releases delivered to the card count; a click on the button inside it is handled by the
// button's own connection, so it does not open a second window. Returning true ends the handling
// of the event here.
bool AppUpdateBanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_card && event->type() == QEvent::MouseButtonRelease) {
        fireAndForget(openAppUpdate(this, m_updates, AppVersion::resolve()), QStringLiteral("update banner"));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Hides the inner card and not the banner itself. The text is left untouched without an offer, as
// it cannot be seen then.
void AppUpdateBanner::refresh()
{
    const std::optional<AppMacRelease>& offer = m_updates.offer();
    // Without an offer nothing shows and no space is taken; the banner itself
    // stays shown, so its checks keep their cadence.
    m_card->setVisible(offer.has_value());
    if (!offer)
        return;
    m_line->setText(shaped(fillIn(AppLocalizations::of().appUpdateInstallLine(), {{u"version", offer->version}})));
}

// The timer belongs to the cadence, so the reference is valid only as long as the banner's cadence
// exists.
const QTimer& AppUpdateBanner::nextCheck() const
{
    return m_cadence->timer();
}

} // namespace zorva
