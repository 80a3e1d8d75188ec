// The listening side as a user meets it: Listen from home, a surah played over a
// loopback recitation server, the now-playing bar, the sleep timer set from the
// title bar, the floating card once the screen is left, the timer stopping the
// recitation when the application's clock passes its end, and a reciter that was
// downloaded earlier removed from My downloads. Pictures in Arabic, then English.

#include "flows/flow_support.h"
#include "flows/loopback_recitation.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/stream/published_reciters.h"
#include "content/stream/recitation_stream.h"
#include "content/stream/reciter_shelf.h"
#include "content/stream/stream_hosts.h"
#include "features/audio/reciter_bindings.h"
#include "features/content_status/content_ui.h"
#include "features/listening/floating_listening_player.h"
#include "features/listening/listening_screen.h"
#include "features/listening/my_downloads_screen.h"
#include "features/listening/sleep_timer_button.h"
#include "base/async.h"
#include "flow_clock.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_button.h"
#include "services/app_settings.h"
#include "services/sleep_timer.h"
#include "support/clip_server.h"
#include "support/pack_builder.h"
#include "support/placed_pack.h"
#include "utils/build_info.h"
#include "widgets/handed_down.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/mpv_media_backend.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_clock.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_hosts.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace listen53_flow {

using namespace zorva;
using namespace std::chrono_literals;

