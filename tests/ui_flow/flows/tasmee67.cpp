// The memorization drill as a marker meets it: the hub from home, the mushaf in
// tasmee mode, a clean session on the first page, then a session on the next
// page with two words marked wrong and a take recorded from the chain's sound
// server (scripts/ui-flow.sh gives it a steady tone as the microphone), and the
// log, which names the weaker page; the session's page plays its take. Pictures
// in Arabic, then the session's page in English.

#include "flows/flow_support.h"

#include "app/home/home_shell.h"
#include "base/async.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/tasmee/tasmee_bar.h"
#include "features/tasmee/tasmee_finish_dialog.h"
#include "features/tasmee/tasmee_screens.h"
#include "features/tasmee/tasmee_recorder.h"
#include "features/tasmee/tasmee_session_controller.h"
#include "features/tasmee/tasmee_session_store.h"
#include "features/tasmee/tasmee_session_strip.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "services/app_settings.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_overlays.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QTextEdit>
#include <QTest>

namespace tasmee67_flow {

using namespace zorva;

namespace {

// The shown take tile of that number on the session's page.
ZorvaActionTile* tasmeeTakeTile(QWidget* screen, int number)
{
    // Hidden tiles can carry the same object name, so a name match alone is not enough and the
    // first visible one wins. Number 1 looks for "tasmeeTake-1". Callers polling for a take read
    // null as "not shown yet".
    for (ZorvaActionTile* tile : screen->findChildren<ZorvaActionTile*>(u"tasmeeTake-"_qs + QString::number(number)))
        if (tile->isVisible())
            return tile;
    return nullptr;
}

// An absent tile, or a trailing element that is not an icon view, gives an empty string. That
// equals neither "stop" nor "play_arrow", so a poll that meets the page without its tile just goes
// round again.
QString tasmeeTrailingIcon(ZorvaActionTile* tile)
{
    auto* icon = tile ? qobject_cast<ZorvaIconView*>(tile->trailingElement()) : nullptr;
    return icon ? icon->name() : QString();
}

// Opens the session's page from the log, waits for its takes and returns it.
TasmeeSessionScreen* tasmeeOpenSession(TasmeeLogScreen* log, const QString& id)
{
    // The tile's object name is built from the session's id, so the lookup picks the recorded
    // session wherever the log places it, and not the clean one beside it.
    auto* tile = log->findChild<ZorvaActionTile*>(u"tasmeeSession-"_qs + id);
    flow::check(tile != nullptr, u"the log lists the recorded session"_qs);
    if (!tile)
        return nullptr;
    flow::click(tile->tapArea(), u"the recorded session"_qs);
    TasmeeSessionScreen* screen = nullptr;
    // The page is looked up afresh on each poll, because the log stays on top until the navigator
    // has pushed the new page. The cast gives null until then. Waiting for loading to end and for
    // take 1 to be visible keeps callers from reading a half-filled page.
    flow::check(flow::waitFor([&] {
                    ZorvaNavigator* navigator = flow::homeNavigator();
                    screen = navigator ? qobject_cast<TasmeeSessionScreen*>(navigator->top()) : nullptr;
                    return screen && !screen->loading() && tasmeeTakeTile(screen, 1);
                }),
                u"the session's page shows its take"_qs);
    return screen;
}

// Saves the running session through the finish dialog, with `note`.
bool tasmeeFinishThroughTheDialog(TasmeeBar* bar, const QString& note, const QString& picture)
{
    // The same button starts a session when none is running, so this helper must be called only
    // while one runs.
    flow::click(bar->button(u"tasmeeSession"_qs), u"Finish and save"_qs);
    auto* dialog = flow::waitShown<TasmeeFinishDialog>(u"the finish dialog"_qs);
    if (!dialog)
        return false;
    dialog->noteField()->setPlainText(note);
    // An empty picture name means no picture; the first, clean session uses this.
    if (!picture.isEmpty())
        flow::picture(picture);
    flow::click(dialog->saveButton(), u"Save session"_qs);
    // The save counts as done only when the session stops running. The result goes back to the
    // caller because its next press of the session button is meant to start a new session, which
    // would go wrong while the old one still runs.
    const bool saved = flow::waitFor([bar] { return !bar->session().running(); });
    flow::check(saved, u"the session is saved and ends"_qs);
    return saved;
}

// The steps build on each other: the clean session on page 1 and the marked one on page 2 give the
// log two pages to rank, and the id kept from the second session finds its page again in both
// languages. When a screen or control that later steps dereference is missing, the flow leaves
// through the menu instead of going on with a null pointer.
void tasmee67()
{
    flow::waitForHome();
    auto* hub = flow::openFromHome<TasmeeHubScreen>(u"memorization_test"_qs);
    flow::check(hub != nullptr, u"the tasmee hub opens from home"_qs);
    if (!hub)
        return flow::quitFromTheMenu();
    flow::check(flow::waitFor([&] { return !hub->loading(); }), u"the hub reads the sessions"_qs);
    flow::settle();
    flow::picture(u"hub_empty"_qs);

    auto* start = hub->findChild<ZorvaActionTile*>(u"tasmeeStartDrill"_qs);
    flow::check(start != nullptr, u"the hub offers the drill"_qs);
    if (!start)
        return flow::quitFromTheMenu();
    flow::click(start->tapArea(), u"Start tasmee"_qs);
    MushafScreen* mushaf = nullptr;
    // Both the screen and its bar are awaited, since the screen can reach the top of the navigator
    // before it has a bar. The guard below tests only the screen; the bar gets its own check after
    // the cast.
    flow::check(flow::waitFor([&] {
                    ZorvaNavigator* navigator = flow::homeNavigator();
                    mushaf = navigator ? qobject_cast<MushafScreen*>(navigator->top()) : nullptr;
                    return mushaf && mushaf->tasmeeBar();
                }),
                u"the mushaf opens in tasmee mode with its bar"_qs);
    if (!mushaf)
        return flow::quitFromTheMenu();
    flow::check(flow::homeNavigator()->routeName(mushaf) == u"tasmee-drill", u"the drill's route is tasmee-drill"_qs);
    auto* bar = qobject_cast<TasmeeBar*>(mushaf->tasmeeBar());
    flow::check(bar != nullptr, u"the tasmee bar is shown"_qs);
    if (!bar)
        return flow::quitFromTheMenu();
    // The veil must be gone before the picture, or it would cover the page being shown.
    flow::check(flow::waitFor([&] { return mushaf->splash() == nullptr; }), u"the opening veil goes"_qs);
    flow::settle(800);
    flow::picture(u"drill_hidden"_qs);

    // A clean session on the first page.
    flow::click(bar->button(u"tasmeeSession"_qs), u"Start a session"_qs);
    flow::check(flow::waitFor([bar] { return bar->strip() != nullptr; }), u"the session strip shows"_qs);
    flow::click(bar->button(u"tasmeeRevealNext"_qs), u"Reveal next ayah"_qs);
    flow::settle();
    // No note and no picture here. With no word marked, this session leaves page 1 clean, which is
    // what lets page 2 come out as the weakest later.
    if (!tasmeeFinishThroughTheDialog(bar, QString(), QString()))
        return flow::quitFromTheMenu();
    flow::settle();

    // The next page, with two words marked wrong.
    flow::click(bar->button(u"tasmeeNextPage"_qs), u"Next page"_qs);
    // The overlays are the reader's own state: the drill's page, the revealed ayahs and the
    // painted marks. Checking them beside the bar's session shows that a press on the bar really
    // reached the page.
    mushafcore::ReaderOverlays& overlays = mushafcore::QuranLibrary::quranCtrl().overlays();
    // The move must be complete before the session starts, because the log is later expected to
    // name page 2 for it.
    flow::check(flow::waitFor([&] { return overlays.tasmeePage() == 2; }), u"the drill moves to page 2"_qs);
    flow::click(bar->button(u"tasmeeSession"_qs), u"Start a session"_qs);
    flow::check(flow::waitFor([bar] { return bar->session().running() && bar->strip(); }), u"a second session runs"_qs);
    // The first take starts with the session, from the chain's microphone.
    const auto* recorder = dynamic_cast<const TasmeeAudioRecorder*>(bar->session().recorder());
    // The session hands out its recorder through a general type. The cast proves it is the
    // microphone one and gives access to recordedMs(), which the wait for two seconds of sound
    // needs.
    flow::check(recorder != nullptr, u"the session records with the microphone"_qs);
    if (!recorder)
        return flow::quitFromTheMenu();
    flow::check(flow::waitFor([bar] { return bar->session().recorderState() == TasmeeRecorderState::recording; }),
                u"the first take records"_qs);
    flow::check(flow::waitFor([bar] { return bar->strip() && bar->strip()->action(u"tasmeeStopRecording"_qs); }),
                u"the strip offers to stop the recording"_qs);
    flow::check(bar->strip()->hint() == AppLocalizations::of().tasmeeMarkHint(),
                u"the strip's hint is the marking hint, not the missing microphone"_qs);
    // The id is read while the session runs and kept, because the take's file name and the log's
    // tile are both looked up by it after this point.
    const QString sessionId = bar->session().sessionId().value_or(QString());
    flow::click(bar->button(u"tasmeeRevealNext"_qs), u"Reveal next ayah"_qs);
    flow::click(bar->button(u"tasmeeRevealNext"_qs), u"Reveal next ayah"_qs);
    flow::check(flow::waitFor([&] { return overlays.tasmeeRevealed() == 2; }), u"two ayahs are revealed"_qs);
    // Sorting a copy makes front the lower ayah number and back the higher, whatever order the
    // overlays list them in: 9, 8 becomes 8, 9.
    std::vector<int> revealed(overlays.tasmeeRevealedAyahs().begin(), overlays.tasmeeRevealedAyahs().end());
    std::sort(revealed.begin(), revealed.end());
    flow::check(revealed.size() == 2 && static_cast<bool>(overlays.sessionWordTap()),
                u"the session takes the word clicks"_qs);
    // Exactly two ayahs are needed: with one, front and back would be the same ayah, and with none
    // they could not be read at all.
    if (revealed.size() != 2 || !overlays.sessionWordTap())
        return flow::quitFromTheMenu();
    // The marker clicks the first word of each revealed ayah on the page.
    const mushafcore::AyahModel one = mushafcore::QuranLibrary::quranCtrl().getAyahByUq(revealed.front());
    // The revealed list holds one number per ayah, while a word reference needs the surah, the
    // ayah's number inside it and the word's position, so the ayah is looked up first.
    const mushafcore::AyahModel two = mushafcore::QuranLibrary::quranCtrl().getAyahByUq(revealed.back());
    const mushafcore::WordRef first{one.surahNumber, one.numberInSurah, 1};
    const mushafcore::WordRef second{two.surahNumber, two.numberInSurah, 1};
    flow::clickWordOnShownPage(first);
    flow::clickWordOnShownPage(second);
    flow::check(flow::waitFor([bar] { return bar->session().markCount() == 2; }), u"two words are marked"_qs);
    // The count above comes from the session; this asks the overlays, so a mark that was stored
    // but not painted would show here.
    flow::check(overlays.isSessionMarked(first) && overlays.isSessionMarked(second), u"the reader paints both marks"_qs);
    flow::settle(800);
    flow::picture(u"session_marked"_qs);

    // Two seconds of the tone, then the take stops from the strip.
    flow::check(flow::waitFor([recorder] { return recorder->recordedMs() >= 2000; }, 40000),
                u"two seconds of sound reach the take"_qs);
    flow::picture(u"session_recording"_qs);
    flow::click(bar->strip()->action(u"tasmeeStopRecording"_qs), u"Stop recording"_qs);
    // The expected chip text is built from the localized string, with 1 put in for n and the
    // digits then converted, so it follows the interface language instead of a fixed wording.
    const QString oneTake = arabicDigits(fillIn(AppLocalizations::of().tasmeeTakesCount(), {{u"n", u"1"_qs}}), true);
    flow::check(flow::waitFor([&] {
                    return bar->strip() && bar->strip()->chipTexts().contains(oneTake) &&
                           bar->strip()->action(u"tasmeeListen"_qs);
                }),
                u"the takes chip reads one take and Listen is offered"_qs);
    const std::vector<TasmeeTake> takes = bar->session().takes();
    // File names count takes from 0 and the page's tiles count from 1: for a session id of abc,
    // the first take is the file abc_0.m4a and the tile tasmeeTake-1.
    flow::check(takes.size() == 1 && takes.front().file == sessionId + u"_0.m4a"_qs, u"the take is the session's first"_qs);
    // With no takes there is no front to read, so the path stays empty and the check below reports
    // it.
    const std::optional<QString> takePath =
        takes.empty() ? std::nullopt : TasmeeSessionStore(ProfileManager::instance()).takeFile(takes.front().file);
    flow::check(takePath && QFileInfo(*takePath).size() > 0, u"the take's file holds its sound"_qs);
    flow::settle();
    flow::picture(u"session_take"_qs);
    if (!tasmeeFinishThroughTheDialog(bar, u"راجع أول السورة"_qs, u"finish"_qs))
        return flow::quitFromTheMenu();
    flow::settle();
    flow::picture(u"saved"_qs);

    // The log through the bar's options.
    flow::click(bar->button(u"tasmeeOptions"_qs), u"Options"_qs);
    auto* options = flow::waitShown<TasmeeOptionsDialog>(u"the options"_qs);
    if (!options)
        return flow::quitFromTheMenu();
    flow::picture(u"options"_qs);
    flow::click(flow::shownButton(options, u"tasmeeOpenLog"_qs), u"Session log"_qs);
    TasmeeLogScreen* log = nullptr;
    flow::check(flow::waitFor([&] {
                    ZorvaNavigator* navigator = flow::homeNavigator();
                    log = navigator ? qobject_cast<TasmeeLogScreen*>(navigator->top()) : nullptr;
                    return log && !log->loading();
                }),
                u"the session log opens"_qs);
    if (!log)
        return flow::quitFromTheMenu();
    flow::check(log->sessions().size() == 2, u"the log lists both sessions"_qs);
    const QWidget* weakest = log->findChild<QWidget*>(u"tasmeeWeakestPages"_qs);
    // Given no name and told to look at direct children only, findChild returns the first chip in
    // the row. The first place is the point of the test: two marks on page 2 against none on page
    // 1 must put page 2 ahead.
    const QWidget* firstChip = weakest ? weakest->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    flow::check(firstChip && firstChip->objectName() == u"tasmeeWeakPage-2", u"the log names page 2 as the weakest"_qs);
    flow::settle();
    flow::picture(u"log"_qs);

    // The session's page lists the take and plays it to its end.
    if (TasmeeSessionScreen* page = tasmeeOpenSession(log, sessionId)) {
        ZorvaActionTile* take = tasmeeTakeTile(page, 1);
        flow::check(take->titleText()->text() == arabicDigits(fillIn(AppLocalizations::of().tasmeeTakeTitle(),
                                                                     {{u"n", u"1"_qs}}), true),
                    u"the take is listed as take 1"_qs);
        flow::check(!take->subtitleText()->text().isEmpty(), u"the take shows its length"_qs);
        flow::click(take->tapArea(), u"Take 1"_qs);
        // The trailing icon tells the playing state: "stop" while the take sounds, "play_arrow"
        // when it does not. Seeing "stop" first matters, since the wait for "play_arrow" below
        // could otherwise pass before playback had begun. The tile is found again on each poll
        // rather than kept.
        flow::check(flow::waitFor([page] { return tasmeeTrailingIcon(tasmeeTakeTile(page, 1)) == u"stop"; }),
                    u"the take plays"_qs);
        flow::picture(u"session_playing"_qs);
        flow::check(flow::waitFor([page] { return tasmeeTrailingIcon(tasmeeTakeTile(page, 1)) == u"play_arrow"; }, 40000),
                    u"the take plays to its end"_qs);
        flow::settle();
        flow::picture(u"session_page"_qs);
        if (ZorvaNavigator* navigator = flow::homeNavigator())
            navigator->pop();
        // The log must be on top again before the next pop, so that each pop removes the page it
        // is meant for: the session's page, then the log, then the drill.
        flow::check(flow::waitFor([&] { return flow::homeNavigator()->top() == log; }), u"back in the log"_qs);
    }

    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::check(flow::waitFor([&] { return flow::homeNavigator()->top() == mushaf; }), u"back in the drill"_qs);
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    // This is the same hub object that was opened before the drill, so reaching two sessions shows
    // that it reads them again after its first, empty load.
    flow::check(flow::waitFor([&] { return hub->sessions().size() == 2; }), u"the hub sums both sessions"_qs);
    flow::settle();
    flow::picture(u"hub"_qs);
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->popToHome();
    flow::settle();

    // The session's page in English.
    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    // The locale change is started without being awaited, so the language code is polled before
    // any page is opened in English.
    flow::check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(600);
    // Going home left the first hub behind, so the pointer is replaced with a newly opened one
    // before it is used again.
    hub = flow::openFromHome<TasmeeHubScreen>(u"memorization_test"_qs);
    if (hub && flow::waitFor([&] { return !hub->loading(); })) {
        fireAndForget(hub->openLog(), u"flow: the log"_qs);
        TasmeeLogScreen* english = nullptr;
        // The wait's own result is not used; the pointer it fills decides whether the English part
        // goes on.
        flow::waitFor([&] {
            ZorvaNavigator* navigator = flow::homeNavigator();
            english = navigator ? qobject_cast<TasmeeLogScreen*>(navigator->top()) : nullptr;
            return english && !english->loading();
        });
        if (english) {
            flow::settle();
            flow::picture(u"log_en"_qs);
            if (TasmeeSessionScreen* page = tasmeeOpenSession(english, sessionId)) {
                // The wording is spelled out here, unlike the Arabic check, so that a wrong
                // English string or converted digits would be noticed.
                flow::check(tasmeeTakeTile(page, 1)->titleText()->text() == u"Take 1", u"the take reads Take 1"_qs);
                flow::settle();
                flow::picture(u"session_page_en"_qs);
            }
        }
    }
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->popToHome();
    flow::settle();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("tasmee67", tasmee67);

} // namespace tasmee67_flow
