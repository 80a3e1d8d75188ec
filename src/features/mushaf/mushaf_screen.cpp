/*
 * Hosts the reader widget and lays bars, edge zones, a pull chain, toasts and a splash over it.
 * After construction start() picks the opening page by mode: Braem, tasmee, session or plain. Page
 * changes return through onPageChanged, which routes them by that mode to the reading log, the
 * session's delayed write, the drill or the child's queued store steps. refreshChrome fills the
 * bars, layoutChrome places everything, and buildChrome replaces the bars and then runs both. The
 * reader controller and the hooks are shared objects, so the destructor withdraws what the screen
 * set on them. Deferred callbacks check a QPointer, as the screen may be gone.
 */
#include "features/mushaf/mushaf_screen.h"
#include "mushafcore/ui/tafsir_display_modes.h"
#include "mushafcore/ui/audio_pill.h"

#include "base/async.h"
#include "base/log.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/reader_motion.h"
#include "widgets/floating_lockup.h"
#include "features/braem/braem_bars.h"
#include "features/braem/braem_store.h"
#include "features/mushaf/edge_turn_zone.h"
#include "features/mushaf/mushaf_print_veil.h"
#include "features/mushaf/mushaf_shortcuts.h"
#include "features/mushaf/reader_bars.h"
#include "features/mushaf/reader_palette.h"
#include "features/mushaf/reading_session.h"
#include "features/mushaf/surah_name.h"
#include "l10n/app_localizations.h"
#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/auto_scroll_state.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_auto_scroll_reader.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/quran_reader_theme.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_overlays.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/surah_banner.h"
#include "mushafcore/ui/mushaf_pull_chain.h"
#include "mushafcore/ui/quran_library_screen.h"
#include "mushafcore/ui/reader_tools_sheet.h"
#include "platform/desktop_window.h"
#include "services/app_exit_tasks.h"
#include "services/app_settings.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "utils/serial_queue.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_navigator.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

namespace zorva {

namespace {

// An already finished task for the quit hook, which must return a task even when its screen is
// gone.
QCoro::Task<> mushafNothingToKeep()
{
    co_return;
}

// Read from the settings at each call, so a rebuild after a palette change sees the new value.
bool appIsDark() { return ZorvaEduTheme::specFor(AppSettings::instance().palette()).dark; }
bool mushafEnglish() { return AppLocalizations::of().isEnglish(); }
QString mushafLanguage() { return mushafEnglish() ? u"en"_qs : u"ar"_qs; }

// `second` is set for a spread: 3 with 4 fills first, second and total with 3, 4 and 604, while 3
// alone fills page and total. The digits are Arabic unless the app runs in English.
QString mushafPageLabel(int page, std::optional<int> second)
{
    const bool arabic = !mushafEnglish();
    const QString total = arabicDigits(604, arabic);
    const AppLocalizations& l10n = AppLocalizations::of();
    if (second)
        return fillIn(l10n.mushafBarPagesOf(), {{u"first", arabicDigits(page, arabic)},
                                                {u"second", arabicDigits(*second, arabic)}, {u"total", total}});
    return fillIn(l10n.mushafBarPageOf(), {{u"page", arabicDigits(page, arabic)}, {u"total", total}});
}

void mushafReportFailure(const char* area, const std::exception& error)
{
    qWarning().noquote() << area << error.what();
}

// The veil over the first pages while they settle: the screen behind it blurred
// and tinted, the floating lockup in the middle. It takes every click while it
// is there, fades out from kFadeAtMs and calls `done` at kDoneAtMs.
class MushafSplashVeil : public QWidget {
public:
    static constexpr int kFadeAtMs = MushafScreen::kSplashFadeAtMs;
    static constexpr int kFadeMs = 500;
    static constexpr int kDoneAtMs = MushafScreen::kSplashDoneAtMs;
    static constexpr int kLockupWidth = 150;

    // The timeline starts at once, but the backdrop is captured one event-loop turn later, when
    // the screen's constructor has finished laying out the reader beneath.
    MushafSplashVeil(QWidget* backdrop, QColor tint, Clock& clock, std::function<void()> done, QWidget* parent)
        : QWidget(parent), m_backdrop(backdrop), m_tint(std::move(tint))
    {
        m_lockup = new FloatingLockup(this);
        m_opacity = new QGraphicsOpacityEffect(this);
        m_opacity->setOpacity(1);
        setGraphicsEffect(m_opacity);
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(kFadeMs);
        m_fade->setEasingCurve(QEasingCurve::OutCubic);
        m_fade->setStartValue(1.0);
        m_fade->setEndValue(0.0);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            // Values count only while the fade runs, so one reported in another state leaves the
            // opacity alone.
            if (m_fade->state() == QAbstractAnimation::Running)
                m_opacity->setOpacity(value.toDouble());
        });
        fireAndForget(run(this, clock, std::move(done)), u"mushaf splash"_qs);
        QTimer::singleShot(0, this, [this] { captureBackdrop(); });
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The lockup is a centred square: on a 420 by 640 veil it sits at x 135, y 245, since (420
        // - 150) / 2 is 135 and (640 - 150) / 2 is 245.
        m_lockup->setGeometry((width() - kLockupWidth) / 2, (height() - kLockupWidth) / 2, kLockupWidth, kLockupWidth);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The picture is a sixteenth of the size it is drawn at, and smooth scaling is what turns
        // its few pixels into a blur instead of blocks.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Until the capture has run there is no picture, and the tint alone covers the pages.
        if (!m_blurred.isNull())
            painter.drawPixmap(rect(), m_blurred);
        QColor tint = m_tint;
        tint.setAlphaF(0.55f);
        painter.fillRect(rect(), tint);
    }
    // The pages under the veil stay out of reach until it has gone.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

private:
    // Both steps stop with the veil.
    static QCoro::Task<> run(QPointer<MushafSplashVeil> self, Clock& clock, std::function<void()> done)
    {
        // Both times count from the start: a clock that jumps reaches both at once.
        const QDateTime start = clock.now();
        QCoro::Task<> fadeAt = clock.sleep(std::chrono::milliseconds(kFadeAtMs));
        co_await std::move(fadeAt);
        // The veil may have been deleted during the sleep. In that case `done` is not called
        // either.
        if (!self)
            co_return;
        // With animations off the veil turns transparent in one step, but it stays in place and
        // takes the clicks until `done` runs.
        if (mushafcore::ReaderMotion::animationsDisabled())
            self->m_opacity->setOpacity(0);
        else
            self->m_fade->start();
        // Only what remains of the time is slept. If the first sleep woke late, the second gets
        // shorter by as much, and at zero or less it is left out, so the end does not move back.
        const qint64 left = kDoneAtMs - start.msecsTo(clock.now());
        if (left > 0) {
            QCoro::Task<> doneAt = clock.sleep(std::chrono::milliseconds(left));
            co_await std::move(doneAt);
        }
        if (self)
            done();
    }

