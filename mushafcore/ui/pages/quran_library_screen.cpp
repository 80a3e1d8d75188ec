/*
 * Shows the Quran reader as one widget: a lit desk at the back, one page view over it, and a
 * control overlay with the auto-scroll speed panel on top. State changes, resizes and new looks
 * end in refresh(), which works out which view fits and replaces the current one when that answer
 * changes or the caller forces it. Views talk back through the callbacks in viewArgs(); a page
 * change waits for the event loop and then goes to the host, the controller's state and storage.
 * The last screen to close also has the controller's pages released, unless another screen has
 * been made by then.
 */
#include "mushafcore/ui/quran_library_screen.h"

#include "base_ui/zorva_dialog.h"
#include "mushafcore/audio_handler.h"
#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/ui/ayah_menu_dialog.h"
#include "quran/presentation/widgets/quran_library_theme.h"

#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/auto_scroll_state.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/ui/default_page_view.h"
#include "mushafcore/ui/patched_preload_page_view.h"
#include "mushafcore/word_info_ctrl.h"
#include "quran/data/models/styles_models/word_info_bottom_sheet_theme.h"
#include "quran/presentation/widgets/auto_scroll/auto_scroll_speed_slider.h"
#include "quran/presentation/widgets/auto_scroll/auto_scroll_style.h"
#include "quran/presentation/widgets/display_modes/auto_scroll_page_view.h"
#include "quran/presentation/widgets/display_modes/dual_page_view.h"
#include "quran/presentation/widgets/display_modes/mushaf_desk.h"
#include "quran/presentation/widgets/display_modes/single_scrollable_page.h"
#include "quran/presentation/widgets/word_info/word_info_sheet.h"
#include "mushafcore/ui/tafsir_display_modes.h"
#include "mushafcore/tafsir_ctrl.h"


#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

