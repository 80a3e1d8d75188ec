/*
 * Installs content packs from a file and shows the screen that lists what is present. An install
 * goes from the file picker to runPackInstall(), which shows progress, waits for the content root
 * and then reports success, asks about a reinstall or explains the failure. The screen never
 * updates its list directly after an install or removal: the registry's changed signal starts
 * load(), which gathers the rows and sizes, calls rebuild() and then emits loadEnded to replace
 * the spinner. Functions that wait on something the user can close hold a QPointer to the widget
 * and check it on return.
 */
#include "features/content_status/content_status_screen.h"

#include "content/pack_failure_text.h"
#include "base/async.h"
#include "base/detail_joiner.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "utils/app_version.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "features/downloads/downloads_screen.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_content_width.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/directory_size.h"
#include "utils/format_size.h"
#include "utils/observable.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rounded_box.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace zorva {

namespace {

// Optional; empty: the system's file dialog (systemPackPicker).
PackFilePicker& packFilePicker()
{
    // One picker for the whole process, created empty on first use. setPackFilePicker() writes it
    // through this reference and installPackFromPicker() reads it.
    static PackFilePicker picker;
    return picker;
}

// Has nothing to await; it is a coroutine so that it fits PackFilePicker. An empty path, meaning
// no file was chosen, becomes nullopt, which the caller takes as a cancel.
QCoro::Task<std::optional<QString>> systemPackPicker(QWidget* context)
{
    const QString filter = AppLocalizations::of().contentPackFileType() + QStringLiteral(" (*.zorvapack)");
    const QString file = chooseOpenFile(context, FileKind::documents, filter);
    co_return file.isEmpty() ? std::nullopt : std::optional(file);
}

// The English translation is filed under "tafsir/" as well but is no tafsir: the
// base tafsir is there when a pack or the machine folder brings the prefix, or
// the Arabic tafsir is carried.
bool basePresent(const ContentRoot& root, ContentFeature feature)
{
    const QString prefix = contentFeaturePrefix(feature);
    if (feature != ContentFeature::tafsir)
        return root.providesPrefix(prefix);
    return root.registry().provides(prefix) || root.baseDirectoryFor(prefix)
           || root.has(prefix + u'/' + QLatin1String(kPackagedArabicTafsirId) + QStringLiteral(".json.gz"));
}

// The program itself carries the mushaf's data, so only its absence means a
// damaged install; the rest, the library too, comes in packs.
bool carriedByTheProgram(ContentFeature feature)
{
    return feature == ContentFeature::mushafReader;
}

// The switch has no default, so a compiler that warns about unhandled enum values will point here
// when a feature is added. Until it has a case, such a feature gets an empty label.
QString featureLabel(ContentFeature feature)
{
    const AppLocalizations& l = AppLocalizations::of();
    switch (feature) {
    case ContentFeature::mushafReader: return l.featureMushafReader();
    case ContentFeature::tafsir: return l.featureTafsir();
    case ContentFeature::wordInfo: return l.featureWordInfo();
    case ContentFeature::hadith: return l.featureHadith();
    case ContentFeature::library: return l.featureLibrary();
    case ContentFeature::audioTafsir: return l.featureAudioTafsir();
    case ContentFeature::mushafWarsh: return l.featureMushafWarsh();
    case ContentFeature::mushafQaloon: return l.featureMushafQaloon();
    case ContentFeature::mushafIndopak: return l.featureMushafIndopak();
    case ContentFeature::mushafShamarly: return l.featureMushafShamarly();
    case ContentFeature::mushafMadinah1405: return l.featureMushafMadinah1405();
    case ContentFeature::mushafMadinah1421: return l.featureMushafMadinah1421();
    case ContentFeature::mushafThematic: return l.featureMushafThematic();
    case ContentFeature::wordMeaning: return l.featureWordMeaning();
    case ContentFeature::waqfImams: return l.featureWaqfImams();
    case ContentFeature::adhkarAudio: return l.featureAdhkarAudio();
    case ContentFeature::surahRecitations: return l.featureSurahRecitations();
    case ContentFeature::prayerRecognizer: return l.featurePrayerRecognizer();
    case ContentFeature::hadithNineBooks: return l.featureHadithNineBooks();
    }
    return {};
}

QString sizeText(qint64 bytes)
{
    return formatContentSize(AppLocalizations::of(), !content_ui::english(), bytes);
}

// The install progress: indeterminate until the first record, then done / total.
class InstallProgressDialog : public QWidget {
public:
    InstallProgressDialog()
    {
        setObjectName(QStringLiteral("installProgress"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(content_ui::kDialogPadding, content_ui::kDialogPadding, content_ui::kDialogPadding,
                                   content_ui::kDialogPadding);
        column->setSpacing(12);
        column->addWidget(content_ui::text(AppLocalizations::of().contentInstalling(), ZorvaTextRole::TitleMedium,
                                           std::nullopt, this));
        m_bar = new QProgressBar(this);
        m_bar->setTextVisible(false);
        // A range of 0 to 0 makes QProgressBar show a moving busy indicator instead of a share.
        m_bar->setRange(0, 0);
        column->addWidget(m_bar);
        m_numbers = content_ui::text(QString(), ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint, this);
        m_numbers->setAlignment(Qt::AlignHCenter);
        m_numbers->hide();
        column->addWidget(m_numbers);
    }

    // Hides QWidget::show() for calls through this type, so it updates the numbers and does not
    // make the widget visible. The bar counts in ints and the sizes are 64-bit, hence the scaling
    // to 1000 steps: 750 of 3000 gives 250. A total of 0 gives 0 and avoids the division.
    void show(const PackInstallProgress& progress)
    {
        constexpr int kSteps = 1000;
        m_bar->setRange(0, kSteps);
        m_bar->setValue(progress.total > 0 ? int(double(progress.done) / double(progress.total) * kSteps) : 0);
        m_numbers->setText(sizeText(progress.done) + QStringLiteral(" / ") + sizeText(progress.total));
        m_numbers->show();
    }

private:
    QProgressBar* m_bar;
    ZorvaText* m_numbers;
};

} // namespace

void setPackFilePicker(PackFilePicker picker)
{
    packFilePicker() = std::move(picker);
}

// Does nothing when the widget has no navigator or no content root above it. The screen keeps a
// reference to the root, which therefore has to outlive it.
QCoro::Task<void> openContentStatus(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    if (!navigator || !root)
        co_return;
    co_await navigator->pushAndWait(new ContentStatusScreen(*root), QStringLiteral("content-status"));
}

// For callers that do not hold the content root: it is looked up from the widget, and without one
// the answer is false before any file dialog opens.
QCoro::Task<bool> installPackFromPicker(QWidget* context)
{
    ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    if (!root)
        co_return false;
    co_return co_await installPackFromPicker(context, *root);
}

QCoro::Task<bool> installPackFromPicker(QWidget* context, ContentRoot& root)
{
    QPointer<QWidget> caller = context;
    // A copy, not a reference: it keeps the callable, and whatever a lambda coroutine has
    // captured, alive through the co_await even if setPackFilePicker() replaces the shared one
    // meanwhile.
    const PackFilePicker picker = packFilePicker() ? packFilePicker() : PackFilePicker(&systemPackPicker);
    QCoro::Task<std::optional<QString>> picking = picker(context);
    const std::optional<QString> file = co_await std::move(picking);
    // The widget may have been destroyed while the file dialog was open; then the chosen file is
    // dropped, as there is no place left to show progress.
    if (!file || !caller)
        co_return false;
    co_return co_await runPackInstall(caller, root, *file);
}

// Returns true when the pack was installed, false on failure or when a reinstall is declined. The
// path is taken by value because the coroutine needs it again after its waits. The first attempt
// normally runs without force; if the pack turns out to be there already, the user is asked and
// the function calls itself with force set.
QCoro::Task<bool> runPackInstall(QWidget* context, ContentRoot& root, QString file, bool force)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QPointer<QWidget> caller = context;
    const QString version = AppVersion::resolve();
    if (!caller)
        co_return false;
    QPointer<InstallProgressDialog> progressView;
    // The builder stores the view through a reference to progressView. The callback given to
    // installPack() copies that pointer, so the view must have been built by then, or the progress
    // would go nowhere.
    QPointer<ZorvaDialog> dialog = ZorvaDialog::open(
        context,
        [&progressView](ZorvaDialog&) {
            auto* view = new InstallProgressDialog;
            progressView = view;
            return view;
        },
        ZorvaDialogOptions{.barrierDismissible = false});
    PackInstallResult result;
    try {
        // The callback holds a QPointer by value, so progress that arrives after the view has gone
        // is ignored.
        QCoro::Task<PackInstallResult> installing =
            root.installPack(file, version, force, [progressView](const PackInstallProgress& progress) {
                if (progressView)
                    progressView->show(progress);
            });
        result = co_await std::move(installing);
    } catch (...) {
        // Without this the progress dialog would stay open after a failure, as the normal
        // dismissal below is skipped when the exception passes on.
        if (dialog)
            dialog->dismiss();
        throw;
    }
    // Closed before any outcome is shown, so that the notice or question does not appear together
    // with the progress. The pointer is null if the dialog has already gone.
    if (dialog)
        dialog->dismiss();
    // With the caller gone no message can be shown, but the install itself is finished, so its
    // result is still returned. An already installed pack counts as false here, since nobody can
    // be asked.
    if (!caller)
        co_return std::holds_alternative<PackInstalled>(result);