    void captureBackdrop()
    {
        // A backdrop that is gone or has no size gives no picture, and the veil keeps its plain
        // tint.
        if (!m_backdrop || m_backdrop->size().isEmpty())
            return;
        // A picture shrunk to a sixteenth and drawn back at full size spreads each
        // point over about the width of a wide blur.
        const QPixmap shot = m_backdrop->grab();
        // A grab of 800 by 600 pixels becomes 50 by 37. The floor of 1 keeps a side shorter than
        // 16 pixels from becoming 0, which would give an empty picture.
        m_blurred = shot.scaled(std::max(1, shot.width() / 16), std::max(1, shot.height() / 16), Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
        update();
    }

    QPointer<QWidget> m_backdrop;
    QColor m_tint;
    QPixmap m_blurred;
    FloatingLockup* m_lockup = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QVariantAnimation* m_fade = nullptr;
};

} // namespace

// The order of steps matters. The first buildReader() runs before the chain exists and skips it.
// The edge zones and the wird toast must exist before buildChrome(), because its layoutChrome()
// uses them unchecked. The Braem bars are made before it too, so that the same pass places them.
MushafScreen::MushafScreen(Options options, Tools tools, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_tools(std::move(tools))
{
    setFocusPolicy(Qt::StrongFocus);
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    // A session or a Braem path keeps the reader's own last page untouched; tasmee blocks it through its flag.
    if (m_options.session || m_options.braemChildId)
        ctrl.holdLastPage = true;
    ReaderPalette::seed(mushafEnglish());
    mushafcore::QuranReaderTheme& theme = mushafcore::QuranReaderTheme::instance();
    connect(&theme, &mushafcore::QuranReaderTheme::modeChanged, this, [](int index) { ReaderPalette::adopt(index); });
    // These two hooks are single slots on shared objects, so the screen built last holds them. The
    // destructor therefore checks whose function is in a slot before it empties it.
    mushafcore::SurahFrameChoice::instance().onReaderChoice = &ReaderPalette::followSurahFrame;
    mushafcore::Mushaf1405::instance().hooks().followPackPrint = &ReaderPalette::followPackPrint;
    ReaderPalette::prewarmAyahMarks();
    // The app palette follows the reader's; the reader screen is rebuilt in its colours.
    connect(&AppSettings::instance(), &Observable::changed, this, [this] {
        ReaderPalette::seed(mushafEnglish());
        buildReader();
        buildChrome();
    });
    buildReader();
    mushafcore::AutoScrollCtrl& autoScroll = mushafcore::AutoScrollCtrl::instance();
    m_leftZone = new EdgeTurnZone(ReaderEdge::left, [this] { turnPage(+1); }, this);
    m_rightZone = new EdgeTurnZone(ReaderEdge::right, [this] { turnPage(-1); }, this);
    m_chain = new mushafcore::MushafPullChain(appIsDark(), chainLabel(), [] { ReaderPalette::toggleDark(); }, ctrl, this);
    m_chain->setAutoScrollRunning(autoScroll.state().isRunning());
    connect(&autoScroll.state(), &mushafcore::AutoScrollState::changed, this, [this, &autoScroll] {
        m_chain->setAutoScrollRunning(autoScroll.state().isRunning());
        refreshChrome();
    });
    // The bars show whenever the screen opens; a click on the page then toggles them.
    ctrl.isShowControl.set(true);
    connect(&ctrl.isShowControl, &mushafcore::ReaderValueBase::changed, this, [this] { refreshChrome(); });
    m_wirdToast = new WirdToast(this);
    m_wirdToastTimer = new QTimer(this);
    m_wirdToastTimer->setSingleShot(true);
    m_wirdToastTimer->setInterval(kWirdToastMs);
    connect(m_wirdToastTimer, &QTimer::timeout, this, [this] { m_wirdToast->setText(std::nullopt); });
    // Each page change in a session restarts this timer, so a run of quick turns ends in one
    // write, of the last page.
    m_sessionTimer = new QTimer(this);
    m_sessionTimer->setObjectName(QStringLiteral("sessionStoreDebounce"));
    m_sessionTimer->setSingleShot(true);
    m_sessionTimer->setInterval(kSessionStoreMs);
    connect(m_sessionTimer, &QTimer::timeout, this, &MushafScreen::persistSession);
    if (m_tools.exitTasks) {
        // The hook can be called when the screen is already being torn down, so it asks the
        // QPointer first. The lambda is no coroutine itself: it only picks the task to return, and
        // its capture need not outlive the call.
        QPointer<MushafScreen> screen(this);
        m_tools.exitTasks->setOnQuit(this, [screen]() -> QCoro::Task<> {
            return screen ? screen->keepPlaceAtQuit() : mushafNothingToKeep();
        });
    }
    if (mode() == Mode::braem)
        buildBraemBars();
    // The timer's state is asked once a second, and the bars are rebuilt only when the answer
    // flips, because buildChrome() chooses the sleep icon from m_sleepArmed.
    if (m_tools.sleepTimerRunning) {
        m_sleepArmed = m_tools.sleepTimerRunning();
        m_sleepPoll = new QTimer(this);
        m_sleepPoll->setInterval(1000);
        connect(m_sleepPoll, &QTimer::timeout, this, [this] {
            const bool running = m_tools.sleepTimerRunning();
            if (running != m_sleepArmed) {
                m_sleepArmed = running;
                buildChrome();
            }
        });
        m_sleepPoll->start();
    }
    connect(&ctrl.state().currentPage, &mushafcore::ReaderValue<int>::changed, this, &MushafScreen::refreshChrome);
    connect(&ctrl.state().displayMode, &mushafcore::ReaderValue<mushafcore::QuranDisplayMode>::changed, this,
            &MushafScreen::refreshChrome);
    connect(&ctrl.state().pageFlow, &mushafcore::ReaderValue<mushafcore::PageFlow>::changed, this,
            &MushafScreen::refreshChrome);
    connect(&ctrl, &mushafcore::QuranCtrl::updated, this, &MushafScreen::refreshChrome);
    buildChrome();
    QPointer<MushafScreen> self(this);
    m_splash = new MushafSplashVeil(
        m_readerWidget, ZorvaEduTheme::specFor(AppSettings::instance().palette()).background, clock(),
        [self] {
            // The call comes out of the veil's own coroutine, so the veil is deleted later rather
            // than under its caller. Clearing m_splash at once stops layoutChrome() from placing
            // and raising it again.
            if (self && self->m_splash) {
                self->m_splash->deleteLater();
                self->m_splash = nullptr;
            }
        },
        this);
    layoutChrome();
    // Waiting one event-loop turn lets the caller put the screen in its place before focus is
    // given and the first jump is tried.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->start();
    });
}

MushafScreen::~MushafScreen()
{
    // What the reader tells from here on (the drill's end below) finds no chrome
    // to rebuild: the window may be going with the screen.
    m_closing = true;
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    // m_tasmeePage is empty until startTasmee() has read its page, so a screen closed before that
    // hands no page back.
    if (mode() == Mode::tasmee) {
        ctrl.overlays().setTasmeeEnabled(false);
        if (m_tasmeePage && m_tools.tasmeeRecordPage)
            m_tools.tasmeeRecordPage(*m_tasmeePage);
    }
    // The reader goes with the screen; the next one reads the flag when it is made.
    if (mode() == Mode::braem)
        ctrl.braemActive = false;
    // The delay timer goes with the screen, so a page still waiting for it is handed over now.
    // After a quit that already took the page there is nothing left, and this does nothing.
    persistSession();
    if (m_tools.exitTasks)
        m_tools.exitTasks->clearOnQuit(this);
    // The flag sits on the shared controller, where a value left at true would carry over to the
    // next reader.
    ctrl.holdLastPage = false;
    mushafcore::SurahFrameChoice& frames = mushafcore::SurahFrameChoice::instance();
    using FollowFrame = void (*)(mushafcore::SurahFrameStyle);
    // The slot is emptied only when it still holds this screen's function, so a hook that someone
    // else has set since stays. target() gives null for an empty slot or another kind of callable.
    if (const FollowFrame* held = frames.onReaderChoice.target<FollowFrame>(); held && *held == &ReaderPalette::followSurahFrame)
        frames.onReaderChoice = nullptr;
    std::function<void()>& followPrint = mushafcore::Mushaf1405::instance().hooks().followPackPrint;
    using FollowPrint = void (*)();
    if (const FollowPrint* held = followPrint.target<FollowPrint>(); held && *held == &ReaderPalette::followPackPrint)
        followPrint = nullptr;
}

