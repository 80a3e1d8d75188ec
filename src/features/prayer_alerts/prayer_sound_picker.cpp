/*
 * Builds the dialog in which a sound is previewed, chosen, imported or deleted, plus the helpers
 * that turn a sound id into a playable sound, a display name or a grouped list.
 * PrayerSoundPickerWindow keeps its state in a few members (the choice, the preview, the errors,
 * the busy flag), and rebuild() recreates the whole list from them, while showPreviewState()
 * updates preview changes in place. The slow steps are coroutines that can outlast the window, so
 * they hold a QPointer to it and test it after a wait before touching members. Choosing ends the
 * surrounding ZorvaDialog with the id, which showPrayerSoundPicker() hands to its caller.
 */
#include "features/prayer_alerts/prayer_sound_picker.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "content/feeds/dashboard_sounds.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alert_sounds.h"
#include "features/prayer_alerts/prayer_alert_widgets.h"
#include "features/prayer_alerts/prayer_sound_library.h"
#include "features/prayer_alerts/prayer_sound_player.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/user_action.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kSoundPickerPadding = 20;
constexpr int kSoundPickerMaxWidth = 560;
constexpr int kConfirmMaxWidth = 440;
constexpr int kPickerRowIcon = 22;
constexpr int kPickerRingSize = 18;
constexpr int kSoundPickerBold = 700;
// Feeds the file dialog's filter and nothing else here. Whether a picked file is accepted is
// decided by PrayerSoundLibrary::add(), whose refusal reaches the user through
// prayerSoundImportMessage().
const QStringList kImportExtensions = {QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("aac"),
                                       QStringLiteral("wav"), QStringLiteral("ogg"), QStringLiteral("opus"),
                                       QStringLiteral("wma"), QStringLiteral("flac")};

// Any interface language other than English counts as Arabic here, both for the digits and for the
// names in the list.
bool pickerArabic()
{
    return !AppLocalizations::of().isEnglish();
}

QString interfaceNumber(int n)
{
    return arabicDigits(n, pickerArabic());
}

QToolButton* pickerIconButton(const QString& icon, const QColor& color, const QString& tip)
{
    return alertIconButton(icon, color, tip, kPickerRowIcon);
}

// A title centred between two thin lines.
QWidget* groupHeading(const QString& text, const QPalette& palette, QList<ZorvaText*>& headings)
{
    auto* heading = new QWidget;
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 12, 0, 4);
    row->setSpacing(10);
    auto* label = new ZorvaText(text, prayerUiStyle(palette, ZorvaTextRole::LabelLarge, ZorvaScheme(palette).ink,
                                                    kSoundPickerBold));
    label->setAlignment(Qt::AlignHCenter);
    // Both rules have stretch 1 and the label 0, so the spare width is split equally and the title
    // stays in the middle.
    row->addWidget(ZorvaRule::horizontal(), 1, Qt::AlignVCenter);
    row->addWidget(label, 0);
    row->addWidget(ZorvaRule::horizontal(), 1, Qt::AlignVCenter);
    // The caller's list lets headings() read the titles back. It holds bare pointers to widgets
    // owned by the layout's parent, so it has to be cleared whenever the list is.
    headings << label;
    return heading;
}

// The content of a yes/no dialog. Its buttons end the surrounding dialog with true or false, and
// confirmPrayerSetting() reads that value back.
class ConfirmWindow : public QWidget {
public:
    ConfirmWindow(const QString& message, const QString& confirmLabel)
    {
        setObjectName(QStringLiteral("prayerConfirmWindow"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 16);
        column->setSpacing(16);
        ZorvaTextStyle style = prayerUiStyle(palette(), ZorvaTextRole::BodyLarge, ZorvaScheme(palette()).ink);
        style.height = 1.6;
        column->addWidget(new ZorvaText(message, style));
        auto* bar = new QHBoxLayout;
        bar->addStretch();
        auto* cancel = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().commonCancel());
        cancel->setObjectName(QStringLiteral("prayerConfirmCancel"));
        auto* confirm = new ZorvaButton(ZorvaButton::Kind::Filled, confirmLabel);
        confirm->setObjectName(QStringLiteral("prayerConfirmOk"));
        bar->addWidget(cancel);
        bar->addWidget(confirm);
        column->addLayout(bar);
        // The dialog is looked up at click time because the builder creates this window without a
        // parent, so no dialog holds it yet while the constructor runs.
        connect(cancel, &QPushButton::clicked, this, [this] {
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->done(false);
        });
        connect(confirm, &QPushButton::clicked, this, [this] {
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->done(true);
        });
        m_confirm = confirm;
    }
    // Public so that the builder in confirmPrayerSetting() can give this button the initial focus.
    QPushButton* m_confirm;
};

} // namespace