    if (const auto* installed = std::get_if<PackInstalled>(&result)) {
        // The messages use the pack's Arabic name whatever the interface language is, while the
        // rows of the status screen use the name for the current language.
        const QString name = installed->manifest.nameFor(QStringLiteral("ar"));
        const QString version = installed->manifest.version;
        content_ui::notice(caller, fillIn(l10n.contentInstalledNotice(), {{u"name", name}, {u"version", version}}));
        co_return true;
    }
    // Reached when the content root refused to install over an existing pack. The name comes from
    // the pack that is already there, not from the chosen file.
    if (const auto* already = std::get_if<PackAlreadyInstalled>(&result)) {
        const QString name = already->existing.manifest.nameFor(QStringLiteral("ar"));
        const QString title = fillIn(l10n.contentAlreadyInstalledTitle(), {{u"name", name}});
        QCoro::Task<std::optional<QVariant>> asking = content_ui::showMessage(
            caller, title, l10n.contentAlreadyInstalledText(),
            {{l10n.contentCancel(), false, false}, {l10n.contentReinstall(), true, true}});
        const std::optional<QVariant> answer = co_await std::move(asking);
        // Closing the question without an answer counts as Cancel. The caller is checked again
        // because it may have gone while the question was open.
        if (answer && answer->toBool() && caller)
            co_return co_await runPackInstall(caller, root, file, true);
        co_return false;
    }
    // The third and last outcome handled. std::get throws if the result holds something else, so a
    // new alternative in PackInstallResult needs its own branch above.
    const QString message = packFailureText(std::get<PackInstallFailed>(result).message);
    QCoro::Task<std::optional<QVariant>> telling =
        content_ui::showMessage(caller, l10n.contentCouldNotInstall(), message, {{l10n.contentOk(), true, false}});
    co_await std::move(telling);
    co_return false;
}

// ---------------------------------------------------------------------------

ContentStatusScreen::ContentStatusScreen(ContentRoot& root, QWidget* parent) : QWidget(parent), m_root(root)
{
    setObjectName(QStringLiteral("contentStatusScreen"));
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, l10n.contentStatusTitle()));

    // The order in which the pages are added matters: index 0 is the spinner and index 1 the list,
    // and the loadEnded handler selects them by number.
    auto* stack = new QStackedLayout;
    auto* spinnerPage = new QWidget(this);
    auto* spinnerBox = new QVBoxLayout(spinnerPage);
    m_spinner = new ZorvaProgressRing(36, spinnerPage);
    spinnerBox->addWidget(m_spinner, 0, Qt::AlignCenter);
    stack->addWidget(spinnerPage);

    m_body = new QWidget;
    m_list = new QVBoxLayout(m_body);
    m_list->setContentsMargins(kSide, kSide, kSide, kBottom);
    m_list->setSpacing(kGap);
    stack->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, m_body), this));
    screen->addLayout(stack, 1);
    connect(this, &ContentStatusScreen::loadEnded, this, [this, stack] {
        stack->setCurrentIndex(m_loading ? 0 : 1);
    });

    // Belongs to no layout: it floats over the list in a lower corner, where placeInstallButton()
    // puts it, and is raised to stay above the scroll area.
    m_install = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.contentStatusInstallPack(), QStringLiteral("add"), this);
    m_install->setObjectName(QStringLiteral("installPack"));
    connect(m_install, &QPushButton::clicked, this, [this] {
        fireAndForget(content_ui::withoutAnswer(installPackFromPicker(this, m_root)), QStringLiteral("install from file"));
    });
    m_install->raise();

    // Reloads after every install, removal or rescan, wherever it came from.
    connect(&m_root.registry(), &Observable::changed, this, [this] {
        fireAndForget(load(), QStringLiteral("content status"));
    });
    // Runs after the registry connection is made, so a pack that arrives during this first load
    // starts another one instead of being overlooked.
    fireAndForget(load(), QStringLiteral("content status"));
}