// The first match wins: options with both a child and a session give Braem mode, and page changes
// then go to the child and not to the session.
MushafScreen::Mode MushafScreen::mode() const
{
    if (m_options.braemChildId)
        return Mode::braem;
    if (m_options.tasmee)
        return Mode::tasmee;
    if (m_options.session)
        return Mode::session;
    return Mode::plain;
}

EdgeTurnZone* MushafScreen::edgeZone(ReaderEdge edge) const
{
    return edge == ReaderEdge::left ? m_leftZone : m_rightZone;
}

// The label names the mode a pull leads to, not the present one: a dark app reads the light mode
// text.
QString MushafScreen::chainLabel()
{
    if (appIsDark())
        return AppLocalizations::of().mushafBarLightMode();
    return AppLocalizations::of().mushafBarDarkMode();
}

// The first call creates the reader; later ones, after a change of settings or language, hand the
// existing reader a fresh set of options and return before the creation below. The chain gets its
// new look in both cases once it exists.
void MushafScreen::buildReader()
{
    const bool dark = appIsDark();
    if (m_chain) {
        m_chain->setDark(dark);
        m_chain->setLabel(chainLabel());
    }
    mushafcore::QuranLibraryScreen::Options options;
    options.isDark = dark;
    options.languageCode = mushafLanguage();
    options.backgroundColor = mushafcore::AppColors::getBackgroundColor(dark);
    options.textColor = mushafcore::AppColors::getTextColor(dark);
    options.ayahNumberColor = mushafcore::AppColors::getAccent(dark);
    options.chrome = barCover();
    QPointer<MushafScreen> self(this);
    // The callback lives inside the reader's options, hence the QPointer. The index it gets counts
    // from 0, and onPageChanged() turns it into a page number.
    options.onPageChanged = [self](int index) {
        if (self)
            self->onPageChanged(index);
    };
    // A reader already shown takes the new look in place, so the room's light can change over time.
    if (reader()) {
        reader()->setOptions(std::move(options));
        return;
    }
    // Both colours are copied out here because `options` is moved into the reader before the print
    // veil needs them.
    const QColor background = options.backgroundColor;
    const QColor accent = options.ayahNumberColor;
    auto* reader = new mushafcore::QuranLibraryScreen(mushafcore::QuranLibrary::quranCtrl(),
                                                      mushafcore::AutoScrollCtrl::instance(), std::move(options), this);
    // While a print switch runs the pages stay veiled.
    new MushafPrintVeil(reader, background, accent, dark);
    reader->setGeometry(rect());
    reader->show();
    // The reader fills the whole screen. When it is made it goes below its siblings, so that it
    // does not cover the bars and zones.
    reader->lower();
    m_reader = reader;
    m_readerWidget = reader;
}

// A tool that was not supplied is an empty function, so asking for it does nothing.
void MushafScreen::openTool(const Tools::Opener& opener)
{
    if (opener)
        opener(this, mushafLanguage());
}

// Replaces both bars as a whole, since their colours, labels, icons and choice of buttons are
// fixed when they are made. Tools that were not supplied get no button. Call it whenever one of
// those inputs changes; the texts that follow the page are left to refreshChrome().
void MushafScreen::buildChrome()
{
    // A bar's own button may be what asked for the rebuild: the old bars go after this event.
    for (ReaderBarPresence* old : {m_headerPresence, m_footerPresence})
        if (old) {
            old->hide();
            old->deleteLater();
        }
    m_headerPresence = m_footerPresence = nullptr;
    const ZorvaPaletteSpec& spec = ZorvaEduTheme::specFor(AppSettings::instance().palette());
    const ReaderBarColors colors{spec.pageBackground, mushafcore::AppColors::glassForeground(spec.dark), spec.pageText};
    QPointer<MushafScreen> self(this);
    auto act = [self](void (MushafScreen::*method)()) {
        return [self, method] {
            if (self)
                (self.data()->*method)();
        };
    };
    // The closure keeps which member of Tools to read, not the opener itself, so the tool is
    // looked up at the click.
    auto opener = [self](Tools::Opener MushafScreen::Tools::*slot) {
        return [self, slot] {
            if (self)
                self->openTool(self->m_tools.*slot);
        };
    };
    // The page keys depend on whether the tafsir panel stands beside the page. The hints are made
    // with the same flag that keyPressEvent() passes when it resolves a key.
    const bool tafsirSide = showsTafsirSide();

    ReaderHeader::Content content;
    content.leading = {u"arrow_back"_qs, AppLocalizations::of().mushafBarBackHome(), std::nullopt,
                       u"Esc"_qs, act(&MushafScreen::escape)};
    if (m_tools.openSearch)
        content.actions.push_back({u"search"_qs, AppLocalizations::of().mushafBarSearch(), AppLocalizations::of().mushafBarSearchMushaf(),
                                   MushafShortcuts::hintFor(MushafIntent::OpenSearch), opener(&Tools::openSearch)});
    // Icon and label both show the mode the button leads to, as on the chain. The bar is not
    // changed here: toggling the palette comes back through the settings' change signal, which
    // rebuilds it.
    content.actions.push_back({spec.dark ? u"light_mode"_qs : u"dark_mode"_qs, chainLabel(), std::nullopt, std::nullopt,
                               [] { ReaderPalette::toggleDark(); }});
    if (m_tools.openIndex)
        content.actions.push_back({u"toc"_qs, AppLocalizations::of().mushafBarIndex(), std::nullopt,
                                   MushafShortcuts::hintFor(MushafIntent::OpenIndex), opener(&Tools::openIndex)});
    if (m_tools.openBookmarks)
        content.actions.push_back({u"bookmark_border"_qs, AppLocalizations::of().mushafBarBookmarks(), std::nullopt,
                                   std::nullopt, opener(&Tools::openBookmarks)});
    if (m_tools.openNotes)
        content.actions.push_back({u"sticky_note_2"_qs, AppLocalizations::of().mushafBarMyNotes(), std::nullopt, std::nullopt,
                                   opener(&Tools::openNotes)});
    if (m_tools.openReaderSettings)
        content.trailing = ReaderBarAction{u"tune"_qs, AppLocalizations::of().mushafBarSettings(),
                                           AppLocalizations::of().mushafBarReaderSettings(),
                                           MushafShortcuts::hintFor(MushafIntent::OpenReaderSettings),
                                           opener(&Tools::openReaderSettings)};
    auto* viewModes = new ReaderViewModes(colors, mushafLanguage());
    m_header = new ReaderHeader(colors, std::move(content), viewModes);
    m_headerPresence = new ReaderBarPresence(m_header, -1, this);

    auto* navigator = new ReaderPageNavigator(
        colors, &mushafPageLabel, AppLocalizations::of().mushafBarGoPage(),
        {u"chevron_left"_qs, AppLocalizations::of().mushafBarPreviousPage(), std::nullopt,
         MushafShortcuts::hintFor(MushafIntent::PreviousPage, tafsirSide), [self] { if (self) self->turnPage(-1); }},
        {u"chevron_right"_qs, AppLocalizations::of().mushafBarNextPage(), std::nullopt,
         MushafShortcuts::hintFor(MushafIntent::NextPage, tafsirSide), [self] { if (self) self->turnPage(+1); }},
        [self](int page) {
            if (self)
                self->goToPage(page);
        });
    std::vector<ReaderBarAction> trailing;
    if (m_tools.openSleepTimer)
        trailing.push_back({m_sleepArmed ? u"bedtime"_qs : u"nightlight"_qs, AppLocalizations::of().mushafBarSleepTimer(),
                            std::nullopt, std::nullopt, opener(&Tools::openSleepTimer)});
    // Icon and label are chosen from m_fullScreen at build time, which is why toggleFullScreen()
    // rebuilds the bars.
    trailing.push_back({m_fullScreen ? u"fullscreen_exit"_qs : u"fullscreen"_qs,
                        m_fullScreen ? AppLocalizations::of().mushafBarExitFullScreen() : AppLocalizations::of().mushafBarFullScreen(),
                        std::nullopt, MushafShortcuts::hintFor(MushafIntent::ToggleFullScreen),
                        act(&MushafScreen::toggleFullScreen)});
    std::optional<ReaderBarAction> thematic;
    if (m_tools.openThematic)
        thematic = ReaderBarAction{u"format_list_bulleted"_qs, AppLocalizations::of().mushafBarThematicBreakdown(),
                                   std::nullopt, std::nullopt, opener(&Tools::openThematic)};
    m_audioPill = new mushafcore::AudioPill(spec.dark, mushafLanguage());
    m_footer = new ReaderFooter(colors, m_audioPill, navigator, std::move(trailing), std::move(thematic));
    // The pill opens out into two lines while it recites: the footer grows with it.
    m_footer->installEventFilter(this);
    m_footerPresence = new ReaderBarPresence(m_footer, +1, this);
    m_headerPresence->show();
    m_footerPresence->show();
    // The texts go in first, so that layoutChrome() measures bars that already hold their content.
    refreshChrome();
    layoutChrome();
}