// ---------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> pickPrayerSoundFile(QString label)
{
    QStringList patterns;
    for (const QString& extension : kImportExtensions)
        patterns << QStringLiteral("*.") + extension;
    // With the label "Audio" this gives "Audio (*.mp3 *.m4a *.aac *.wav *.ogg *.opus *.wma
    // *.flac)", the form Qt file dialogs expect for one name filter with several patterns.
    const QString filter = label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    const QString file = chooseOpenFile(QApplication::activeWindow(), FileKind::sounds, filter);
    // An empty path means that no file was picked and becomes nullopt, which add() treats as a
    // cancel and not as an error.
    co_return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

QCoro::Task<bool> confirmPrayerSetting(QWidget* context, QString confirmLabel, QString message)
{
    ZorvaDialogOptions options;
    options.maxWidth = kConfirmMaxWidth;
    // The texts are captured by value, so the builder does not depend on this coroutine's
    // parameters when the dialog calls it.
    ZorvaDialog::Builder builder = [message, confirmLabel](ZorvaDialog& dialog) -> QWidget* {
        auto* window = new ConfirmWindow(message, confirmLabel);
        dialog.setInitialFocus(window->m_confirm);
        return window;
    };
    QCoro::Task<std::optional<QVariant>> asking = showZorvaDialog(context, std::move(builder), options);
    const std::optional<QVariant> answer = co_await std::move(asking);
    // A dialog that ends without a value counts as a refusal, just like the cancel button's false.
    co_return answer && answer->toBool();
}

// Resolves an id to something playable for one event. An id backed by a file keeps that id and
// carries the fallback's bundled asset beside it; any other id resolves to its own bundled asset,
// or to the fallback's when it has none. If the fallback has no bundled asset either, the asset is
// an empty string.
PrayerAlertSound prayerSoundFor(const QString& id, PrayerEvent event, const QString& fallback)
{
    const QString fallbackAsset = bundledSoundAsset(fallback, event).value_or(QString());
    if (isFileSoundId(id))
        return OwnAlertSound{id, fallbackAsset};
    return BundledAlertSound{bundledSoundAsset(id, event).value_or(fallbackAsset)};
}

// Tries the kinds of id in turn: the user's own, published, tone, and finally voice. The last step
// has no test of its own, so an id that matches none of the earlier kinds is looked up as a voice
// name. An own sound no longer in the library and a published sound without a display name each
// get a general label instead of the raw id.
QString prayerSoundName(const AppLocalizations& l10n, const QString& id, bool isArabic,
                        const PrayerSoundLibrary& library)
{
    const bool english = l10n.isEnglish();
    if (PrayerSoundLibrary::isOwnId(id)) {
        if (const auto sound = library.sound(id))
            return sound->name;
        return AppLocalizations::forLanguage(english).alertSoundMissing();
    }
    if (isDashboardSoundId(id)) {
        if (const std::optional<QString> published = DashboardSounds::instance().displayName(id, isArabic))
            return *published;
        return AppLocalizations::forLanguage(english).alertSoundPackaged();
    }
    if (isAlertToneId(id))
        return isArabic ? shapeArabicDigits(l10n.alertToneName(id)) : l10n.alertToneName(id);
    return l10n.adhanVoiceName(id);
}

QString prayerSoundName(const AppLocalizations& l10n, const QString& id, bool isArabic)
{
    return prayerSoundName(l10n, id, isArabic, PrayerSoundLibrary::instance());
}

QString prayerSoundImportMessage(PrayerSoundImportProblem problem)
{
    switch (problem) {
    case PrayerSoundImportProblem::unsupported:
        return AppLocalizations::of().alertSoundUnsupported();
    case PrayerSoundImportProblem::tooLarge:
        // The size in this text is the literal 25, whereas the count in the next case follows
        // PrayerSoundLibrary::kMaxSounds.
        return fillIn(AppLocalizations::of().alertSoundTooLarge(), {{u"size", interfaceNumber(25)}});
    case PrayerSoundImportProblem::full:
        return fillIn(AppLocalizations::of().alertSoundLibraryFull(),
                      {{u"count", interfaceNumber(PrayerSoundLibrary::kMaxSounds)}});
    case PrayerSoundImportProblem::unreadable:
        return AppLocalizations::of().alertSoundNotCopied();
    case PrayerSoundImportProblem::notAudio:
        return AppLocalizations::of().alertSoundNotAudio();
    }
    // Reached only by a value outside the cases above. The switch has no default, so compilers
    // that check enum coverage can warn when a new problem is added without a message.
    return {};
}

namespace {
// Turns an empty id into "no current choice" for the DashboardSounds queries, which take an
// optional id.
std::optional<QString> pickerChoice(const QString& current)
{
    return current.isEmpty() ? std::nullopt : std::optional<QString>(current);
}
} // namespace

QList<PrayerSoundGroup> adhanSoundGroups(const AppLocalizations& l10n, PrayerEvent event, const QString& current)
{
    QStringList voices = adhanVoiceIds();
    if (event == PrayerEvent::fajr)
        voices << QStringLiteral("tathweeb");
    // The makers' published adhans follow the packaged voices.
    const QStringList publishedAdhans = DashboardSounds::instance().adhanIds(pickerChoice(current));
    // Kept in a list of its own as well, because the loop below uses it to leave out duplicates.
    // With published adhans {a, b} and published alerts {b, c}, b is listed among the voices and
    // only c is added after the tones.
    voices << publishedAdhans;
    // The published alert sounds follow the tones, once: a sound of both kinds is already among the adhans.
    QStringList others = alertToneIds();
    for (const QString& id : DashboardSounds::instance().alertIds(pickerChoice(current)))
        if (!publishedAdhans.contains(id))
            others << id;
    const bool english = l10n.isEnglish();
    // The first group has no title, so rebuild() puts no heading above it; the second gets its
    // heading from the localized title.
    return {PrayerSoundGroup{std::nullopt, voices},
            PrayerSoundGroup{AppLocalizations::forLanguage(english).alertSoundOtherSounds(), others}};
}

QList<PrayerSoundGroup> toneSoundGroups(const QString& current)
{
    return {PrayerSoundGroup{std::nullopt, alertToneIds() + DashboardSounds::instance().alertIds(pickerChoice(current))}};
}

// Differs from toneSoundGroups() in asking for the tones that belong to the event instead of the
// full tone list. The published alerts are added in the same way.
QList<PrayerSoundGroup> markerSoundGroups(PrayerEvent event, const QString& current)
{
    return {PrayerSoundGroup{std::nullopt,
                             alertToneIdsFor(event) + DashboardSounds::instance().alertIds(pickerChoice(current))}};
}

// ---------------------------------------------------------------------------

namespace {
// The line under a sound's name, drawn as an error or as a hint.
struct SoundRowNote {
    QString text;
    bool error = false;
};
} // namespace

// One sound: listen or stop, its name, a check mark when chosen, and an optional control at the end.
class PrayerSoundPickerWindow::Row : public QAbstractButton {
public:
    using Note = SoundRowNote;

    // While it downloads, a row has a turning ring in place of its listen button
    // and is not chosen by a click.
    Row(const QString& id, const QString& name, bool current, bool previewing, QWidget* trailing,
        const Note& note = Note(), bool downloading = false)
        : m_id(id), m_current(current), m_downloading(downloading)
    {
        setCursor(downloading ? Qt::BusyCursor : Qt::PointingHandCursor);
        // The button's own text is never set, since the words are drawn by child widgets, so the
        // accessible name has to be given here. A name "A" with a note "B" is announced as "A. B".
        setAccessibleName(note.text.isEmpty() ? name : name + QStringLiteral(". ") + note.text);
        const ZorvaScheme scheme(palette());
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 4, 10, 4);
        row->setSpacing(8);
        if (downloading) {
            m_ring = new ZorvaProgressRing(kPickerRingSize);
            m_ring->setObjectName(QStringLiteral("prayerSoundDownloading"));
            m_ring->setAccessibleName(AppLocalizations::of().alertSoundDownloading());
            m_ring->setToolTip(AppLocalizations::of().alertSoundDownloading());
            // In the listen button's place, so the names stay aligned.
            auto* slot = new QWidget;
            // The slot is 22 + 12 = 34 pixels square, and the 18 pixel ring sits in its centre
            // with 8 pixels free on each side.
            slot->setFixedSize(kPickerRowIcon + 12, kPickerRowIcon + 12);
            auto* centre = new QHBoxLayout(slot);
            centre->setContentsMargins(0, 0, 0, 0);
            centre->addWidget(m_ring, 0, Qt::AlignCenter);
            row->addWidget(slot);
        } else {
            // Created in this branch only, so m_preview stays null for a downloading row.
            // setPreviewing() and the code that connects the listen button both test for that.
            m_preview = pickerIconButton(previewing ? QStringLiteral("stop") : QStringLiteral("play_arrow"), scheme.primary,
                                         previewing ? AppLocalizations::of().alertPanelStop() : AppLocalizations::of().alertPanelListen());
            row->addWidget(m_preview);
        }
        m_name = new ZorvaText(name, prayerUiStyle(palette(), ZorvaTextRole::BodyLarge, scheme.ink,
                                                   current ? std::optional<int>(kSoundPickerBold) : std::nullopt));
        if (note.text.isEmpty()) {
            row->addWidget(m_name, 1, Qt::AlignVCenter);
        } else {
            auto* words = new QVBoxLayout;
            words->setSpacing(2);
            words->addWidget(m_name);
            m_note = new ZorvaText(note.text, prayerUiStyle(palette(), ZorvaTextRole::BodySmall,
                                                            note.error ? scheme.error : scheme.hint));
            m_noteIsError = note.error;
            m_note->setObjectName(QStringLiteral("prayerSoundNote"));
            words->addWidget(m_note);
            row->addLayout(words, 1);
        }
        if (current) {
            auto* check = new ZorvaIconView(QStringLiteral("check"), kPickerRowIcon);
            check->setColor(scheme.primary);
            row->addWidget(check, 0, Qt::AlignVCenter);
        }
        if (trailing)
            row->addWidget(trailing);
    }

    QString id() const { return m_id; }
    QString name() const { return m_name->text(); }
    QString note() const { return m_note ? m_note->text() : QString(); }
    bool noteIsError() const { return m_noteIsError; }
    bool isDownloading() const { return m_downloading; }
    ZorvaProgressRing* ring() const { return m_ring; }
    void setPreviewing(bool previewing)
    {
        if (!m_preview)
            return;
        const QString tip = previewing ? AppLocalizations::of().alertPanelStop() : AppLocalizations::of().alertPanelListen();
        // The tooltip doubles as a record of the state shown. showPreviewState() calls this on
        // every row, and the rows whose state has not changed leave here without getting a new
        // icon.
        if (m_preview->toolTip() == tip)
            return;
        m_preview->setIcon(ZorvaIcons::icon(previewing ? QStringLiteral("stop") : QStringLiteral("play_arrow"),
                                            ZorvaScheme(palette()).primary, kPickerRowIcon));
        m_preview->setToolTip(tip);
        m_preview->setAccessibleName(tip);
    }
    QToolButton* previewButton() const { return m_preview; }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    // The height is taken from the layout for the given width, so a row can grow when its name or
    // note needs more lines in a narrow window.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
    // The same widget the constructor placed at the end of the row, kept for deleteButton().
    // addRow() sets it after construction; it is null for rows that are not the user's own sounds.
    QAbstractButton* trailing = nullptr;

protected:
    // Paints just the background, as the child widgets draw themselves. A chosen row keeps its own
    // overlay even under the pointer, and a row neither chosen nor hovered paints nothing.
    void paintEvent(QPaintEvent*) override
    {
        if (!m_current && !underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZorvaScheme scheme(palette());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), ZorvaThemeData::kListRowRadius, ZorvaThemeData::kListRowRadius);
        painter.fillPath(shape, m_current ? scheme.focusOverlay : scheme.hoverOverlay);
    }
    // paintEvent() depends on underMouse(), so entering and leaving must each ask for a repaint or
    // the hover overlay would lag behind the pointer.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    QString m_id;
    bool m_current;
    bool m_downloading;
    QToolButton* m_preview = nullptr;
    ZorvaProgressRing* m_ring = nullptr;
    ZorvaText* m_name;
    ZorvaText* m_note = nullptr;
    bool m_noteIsError = false;
};

