/*
 * Lists the reciters installed on the device, split into whole-surah and ayah-by-ayah sections,
 * with buttons to play or remove each. A scan fills m_reciters or sets m_failed, and showView()
 * then rebuilds the whole body from those two members, so no widget is updated in place. Scans
 * start on construction, on a registry change and on retry; a load token lets only the newest one
 * write its result. Playing goes through the callbacks in Services when they are set, otherwise
 * through the app's own screens. Removing a pack does not touch the list itself: the refresh comes
 * from the registry's change signal.
 */
#include "features/listening/my_downloads_screen.h"

#include "content/pack_failure_text.h"
#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "features/listening/listening_screen.h"
#include "features/mushaf/mushaf_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_content_width.h"
#include "theme/zorva_icons.h"
#include "utils/format_size.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/audio_ctrl.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>

namespace zorva {

namespace {

// A rounded, bordered card that holds one reciter.
class DownloadedReciterCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The scheme is looked up on each paint, so a repaint picks up the colours in force at that
    // moment.
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        content_ui::paintCard(*this, MyDownloadsScreen::kRowRadius, scheme.surface, scheme.divider);
    }
};

// The ayah reciter is chosen first; the mushaf opens once that is done, if the screen is still there.
QCoro::Task<> myDownloadsOpenAyahReciter(QPointer<QWidget> from, int index, std::function<void(QWidget*)> open)
{
    // Without a controller the selection is skipped, and the mushaf still opens.
    if (mushafcore::AudioCtrl* ctrl = mushafcore::AudioCtrl::instance()) {
        QCoro::Task<> selecting = ctrl->selectAyahReciter(index);
        co_await std::move(selecting);
    }
    // The widget may have been destroyed while the selection was awaited; the QPointer is then
    // null and there is nothing to open from.
    if (!from)
        co_return;
    if (open) {
        open(from);
        co_return;
    }
    QCoro::Task<> opening = openMushaf(from);
    co_await std::move(opening);
}

} // namespace

QCoro::Task<> openMyDownloads(QWidget* context)
{
    // The context may be the navigator itself rather than a widget below it, which the cast
    // covers.
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        navigator = qobject_cast<ZorvaNavigator*>(context);
    const std::optional<ContentRoot*> root = handedDown<ContentRoot*>(context);
    // Two empty cases are told apart here: no ContentRoot was handed down, or the pointer handed
    // down is null. Either one ends the call without opening anything.
    if (!navigator || !root || !*root)
        co_return;
    // The empty callbacks select the defaults: InstalledReciters::scan, openListeningScreen and
    // openMushaf.
    co_await navigator->pushAndWait(new MyDownloadsScreen(MyDownloadsScreen::Services{
                                        .root = **root, .scan = {}, .openListening = {}, .openMushaf = {}}),
                                    QStringLiteral("my-downloads"));
}

MyDownloadsScreen::MyDownloadsScreen(Services services, QWidget* parent) : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("myDownloadsScreen"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, AppLocalizations::of().myDownloadsTitle()));
    // m_body and m_column must exist before the first showView() or scan(), because both end up
    // clearing and filling m_column.
    m_body = new QWidget(this);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    screen->addWidget(m_body, 1);
    // Every change of the installed packs scans again; the connection ends with the screen.
    connect(&m_services.root.registry(), &Observable::changed, this,
            [this] { fireAndForget(scan(), QStringLiteral("my downloads rescan")); });
    // scan() changes the view up front only when it leaves a failure, so the progress ring has to
    // be put up here or the body would stay blank during the first scan.
    showView(QStringLiteral("progress"));
    fireAndForget(scan(), QStringLiteral("my downloads scan"));
}