namespace mushafcore {

// Running auto-scroll wins over everything, the forced flag included. Otherwise the effective mode
// decides, and the default mode splits into paged or chained. The chain needs vertical flow, an
// effective default mode and no forcing: vertical at 1600 x 1000 gives verticalChain, and the same
// input with `forced` set gives defaultPaged.
ReaderViewChoice ReaderViewChoice::of(bool autoScrollRunning, PageFlow flow, bool forced, QSizeF window,
                                      QuranDisplayMode chosen)
{
    // The result is the same value whatever the flow, window or chosen mode, so changing those
    // during a run compares equal in refresh() and leaves the moving view in place.
    if (autoScrollRunning)
        return {ReaderViewKind::autoScroll, QuranDisplayMode::defaultMode, false};
    const QuranDisplayMode mode = QuranDisplayModeExtension::effectiveMode(flow, forced, window, chosen);
    const bool vertical = flow == PageFlow::vertical && mode == QuranDisplayMode::defaultMode && !forced;
    switch (mode) {
    case QuranDisplayMode::singleScrollable: return {ReaderViewKind::singleScrollable, mode, false};
    case QuranDisplayMode::dualPage: return {ReaderViewKind::dualPage, mode, false};
    case QuranDisplayMode::quranWithTafsirSide: return {ReaderViewKind::quranWithTafsirSide, mode, false};
    case QuranDisplayMode::ayahWithTafsirInline: return {ReaderViewKind::ayahWithTafsirInline, mode, false};
    case QuranDisplayMode::defaultMode:
        break;
    }
    return {vertical ? ReaderViewKind::verticalChain : ReaderViewKind::defaultPaged, mode, vertical};
}

namespace {

// One count for the whole process, shared by screens over different controllers. The constructor
// raises it, and the destructor uses it to tell whether it was the last.
int& liveLibraryScreens()
{
    static int count = 0;
    return count;
}

} // namespace

QuranLibraryScreen::QuranLibraryScreen(QuranCtrl& ctrl, AutoScrollCtrl& autoScroll, Options options, QWidget* parent)
    : QWidget(parent), m_ctrl(ctrl), m_autoScroll(autoScroll), m_options(std::move(options))
{
    ++liveLibraryScreens();
    BookmarksCtrl::instance().attach(m_ctrl.selection());
    setLayoutDirection(Qt::RightToLeft);
    // Qt no longer clears the background with this attribute, so paintEvent() must fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Whoever shows the reader's views gives it controllers those views attach to.
    m_ctrl.setPageControllerFactory(ViewPageController::factory());
    // Comes before the connections and the first refresh(), so a mode set here is simply read when
    // the first view is chosen.
    m_ctrl.applyNonArabicFirstRunDisplayMode(m_options.languageCode);

    placeTheme();
    // The lighting scope holds the desk and, later, the page view as siblings; the overlay is a
    // child of the screen itself, so it can be raised above both.
    m_lighting = new DeskLightingScope(m_options.isDark, this);
    m_desk = new OpenBookDesk(m_options.isDark, m_ctrl, m_lighting);
    m_desk->setChrome(m_options.chrome);

    m_overlay = new QWidget(this);
    m_overlayOpacity = new QGraphicsOpacityEffect(m_overlay);
    m_overlayOpacity->setOpacity(0);
    m_overlay->setGraphicsEffect(m_overlayOpacity);
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_panel = new AutoScrollSpeedSlider(m_options.isDark,
                                        AutoScrollStyle::defaults(this, m_options.isDark, m_options.languageCode),
                                        m_options.languageCode, &m_autoScroll, m_overlay);
    m_overlayFade = new QVariantAnimation(this);
    m_overlayFade->setDuration(kOverlayFadeMs);
    m_overlayFade->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_overlayFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) {
                // Setting the ends of a stopped fade emits them; only a running fade shows.
                if (m_overlayFade->state() == QAbstractAnimation::Running)
                    m_overlayOpacity->setOpacity(value.toDouble());
            });

    QuranState& state = m_ctrl.state();
    const auto refreshChoice = [this] { refresh(false); };
    // The choice is worked out from these two values, so an unforced refresh is enough: it
    // rebuilds the view only if the outcome differs.
    for (ReaderValueBase* value : {static_cast<ReaderValueBase*>(&state.displayMode),
                                   static_cast<ReaderValueBase*>(&state.pageFlow)})
        connect(value, &ReaderValueBase::changed, this, refreshChoice);
    // Views take these when they are made.
    for (ReaderValueBase* value : {static_cast<ReaderValueBase*>(&state.bookFillsWindow),
                                   static_cast<ReaderValueBase*>(&state.pageCurl),
                                   static_cast<ReaderValueBase*>(&state.pageZoom)})
        connect(value, &ReaderValueBase::changed, this, [this] { refresh(true); });
    connect(&m_ctrl, &QuranCtrl::updated, this, refreshChoice);
    connect(&PageFrameChoice::instance(), &PageFrameChoice::changed, this, [this] { refresh(true); });
    // Starting or stopping changes the view, while pausing changes only whether the overlay may
    // show, so both are brought up to date.
    connect(&m_autoScroll.state(), &AutoScrollState::changed, this, [this] {
        refresh(false);
        refreshOverlay();
    });
    connect(&m_ctrl.isShowControl, &ReaderValueBase::changed, this, &QuranLibraryScreen::refreshOverlay);
    // The same flag can be announced as a value change or by name. Hearing of it twice does no
    // harm, since refreshOverlay() returns early when the shown state has not changed.
    connect(&m_ctrl, &QuranCtrl::notified, this, [this](const QStringList& ids) {
        if (ids.contains(QStringLiteral("isShowControl")))
            refreshOverlay();
    });
    // Must follow the creation of the overlay, panel and fade: refresh() ends in layoutLayers(),
    // which places the overlay and calls refreshOverlay().
    refresh(true);
    refreshOverlay();
}

void QuranLibraryScreen::prepareAhead(const QScreen* screen, QSize size, double dpr, bool isDark, const QColor& paper)
{
    MushafDesk::prepareAhead(screen, size, dpr, isDark, paper);
}

QuranLibraryScreen::~QuranLibraryScreen()
{
    // Once the event loop turns: a reader rebuilt in new colours makes its next
    // screen before then, and keeps its pages.
    if (--liveLibraryScreens() == 0) {
        // The timer outlives this screen, so it hangs on the application and watches the
        // controller through a QPointer; a controller destroyed first leaves nothing to release.
        // The count is read again inside because a new screen may have raised it from 0 to 1
        // meanwhile.
        QPointer<QuranCtrl> ctrl(&m_ctrl);
        QTimer::singleShot(0, qApp, [ctrl] {
            if (ctrl && liveLibraryScreens() == 0)
                QuranLibrary::releasePages(*ctrl);
        });
    }
}