mushafcore::AudioPill* MushafScreen::audioPill() const { return m_audioPill.data(); }

// The height kept clear at the head and foot of the page: a bar's own hint, but at least
// kMinHeight, which also stands in while there is no bar yet. The reader's options, the chain and
// the bars' own geometry all take it from here and so agree.
QMarginsF MushafScreen::barCover() const
{
    const int top = std::max(ReaderBarBody::kMinHeight, m_header ? m_header->sizeHint().height() : 0);
    const int bottom = std::max(ReaderBarBody::kMinHeight, m_footer ? m_footer->sizeHint().height() : 0);
    return QMarginsF(0, top, 0, bottom);
}

// Places every child for the current size, and is called again whenever one of them may have
// changed its height. The order of the raise() calls is the stacking order: bars first, then
// toasts, Braem overlays and the tasmee bar, with the splash last so that it covers them all.
void MushafScreen::layoutChrome()
{
    const QRect area = rect();
    if (m_readerWidget)
        m_readerWidget->setGeometry(area);
    // The page keeps its head and foot clear of the bars.
    if (mushafcore::QuranLibraryScreen* shown = reader(); shown && shown->options().chrome != barCover()) {
        // The options go back to the reader only when the margins differ, so a layout pass that
        // changes nothing does not make it take its options anew.
        mushafcore::QuranLibraryScreen::Options options = shown->options();
        options.chrome = barCover();
        shown->setOptions(std::move(options));
    }
    m_leftZone->placeIn(area);
    m_rightZone->placeIn(area);
    if (m_chain) {
        // The chain hangs beside the book where the book lies between the bars.
        m_chain->setChrome(barCover());
        m_chain->setGeometry(area);
    }
    if (m_headerPresence) {
        m_headerPresence->setGeometry(0, 0, area.width(), int(barCover().top()));
        m_headerPresence->raise();
    }
    if (m_footerPresence) {
        const int height = int(barCover().bottom());
        m_footerPresence->setGeometry(0, area.height() - height, area.width(), height);
        m_footerPresence->raise();
    }
    m_wirdToast->setGeometry(0, kOverlayTop, area.width(), m_wirdToast->sizeHint().height());
    m_wirdToast->raise();
    if (m_braemGoalPresence) {
        // The goal bar gets at least 36 pixels and the reward toast starts 8 below it. A hint of
        // 30 gives a goal of 36 and puts the toast at kOverlayTop + 44.
        const int goal = std::max(36, m_braemGoalBar->sizeHint().height());
        m_braemGoalPresence->setGeometry(0, kOverlayTop, area.width(), goal);
        m_braemGoalPresence->raise();
        m_braemRewardToast->setGeometry(0, kOverlayTop + goal + 8, area.width(), m_braemRewardToast->sizeHint().height());
        m_braemRewardToast->raise();
        const int footer = m_footerPresence ? m_footerPresence->height() : 0;
        const int surah = m_braemSurahBar->sizeHint().height();
        // The surah bar stands on the footer's upper edge: with a height of 800, a footer of 60
        // and a bar of 50 it starts at 690. The footer's place is kept even while the footer is
        // hidden.
        m_braemSurahPresence->setGeometry(0, area.height() - footer - surah, area.width(), surah);
        m_braemSurahPresence->raise();
    }
    if (m_tasmeeBar) {
        // Above the footer, so both stay in reach.
        const int footer = m_footerPresence && m_footerPresence->isVisible() ? m_footerPresence->height() : 0;
        const QSize hint = m_tasmeeBar->sizeHint();
        // The bar aims at 560 pixels, grows if its hint is wider and never passes the screen. On
        // 1000 pixels a hint of 400 gives 560 and one of 700 gives 700; on 480 pixels the result
        // is 480.
        const int width = std::min(area.width(), std::max(hint.width(), std::min(area.width(), 560)));
        const int height = m_tasmeeBar->hasHeightForWidth() ? m_tasmeeBar->heightForWidth(width) : hint.height();
        m_tasmeeBar->setGeometry((area.width() - width) / 2, area.height() - footer - height, width, height);
        m_tasmeeBar->raise();
    }
    if (m_splash) {
        m_splash->setGeometry(area);
        m_splash->raise();
    }
}

// Brings the existing bars in line with the reader's state without building anything. Many signals
// lead here, some before the first bars are made, so it returns early without them.
void MushafScreen::refreshChrome()
{
    if (m_closing)
        return;
    if (!m_header || !m_footer)
        return;
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    // While auto-scroll runs the column shows one page under another: the head and the
    // foot name the page at its top, which the reader learns of only when the scroll stops.
    const mushafcore::AutoScrollState& scrolling = mushafcore::AutoScrollCtrl::instance().state();
    const bool column = scrolling.isRunning() && scrolling.currentPage() >= 1;
    const bool spread = !column && showsSpread();
    const int current = std::clamp(column ? scrolling.currentPage() : ctrl.state().currentPage.get(), 1, 604);
    // A spread starts on an odd page: current page 4 is named after page 3, and page 5 after
    // itself. Without a spread the page stands for itself.
    const int first = spread && current % 2 == 0 ? current - 1 : current;
    QString surah;
    QString juz;
    // With no model or no pages loaded yet both texts stay empty and the header shows no place.
    // The updated signal brings another call once the controller has news.
    if (const std::shared_ptr<const mushafcore::QuranGetters> model = ctrl.model(); model && !model->pages().empty()) {
        try {
            const std::vector<mushafcore::SurahModel> surahs = model->getSurahsByPageNumber(first);
            if (!surahs.empty())
                surah = surahNameIn(mushafLanguage(), surahs.front().number);
            // Juz lookup takes an index from 0 and the surah lookup above a page number from 1,
            // hence the subtraction.
            const int number = model->getJuzByPage(first - 1).juz;
            if (number >= 1)
                juz = fillIn(AppLocalizations::of().mushafBarJuz(), {{u"number", arabicDigits(number, !mushafEnglish())}});
        } catch (const std::exception& error) {
            mushafReportFailure("mushaf place", error);
        }
    }
    m_header->setPlace(surah, juz);
    m_header->viewModes()->refresh(size(), forcedDefault());
    m_footer->navigator()->setReaderPage(current, spread);
    m_footer->setThematicShown(m_tools.thematicActive && m_tools.thematicActive());
    // The bars follow the reader's chrome flag and step aside while auto-scroll runs.
    const mushafcore::AutoScrollState& scroll = mushafcore::AutoScrollCtrl::instance().state();
    // The same answer goes to the header, the footer and the Braem bars, so they come and go
    // together.
    const bool visible = mushafcore::QuranReaderChromeVisibility::visibleFor(
        mushafcore::QuranLibrary::quranCtrl().isShowControl.get(), scroll.isRunning(), scroll.isPaused());
    m_headerPresence->setShown(visible);
    m_footerPresence->setShown(visible);
    // No page turns while the column scrolls: the edges' clicks are the column's, and pause it.
    for (EdgeTurnZone* zone : {m_leftZone, m_rightZone})
        if (zone)
            zone->setVisible(!scroll.isRunning());
    if (m_braemGoalPresence) {
        m_braemGoalPresence->setShown(visible);
        m_braemSurahPresence->setShown(visible);
    }
}