namespace {

// A reciter's pack as an earlier download left it in this user's pack folder.
bool placeDownloadedReciter(ContentRoot& root, const mushafcore::ReaderInfo& reader, const QByteArray& clip)
{
    const QString folder = reader.readerNamePath;
    return test::placeInstalledPack(root, u"reciter.surah."_qs + folder, {u"audio/surah/"_qs + folder},
                                    {{u"audio/surah/"_qs + folder + u"/001.mp3"_qs, clip}});
}

mushafcore::AudioCtrl* audio()
{
    return mushafcore::AudioCtrl::instance();
}

void listen53()
{
    using flow::check;
    flow::waitForHome();
    ContentRoot* root = handedDown<ContentRoot*>(flow::mainWindow()).value_or(nullptr);
    check(root != nullptr, u"the content root is there"_qs);
    if (!root || !audio())
        return flow::quitFromTheMenu();

    // The recitation server on loopback in place of the build's archive.
    const QByteArray clip = flow::standInRecitationClip();
    check(!clip.isEmpty(), u"the stand-in clip is read"_qs);
    test::ClipServer* server = flow::recitationOverLoopback(clip);
    if (!server)
        return flow::quitFromTheMenu();

    // A second reciter was downloaded before.
    const mushafcore::ReaderInfo streamed = mushafcore::ReadersConstants::activeSurah().at(0);
    const mushafcore::ReaderInfo downloaded = mushafcore::ReadersConstants::activeSurah().at(1);
    check(placeDownloadedReciter(*root, downloaded, clip), u"the downloaded reciter's pack is in place"_qs);
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    flow::waitFor([&] { return mushafcore::ReciterPacks::isInstalled(mushafcore::ReciterKind::surah, downloaded); });

    // Listen, from the Quran category of the home screen.
    auto* screen = flow::openFromHome<ListeningScreen>(u"listening"_qs);
    check(screen != nullptr, u"Listen opens from home"_qs);
    if (!screen)
        return flow::quitFromTheMenu();
    check(flow::waitFor([&] { return screen->view() == u"ready"; }), u"the listening screen reads the 114 surahs"_qs);
    ListeningSurahRow* row = flow::tapSurahOf(*screen, streamed, 1);
    if (!row)
        return flow::quitFromTheMenu();
    check(flow::waitFor([] { return audio()->hasListeningSession() && audio()->state().playing.get(); }),
          u"surah 1 plays"_qs);
    check(!server->clipPaths().isEmpty(), u"the surah came from the loopback server"_qs);
    NowPlayingBar* bar = screen->nowPlayingBar();
    check(flow::waitFor([&] { return bar->isVisible(); }), u"the now-playing bar shows"_qs);
    // The clip is short: the surah repeats, so it still plays when the timer ends.
    flow::click(bar->endActionButton(), u"the end action"_qs);
    check(audio()->state().surahEndAction.get() == mushafcore::SurahEndAction::repeat, u"the surah repeats"_qs);
    flow::settle(800);
    flow::picture(u"listening-playing-ar"_qs);

    // The sleep timer from the title bar: one minute.
    flow::click(screen->sleepTimerButton(), u"the sleep timer button"_qs);
    auto* sleep = flow::waitShown<SleepTimerWindow>(u"the sleep timer window"_qs);
    if (!sleep)
        return flow::quitFromTheMenu();
    // An Arabic keyboard types the Arabic-Indic one.
    QKeyEvent one(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(u"\u0661"));
    QApplication::sendEvent(sleep->minutesField(), &one);
    flow::picture(u"sleep-window-ar"_qs);
    flow::click(sleep->startButton(), u"Start timer"_qs);
    check(flow::waitFor([] { return SleepTimer::instance().isRunning(); }), u"the sleep timer runs"_qs);
    check(flow::waitFor([&] { return screen->sleepTimerButton()->showsRunning(); }), u"the moon shows its badge"_qs);
    flow::settle();
    flow::picture(u"sleep-running-ar"_qs);

    // Back home: the floating card keeps the session in reach.
    flow::homeNavigator()->pop();
    FloatingListeningPlayer* card = flow::awaitWidget<FloatingListeningPlayer>();
    check(card != nullptr, u"the floating card shows once the screen is left"_qs);
    flow::settle();
    flow::picture(u"floating-card-ar"_qs);

    // The application's clock passes the minute: the recitation stops.
    flow::appClock().advance(61s);
    check(flow::waitFor([] { return !audio()->state().playing.get(); }), u"the sleep timer stops the recitation"_qs);
    check(!SleepTimer::instance().isRunning(), u"the timer has ended"_qs);
    flow::settle();
    flow::picture(u"after-sleep-ar"_qs);

    // My downloads: the downloaded reciter is removed.
    fireAndForget(openMyDownloads(flow::homeNavigator()), u"flow my downloads"_qs);
    MyDownloadsScreen* downloads = nullptr;
    flow::waitFor([&] {
        return (downloads = qobject_cast<MyDownloadsScreen*>(flow::homeNavigator()->top())) && downloads->view() == u"list";
    });
    check(downloads != nullptr, u"My downloads lists the installed reciters"_qs);
    if (!downloads)
        return flow::quitFromTheMenu();
    const QString name = downloads->surahNames().value(0);
    check(!name.isEmpty(), u"the downloaded reciter is listed"_qs);
    flow::settle();
    flow::picture(u"my-downloads-ar"_qs);
    flow::click(downloads->removeButtonOf(name), u"Remove"_qs);
    auto* asking = flow::waitShown<content_ui::MessageDialog>(u"the removal question"_qs);
    if (asking) {
        flow::picture(u"my-downloads-remove-ar"_qs);
        QPushButton* remove = nullptr;
        for (QPushButton* button : asking->findChildren<QPushButton*>())
            if (button->text() == AppLocalizations::of().myDownloadsRemove())
                remove = button;
        flow::click(remove, u"Remove in the question"_qs);
    }
    check(flow::waitFor([&] { return downloads->rowOf(name) == nullptr; }), u"the reciter's row goes"_qs);
    check(!QDir(root->paths().packs + u"/reciter.surah."_qs + downloaded.readerNamePath).exists(),
          u"the reciter's pack is gone from the disk"_qs);
    flow::settle();
    flow::picture(u"my-downloads-removed-ar"_qs);
    flow::homeNavigator()->pop();

    // The same in English.
    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(600);
    screen = flow::openFromHome<ListeningScreen>(u"listening"_qs);
    if (screen) {
        flow::waitFor([&] { return screen->view() == u"ready"; });
        fireAndForget(audio()->resumeSurah(), u"flow resume"_qs);
        flow::waitFor([] { return audio()->state().playing.get(); });
        flow::settle(800);
        flow::picture(u"listening-playing-en"_qs);
        flow::click(screen->sleepTimerButton(), u"the sleep timer button"_qs);
        if (auto* window = flow::waitShown<SleepTimerWindow>(u"the sleep timer window"_qs)) {
            QTest::keyClicks(window->minutesField(), u"45"_qs);
            flow::picture(u"sleep-window-en"_qs);
            flow::closeTopDialog();
        }
        flow::homeNavigator()->pop();
        check(flow::awaitWidget<FloatingListeningPlayer>() != nullptr, u"the floating card shows in English"_qs);
        flow::settle();
        flow::picture(u"floating-card-en"_qs);
        fireAndForget(audio()->stopListening(), u"flow stop"_qs);
        check(flow::waitFor([] { return flow::visibleWidget<FloatingListeningPlayer>() == nullptr; }),
              u"stopping ends the card"_qs);
    }
    fireAndForget(openMyDownloads(flow::homeNavigator()), u"flow my downloads"_qs);
    flow::settle(800);
    flow::picture(u"my-downloads-en"_qs);
    flow::homeNavigator()->pop();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("listen53", listen53);

} // namespace listen53_flow