// Collects everything in local variables and writes to the screen at the end, because the screen
// can be destroyed, or a newer load started, during the waits. The generation number settles the
// second case: if one load has 4 and the next takes 5, the first finds 4 != 5 when it finishes and
// leaves the rows alone.
QCoro::Task<> ContentStatusScreen::load()
{
    QPointer<ContentStatusScreen> self = this;
    const int generation = ++m_generation;
    // Keeps the part before the first plus sign: 2.1.0+45 is shown as 2.1.0. runPackInstall()
    // passes the full string on to the content root.
    const QString version = AppVersion::resolve().section(QLatin1Char('+'), 0, 0);
    const QList<InstalledPack> packs = m_root.registry().installed();
    QList<QFuture<qint64>> sizes;
    for (const InstalledPack& pack : packs) {
        // Walking a large folder would block the interface, so the sizes are summed on pool
        // threads. All are started before the first is awaited and can overlap. The folder is
        // captured by value because the task must not depend on this coroutine's data.
        sizes.append(QtConcurrent::run([folder = pack.directory]() -> qint64 {
            try {
                return sumDirectorySize(folder);
            } catch (const FileSystemError&) {
                // A folder that cannot be read is listed with size 0 instead of making the whole
                // list fail.
                return 0;
            }
        }));
    }
    QList<Row> rows;
    for (int i = 0; i < packs.size(); ++i) {
        // sizes and packs run in parallel, one future for each pack in the same order, so index i
        // fits both. Nothing in this loop touches a member, as the screen may already be gone.
        const qint64 size = co_await sizes[i];
        const InstalledPack& pack = packs[i];
        rows.append(Row{pack.manifest.id, pack.manifest.nameFor(content_ui::languageCode()), pack.manifest.version, size,
                        pack.machineWide});
    }
    // A later load supersedes this one.
    if (!self || generation != m_generation)
        co_return;
    // These are set before rebuild(), which reads the version and the rows, and m_loading is
    // cleared before loadEnded, whose handler reads it to pick the page.
    m_appVersion = version;
    m_rows = rows;
    m_loading = false;
    rebuild();
    emit loadEnded();
}