// Runs once, after construction, and gives the reader the focus before the mode decides the first
// page. Braem and tasmee must first wait for stored data, so they go on in coroutines of their
// own.
void MushafScreen::start()
{
    if (m_readerWidget)
        m_readerWidget->setFocus();
    switch (mode()) {
    case Mode::braem:
        fireAndForget(startBraem(), u"mushaf braem"_qs);
        return;
    case Mode::tasmee:
        fireAndForget(startTasmee(), u"mushaf tasmee"_qs);
        return;
    case Mode::session: {
        const int page = std::clamp(m_options.session->startPage, 1, 604);
        QPointer<MushafScreen> self(this);
        forceToPage(page, 0, [self] {
            // Until this flag is set onSessionPageChanged() ignores page changes, so the jump to
            // the start page writes nothing to the session.
            if (self)
                self->m_sessionReady = true;
        });
        // The start page is logged directly, because its own page change comes while the session
        // is not ready and is dropped.
        recordReading(page);
        return;
    }
    case Mode::plain: startPlain(); return;
    }
}

// Asks the print manager for the page, given the ayah's number and its stored page, instead of
// using the stored page as it is. An unknown ayah, with number 0, or a page below 1 gives nullopt.
std::optional<int> MushafScreen::pageOfAyah(int uq) const
{
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    const mushafcore::AyahModel ayah = ctrl.getAyahByUq(uq);
    const int page = ayah.number > 0 ? mushafcore::Mushaf1405::instance().pageOf(ayah.number, ayah.storedPage) : 0;
    if (page < 1)
        return std::nullopt;
    return page;
}

// Looks for a page in this order: the ayah's page, the page asked for, the stored last page. With
// an ayah that has no page and a requested page 50 it opens on 50. A target outside 1 to 604 is
// clamped, so 0 opens page 1.
void MushafScreen::startPlain()
{
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    std::optional<int> target;
    std::optional<int> ayahPage;
    // ayahPage is kept apart from target because target may still fall back to another page. The
    // ayah is selected below only if its own page was found.
    if (m_options.ayah)
        target = ayahPage = pageOfAyah(*m_options.ayah);
    if (!target)
        target = m_options.page;
    if (!target) {
        // A stored value of another type reads as none: the reader stays where it is.
        try {
            target = ctrl.repository().getLastPage();
        } catch (const std::exception&) {
        }
    }
    // Opening at a given place is a visit, which must not replace the reader's own last page.
    // Opening without one lets the last page follow the reading again.
    ctrl.holdLastPage = m_options.page.has_value() || m_options.ayah.has_value();
    if (target) {
        m_target = std::clamp(*target, 1, 604);
        forceToPage(*m_target, 0);
    }
    if (m_options.ayah && ayahPage)
        ctrl.selection().toggleAyahSelection(*m_options.ayah, true);
    // With no target at all no jump is made, and the page the reader already shows is the one
    // logged.
    recordReading(m_target.value_or(std::clamp(ctrl.state().currentPage.get(), 1, 604)));
}

QCoro::Task<> MushafScreen::startTasmee()
{
    QPointer<MushafScreen> self(this);
    int page = 1;
    // Without a reader for the stored page the drill starts on page 1, and a stored page out of
    // range is clamped.
    if (m_tools.tasmeePageRead)
        page = std::clamp(co_await m_tools.tasmeePageRead(), 1, 604);
    if (!self)
        co_return;
    // From here on the destructor has a page to hand back. The drill is switched on before the
    // jump, so the forced default view already applies when the page is shown.
    m_tasmeePage = page;
    mushafcore::QuranLibrary::quranCtrl().overlays().setTasmeeEnabled(true, page);
    forceToPage(page, 0);
    if (m_tools.tasmeeBar && !m_tasmeeBar) {
        const ZorvaPaletteSpec& spec = ZorvaEduTheme::specFor(AppSettings::instance().palette());
        QColor background = spec.pageBackground;
        background.setAlphaF(0.92f);
        m_tasmeeBar = m_tools.tasmeeBar(this, mushafcore::AppColors::glassForeground(spec.dark), background);
        if (m_tasmeeBar) {
            // The bar grows while a session runs: it is placed again whenever its layout changes.
            m_tasmeeBar->installEventFilter(this);
            m_tasmeeBar->show();
        }
    }
    layoutChrome();
    refreshChrome();
}

// A clock handed in with the tools drives the splash and the Braem toast; otherwise both run on
// system time.
Clock& MushafScreen::clock() const { return m_tools.clock ? *m_tools.clock : Clock::system(); }

std::optional<BraemChild> MushafScreen::braemChild() const
{
    return m_braemChild ? m_braemChild->value() : std::nullopt;
}

// m_braemReady exists only in Braem mode, so every other mode answers false.
bool MushafScreen::braemReady() const { return m_braemReady && m_braemReady->value(); }

// Called once from the constructor, and only in Braem mode. Elsewhere the bars and observable
// values stay null, which is what layoutChrome(), refreshChrome() and the getters test for.
void MushafScreen::buildBraemBars()
{
    // The queue is shared with the coroutines that use it, so steps already asked for can finish
    // after the screen is gone.
    m_braemChain = std::make_shared<SerialQueue>();
    m_braemChild = new ObservableValue<std::optional<BraemChild>>(std::nullopt, this);
    m_braemToast = new ObservableValue<std::optional<BraemToast>>(std::nullopt, this);
    m_braemReady = new ObservableValue<bool>(false, this);
    m_braemGoalBar = new BraemGoalBar(m_braemChild);
    m_braemGoalPresence = new ReaderBarPresence(m_braemGoalBar, -1, this);
    // The goal bar only displays, so clicks on it go through to what lies beneath.
    m_braemGoalPresence->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_braemRewardToast = new BraemRewardToast(m_braemToast, this);
    QPointer<MushafScreen> self(this);
    m_braemSurahBar = new BraemSurahBar(
        m_braemChild, m_braemReady,
        [self] {
            if (self)
                self->braemFinishSurah();
        },
        [](int surah) { return surahNameIn(mushafLanguage(), surah); });
    m_braemSurahPresence = new ReaderBarPresence(m_braemSurahBar, 0.4, this);
    for (QWidget* bar : {static_cast<QWidget*>(m_braemGoalPresence), static_cast<QWidget*>(m_braemRewardToast),
                         static_cast<QWidget*>(m_braemSurahPresence)})
        bar->show();
    // A new child or toast changes what the overlays need of the page.
    connect(m_braemChild, &Observable::changed, this, &MushafScreen::layoutChrome);
    connect(m_braemToast, &Observable::changed, this, &MushafScreen::layoutChrome);
    connect(m_braemReady, &Observable::changed, this, &MushafScreen::layoutChrome);
}

