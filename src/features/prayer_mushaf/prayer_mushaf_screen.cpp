/*
 * Builds the entry page that leads into the prayer mushaf reader, and fills in the services that
 * page and reader run on. openPrayerMushaf() resolves the services from the widget tree and pushes
 * the screen, which then loads the corpus and the saved preferences in a coroutine. State lives in
 * a few fields (load result, microphone list, picked microphone); code that changes what is shown
 * sets those fields and then calls rebuild(), which throws the column away and draws it anew from
 * them. Member coroutines that touch the screen after a wait hold a QPointer to it and stop if it
 * is gone. Coming back from the reader loads the preferences again.
 */
#include "features/prayer_mushaf/prayer_mushaf_screens.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "features/downloads/pack_download_button.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "platform/display_keep_awake.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_icons.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/quran_ctrl.h"

#include <QAudioDevice>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPalette>
#include <QToolButton>

#include <optional>
#include <stdexcept>

namespace zorva {

namespace {

constexpr int kEntryPadding = 16;
constexpr int kEntryGap = 12;
constexpr int kEntryNoteIcon = 18;
constexpr int kEntryMicsRing = 20;

// The cards' icon: the primary colour on a round light tint of it.
QWidget* entryBadge(const QString& icon)
{
    auto* badge = new ZorvaRoundedBox(ZorvaActionTile::kIconBox / 2.0, [](const QPalette& palette) {
        return withOpacity(ZorvaScheme(palette).primary, ZorvaActionTile::kIconBoxOpacity);
    });
    badge->setObjectName(QStringLiteral("badge"));
    badge->setFixedSize(ZorvaActionTile::kIconBox, ZorvaActionTile::kIconBox);
    auto* glyph = new ZorvaIconView(icon, ZorvaActionTile::kIconSize, badge);
    glyph->setColorRole(QPalette::Highlight);
    // The glyph is a plain child with no layout, so it is centred by hand: a 40 px box with a 24
    // px glyph would give an inset of 8 on each side.
    const int inset = (ZorvaActionTile::kIconBox - ZorvaActionTile::kIconSize) / 2;
    glyph->move(inset, inset);
    return badge;
}

ZorvaActionTile* entryCard(const QString& name, const QString& icon, const QString& title, std::optional<QString> subtitle,
                           std::function<void()> onTap, QWidget* footer = nullptr, bool footerDivider = true)
{
    ZorvaActionTile::Props props;
    props.leading = entryBadge(icon);
    props.title = title;
    props.subtitle = std::move(subtitle);
    // onTap is moved away here, so the test for a tappable card below has to read props.onTap, not
    // the parameter.
    props.onTap = std::move(onTap);
    props.footer = footer;
    props.footerDivider = footerDivider;
    // A card that is no choice has no chevron; a choice's chevron points left in
    // both languages, as the door leads on into the reader.
    if (!props.onTap) {
        props.trailing = new QWidget;
    } else {
        auto* chevron = new ZorvaIconView(QStringLiteral("chevron_left"), ZorvaActionTile::kChevronSize);
        chevron->setObjectName(QStringLiteral("chevron"));
        chevron->setColorRole(QPalette::PlaceholderText);
        props.trailing = chevron;
    }
    auto* tile = new ZorvaActionTile(std::move(props));
    tile->setObjectName(name);
    return tile;
}

QWidget* entryNote(const QString& icon, const QString& text, const QWidget& context)
{
    // The context widget is only read for its colours; the note gets its parent when the caller
    // adds it to a layout.
    auto* note = new QWidget;
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    const ZorvaScheme scheme = ZorvaScheme::of(context);
    auto* glyph = new ZorvaIconView(icon, kEntryNoteIcon);
    glyph->setColor(scheme.hint);
    // Top alignment keeps the icon beside the first line when the text runs to several.
    row->addWidget(glyph, 0, Qt::AlignTop);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodySmall);
    style.color = scheme.hint;
    row->addWidget(new ZorvaText(text, style), 1);
    return note;
}

std::optional<QString> entryModelPath(const ContentRoot* root)
{
    // Gives the speech model's path only if every step holds: there is a root, the root locates
    // the id, the content is a single file, and that file is on disk. Any miss gives nullopt,
    // which the screen treats as "not installed".
    if (!root)
        return std::nullopt;
    const std::optional<ContentRef> ref = root->locate(QString::fromLatin1(kPrayerSpeechModelId));
    if (!ref)
        return std::nullopt;
    const FileContent* file = std::get_if<FileContent>(&*ref);
    // Being located is not enough: the disk is asked too, so a deleted file or a directory at that
    // path counts as no model.
    if (!file || !QFileInfo(file->file).isFile())
        return std::nullopt;
    return file->file;
}

} // namespace