QCoro::Task<> MyDownloadsScreen::scan()
{
    // The coroutine can resume after the screen is gone, so members may be touched after an await
    // only once this pointer has been checked.
    QPointer<MyDownloadsScreen> self(this);
    // Each scan takes a new number. If one scan holds 5 and a registry change starts another with
    // 6, the first finds 5 != 6 when it resumes and drops its result, whichever finishes first.
    const int token = ++m_loadToken;
    // The flag must be cleared before showView(), which would otherwise turn any request back into
    // the failed view. A list from an earlier successful scan is shown again while the new one
    // runs.
    if (m_failed) {
        m_failed = false;
        showView(m_reciters ? QStringLiteral("list") : QStringLiteral("progress"));
    }
    try {
        QCoro::Task<QList<InstalledReciter>> scanning =
            m_services.scan ? m_services.scan(m_services.root) : InstalledReciters::scan(m_services.root);
        QList<InstalledReciter> found = co_await std::move(scanning);
        // The order matters: m_loadToken is a member and can be read only when self is still
        // alive.
        if (!self || token != m_loadToken)
            co_return;
        // Stored before showView(), which falls back to progress while m_reciters is unset.
        m_reciters = std::move(found);
        showView(QStringLiteral("list"));
    } catch (const std::exception& error) {
        // Logged before the checks, as it uses no member; failures of outdated scans are therefore
        // logged too, but don't change the view.
        qDebug().noquote() << QStringLiteral("my downloads: could not read the reciters: ") + QString::fromUtf8(error.what());
        if (!self || token != m_loadToken)
            co_return;
        // m_reciters keeps its old value, so a retry can show the previous list.
        m_failed = true;
        showView(QStringLiteral("failed"));
    }
}

// The requested name is only a wish: a failure wins over it, then a missing scan result. Asking
// for "list" while m_failed is set gives "failed", and a "list" without usable reciters becomes
// "empty".
void MyDownloadsScreen::showView(const QString& requested)
{
    // Deletion is deferred because a retry click reaches this line through scan(), while the
    // message that was clicked is still running its handler.
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater);
    m_surahNames.clear();
    m_ayahNames.clear();
    const AppLocalizations& l10n = AppLocalizations::of();
    QString view = requested;
    if (m_failed)
        view = QStringLiteral("failed");
    else if (!m_reciters)
        view = QStringLiteral("progress");
    QList<InstalledReciter> surahs;
    QList<InstalledReciter> ayahs;
    // Reaching "list" implies that m_reciters holds a value, since the fallback above has replaced
    // the view otherwise.
    if (view == u"list") {
        const QString language = content_ui::languageCode();
        for (const InstalledReciter& reciter : std::as_const(*m_reciters)) {
            // Only reciters of the catalogue are shown.
            if (!reciter.reader)
                continue;
            (reciter.kind == mushafcore::ReciterKind::surah ? surahs : ayahs).append(reciter);
        }
        // Names compare by character code, not by the rules of a locale, so "Z" sorts before "a".
        // The stable sort keeps reciters of equal name in scan order.
        const auto byName = [&language](const InstalledReciter& a, const InstalledReciter& b) {
            return a.nameFor(language) < b.nameFor(language);
        };
        std::stable_sort(surahs.begin(), surahs.end(), byName);
        std::stable_sort(ayahs.begin(), ayahs.end(), byName);
        // Also true when the scan found reciters but none of them has a reader.
        if (surahs.isEmpty() && ayahs.isEmpty())
            view = QStringLiteral("empty");
    }
    // Records the view really shown, which can differ from the requested one.
    m_view = view;
    if (view == u"progress") {
        m_column->addWidget(new ZorvaProgressRing(36, m_body), 1, Qt::AlignCenter);
        return;
    }
    if (view == u"failed") {
        auto* message = new ZorvaMessage(QStringLiteral("error"), l10n.myDownloadsUnreadable(), l10n.myDownloadsTryAgain(),
                                         [this] { fireAndForget(scan(), QStringLiteral("my downloads retry")); }, m_body);
        message->setObjectName(QStringLiteral("myDownloadsFailed"));
        m_column->addWidget(message, 1);
        return;
    }
    if (view == u"empty") {
        auto* message = new ZorvaMessage(QStringLiteral("download_for_offline"), l10n.myDownloadsEmpty(), std::nullopt,
                                         {}, m_body);
        message->setObjectName(QStringLiteral("myDownloadsEmpty"));
        m_column->addWidget(message, 1);
        return;
    }
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QString language = content_ui::languageCode();
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(kSide, kSide, kSide, kSide);
    column->setSpacing(10);
    column->addWidget(content_ui::text(l10n.myDownloadsIntro(), ZorvaTextRole::BodyMedium, scheme.hint, list));
    // An empty section adds no heading. The names are appended in the same order as the rows, so
    // m_surahNames and m_ayahNames mirror what is on screen.
    const auto section = [&](const QString& title, const QList<InstalledReciter>& reciters, QStringList& names) {
        if (reciters.isEmpty())
            return;
        ZorvaText* heading = content_ui::text(title, ZorvaTextRole::TitleMedium, std::nullopt, list);
        heading->setContentsMargins(0, 8, 0, 0);
        column->addWidget(heading);
        for (const InstalledReciter& reciter : reciters) {
            names.append(reciter.nameFor(language));
            column->addWidget(row(reciter));
        }
    };
    section(l10n.myDownloadsWholeSurahs(), surahs, m_surahNames);
    section(l10n.myDownloadsAyahByAyah(), ayahs, m_ayahNames);
    // Takes up spare height so that a short list stays at the top.
    column->addStretch(1);
    m_column->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, list), m_body), 1);
}