PrayerSoundPickerWindow::PrayerSoundPickerWindow(PrayerEvent event, PrayerSoundGroupBuilder groups, QString current,
                                                 QString fallback, PrayerSoundFilePicker pick,
                                                 PrayerSoundLibrary& library, PrayerAlertSettings& settings,
                                                 QWidget* parent)
    : QWidget(parent), m_event(event), m_groups(std::move(groups)), m_current(std::move(current)),
      m_fallback(std::move(fallback)), m_pick(std::move(pick)), m_library(library), m_settings(settings),
      m_player(prayerSoundPlayerFactory()())
{
    setObjectName(QStringLiteral("prayerSoundPicker"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kSoundPickerPadding, kSoundPickerPadding, kSoundPickerPadding, kSoundPickerPadding);
    outer->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(new ZorvaText(AppLocalizations::of().alertSoundChooseSound(),
                                    prayerUiStyle(palette(), ZorvaTextRole::TitleLarge, ZorvaScheme(palette()).ink,
                                                  kSoundPickerBold)),
                      1, Qt::AlignVCenter);
    QToolButton* close = alertCloseButton(this);
    close->setObjectName(QStringLiteral("prayerSoundPickerClose"));
    m_close = close;
    header->addWidget(close);
    outer->addLayout(header);
    // Above the list, so it is seen wherever the list is scrolled.
    m_previewErrorText = new ZorvaText(QString(), prayerUiStyle(palette(), ZorvaTextRole::BodySmall,
                                                                ZorvaScheme(palette()).error));
    m_previewErrorText->setObjectName(QStringLiteral("prayerSoundPreviewError"));
    m_previewErrorText->setAlignment(Qt::AlignHCenter);
    m_previewErrorText->setVisible(false);
    outer->addWidget(m_previewErrorText);
    // rebuild() empties this inner layout and nothing else. The header and the preview error
    // belong to the outer layout and survive each rebuild.
    m_list = alertScrollingList(outer, 2);

    connect(&m_player->playing(), &Observable::changed, this, &PrayerSoundPickerWindow::onPlaying);
    connect(&m_library, &Observable::changed, this, &PrayerSoundPickerWindow::rebuild);
    // The published sounds come and go with their feed: the list follows it.
    DashboardSounds& published = DashboardSounds::instance();
    connect(&published, &Observable::changed, this, &PrayerSoundPickerWindow::rebuild);
    // The refresh goes on by itself while rebuild() fills the list from the sounds known now. What
    // it brings arrives later through the changed signal connected above.
    fireAndForget(refreshPublished(), QStringLiteral("[prayer-sounds] published sounds"));
    rebuild();
}

QCoro::Task<> PrayerSoundPickerWindow::refreshPublished()
{
    QPointer<PrayerSoundPickerWindow> self(this);
    DashboardSounds& published = DashboardSounds::instance();
    // Taken before the first wait, because the window may be closed during it. Forgetting
    // withdrawn sounds concerns the stored settings, so it runs even when the window is gone, and
    // from then on it must not go through this.
    PrayerAlertSettings& settings = m_settings;
    QCoro::Task<> refreshing = published.refresh();
    co_await std::move(refreshing);
    QCoro::Task<> forgetting = settings.forgetWithdrawnSounds(published);
    co_await std::move(forgetting);
    // The settings fell back already; the check mark follows them.
    if (self && published.goneAmong({m_current}).contains(m_current)) {
        // A rebuild triggered by the refresh itself may already have run with the old choice, so
        // the list is built once more after m_current changes. Otherwise no row would carry the
        // check mark.
        m_current = m_fallback;
        rebuild();
    }
}

// Defined here, where PrayerSoundPlayer is a complete type; the unique_ptr in the header needs
// that to delete it.
PrayerSoundPickerWindow::~PrayerSoundPickerWindow()
{
    // Members are destroyed in reverse order of declaration, so m_previewing and m_rows are gone
    // before m_player. A playing change sent while the player shuts down would make onPlaying()
    // use those destroyed members, as QObject's own disconnecting comes later still.
    disconnect(&m_player->playing(), nullptr, this, nullptr);
}

// Recreates the whole list from the current state. Pointers obtained from row(), previewButton(),
// deleteButton() or addButton() must not be kept across a call.
void PrayerSoundPickerWindow::rebuild()
{
    // Deletion is deferred because a rebuild can start inside a click on one of these very
    // widgets: add() rebuilds at once when its button is pressed. Deleting that button immediately
    // would destroy it during its own signal. The two lists are cleared with it, since their
    // pointers are about to dangle.
    clearLayout(m_list, LayoutWidgets::hideThenDeleteLater);
    m_rows.clear();
    m_headings.clear();
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = pickerArabic();
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);

    const auto addRow = [&](const QString& id, QAbstractButton* trailing) {
        // A voice named after its muezzin says when this build has only a stand-in for it,
        // and cannot be chosen when it has no file at all.
        const PackagedVoice voice = packagedVoiceState(id);
        Row::Note note{voice == PackagedVoice::standIn   ? l10n.alertSoundStandIn()
                       : voice == PackagedVoice::missing ? l10n.alertSoundNotInstalled()
                                                         : QString()};
        // A published sound not downloaded yet says so, or that its last download failed.
        const DashboardSounds& published = DashboardSounds::instance();
        if (DashboardSounds::isDashboardId(id) && !published.isKept(id))
            note = m_failedDownload == id ? Row::Note{l10n.alertSoundCouldNotDownload(), true}
                                          : Row::Note{l10n.alertSoundDownloadsWhenChosen()};
        // m_previewing is an optional, so while nothing is previewed it compares unequal to every
        // id and no row shows the stop button.
        auto* row = new Row(id, prayerSoundName(l10n, id, arabic, m_library), id == m_current, m_previewing == id,
                            trailing, note, published.isFetching(id));
        // Disabling a widget disables its children too, so a voice without a file can be neither
        // chosen nor listened to.
        row->setEnabled(voice != PackagedVoice::missing);
        row->trailing = trailing;
        // The fetching state is asked for at the click, as it may have changed since the row was
        // built. The id is captured rather than the row, which the next rebuild replaces.
        connect(row, &QAbstractButton::clicked, this, [this, id] {
            if (!DashboardSounds::instance().isFetching(id))
                choose(id);
        });
        if (QToolButton* listen = row->previewButton())
            connect(listen, &QToolButton::clicked, this,
                    [this, id] { fireAndForget(preview(id), QStringLiteral("[prayer-sounds] preview")); });
        m_rows << row;
        m_list->addWidget(row);
    };
    // The groups are computed anew in each rebuild, which is how published sounds appear in the
    // list or leave it after a change.
    for (const PrayerSoundGroup& group : m_groups(l10n)) {
        if (group.title)
            m_list->addWidget(groupHeading(*group.title, pal, m_headings));
        for (const QString& id : group.ids)
            addRow(id, nullptr);
    }
    m_list->addWidget(groupHeading(AppLocalizations::of().alertSoundMySounds(), pal, m_headings));
    for (const PrayerOwnSound& sound : m_library.sounds()) {
        auto* remove = pickerIconButton(QStringLiteral("delete"), scheme.error,
                                        fillIn(AppLocalizations::of().alertSoundDeleteNamed(), {{u"name", sound.name}}));
        // The sound is captured by value, so the handler does not refer into the library's list.
        // The explicit this-> is needed because the local button of the same name hides the
        // method.
        connect(remove, &QToolButton::clicked, this,
                [this, sound] { runUserAction(this, this->remove(sound), QStringLiteral("[prayer-sounds] delete")); });
        addRow(sound.id, remove);
    }

    // The old button was cleared with the list. When the library is full none takes its place,
    // addButton() returns null, and the line below tells the user that the library is full instead
    // of giving the hint.
    m_add = nullptr;
    if (!m_library.isFull()) {
        auto* add = new ZorvaButton(ZorvaButton::Kind::Outlined,
                                    AppLocalizations::of().alertSoundAdd(),
                                    QStringLiteral("add"));
        add->setObjectName(QStringLiteral("prayerSoundPickerAdd"));
        add->setEnabled(!m_busy);
        connect(add, &QPushButton::clicked, this,
                [this] { fireAndForget(this->add(), QStringLiteral("[prayer-sounds] import")); });
        m_list->addSpacing(8);
        m_list->addWidget(add, 0, Qt::AlignHCenter);
        m_add = add;
    }
    m_note = new ZorvaText(
        m_library.isFull() ? prayerSoundImportMessage(PrayerSoundImportProblem::full)
                           : AppLocalizations::of().alertSoundAddHint(),
        prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint));
    m_note->setAlignment(Qt::AlignHCenter);
    m_list->addWidget(m_note);
    m_errorText = nullptr;
    // The message is held in m_error and not just in the widget, so it survives rebuilds caused by
    // other changes until the next add() clears it.
    if (m_error) {
        m_errorText = new ZorvaText(*m_error, prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.error));
        m_errorText->setObjectName(QStringLiteral("prayerSoundPickerError"));
        m_errorText->setAlignment(Qt::AlignHCenter);
        m_list->addWidget(m_errorText);
    }
    m_list->addStretch();
}