QCoro::Task<std::vector<SpeechMicrophone>> prayerMushafSystemMicrophones()
{
    // Nothing is awaited here, so the list is ready without the coroutine ever suspending. Callers
    // must cope with a listing that ends at once.
    std::vector<SpeechMicrophone> out;
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        const QString id = QString::fromUtf8(device.id());
        // The screen's menu uses an empty id for its "default" entry, so a device without an id
        // could not be told apart from it.
        if (id.isEmpty())
            continue;
        const QString label = device.description().trimmed();
        // A device with a blank description is listed under its id, so that no menu entry is
        // without text.
        out.push_back({id, label.isEmpty() ? id : label});
    }
    co_return out;
}

PrayerMushafServices PrayerMushafServices::resolved(const QWidget* context) const
{
    // Works on a copy and fills only what is still unset, so a caller can supply some services and
    // leave the rest to the defaults. The order matters: packs and the speech model path are
    // derived from root, which therefore comes first.
    PrayerMushafServices services = *this;
    if (!services.root)
        services.root = handedDown<ContentRoot*>(context).value_or(nullptr);
    if (!services.packs && services.root)
        services.packs = &services.root->registry();
    if (!services.profiles)
        services.profiles = &ProfileManager::instance();
    // modelPath alone decides for the whole speech pair. If it is unset, both it and makeSource
    // are settled here, from the handed-down value or from the defaults, and a makeSource set on
    // its own does not survive next to a handed-down pair.
    if (!services.speech.modelPath) {
        if (const std::optional<PrayerMushafSpeech> given = handedDown<PrayerMushafSpeech>(context)) {
            services.speech = *given;
        } else {
            const ContentRoot* root = services.root;
            // The path is looked up on each call rather than once, so a model installed while the
            // screen is open is found at the next rebuild. The lambda keeps the bare root pointer,
            // so root must outlive these services; a null root just yields nullopt.
            services.speech.modelPath = [root] { return entryModelPath(root); };
            services.speech.makeSource = [](const QString& path, const std::optional<SpeechMicrophone>& microphone) {
                return std::unique_ptr<PrayerSpeechSource>(std::make_unique<WhisperSpeechSource>(path, microphone));
            };
        }
    }
    if (!services.loadCorpus)
        services.loadCorpus = loadPrayerMushafCorpus;
    if (!services.microphones)
        services.microphones = prayerMushafSystemMicrophones;
    if (!services.pages)
        services.pages = prayerMushafPagesOfThePrint;
    if (!services.pageOf)
        services.pageOf = [](int uq) {
            try {
                return mushafcore::QuranCtrl::instance().getAyahByUq(uq).page();
            } catch (const std::exception&) {
                // Page 0 stands for "no page known" when the lookup throws, so callers of pageOf
                // see a number and not a std::exception.
                return 0;
            }
        };
    if (!services.keepAwake) {
        // The shared pointer lets every copy of the services drive one and the same hold object,
        // which lives until the last copy of the callback is gone.
        auto hold = std::make_shared<DisplayKeepAwake>(AppShell::instance(),
                                                       QString::fromLatin1(DisplayKeepAwake::kPrayerMushafReason));
        services.keepAwake = [hold](bool on) { on ? hold->hold() : hold->release(); };
    }
    return services;
}