// The card is created without a parent; adding it to the caller's layout gives it one.
QWidget* MyDownloadsScreen::row(const InstalledReciter& reciter)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool arabic = !content_ui::english();
    const QString name = reciter.nameFor(content_ui::languageCode());
    const bool surah = reciter.kind == mushafcore::ReciterKind::surah;
    auto* card = new DownloadedReciterCard;
    // rowOf() finds the card by this object name, so the prefix must match there, and the key is
    // the name in the current language.
    card->setObjectName(QStringLiteral("downloadedReciter:") + name);
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(14, 12, 14, 12);
    line->setSpacing(12);
    auto* icon = new QLabel(card);
    icon->setPixmap(ZorvaIcons::pixmap(surah ? QStringLiteral("headphones") : QStringLiteral("menu_book"), scheme.primary, 28));
    line->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    ZorvaText* title = content_ui::text(name, ZorvaTextRole::TitleSmall, std::nullopt, card);
    // Changing a copy of the style keeps everything else the text role has set.
    ZorvaTextStyle bold = title->textStyle();
    bold.weight = 700;
    title->setTextStyle(bold);
    texts->addWidget(title);
    QString detail = formatContentSize(l10n, arabic, reciter.bytes);
    // A reciter without a pack id is labelled as part of the base install, after its size.
    if (!reciter.packId)
        detail += detailJoiner(arabic) + l10n.myDownloadsBaseInstall();
    ZorvaText* size = content_ui::text(detail, ZorvaTextRole::BodySmall, scheme.hint, card);
    size->setObjectName(QStringLiteral("reciterDetail"));
    texts->addWidget(size);
    line->addLayout(texts, 1);
    auto* play = new ZorvaButton(ZorvaButton::Kind::Tonal, surah ? l10n.myDownloadsListen() : l10n.myDownloadsInMushaf(),
                                 surah ? QStringLiteral("play_arrow") : QStringLiteral("menu_book"), card);
    play->setObjectName(QStringLiteral("playReciter"));
    play->setToolTip(fillIn(surah ? l10n.myDownloadsListenTip() : l10n.myDownloadsInMushafTip(), {{u"name", name}}));
    // The reciter is captured by value because the reference points into a local list of
    // showView(), which is gone by the time of a click. The explicit this-> is needed as the local
    // button hides the method of the same name.
    connect(play, &QPushButton::clicked, this, [this, reciter] { this->play(reciter); });
    line->addWidget(play, 0, Qt::AlignVCenter);
    if (reciter.removable) {
        auto* remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("removeReciter"));
        remove->setAutoRaise(true);
        remove->setIconSize(QSize(22, 22));
        remove->setIcon(ZorvaIcons::icon(QStringLiteral("delete_outline"), scheme.hint, 22));
        remove->setToolTip(l10n.myDownloadsRemove());
        // The button shows only an icon, so assistive tools need the name spelled out.
        remove->setAccessibleName(l10n.myDownloadsRemove());
        connect(remove, &QToolButton::clicked, this,
                [this, reciter] { fireAndForget(this->remove(reciter), QStringLiteral("my downloads remove")); });
        line->addWidget(remove, 0, Qt::AlignVCenter);
    }
    return card;
}