// Draws the whole list anew from m_rows, m_appVersion and the registry, keeping nothing from the
// previous one. It runs at the end of each load that was not superseded.
void ContentStatusScreen::rebuild()
{
    // Deletion is put off to the event loop, so a widget whose own click led here is not destroyed
    // while it is still handling that click. Hiding it first keeps the old row from showing
    // through the new ones.
    clearLayout(m_list, LayoutWidgets::hideThenDeleteLater);
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Every language other than English is handled as Arabic here, which decides the shape of the
    // digits.
    const bool arabic = !content_ui::english();

    ZorvaText* version = content_ui::text(
        l10n.contentStatusAppVersion() + (arabic ? shapeArabicDigits(m_appVersion) : m_appVersion),
        ZorvaTextRole::BodySmall, scheme.hint, m_body);
    version->setObjectName(QStringLiteral("appVersion"));
    m_list->addWidget(version);

    auto* downloads = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.contentStatusDownloadable(),
                                      QStringLiteral("cloud_download"), m_body);
    downloads->setObjectName(QStringLiteral("openDownloads"));
    connect(downloads, &QPushButton::clicked, this,
            [this] { fireAndForget(openDownloads(this), QStringLiteral("downloads screen")); });
    m_list->addWidget(downloads, 0, Qt::AlignLeading);

    m_list->addSpacing(kGap);
    m_list->addWidget(content_ui::text(l10n.contentStatusBase(), ZorvaTextRole::TitleMedium, std::nullopt, m_body));
    for (const ContentFeature feature : allContentFeatures()) {
        if (!isBaseContentFeature(feature))
            continue;
        const bool present = basePresent(m_root, feature);
        // Gives three states. A present feature is shown in the success colour. An absent mushaf
        // reader is damaged and gets the error colour and the cancel icon. Any other absent
        // feature, hadith for example, is just not installed and gets the hint colour and the
        // download icon.
        const bool damaged = !present && carriedByTheProgram(feature);
        const QColor color = present   ? ZorvaEduTheme::successOn(palette())
                             : damaged ? ZorvaEduTheme::errorOn(palette())
                                       : scheme.hint;
        auto* tile = new QWidget(m_body);
        tile->setObjectName(QStringLiteral("base:") + contentFeaturePrefix(feature));
        tile->setProperty("present", present);
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(kGap);
        auto* icon = new ZorvaIconView(present   ? QStringLiteral("check_circle")
                                       : damaged ? QStringLiteral("cancel")
                                                 : QStringLiteral("download"),
                                       kIconSize, tile);
        icon->setColor(color);
        row->addWidget(icon);
        row->addWidget(content_ui::text(featureLabel(feature), ZorvaTextRole::BodyMedium, std::nullopt, tile), 1);
        const QString state = present   ? l10n.contentStatusPresent()
                              : damaged ? l10n.contentStatusMissing()
                                        : l10n.contentStatusNotInstalled();
        ZorvaText* stateText = content_ui::text(state, ZorvaTextRole::BodySmall, color, tile);
        stateText->setObjectName(QStringLiteral("state"));
        row->addWidget(stateText);
        m_list->addWidget(tile);
    }

    m_list->addSpacing(kGap);
    m_list->addWidget(content_ui::text(l10n.contentStatusInstalledPacks(), ZorvaTextRole::TitleMedium, std::nullopt, m_body));
    if (m_rows.isEmpty()) {
        ZorvaText* none = content_ui::text(l10n.contentStatusNoPacks(), ZorvaTextRole::BodyMedium, scheme.hint, m_body);
        none->setObjectName(QStringLiteral("noPacks"));
        m_list->addWidget(none);
    }
    for (const Row& row : std::as_const(m_rows))
        m_list->addWidget(packTile(row));

    // Packs that the registry turned down, each with its reason. The section is left out when
    // there are none. QMap iterates in key order, so the lines keep their places from one rebuild
    // to the next.
    const QMap<QString, QString> rejected = m_root.registry().rejected();
    if (!rejected.isEmpty()) {
        m_list->addSpacing(kGap);
        ZorvaText* heading = content_ui::text(l10n.contentStatusRejected(), ZorvaTextRole::TitleMedium,
                                              ZorvaEduTheme::errorOn(palette()), m_body);
        heading->setObjectName(QStringLiteral("rejectedHeading"));
        m_list->addWidget(heading);
        const QColor red = ZorvaEduTheme::isDark(palette()) ? kRejectedDark : kRejectedLight;
        for (auto it = rejected.cbegin(); it != rejected.cend(); ++it)
            m_list->addWidget(content_ui::text(it.key() + QStringLiteral(" — ") + it.value(), ZorvaTextRole::BodySmall,
                                               red, m_body));
    }
    m_list->addStretch(1);
    placeInstallButton();
}