void PrayerSoundPickerWindow::showPreviewState()
{
    for (Row* row : std::as_const(m_rows))
        row->setPreviewing(m_previewing == row->id());
    if (m_previewErrorText) {
        m_previewErrorText->setText(m_previewError.value_or(QString()));
        m_previewErrorText->setVisible(m_previewError.has_value());
    }
}

QString PrayerSoundPickerWindow::previewError() const { return m_previewError.value_or(QString()); }

// Finishes the dialog with the id. A published sound that is not downloaded yet takes a detour
// through chooseAfterDownload(), which calls this again once the sound is kept; the second call
// then passes the test and closes the dialog.
void PrayerSoundPickerWindow::choose(const QString& id)
{
    if (isDashboardSoundId(id) && !DashboardSounds::instance().isKept(id)) {
        fireAndForget(chooseAfterDownload(id), QStringLiteral("[prayer-sounds] download"));
        return;
    }
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(id);
}

QCoro::Task<bool> PrayerSoundPickerWindow::download(QString id)
{
    QPointer<PrayerSoundPickerWindow> self(this);
    m_previewError.reset();
    // The list is rebuilt only when this row still shows its failure from an earlier attempt. In
    // other cases showPreviewState() is enough to clear the error above the list, and the scroll
    // position stays.
    if (m_failedDownload == id) {
        m_failedDownload.reset();
        rebuild();
    }
    showPreviewState();
    // The turning ring is not set here: a row gets it when a rebuild() finds isFetching(id) true.
    QCoro::Task<bool> fetching = DashboardSounds::instance().fetchSound(id);
    const bool kept = co_await std::move(fetching);
    if (self && !kept) {
        m_previewError = AppLocalizations::of().alertSoundDownloadFailed();
        m_failedDownload = id;
        rebuild();
        showPreviewState();
    }
    // Also false when the window was closed meanwhile, even if the sound was kept. A true result
    // therefore tells the caller that this may still be used.
    co_return kept && self;
}