// Gives null unless the list view currently has a row with this displayed name.
QWidget* MyDownloadsScreen::rowOf(const QString& name) const
{
    return findChild<QWidget*>(QStringLiteral("downloadedReciter:") + name);
}

QAbstractButton* MyDownloadsScreen::playButtonOf(const QString& name) const
{
    QWidget* card = rowOf(name);
    return card ? card->findChild<QAbstractButton*>(QStringLiteral("playReciter")) : nullptr;
}

// Null as well for a reciter that has a row but is not removable.
QAbstractButton* MyDownloadsScreen::removeButtonOf(const QString& name) const
{
    QWidget* card = rowOf(name);
    return card ? card->findChild<QAbstractButton*>(QStringLiteral("removeReciter")) : nullptr;
}

void MyDownloadsScreen::play(const InstalledReciter& reciter)
{
    // The index passed on below comes from the reader, so without one there is nothing to play.
    if (!reciter.reader)
        return;
    const int index = int(reciter.reader->index);
    if (reciter.kind == mushafcore::ReciterKind::surah) {
        if (m_services.openListening)
            m_services.openListening(this, index);
        else
            fireAndForget(openListeningScreen(this, index), QStringLiteral("my downloads listen"));
        return;
    }
    // An ayah reciter must be selected before the mushaf opens, which takes an await and so runs
    // as its own task.
    fireAndForget(myDownloadsOpenAyahReciter(this, index, m_services.openMushaf), QStringLiteral("my downloads ayah reciter"));
}

// Takes its own copy: the coroutine outlives the click, and a rescan may meanwhile delete the
// button whose handler held the reciter.
QCoro::Task<> MyDownloadsScreen::remove(InstalledReciter reciter)
{
    if (!reciter.packId)
        co_return;
    QPointer<MyDownloadsScreen> self(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString name = reciter.nameFor(content_ui::languageCode());
    const QString title = fillIn(l10n.myDownloadsRemoveTitle(), {{u"name", name}});
    const QString text = l10n.myDownloadsRemoveText();
    const QList<content_ui::DialogAction> actions{{l10n.myDownloadsCancel(), false, false},
                                                  {l10n.myDownloadsRemove(), true, true}};
    ZorvaDialogOptions options;
    options.maxWidth = 480;
    QCoro::Task<std::optional<QVariant>> asking = showZorvaDialog(
        this, [title, text, actions](ZorvaDialog&) { return new content_ui::MessageDialog(title, text, actions); },
        options);
    const std::optional<QVariant> answer = co_await std::move(asking);
    // Only an answer that converts to true goes on; no answer, a false one or a destroyed screen
    // leaves the pack installed.
    if (!self || !answer || !answer->toBool())
        co_return;
    QCoro::Task<PackInstallResult> removing = m_services.root.uninstallPack(*reciter.packId);
    const PackInstallResult result = co_await std::move(removing);
    // The uninstall runs to its end even if the screen closes meanwhile; a failure is then not
    // reported, as there is no widget left to show it on.
    if (const auto* failed = std::get_if<PackInstallFailed>(&result); failed && self)
        content_ui::notice(self, packFailureText(failed->message));
}

} // namespace zorva