// Reads m_options, so setOptions() has to store the new options before calling it. The language
// given to the tafsir and audio controllers is set outside this widget, not per screen.
void QuranLibraryScreen::placeTheme()
{
    TafsirCtrl::instance().setUiLanguageCode(m_options.languageCode);
    AudioHandler::setLabelLanguage(m_options.languageCode);
    // Fresh records at each new look: every component below follows the change.
    QuranLibraryTheme::defaults(this, m_options.isDark, m_options.languageCode).place(this);
}

// Copies the look as it is now, which is why a new look needs new views. The callbacks stay with
// the view for its whole life.
ReaderViewArgs QuranLibraryScreen::viewArgs()
{
    ReaderViewArgs args;
    args.ctrl = &m_ctrl;
    args.bookmarks = &BookmarksCtrl::instance();
    args.isDark = m_options.isDark;
    args.languageCode = m_options.languageCode;
    args.textColor = m_options.textColor;
    args.ayahNumberColor = m_options.ayahNumberColor;
    args.chrome = m_options.chrome;
    // A replaced view is deleted later and may still call back, so the callbacks check this
    // pointer before touching the screen.
    QPointer<QuranLibraryScreen> self(this);
    // The view reporting is the one shown when it reports.
    args.onPageChanged = [self](int pageIndex) {
        if (self)
            self->reportPage(pageIndex, self->m_view);
    };
    args.onPageTapped = [self] {
        if (!self)
            return;
        self->m_ctrl.showControlToggle();
        self->m_ctrl.state().ayahMenuOpen.set(false);
    };
    // A source that is not a widget becomes null here, and openAyahMenu() then uses the screen as
    // the opener.
    args.onAyahMenu = [self](int pageIndex, int ayahUq, QPoint globalPos, QObject* source) {
        if (self)
            self->openAyahMenu(pageIndex, ayahUq, globalPos, qobject_cast<QWidget*>(source));
    };
    args.onWordInfo = [self](const WordRef& word, QObject* source) {
        auto* page = qobject_cast<QWidget*>(source);
        if (!self || !page)
            return;
        WordInfoCtrl& words = WordInfoCtrl::instance();
        // The word is selected before the sheet opens and cleared when it closes, and each change
        // is followed by the same page update so that the pages can follow the selection.
        words.setSelectedWord(word);
        self->m_ctrl.update({QStringLiteral("_pageViewBuild")});
        WordInfoSheetArgs sheet;
        sheet.isDark = self->m_options.isDark;
        sheet.languageCode = self->m_options.languageCode;
        sheet.quranCtrl = &self->m_ctrl;
        if (zorva::ZorvaDialog* dialog = showWordInfoBottomSheet(page, word, sheet))
            QObject::connect(dialog, &zorva::ZorvaDialog::closed, self, [self] {
                if (!self)
                    return;
                WordInfoCtrl::instance().clearSelectedWord();
                self->m_ctrl.update({QStringLiteral("_pageViewBuild")});
            });
    };
    return args;
}

// Unforced, a refresh that arrives at the same choice just repaints the view. `force` is for
// changes the choice does not hold, such as colours, zoom or page frames, which a view takes when
// it is made.
void QuranLibraryScreen::refresh(bool force)
{
    const bool forced = (m_ctrl.neighbours().tasmeeEnabled && m_ctrl.neighbours().tasmeeEnabled()) || m_ctrl.braemActive;
    // A screen with no width or no height yet is judged as 1280 x 800, so the choice never works
    // from an empty window.
    const QSizeF window = size().isEmpty() ? QSizeF(1280, 800) : QSizeF(size());
    const ReaderViewChoice next = ReaderViewChoice::of(m_autoScroll.state().isRunning(), m_ctrl.state().pageFlow.get(),
                                                       forced, window, m_ctrl.state().displayMode.get());
    // Done ahead of the early return, because the desk has to learn of both flags even when the
    // view stays.
    m_desk->setForced(forced);
    m_desk->setAutoScrollRunning(m_autoScroll.state().isRunning());
    if (m_built && !force && next == m_choice) {
        if (m_view)
            m_view->update();
        return;
    }
    // Has to happen before makeView(), so the new view starts from the rebased position: leaving a
    // spread that shows page 5 opens the single page on 5. Entering auto-scroll skips it.
    if (next.kind != ReaderViewKind::autoScroll)
        m_ctrl.rebaseOnViewChange(next.effectiveMode, next.verticalChain);
    m_choice = next;
    m_built = true;
    // Deferred, because a refresh can be set off from inside the old view's own event handling,
    // where deleting it at once would pull it from under the running code.
    if (m_view)
        m_view->deleteLater();
    m_view = makeView(next);
    // Qt hides a widget when its parent changes, so show() must come after. Raising puts it above
    // the desk and above the old view, which is still a child until its deletion runs.
    m_view->setParent(m_lighting);
    m_view->show();
    m_view->raise();
    layoutLayers();
}