QCoro::Task<> openPrayerMushaf(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Without handed-down services an empty set is used, and resolved() then fills in every
    // default.
    const PrayerMushafServices services = handedDown<PrayerMushafServices>(context).value_or(PrayerMushafServices{});
    co_await navigator->pushAndWait(new PrayerMushafScreen(services.resolved(context)), QStringLiteral("prayer_mushaf"));
}

PrayerMushafScreen::PrayerMushafScreen(PrayerMushafServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("prayerMushafScreen"));
    // The store is built on the profile manager by dereferencing it, so the services must come
    // with profiles set, as resolved() leaves them.
    m_store = std::make_unique<PrayerMushafStore>(*m_services.profiles);
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    screen->addWidget(content_ui::pageBar(this, AppLocalizations::of().prayerMushafTitle()));
    auto* body = new QWidget;
    m_column = new QVBoxLayout(body);
    m_column->setContentsMargins(kEntryPadding, kEntryPadding, kEntryPadding, kEntryPadding);
    m_column->setSpacing(kEntryGap);
    screen->addWidget(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body), this), 1);
    // A finished or removed pack can change hasRecognizer(), so each change redraws the page and
    // swaps the download card for the microphone cards or back.
    if (m_services.packs)
        connect(m_services.packs, &Observable::changed, this, [this] { rebuild(); });
    m_loading = true;
    // Draws the waiting view first, so the page has content while load() is suspended.
    rebuild();
    fireAndForget(load(), QStringLiteral("[prayer_mushaf] load"));
}

PrayerMushafScreen::~PrayerMushafScreen() = default;

bool PrayerMushafScreen::hasRecognizer() const
{
    // Asks afresh on every call, file check included; nothing is cached.
    return m_services.speech.modelPath && m_services.speech.modelPath().has_value();
}

QCoro::Task<> PrayerMushafScreen::load()
{
    // The screen can be closed during either wait. The pointer is checked after each one before
    // any member is touched again.
    QPointer<PrayerMushafScreen> self(this);
    m_loading = true;
    std::shared_ptr<const PrayerMushafCorpus> corpus;
    bool failed = false;
    try {
        corpus = co_await m_services.loadCorpus();
    } catch (const std::exception& error) {
        logLine(QStringLiteral("[prayer_mushaf] the mushaf could not be loaded: ") + QString::fromUtf8(error.what()));
        failed = true;
    }
    if (!self)
        co_return;
    PrayerMushafPrefs prefs;
    // The two failures weigh differently: without a corpus the load has failed, while unreadable
    // preferences are logged and replaced by defaults so that the reader can still be opened.
    if (!failed) {
        try {
            prefs = co_await m_store->load();
        } catch (const std::exception& error) {
            logLine(QStringLiteral("[prayer_mushaf] saved place could not be read: ") + QString::fromUtf8(error.what()));
            prefs = PrayerMushafPrefs{};
        }
        if (!self)
            co_return;
    }
    m_loading = false;
    m_loadFailed = failed;
    // A failed load leaves an earlier m_loaded in place. So when the reload after the reader
    // fails, the list stays usable with the old data instead of turning into the error view.
    if (!failed)
        m_loaded = Loaded{corpus, prefs};
    rebuild();
}

void PrayerMushafScreen::retry()
{
    // The error view stays up until the new attempt ends, since load() redraws only then.
    fireAndForget(load(), QStringLiteral("[prayer_mushaf] load"));
}

std::optional<SpeechMicrophone> PrayerMushafScreen::selectedMicrophone() const
{
    // m_micPicked is needed because a pick may itself be nullopt, meaning the default. With
    // microphone B saved and the default just picked, the result is nullopt; without the flag it
    // would fall back to B.
    const std::optional<SpeechMicrophone> wanted
        = m_micPicked ? m_pickedMic : (m_loaded ? m_loaded->prefs.microphone : std::nullopt);
    if (!wanted || !m_mics)
        return std::nullopt;
    // Matched by id alone, and the listed entry is returned, so the label is the current one. A
    // wanted microphone that is not plugged in, or a list not yet read, gives nullopt, the
    // default.
    for (const SpeechMicrophone& listed : *m_mics)
        if (listed.id == wanted->id)
            return listed;
    return std::nullopt;
}