QCoro::Task<> PrayerSoundPickerWindow::chooseAfterDownload(QString id)
{
    QPointer<PrayerSoundPickerWindow> self(this);
    QCoro::Task<bool> fetching = download(id);
    if (co_await std::move(fetching) && self)
        choose(id);
}

// Reacts to the end of playback only. Whether the sound ran out or was stopped, clearing
// m_previewing here turns the stop button back into a listen button.
void PrayerSoundPickerWindow::onPlaying()
{
    if (!m_player->playing().value() && m_previewing) {
        m_previewing.reset();
        showPreviewState();
    }
}

QCoro::Task<> PrayerSoundPickerWindow::preview(QString id)
{
    QPointer<PrayerSoundPickerWindow> self(this);
    PrayerSoundPlayer* player = m_player.get();
    if (m_previewing == id) {
        // A second press on the same sound stops it. m_previewing is not reset here; onPlaying()
        // does that when the player reports that it no longer plays.
        QCoro::Task<> stopping = player->stop();
        co_await std::move(stopping);
        co_return;
    }
    // The previous sound is stopped before m_previewing takes the new id. In the opposite order,
    // the report of that stop would make onPlaying() clear the new preview.
    QCoro::Task<> stopping = player->stop();
    co_await std::move(stopping);
    if (!self)
        co_return;
    // A published sound plays from its download; without one there is nothing to hear.
    if (isDashboardSoundId(id) && !DashboardSounds::instance().isKept(id)) {
        QCoro::Task<bool> fetching = download(id);
        if (!co_await std::move(fetching))
            co_return;
    }
    m_previewing = id;
    m_previewError.reset();
    showPreviewState();
    // The preview follows the stored volume at this moment: a gain of 0.4 is used as it is, while
    // a gain of 0 becomes 1.0 in the call below.
    const double gain = adhanVolumeGain(m_settings.volume());
    // A silent level would make the preview pointless: it plays at full volume.
    QCoro::Task<> playing = player->play(prayerSoundFor(id, m_event, m_fallback), gain > 0 ? gain : 1.0);
    co_await std::move(playing);
    // Still this preview, yet nothing sounds: it was refused or failed, and the user hears why not.
    if (self && m_previewing == id && !player->playing().value()) {
        // A sound that has already ended normally had m_previewing cleared by onPlaying(), and a
        // later preview has put another id there. Neither case gets this far, so no error is shown
        // for them.
        m_previewing.reset();
        m_previewError = AppLocalizations::of().alertSoundPreviewFailed();
        showPreviewState();
    }
}