// Returns a new view that refresh() then parents to the lighting scope. Paged and chained reading
// share one class and differ in the flag passed to it.
QWidget* QuranLibraryScreen::makeView(const ReaderViewChoice& choice)
{
    switch (choice.kind) {
    case ReaderViewKind::autoScroll: return new AutoScrollPageView(viewArgs(), m_autoScroll);
    case ReaderViewKind::singleScrollable: return new SingleScrollablePage(viewArgs());
    case ReaderViewKind::dualPage: return new DualPageView(viewArgs(), m_ctrl.state().bookFillsWindow.get());
    case ReaderViewKind::ayahWithTafsirInline: return new AyahWithTafsirInline(viewArgs(), TafsirCtrl::instance());
    case ReaderViewKind::quranWithTafsirSide: return new QuranWithTafsirSide(viewArgs(), TafsirCtrl::instance());
    case ReaderViewKind::defaultPaged:
    case ReaderViewKind::verticalChain:
        break;
    }
    return new DefaultPageView(viewArgs(), choice.verticalChain);
}

// Takes a zero-based page and delivers it when control returns to the event loop. The report is
// dropped if the reporter has been destroyed by then or was null. Reports are not merged: the same
// page reported twice is delivered twice.
void QuranLibraryScreen::reportPage(int pageIndex, QWidget* reporter)
{
    QPointer<QWidget> still(reporter);
    QPointer<QuranLibraryScreen> self(this);
    QTimer::singleShot(0, this, [self, still, pageIndex] {
        if (self && still)
            self->deliverPage(pageIndex);
    });
}

// Delivers at once rather than through the event loop, for a turn whose landing page is already
// known. The landing counts from 1 and deliverPage() from 0, so a landing on 43 is passed as 42.
// False means there was no landing and nothing changed.
bool QuranLibraryScreen::reportTurnLanding()
{
    const std::optional<int> landing = m_ctrl.turnLanding();
    if (!landing)
        return false;
    deliverPage(*landing - 1);
    return true;
}

void QuranLibraryScreen::deliverPage(int pageIndex)
{
    // The host is told before the state changes, so a callback that reads currentPage still sees
    // the previous page. It gets the zero-based index, while state and storage count from 1: index
    // 41 is stored as 42.
    if (m_options.onPageChanged)
        m_options.onPageChanged(pageIndex);
    m_ctrl.state().currentPage.set(pageIndex + 1);
    m_ctrl.saveLastPage(pageIndex + 1);
    if (m_ctrl.state().fontsSelected.get() == 0)
        m_ctrl.scheduleQpcV4AllPagesPrebuild();
}

void QuranLibraryScreen::setOptions(Options options)
{
    // The host tells every settings change; only a new look rebuilds the views.
    const bool sameLook = options.isDark == m_options.isDark && options.languageCode == m_options.languageCode
        && options.backgroundColor == m_options.backgroundColor && options.textColor == m_options.textColor
        && options.ayahNumberColor == m_options.ayahNumberColor && options.chrome == m_options.chrome;
    // Stored before the early return, so a new page callback takes effect without a rebuild even
    // though it plays no part in the comparison.
    m_options = std::move(options);
    if (sameLook)
        return;
    // The room's light changes over time; the pages come back in their new colours.
    placeTheme();
    m_lighting->setDark(m_options.isDark);
    m_desk->setDark(m_options.isDark);
    m_desk->setChrome(m_options.chrome);
    // Forced, because the view choice holds no colours or language and would compare equal.
    refresh(true);
    update();
}