void PrayerMushafScreen::ensureMics()
{
    if (m_micsRequested)
        return;
    // Set before the listing starts: each rebuild with a recognizer queues ensureMics() again, and
    // the flag keeps that to a single first listing. Later ones come from refreshMicrophones().
    m_micsRequested = true;
    fireAndForget(readMics(), QStringLiteral("[prayer_mushaf] microphones"));
}

QCoro::Task<> PrayerMushafScreen::readMics()
{
    QPointer<PrayerMushafScreen> self(this);
    std::vector<SpeechMicrophone> mics;
    bool failed = false;
    try {
        mics = co_await m_services.microphones();
    } catch (const std::exception& error) {
        logLine(QStringLiteral("[prayer_mushaf] microphones could not be listed: ") + QString::fromUtf8(error.what()));
        failed = true;
    }
    if (!self)
        co_return;
    // Set even after a failure, then to an empty list. No value means "still listing", an empty
    // list means "none found" or, with m_micsFailed, "could not be listed"; rebuild() tells the
    // three apart.
    m_mics = std::move(mics);
    m_micsFailed = failed;
    rebuild();
}

void PrayerMushafScreen::refreshMicrophones()
{
    // Dropping the list brings back the progress ring and disables the refresh button, so a second
    // refresh cannot be clicked while one is running.
    m_mics.reset();
    m_micsFailed = false;
    rebuild();
    fireAndForget(readMics(), QStringLiteral("[prayer_mushaf] microphones"));
}

void PrayerMushafScreen::pickMicrophone(std::optional<SpeechMicrophone> microphone)
{
    // The pick takes effect on screen before it is saved. If saving fails, that is only logged and
    // the pick still holds until the reader has been visited.
    m_pickedMic = microphone;
    m_micPicked = true;
    rebuild();
    // The choice is passed as a by-value parameter, which the coroutine frame keeps. A capture
    // would live in the lambda object, a temporary that is gone once this statement ends.
    fireAndForget(
        [](PrayerMushafStore& store, std::optional<SpeechMicrophone> chosen) -> QCoro::Task<> {
            try {
                co_await store.saveMicrophone(std::move(chosen));
            } catch (const std::exception& error) {
                logLine(QStringLiteral("[prayer_mushaf] microphone choice could not be saved: ")
                        + QString::fromUtf8(error.what()));
            }
        }(*m_store, microphone),
        QStringLiteral("[prayer_mushaf] microphone"));
}

QCoro::Task<> PrayerMushafScreen::quickStart()
{
    // No start ayah is given, which leaves the starting place to the reader and the preferences
    // passed to it.
    if (m_loaded)
        co_await open(std::nullopt);
}

QCoro::Task<> PrayerMushafScreen::chooseSurah()
{
    if (!m_loaded)
        co_return;
    QPointer<PrayerMushafScreen> self(this);
    const std::optional<int> uq
        = co_await showPrayerMushafStartPicker(this, m_loaded->corpus, m_loaded->prefs.ayah, m_services.pages);
    // Leaving the picker without a choice gives nullopt, and the page stays as it is.
    if (!self || !uq)
        co_return;
    co_await open(uq);
}

QCoro::Task<> PrayerMushafScreen::open(std::optional<int> startAyahUq)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator || !m_loaded)
        co_return;
    QPointer<PrayerMushafScreen> self(this);
    // The reader gets the microphone as selected now, not as last saved, so a pick whose saving is
    // still under way or has failed is used all the same. The store is shared by reference with
    // this screen.
    auto* reader = new PrayerMushafReaderScreen(m_loaded->corpus, *m_store,
                                                m_loaded->prefs.withMicrophone(selectedMicrophone()), startAyahUq,
                                                m_services);
    co_await navigator->pushAndWait(reader, QStringLiteral("prayer_mushaf_reader"));
    if (!self)
        co_return;
    // The reader may have saved a place and choices: read them again.
    m_micPicked = false;
    // With m_micPicked cleared, selectedMicrophone() follows the preferences again, so a
    // microphone saved from the reader wins over the earlier pick here. The old m_loaded stays
    // until the load ends, so the list does not flash back to the waiting view.
    co_await load();
}