// A machine-wide pack gets a lock icon with a tooltip where the others have the Remove button, so
// this screen offers no way to uninstall it. The tile is parented to m_body, and rebuild() adds it
// to the list.
QWidget* ContentStatusScreen::packTile(const Row& row)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* tile = new ZorvaRoundedBox(kTileRadius, [](const QPalette& context) { return ZorvaScheme(context).surface; }, m_body);
    tile->setObjectName(QStringLiteral("pack:") + row.packId);
    auto* line = new QHBoxLayout(tile);
    line->setContentsMargins(kTilePadding, kTilePadding, kTilePadding, kTilePadding);
    auto* texts = new QVBoxLayout;
    texts->addWidget(content_ui::text(row.name, ZorvaTextRole::TitleSmall, std::nullopt, tile));
    const bool arabic = !content_ui::english();
    const QString detail = (arabic ? shapeArabicDigits(row.version) : row.version) + detailJoiner(arabic) + sizeText(row.size);
    texts->addWidget(content_ui::text(detail, ZorvaTextRole::BodySmall, scheme.hint, tile));
    line->addLayout(texts, 1);
    if (row.machineWide) {
        auto* lock = new ZorvaIconView(QStringLiteral("lock"), 20, tile);
        lock->setObjectName(QStringLiteral("machineWideLock"));
        lock->setToolTip(l10n.contentStatusMachineWide());
        line->addWidget(lock);
    } else {
        auto* remove = new ZorvaButton(ZorvaButton::Kind::Text, l10n.contentRemove(), QString(), tile);
        remove->setObjectName(QStringLiteral("removePack"));
        // Copied out because row refers to an element of m_rows, which the next load replaces,
        // while the button can be clicked much later.
        const QString id = row.packId;
        connect(remove, &QPushButton::clicked, this, [this, id] {
            // Looked up at the click, not when the tile was built, as the registry may have
            // changed in between. If the pack has gone, its id stands in for the name.
            const std::optional<InstalledPack> pack = m_root.registry().packById(id);
            fireAndForget(this->remove(id, pack ? pack->manifest.nameFor(QStringLiteral("ar")) : id),
                          QStringLiteral("remove pack"));
        });
        line->addWidget(remove);
    }
    return tile;
}

QCoro::Task<> ContentStatusScreen::remove(QString packId, QString arabicName)
{
    ContentRoot* root = &m_root;
    // Handed over as a function, so that the uninstall does not start until it is called. It
    // captures the root and the id instead of this, and so does not depend on the screen being
    // alive.
    std::function<QCoro::Task<PackInstallResult>()> removing = [root, packId] { return root->uninstallPack(packId); };
    co_await content_ui::removePackAfterAsking(this, arabicName, std::move(removing));
}

// No layout moves the install button, so it has to be placed again whenever the screen changes
// size.
void ContentStatusScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeInstallButton();
}

// Keeps the button 16 pixels from the bottom and from the trailing edge. In a screen of 800 by 600
// a button of 160 by 40 goes to x 624 and y 544; in a right-to-left layout x is 16. The size is
// asked for each time, so the position follows the button's current text and font.
void ContentStatusScreen::placeInstallButton()
{
    constexpr int kInset = 16;
    m_install->adjustSize();
    const QSize size = m_install->sizeHint();
    const int x = layoutDirection() == Qt::RightToLeft ? kInset : width() - size.width() - kInset;
    m_install->setGeometry(x, height() - size.height() - kInset, size.width(), size.height());
    m_install->raise();
}

} // namespace zorva