QCoro::Task<> PrayerSoundPickerWindow::add()
{
    if (m_busy)
        co_return;
    QPointer<PrayerSoundPickerWindow> self(this);
    PrayerSoundLibrary& library = m_library;
    // Set before the rebuild so that the add button comes back disabled, while the test at the top
    // turns away a second call made in any other way. The rebuild also removes the previous import
    // error.
    m_busy = true;
    m_error.reset();
    rebuild();
    QCoro::Task<> stopping = m_player->stop();
    co_await std::move(stopping);
    if (!self)
        co_return;
    QCoro::Task<std::optional<QString>> picking = m_pick(AppLocalizations::of().alertSoundAudioFiles());
    const std::optional<QString> path = co_await std::move(picking);
    std::optional<QString> added;
    std::optional<PrayerSoundImportProblem> problem;
    // Nothing is imported if the window was closed while the file was being picked.
    if (path && self) {
        try {
            QCoro::Task<PrayerOwnSound> adding = library.add(*path);
            const PrayerOwnSound sound = co_await std::move(adding);
            added = sound.id;
        } catch (const PrayerSoundImportException& refused) {
            problem = refused.problem();
        }
    }
    // If the window closes during the import, the sound stays in the library, but it is not chosen
    // and no message is shown.
    if (!self)
        co_return;
    m_busy = false;
    if (added) {
        // An imported sound is chosen at once, which ends the dialog, so the list is not rebuilt
        // on this path.
        choose(*added);
        co_return;
    }
    // With neither a new sound nor a problem the user cancelled: the rebuild just enables the add
    // button again, without an error.
    if (problem)
        m_error = prayerSoundImportMessage(*problem);
    rebuild();
}