void PrayerMushafScreen::rebuild()
{
    // The old widgets are deleted later, not at once, because a rebuild can start from one of
    // their own signals, such as a click on "try again". The pointers are nulled because each view
    // creates only some of these widgets.
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater);
    m_quickStart = m_choose = m_recognizerCard = nullptr;
    m_micMenu = nullptr;
    m_micMessage = nullptr;
    m_refreshMics = nullptr;
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Shown only if no load has ever succeeded; otherwise the list below is drawn from the last
    // good data.
    if (m_loadFailed && !m_loaded) {
        m_view = QStringLiteral("failed");
        auto* icon = new ZorvaIconView(QStringLiteral("error_outline"), 40);
        icon->setColor(scheme.error);
        m_column->addWidget(icon, 0, Qt::AlignHCenter);
        auto* text = new ZorvaText(l10n.prayerMushafLoadFailed(), scheme.text(ZorvaTextRole::BodyLarge));
        text->setAlignment(Qt::AlignHCenter);
        m_column->addWidget(text);
        auto* again = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.prayerMushafTryAgain());
        again->setObjectName(QStringLiteral("prayerTryAgain"));
        connect(again, &QAbstractButton::clicked, this, [this] { retry(); });
        m_column->addWidget(again, 0, Qt::AlignHCenter);
        m_column->addStretch(1);
        return;
    }
    if (!m_loaded) {
        m_view = QStringLiteral("pending");
        m_column->addStretch(1);
        auto* waiting = new ZorvaProgressRing;
        waiting->setObjectName(QStringLiteral("prayerLoading"));
        m_column->addWidget(waiting, 0, Qt::AlignHCenter);
        m_column->addStretch(1);
        return;
    }
    m_view = QStringLiteral("list");
    auto* intro = new ZorvaText(l10n.prayerMushafIntro(), scheme.text(ZorvaTextRole::BodyLarge));
    intro->setObjectName(QStringLiteral("prayerIntro"));
    m_column->addWidget(intro);
    const bool recognizer = hasRecognizer();
    if (recognizer) {
        // After this build: a listing that ends at once rebuilds, which must not run inside it.
        QTimer::singleShot(0, this, [this] { ensureMics(); });
        m_quickStart = entryCard(QStringLiteral("prayerQuickStart"), QStringLiteral("mic"), l10n.prayerMushafQuickStart(),
                                 l10n.prayerMushafQuickStartHint(),
                                 [this] { fireAndForget(quickStart(), QStringLiteral("[prayer_mushaf] open")); });
        m_column->addWidget(m_quickStart);

        // The microphone card: the cards' look, with the choice under its title.
        auto* micPicker = new QWidget;
        micPicker->setObjectName(QStringLiteral("prayerMicPicker"));
        auto* micRow = new QHBoxLayout(micPicker);
        micRow->setContentsMargins(ZorvaActionTile::kPaddingH, 0, ZorvaActionTile::kPaddingH, ZorvaActionTile::kPaddingV);
        if (!m_mics) {
            auto* listing = new ZorvaProgressRing(kEntryMicsRing);
            listing->setObjectName(QStringLiteral("prayerMicsLoading"));
            micRow->addWidget(listing, 0, Qt::AlignVCenter);
            micRow->addStretch(1);
        } else if (m_mics->empty()) {
            ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyMedium);
            style.color = m_micsFailed ? scheme.error : scheme.hint;
            m_micMessage = new ZorvaText(m_micsFailed ? l10n.prayerMushafMicsFailed() : l10n.prayerMushafNoMics(), style);
            m_micMessage->setObjectName(QStringLiteral("prayerMicMessage"));
            micRow->addWidget(m_micMessage, 1);
        } else {
            m_micMenu = new QComboBox;
            m_micMenu->setObjectName(QStringLiteral("prayerMicMenu"));
            m_micMenu->setAccessibleName(l10n.prayerMushafMicrophone());
            // The default sits at index 0 with an empty id, so listed microphones start at index
            // 1.
            m_micMenu->addItem(l10n.prayerMushafMicDefaultForHost(), QString());
            for (const SpeechMicrophone& mic : *m_mics)
                m_micMenu->addItem(mic.label, mic.id);
            const std::optional<SpeechMicrophone> selected = selectedMicrophone();
            // With no selection the empty id finds index 0; with the second listed microphone
            // selected the result is 2. findData() gives -1 for no match, which max() turns into
            // the default.
            m_micMenu->setCurrentIndex(std::max(0, m_micMenu->findData(selected ? selected->id : QString())));
            // activated fires only when the user chooses, so setting the index above does not
            // count as a pick.
            connect(m_micMenu, &QComboBox::activated, this, [this](int index) {
                const QString id = m_micMenu->itemData(index).toString();
                std::optional<SpeechMicrophone> chosen;
                // The default entry's empty id matches no listed microphone, so chosen stays
                // nullopt, which is how the default is stored.
                for (const SpeechMicrophone& mic : *m_mics)
                    if (mic.id == id)
                        chosen = mic;
                // Put off until the menu's signal has returned, because pickMicrophone() rebuilds
                // the page and discards this very menu. The choice is copied, so it does not
                // depend on m_mics, and with this as context the call is dropped if the screen is
                // destroyed first.
                QTimer::singleShot(0, this, [this, chosen] { pickMicrophone(chosen); });
            });
            micRow->addWidget(m_micMenu, 1);
        }
        auto* refresh = new QToolButton;
        refresh->setObjectName(QStringLiteral("prayerRefreshMics"));
        refresh->setAutoRaise(true);
        refresh->setIcon(ZorvaIcons::icon(QStringLiteral("refresh"), scheme.ink, 22));
        refresh->setToolTip(l10n.prayerMushafRefreshMics());
        refresh->setAccessibleName(l10n.prayerMushafRefreshMics());
        refresh->setEnabled(m_mics.has_value());
        // Deferred for the same reason as the menu's pick: the refresh rebuilds the page and
        // discards the clicked button.
        connect(refresh, &QAbstractButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { refreshMicrophones(); }); });
        m_refreshMics = refresh;
        micRow->addWidget(refresh);
        // The empty callback makes this a card without a chevron; only the controls in its footer
        // react.
        m_column->addWidget(entryCard(QStringLiteral("prayerMicCard"), QStringLiteral("settings_voice"),
                                      l10n.prayerMushafMicrophone(), std::nullopt, {}, micPicker, false));
    } else {
        // The card itself cannot be tapped; the download button in its footer does the work. Once
        // the pack registry reports a change and the model file is there, rebuild() takes the
        // other branch.
        m_recognizerCard = entryCard(QStringLiteral("prayerRecognizerCard"), QStringLiteral("mic"),
                                     l10n.prayerMushafNotInstalled(), l10n.prayerMushafNotInstalledHint(), {},
                                     new PackDownloadButton(QString::fromLatin1(kPrayerSpeechPackId)));
        m_column->addWidget(m_recognizerCard);
    }
    // Offered with or without a recognizer, so the reader can be opened at a chosen place even
    // when no speech model is installed.
    m_choose = entryCard(QStringLiteral("prayerChooseCard"), QStringLiteral("list"), l10n.prayerMushafChooseSurah(),
                         l10n.prayerMushafChooseSurahHint(),
                         [this] { fireAndForget(chooseSurah(), QStringLiteral("[prayer_mushaf] choose")); });
    m_column->addWidget(m_choose);
    m_column->addWidget(entryNote(QStringLiteral("lock"), l10n.prayerMushafPrivacyNote(), *this));
    m_column->addWidget(entryNote(QStringLiteral("mouse"), l10n.prayerMushafMouseNote(), *this));
    // Takes up the spare height, so the cards stay together at the top.
    m_column->addStretch(1);
}

} // namespace zorva