// First and last page of a surah in terms of the print manager's pages. Surahs count from 1, so
// surah 2 is read at index 1. A number out of range, or a surah without ayahs, gives nullopt.
std::optional<std::pair<int, int>> MushafScreen::surahSpan(int surah) const
{
    const std::vector<mushafcore::SurahModel>& surahs = mushafcore::QuranLibrary::quranCtrl().surahs();
    if (surah < 1 || surah > static_cast<int>(surahs.size()))
        return std::nullopt;
    const mushafcore::SurahModel& model = surahs[static_cast<size_t>(surah - 1)];
    if (model.ayahs.empty())
        return std::nullopt;
    mushafcore::Mushaf1405& prints = mushafcore::Mushaf1405::instance();
    const mushafcore::AyahModel& first = model.ayahs.front();
    const mushafcore::AyahModel& last = model.ayahs.back();
    return std::pair{prints.pageOf(first.number, first.storedPage), prints.pageOf(last.number, last.storedPage)};
}

QCoro::Task<> MushafScreen::startBraem()
{
    QPointer<MushafScreen> self(this);
    if (!m_tools.profiles)
        co_return;
    std::optional<BraemChild> child;
    try {
        QCoro::Task<std::optional<BraemChild>> reading = BraemStore::get(*m_tools.profiles, *m_options.braemChildId);
        child = co_await std::move(reading);
    } catch (const std::exception& error) {
        mushafReportFailure("braem", error);
    }
    // Without its child the screen stays on the path but records nothing and forces no display mode.
    if (!self || !child)
        co_return;
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    // The flag makes forcedDefault() true, and through it the display mode is set for the child.
    // It goes up only once the child is known, and the destructor takes it down.
    ctrl.braemActive = true;
    // The reader turns to its default view page by page.
    ctrl.update();
    // The child must be set before braemSettled() below, which reads it back and does nothing
    // without one.
    m_braemChild->setValue(child);
    int start = child->currentPage;
    // A child with an open surah starts on that surah's first page, or on page 1 if its span is
    // unknown; any other child goes on from its current page.
    if (const std::optional<int> open = child->openSurah()) {
        const std::optional<std::pair<int, int>> span = surahSpan(*open);
        start = span ? span->first : 1;
    }
    forceToPage(start, 0);
    // Called directly, so that the start page counts even if the reader is already on it and the
    // jump brings no page change.
    braemSettled(start);
    refreshChrome();
}

// Takes note of the page the child is on. On the full mushaf track each page is stored; otherwise
// the page decides whether the next surah can be marked finished.
void MushafScreen::braemSettled(int page)
{
    // Kept even when no child is loaded, since braemAdopt() compares it with the first page of the
    // next surah.
    m_braemPage = page;
    const std::optional<BraemChild> child = braemChild();
    if (!child)
        return;
    if (child->track == BraemTrack::fullMushaf) {
        ProfileManager* profiles = m_tools.profiles;
        const QString id = child->id;
        // The step may run later, behind others in the queue, so it carries its own copies and
        // does not refer to the screen.
        braemStep([profiles, id, page] { return BraemStore::recordPage(*profiles, id, page); });
        return;
    }
    const std::optional<int> next = child->nextSurah();
    const std::optional<std::pair<int, int>> span = next ? surahSpan(*next) : std::nullopt;
    if (!span) {
        m_braemReady->setValue(false);
        return;
    }
    if (page == span->second)
        m_braemReachedEnd = true;
    // Finishing needs the last page seen once and the current page inside the span. For a surah on
    // pages 5 to 8, page 6 is not enough at first; after page 8 it is, also on turning back to 6,
    // but not on page 9.
    m_braemReady->setValue(m_braemReachedEnd && span->first <= page && page <= span->second);
}

void MushafScreen::braemFinishSurah()
{
    const std::optional<BraemChild> child = braemChild();
    if (!child || !child->nextSurah() || !braemReady() || !m_tools.profiles)
        return;
    // Cleared before the step is queued, so a second click made before the store answers ends at
    // the check above and records nothing more.
    m_braemReady->setValue(false);
    ProfileManager* profiles = m_tools.profiles;
    const QString id = child->id;
    const int surah = *child->nextSurah();
    braemStep([profiles, id, surah] { return BraemStore::recordSurah(*profiles, id, surah); });
}

namespace {

// One step of the child's store after another, in the order they were asked for;
// a failed step is reported and the next one still runs.
QCoro::Task<> mushafBraemTurn(std::shared_ptr<SerialQueue> chain, QPointer<MushafScreen> screen,
                              std::function<QCoro::Task<std::optional<BraemProgress>>()> action,
                              std::function<void(const BraemProgress&)> adopt)
{
    // Waits until the step before this one has called release(), so that two steps do not work on
    // the child's record at the same time.
    co_await chain->turn();
    std::optional<BraemProgress> progress;
    try {
        QCoro::Task<std::optional<BraemProgress>> step = action();
        progress = co_await std::move(step);
    } catch (const std::exception& error) {
        mushafReportFailure("braem step", error);
    }
    // The step is carried out whether or not the screen still exists; only showing its result
    // needs the screen. A step that failed or gave no progress changes nothing here.
    if (screen && progress)
        adopt(*progress);
    // Reached after a failed step too, because its exception is caught above. Without the release
    // the steps queued behind would wait for good.
    chain->release();
}

} // namespace

// The one way to the child's store. Because of this check the actions can use the profile pointer
// they captured without testing it again.
void MushafScreen::braemStep(std::function<QCoro::Task<std::optional<BraemProgress>>()> action)
{
    if (!m_tools.profiles)
        return;
    QPointer<MushafScreen> self(this);
    std::function<void(const BraemProgress&)> adopt = [self](const BraemProgress& progress) {
        if (!self)
            return;
        self->braemAdopt(progress.child);
        if (progress.hasReward())
            self->showBraemToast(progress);
    };
    fireAndForget(mushafBraemTurn(m_braemChain, self, std::move(action), std::move(adopt)), u"braem step"_qs);
}

// Takes over the child as the store returned it, and moves the reader on only if the surah to be
// finished next has changed.
void MushafScreen::braemAdopt(const BraemChild& child)
{
    // Read before the new value goes in, as afterwards there would be nothing left to compare
    // with.
    const std::optional<BraemChild> previous = braemChild();
    const std::optional<int> previousNext = previous ? previous->nextSurah() : std::nullopt;
    m_braemChild->setValue(child);
    if (child.track == BraemTrack::fullMushaf || child.nextSurah() == previousNext)
        return;
    // Having reached the end belongs to the surah just finished. Left set, it would make the next
    // one ready on its first page.
    m_braemReachedEnd = false;
    m_braemReady->setValue(false);
    const std::optional<int> next = child.nextSurah();
    const std::optional<std::pair<int, int>> span = next ? surahSpan(*next) : std::nullopt;
    if (!span)
        return;
    // Surahs can share a page: if one ends on page 604 and the next starts there, a jump would
    // bring no page change, so the page is settled here. Otherwise the jump's page change does it
    // through onPageChanged().
    if (m_braemPage == span->first)
        braemSettled(span->first);
    else
        forceToPage(span->first, 0);
}

void MushafScreen::showBraemToast(const BraemProgress& progress)
{
    const std::optional<BraemToast> toast = braemToastFor(mushafEnglish(), appIsDark(), progress);
    if (!toast)
        return;
    // A new toast replaces the one on show at once, even when it reads the same, and keeps its own time.
    const int generation = ++m_braemToastGeneration;
    m_braemToast->setValue(std::nullopt);
    m_braemToast->setValue(toast);
    QPointer<MushafScreen> self(this);
    // The lambda captures nothing and takes all it needs as parameters: a coroutine keeps copies
    // of those, while captures would go with the lambda object at the end of this function.
    auto hide = [](QPointer<MushafScreen> screen, Clock& clock, int shown) -> QCoro::Task<> {
        QCoro::Task<> wait = clock.sleep(std::chrono::milliseconds(kBraemToastMs));
        co_await std::move(wait);
        // Each toast has its own number. If toast 2 appears while toast 1 is waiting, the first
        // wait ends with 1 against a counter of 2 and leaves the newer toast alone.
        if (screen && screen->m_braemToastGeneration == shown)
            screen->m_braemToast->setValue(std::nullopt);
    };
    fireAndForget(hide(self, clock(), generation), u"braem toast"_qs);
}