// Selects the ayah before opening its menu. An ayah number of 0 or less returns null and leaves
// the selection alone.
AyahMenuDialog* QuranLibraryScreen::openAyahMenu(int pageIndex, int ayahUq, QPoint globalPos, QWidget* source)
{
    if (ayahUq <= 0)
        return nullptr;
    ReaderSelection& selection = m_ctrl.selection();
    if (selection.isMultiSelectMode()) {
        // The menu never takes an ayah out of a multiple selection: with 3 and 7 selected, opening
        // it on 7 changes nothing, and opening it on 9 toggles 9.
        const std::vector<int>& selected = selection.selectedAyahs();
        if (std::find(selected.begin(), selected.end(), ayahUq) == selected.end())
            selection.toggleAyahSelectionMulti(ayahUq);
    } else {
        selection.toggleAyahSelection(ayahUq, true);
    }
    m_ctrl.state().ayahMenuOpen.set(false);
    AyahMenuArgs args;
    args.ayah = m_ctrl.getAyahByUq(ayahUq);
    args.tapPosition = globalPos;
    args.pageIndex = pageIndex;
    args.opener = source ? source : this;
    args.isDark = m_options.isDark;
    args.languageCode = m_options.languageCode;
    return AyahMenuDialog::showAyahMenuDialog(m_ctrl, BookmarksCtrl::instance(), std::move(args));
}

// True means the back action was used up by closing the ayah menu; false leaves it to the caller.
bool QuranLibraryScreen::handleBack()
{
    if (!m_ctrl.state().ayahMenuOpen.get())
        return false;
    m_ctrl.state().ayahMenuOpen.set(false);
    return true;
}

// The overlay shows when the controls are on and auto-scroll is either off or paused. The mouse
// attribute and the mask are set before the early return, since the panel can appear or move while
// the shown state stays the same.
void QuranLibraryScreen::refreshOverlay()
{
    const AutoScrollState& autoScroll = m_autoScroll.state();
    const bool moving = autoScroll.isRunning() && !autoScroll.isPaused();
    const bool shown = m_ctrl.isShowControl.get() && !moving;
    // Taps fall through to the page while the overlay is hidden, and everywhere
    // but on the panel while it shows.
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents, !shown || !m_panel->isVisibleTo(m_overlay));
    // The mask limits both painting and clicks, so it is widened by the shadow on each side to
    // keep the panel's edge from being cut off.
    m_overlay->setMask(QRegion(m_panel->geometry().adjusted(-kPanelShadow, -kPanelShadow, kPanelShadow, kPanelShadow)));
    if (shown == m_overlayShown)
        return;
    m_overlayShown = shown;
    m_overlayFade->stop();
    if (ReaderMotion::animationsDisabled()) {
        m_overlayOpacity->setOpacity(shown ? 1 : 0);
        return;
    }
    // Starts from the present opacity, so a fade turned round halfway, say at 0.4, goes on from
    // 0.4 without a jump.
    m_overlayFade->setStartValue(m_overlayOpacity->opacity());
    m_overlayFade->setEndValue(shown ? 1.0 : 0.0);
    m_overlayFade->start();
}

// Places the layers from back to front. The overlay comes last because its mask follows the
// panel's geometry, and it is raised again so a new view cannot cover it.
void QuranLibraryScreen::layoutLayers()
{
    m_lighting->setGeometry(rect());
    m_desk->setGeometry(m_lighting->rect());
    if (m_view)
        m_view->setGeometry(m_lighting->rect());
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    refreshOverlay();
}

void QuranLibraryScreen::resizeEvent(QResizeEvent*)
{
    layoutLayers();
    // A new size can call for another view: in the spread flow, shrinking from 1600 x 1000 to 500
    // x 700 goes from two pages to one.
    refresh(false);
}

void QuranLibraryScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // An invalid colour falls back to white, so the fill always covers the rectangle.
    painter.fillRect(rect(), m_options.backgroundColor.isValid() ? m_options.backgroundColor : QColor(Qt::white));
}

} // namespace mushafcore