QCoro::Task<> PrayerSoundPickerWindow::remove(PrayerOwnSound sound)
{
    QPointer<PrayerSoundPickerWindow> self(this);
    // Local references, because once the user has confirmed, both removal steps below are carried
    // out even if the window closes during one of the waits.
    PrayerSoundLibrary& library = m_library;
    PrayerAlertSettings& settings = m_settings;
    const QString message = fillIn(AppLocalizations::of().alertSoundDeleteQuestion(), {{u"name", sound.name}});
    QCoro::Task<bool> asking = confirmPrayerSetting(this, AppLocalizations::of().alertSoundDelete(), message);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self)
        co_return;
    // A sound being previewed is stopped first, so it is not still playing when the library
    // removes it.
    if (m_previewing == sound.id) {
        QCoro::Task<> stopping = m_player->stop();
        co_await std::move(stopping);
    }
    QCoro::Task<> removing = library.remove(sound.id);
    co_await std::move(removing);
    // The settings are told after the library has removed the sound, so that no stored choice goes
    // on pointing to it.
    QCoro::Task<> forgetting = settings.forgetSound(sound.id);
    co_await std::move(forgetting);
    if (!self)
        co_return;
    // The sound just deleted cannot remain the answer, so the dialog ends with the fallback.
    // Deleting any other sound keeps the picker open.
    if (sound.id == m_current)
        choose(m_fallback);
    else
        rebuild();
}