// Jumps to the page as soon as the reader's pages are attached, trying again every 16 ms until
// kForceAttempts is reached. The first try may come before the screen is visible; a later one on a
// hidden screen gives up without calling onDone.
void MushafScreen::forceToPage(int page, int attempt, std::function<void()> onDone)
{
    if (attempt > 0 && !isVisible())
        return;
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    bool ready = false;
    try {
        // An exception here counts as not ready yet and leads to another try.
        ready = ctrl.pagesAttached();
    } catch (const std::exception&) {
    }
    QPointer<MushafScreen> self(this);
    if (ready) {
        try {
            // The controller counts pages from 0, so page 1 is index 0.
            ctrl.jumpToPage(page - 1);
        } catch (const std::exception& error) {
            mushafReportFailure("mushaf jump", error);
        }
        // The wait lets the page changes caused by the jump pass first; a session would otherwise
        // count them as reading. It also runs after a jump that threw, so the session still starts
        // counting.
        if (onDone)
            QTimer::singleShot(kJumpSettleMs, this, [self, onDone] {
                if (self && self->isVisible())
                    onDone();
            });
        return;
    }
    if (attempt >= kForceAttempts) {
        // A session still counts later page changes.
        if (onDone)
            onDone();
        return;
    }
    QTimer::singleShot(16, this, [self, page, attempt, onDone] {
        if (self)
            self->forceToPage(page, attempt + 1, onDone);
    });
}

// The tasmee drill and an active Braem child both set the reader's own choice of display mode
// aside.
bool MushafScreen::forcedDefault() const
{
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    return ctrl.overlays().tasmeeEnabled() || ctrl.braemActive;
}

// Asks for the mode in effect, not the chosen one: page flow, the forced default and the window's
// size all have a say, so the answer can change on a resize.
bool MushafScreen::showsTafsirSide() const
{
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    return mushafcore::QuranDisplayModeExtension::effectiveMode(ctrl.state().pageFlow.get(), forcedDefault(), size(),
                                                               ctrl.state().displayMode.get()) ==
           mushafcore::QuranDisplayMode::quranWithTafsirSide;
}

bool MushafScreen::showsSpread() const
{
    mushafcore::QuranCtrl& ctrl = mushafcore::QuranLibrary::quranCtrl();
    return mushafcore::QuranDisplayModeExtension::effectiveMode(ctrl.state().pageFlow.get(), forcedDefault(), size(),
                                                               ctrl.state().displayMode.get()) ==
           mushafcore::QuranDisplayMode::dualPage;
}

void MushafScreen::recordReading(int page)
{
    if (!m_tools.recordReading)
        return;
    std::vector<int> pages{page};
    // A spread logs both of its pages, whichever one was reported: 7 and 8 each give 7 and 8. In a
    // single page view only the page itself is logged.
    if (showsSpread())
        pages = page % 2 == 1 ? std::vector<int>{page, std::min(page + 1, 604)} : std::vector<int>{page - 1, page};
    if (pages.size() == 2 && pages[0] == pages[1])
        pages.pop_back();
    // A failure in the log is reported and ends here, so turning pages goes on.
    try {
        m_tools.recordReading(pages);
    } catch (const std::exception& error) {
        mushafReportFailure("reading log", error);
    }
}

// The reader's one way of telling that it shows another page. Its index counts from 0, so index 0
// is page 1. Where the page is recorded depends on the mode, while the bars are refreshed in each
// of them.
void MushafScreen::onPageChanged(int index)
{
    const int page = index + 1;
    switch (mode()) {
    case Mode::plain: recordReading(page); break;
    case Mode::session: onSessionPageChanged(page); break;
    case Mode::tasmee:
        // Tasmee pages are the drill's, not the reading log's.
        m_tasmeePage = page;
        mushafcore::QuranLibrary::quranCtrl().overlays().tasmeeOnPageChanged(page);
        break;
    case Mode::braem:
        // Braem pages are the child's, not the reading log's.
        braemSettled(page);
        break;
    }
    refreshChrome();
}

void MushafScreen::onSessionPageChanged(int page)
{
    // Pages the reader passes on its way to the session's start do not count.
    if (!m_sessionReady)
        return;
    recordReading(page);
    announceWirdIfDone(page);
    // Only the newest page is kept, and start() on a running timer begins its interval again.
    // Turning from 10 to 13 quickly therefore stores 13 alone.
    m_pendingSessionPage = page;
    m_sessionTimer->start();
}

// Takes the waiting page and starts its write, leaving it to the caller to await the task or let
// it run. The timer, the destructor and the quit path share it, and since the page is taken out,
// whichever comes first writes it. Nothing waiting, or no onPage, gives nullopt.
std::optional<QCoro::Task<>> MushafScreen::startSessionWrite()
{
    m_sessionTimer->stop();
    if (!m_options.session || !m_pendingSessionPage)
        return std::nullopt;
    const int page = *m_pendingSessionPage;
    m_pendingSessionPage.reset();
    if (!m_options.session->onPage)
        return std::nullopt;
    return m_options.session->onPage(page);
}

void MushafScreen::persistSession()
{
    if (std::optional<QCoro::Task<>> write = startSessionWrite())
        fireAndForget(std::move(*write), u"khatmah session"_qs);
}