QStringList PrayerSoundPickerWindow::rowIds() const
{
    QStringList ids;
    for (const Row* row : m_rows)
        ids << row->id();
    return ids;
}

// Searches the rows of the latest rebuild. An unknown id gives an empty string; the lookups below
// likewise answer with an empty string, false or null, so a row without a note and a missing row
// look the same to rowNote().
QString PrayerSoundPickerWindow::rowName(const QString& id) const
{
    for (const Row* row : m_rows)
        if (row->id() == id)
            return row->name();
    return {};
}

QString PrayerSoundPickerWindow::rowNote(const QString& id) const
{
    for (const Row* row : m_rows)
        if (row->id() == id)
            return row->note();
    return {};
}

bool PrayerSoundPickerWindow::rowNoteIsError(const QString& id) const
{
    for (const Row* row : m_rows)
        if (row->id() == id)
            return row->noteIsError();
    return false;
}

bool PrayerSoundPickerWindow::rowDownloading(const QString& id) const
{
    for (const Row* row : m_rows)
        if (row->id() == id)
            return row->isDownloading();
    return false;
}

QAbstractButton* PrayerSoundPickerWindow::row(const QString& id) const
{
    for (Row* row : m_rows)
        if (row->id() == id)
            return row;
    return nullptr;
}

// Null for an unknown id, and also for a row whose sound is downloading, since that row has a ring
// in place of the button.
QAbstractButton* PrayerSoundPickerWindow::previewButton(const QString& id) const
{
    for (const Row* row : m_rows)
        if (row->id() == id)
            return row->previewButton();
    return nullptr;
}

QAbstractButton* PrayerSoundPickerWindow::deleteButton(const QString& id) const
{
    for (const Row* row : m_rows)
        if (row->id() == id)
            return row->trailing;
    return nullptr;
}

QString PrayerSoundPickerWindow::addNote() const { return m_note ? m_note->text() : QString(); }
QString PrayerSoundPickerWindow::importError() const { return m_errorText ? m_errorText->text() : QString(); }

// Untitled groups leave no entry. For the groups of adhanSoundGroups() the result has two: the
// title of the second group, then the one above the user's own sounds.
QStringList PrayerSoundPickerWindow::headings() const
{
    QStringList texts;
    for (const ZorvaText* heading : m_headings)
        texts << heading->text();
    return texts;
}

QCoro::Task<std::optional<QString>> showPrayerSoundPicker(QWidget* context, QString current, PrayerEvent event,
                                                          QString fallback, PrayerSoundGroupBuilder groups,
                                                          PrayerSoundFilePicker pick)
{
    ZorvaDialogOptions options;
    options.maxWidth = kSoundPickerMaxWidth;
    // Everything is captured by value, so the builder owns what it needs when the dialog runs it.
    // The window works on the shared library and settings, which is why an import or a deletion
    // takes effect even if the dialog is then dismissed.
    ZorvaDialog::Builder builder = [=](ZorvaDialog&) -> QWidget* {
        return new PrayerSoundPickerWindow(event, groups, current, fallback, pick, PrayerSoundLibrary::instance(),
                                           PrayerAlertSettings::instance());
    };
    QCoro::Task<std::optional<QVariant>> picking = showZorvaDialog(context, std::move(builder), options);
    const std::optional<QVariant> chosen = co_await std::move(picking);
    // choose() ends the dialog with a QString. No value, or a value of another type, means that
    // nothing was chosen; without the type test, toString() would turn a bool into the text
    // "false" or "true" and return it as an id.
    if (!chosen || chosen->typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return chosen->toString();
}

} // namespace zorva