QCoro::Task<> MushafScreen::keepPlaceAtQuit()
{
    // A quit soon after a turn comes before the turn has shown its page, and the
    // window closes without the frames still to come: the landing page is told now.
    if (reader())
        reader()->reportTurnLanding();
    // Must follow the landing report above, whose page change is what puts the final page in the
    // waiting slot.
    std::optional<QCoro::Task<>> session = startSessionWrite();
    // Taken before the first wait: the screen may be gone after it.
    const std::function<QCoro::Task<>()> written = m_tools.placeWritten;
    // A failed session write is held back so that the wait for the other place writes still
    // happens; it is thrown again at the end for the caller to see.
    std::exception_ptr failure;
    if (session) {
        try {
            co_await std::move(*session);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (written) {
        QCoro::Task<> writes = written();
        co_await std::move(writes);
    }
    if (failure)
        std::rethrow_exception(failure);
}

// Shows a toast when a page ends one of the session's wirds, once for each such page.
void MushafScreen::announceWirdIfDone(int page)
{
    if (!m_options.session || !m_options.session->wirdNotice)
        return;
    const KhatmahWirdNotice& notice = *m_options.session->wirdNotice;
    const std::optional<int> number = notice.numberEndingOn(page);
    // insert() comes last, so a page is marked as announced only when the other conditions hold.
    // With a start on page 20, a wird ending on 20 is passed over, one ending on 24 is announced,
    // and coming back to 24 stays silent.
    if (!number || page <= m_options.session->startPage || !m_announcedWirdPages.insert(page).second)
        return;
    m_wirdToast->setText(KhatmahWirdNotice::textFor(*number, notice.count, mushafEnglish(), !mushafEnglish()));
    // The new text changes the toast's height, which layoutChrome() takes from its size hint.
    layoutChrome();
    m_wirdToastTimer->start();
}

void MushafScreen::turnPage(int delta) { mushafcore::QuranLibrary::turnPages(delta); }

void MushafScreen::goToPage(int page)
{
    try {
        mushafcore::QuranLibrary::jumpToPage(page);
    } catch (const std::exception& error) {
        // The reader stays on the page it shows.
        logLine(QStringLiteral("mushaf: page ") + QString::number(page) + QStringLiteral(" not reached: ")
                + QString::fromUtf8(error.what()));
    }
}

void MushafScreen::toggleFullScreen()
{
    // The flag changes before the bars are rebuilt, since they choose their full screen icon by
    // it. The window itself is then switched by the first of three that is there: the supplied
    // tool, the desktop window, or the plain top-level widget.
    m_fullScreen = !m_fullScreen;
    buildChrome();
    if (m_tools.setFullScreen) {
        m_tools.setFullScreen(this, m_fullScreen);
    } else if (DesktopWindow::hasInstance()) {
        DesktopWindow::instance().setFullScreen(m_fullScreen);
    } else if (QWidget* top = window()) {
        m_fullScreen ? top->showFullScreen() : top->showNormal();
    }
}

void MushafScreen::escape()
{
    // One Escape undoes one thing: the ayah menu on top first, then full screen, then the screen.
    if (reader() && reader()->handleBack())
        return;
    if (m_fullScreen) {
        toggleFullScreen();
        return;
    }
    // Without a navigator above the screen there is no route to remove, and Escape does nothing
    // more.
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
}

// Watches the tasmee bar and the footer for changes in their own layout. The new placement is
// queued, so the bar has dealt with the event before its size is asked for, and the event itself
// is passed on.
bool MushafScreen::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_tasmeeBar || watched == m_footer) && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &MushafScreen::layoutChrome, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

bool MushafScreen::event(QEvent* event)
{
    // The window's own shortcuts (Ctrl+, opens the app's settings) would take the
    // reader's keys first; claimed here, they arrive as key presses below.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<MushafKeyAction> action = MushafShortcuts::intentFor(key->keyCombination(), showsTafsirSide());
        // Only intents are claimed here. Keys that scroll the tafsir panel are left to the usual
        // shortcut handling and reach keyPressEvent() if no shortcut takes them.
        if (action && std::holds_alternative<MushafIntent>(*action)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void MushafScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        escape();
        return;
    }
    const std::optional<MushafKeyAction> action = MushafShortcuts::intentFor(*event, showsTafsirSide());
    if (!action) {
        // A key without an action goes to the reader's controller first and to the base class only
        // if the controller did not use it.
        if (mushafcore::QuranLibrary::quranCtrl().controlRLByKeyboard(*event))
            return;
        QWidget::keyPressEvent(event);
        return;
    }
    // A matched key stops here, even when its tool was not supplied and nothing opens.
    event->accept();
    if (const auto* scroll = std::get_if<TafsirScroll>(&*action)) {
        // The panel's keys never turn pages, even when there is nothing left to scroll.
        using Side = mushafcore::TafsirSidePanelScroll;
        Side::scroll({scroll->down ? Side::Direction::down : Side::Direction::up,
                      scroll->step == TafsirScroll::Step::page ? Side::Step::page : Side::Step::line});
        return;
    }
    switch (std::get<MushafIntent>(*action)) {
    case MushafIntent::NextPage: mushafcore::QuranLibrary::turnPagesByKey(+1); break;
    case MushafIntent::PreviousPage: mushafcore::QuranLibrary::turnPagesByKey(-1); break;
    case MushafIntent::OpenSearch: openTool(m_tools.openSearch); break;
    case MushafIntent::OpenIndex: openTool(m_tools.openIndex); break;
    // Without a go-to-page tool the key opens the index instead.
    case MushafIntent::GoToPage: openTool(m_tools.openGoToPage ? m_tools.openGoToPage : m_tools.openIndex); break;
    case MushafIntent::OpenReaderSettings: openTool(m_tools.openReaderSettings); break;
    case MushafIntent::ToggleFullScreen: toggleFullScreen(); break;
    case MushafIntent::TogglePlayback:
        // The pill is replaced each time the bars are rebuilt, so it is checked before use.
        if (m_audioPill)
            m_audioPill->togglePlayPause();
        break;
    case MushafIntent::ZoomIn: mushafcore::QuranLibrary::zoomPage(+1); break;
    case MushafIntent::ZoomOut: mushafcore::QuranLibrary::zoomPage(-1); break;
    case MushafIntent::ZoomToFit: mushafcore::QuranLibrary::zoomPage(0); break;
    }
}

void MushafScreen::wheelEvent(QWheelEvent* event)
{
    // Ctrl and the wheel zoom the single page, a step a notch; never a page turn.
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        // Fine wheels and touchpads send parts of a notch, which add up here. Three events of 50
        // make 150: one step, with 30 kept for the next. Division rounds towards zero, so -150
        // likewise gives -1 and keeps -30.
        m_zoomWheel += event->angleDelta().y();
        const int steps = m_zoomWheel / 120;
        m_zoomWheel -= steps * 120;
        if (steps != 0)
            mushafcore::QuranLibrary::zoomPage(steps);
        return;
    }
    // A continuously scrolling reader takes the wheel itself.
    if (mushafcore::QuranLibrary::scrollsContinuously())
        return QWidget::wheelEvent(event);
    // Wheels report 1/8 degree steps; a notch of 15 degrees is 120 of them.
    const double dy = -event->angleDelta().y() / 8.0;
    // Movements below the threshold are taken without effect, so they neither turn a page nor
    // travel on to a parent widget. They are not added up as the zoom is.
    if (dy == 0 || std::abs(dy) < kWheelThreshold)
        return event->accept();
    // The sign was reversed above: a notch towards the user reports -120, gives 15 and turns
    // forward, while one away gives -15 and turns back.
    turnPage(dy > 0 ? 1 : -1);
    event->accept();
}

void MushafScreen::resizeEvent(QResizeEvent*)
{
    layoutChrome();
    // The size helps decide between a single page and a spread, so the place and page label may
    // need to change along with the geometry.
    refreshChrome();
}

void MushafScreen::changeEvent(QEvent* event)
{
    // Labels are read when the bars, the chain and the reader's options are built, so a new
    // language needs them built again.
    if (event->type() == QEvent::LanguageChange) {
        ReaderPalette::seed(mushafEnglish());
        buildReader();
        buildChrome();
    }
    QWidget::changeEvent(event);
}

// Lets the reader prepare for opening with the screen, size and pixel ratio of `over`, which is
// only read and not changed.
void prepareMushafAhead(const QWidget& over)
{
    // The reader takes the page colour of the app's palette when it opens.
    const ZorvaPaletteSpec& spec = ZorvaEduTheme::specFor(AppSettings::instance().palette());
    mushafcore::QuranLibraryScreen::prepareAhead(over.screen(), over.size(), over.devicePixelRatioF(), spec.dark,
                                                 spec.pageBackground);
}

QCoro::Task<> openMushaf(QWidget* context, std::optional<int> page, std::optional<int> ayah)
{
    MushafScreen::Options options;
    options.page = page;
    options.ayah = ayah;
    co_await openMushaf(context, std::move(options));
}

QCoro::Task<> openMushaf(QWidget* context, MushafScreen::Options options)
{
    co_await openMushaf(context, std::move(options), QStringLiteral("mushaf"));
}

// Opens the screen on the navigator above `context` and finishes when pushAndWait() does. The
// shorter overloads fill in the options and the route name and end up here. Without a navigator it
// returns at once and nothing opens.
QCoro::Task<> openMushaf(QWidget* context, MushafScreen::Options options, QString route)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // A reader whose start-up failed still opens: its views retry the load.
    if (!mushafcore::AutoScrollCtrl::isRegistered())
        mushafcore::QuranAutoScrollReader::registerForReader(mushafcore::QuranLibrary::quranCtrl());
    // The tools come from an ancestor of `context`. If none hands any down, an empty set is used,
    // and the reader opens without the optional buttons.
    MushafScreen::Tools tools = handedDown<MushafScreen::Tools>(context).value_or(MushafScreen::Tools{});
    auto* screen = new MushafScreen(std::move(options), std::move(tools));
    co_await navigator->pushAndWait(screen, route);
}

} // namespace zorva
