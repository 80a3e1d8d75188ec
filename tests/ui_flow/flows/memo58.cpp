// Memorization and mistake review as a user meets them: a plan of two pages a
// day taken juz by juz downwards from juz Amma, its dashboard naming the first
// day's pages, two seconds of recitation recorded under its record step from the
// chain's sound server (scripts/ui-flow.sh gives it a steady tone as the
// microphone) and played back, then a word marked as a mistake through the
// reader's slot and found in the mistake review. The record step is pictured in
// Arabic and again in English.

#include "flows/flow_support.h"
#include "flows/loopback_recitation.h"

#include "features/memorization/memorization_record_transport.h"
#include "features/memorization/memorization_screen.h"
#include "features/mistakes/mistake_review_screen.h"
#include "features/mistakes/word_mistakes_service.h"
#include "base/async.h"
#include "services/app_settings.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <mushafcore/reader_hosts.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace memo58_flow {

using namespace zorva;

namespace {

QAbstractButton* tileTap(QWidget* root, const QString& name)
{
    ZorvaActionTile* tile = nullptr;
    flow::waitFor([&] {
        for (ZorvaActionTile* t : root->findChildren<ZorvaActionTile*>(name))
            if (t->isVisible())
                tile = t;
        return tile != nullptr;
    });
    return tile ? tile->tapArea() : nullptr;
}

// The record step's controls as shown now (the dashboard redraws them).
MemRecordTransport* shownTransport(QWidget* screen)
{
    for (MemRecordTransport* transport : screen->findChildren<MemRecordTransport*>())
        if (transport->isVisible())
            return transport;
    return nullptr;
}

// Scrolls the dashboard so that the record step's controls show whole.
void showTransport(QWidget* screen)
{
    MemRecordTransport* transport = shownTransport(screen);
    for (QWidget* up = transport; up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(transport, 0, 24);
            break;
        }
    flow::settle();
}

QAbstractButton* transportButton(QWidget* screen, const QString& name)
{
    MemTransportButton* found = nullptr;
    flow::waitFor([&] {
        MemRecordTransport* transport = shownTransport(screen);
        found = transport ? transport->button(name) : nullptr;
        return found && found->isVisible();
    });
    return found;
}

// ffprobe's length of the file in seconds and its codec, or none.
std::optional<std::pair<double, QString>> probedLength(const QString& path)
{
    QProcess probe;
    probe.start(u"ffprobe"_qs, {u"-v"_qs, u"error"_qs, u"-select_streams"_qs, u"a:0"_qs, u"-show_entries"_qs,
                                u"stream=codec_name:format=duration"_qs, u"-of"_qs, u"default=noprint_wrappers=1"_qs, path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return std::nullopt;
    double seconds = 0;
    QString codec;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"duration="))
            seconds = line.mid(9).toDouble();
        else if (line.startsWith(u"codec_name="))
            codec = line.mid(11).trimmed();
    }
    return std::make_pair(seconds, codec);
}

// Taps the listen step and waits for the recitation with its controls; the
// controls scrolled into sight, or null (the failure checked).
MemListenTransport* listenFromTheStep(MemorizationScreen* screen)
{
    flow::click(tileTap(screen, u"memStep_listen"_qs), u"Listen"_qs);
    MemListenTransport* controls = nullptr;
    flow::check(flow::waitFor([&] {
                    for (MemListenTransport* t : screen->findChildren<MemListenTransport*>())
                        if (t->isVisible())
                            controls = t;
                    MemTransportButton* pause = controls ? controls->button(u"memListenPause"_qs) : nullptr;
                    return pause && pause->isEnabled() && mushafcore::AudioCtrl::instance()->player().playing();
                }, 20000),
                u"the portion is recited with Stop and Pause offered"_qs);
    if (!controls)
        return nullptr;
    for (QWidget* up = controls; up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(controls, 0, 24);
            break;
        }
    flow::settle();
    return controls;
}

void stopListening(MemorizationScreen* screen, MemListenTransport* controls)
{
    flow::click(controls->button(u"memListenStop"_qs), u"Stop"_qs);
    flow::check(flow::waitFor([&] { return !screen->listening(); }), u"Stop ends the listening"_qs);
    flow::check(!mushafcore::AudioCtrl::instance()->player().playing(), u"the recitation is stopped"_qs);
}

void backHome()
{
    if (ZorvaNavigator* navigator = flow::homeNavigator())
        navigator->pop();
    flow::settle();
}

void memo58()
{
    flow::waitForHome();
    auto* screen = flow::openFromHome<MemorizationScreen>(u"memorization_schedule"_qs);
    flow::check(screen != nullptr, u"the memorization schedule opens from home"_qs);
    if (!screen)
        return flow::quitFromTheMenu();
    flow::check(flow::waitFor([&] { return !screen->loading(); }), u"the plans are read"_qs);
    flow::picture(u"setup"_qs);

    flow::click(tileTap(screen, u"memPaceCustom"_qs), u"Pages of your choice"_qs);
    auto* prompt = flow::waitShown<MemNumberPrompt>(u"the pages-a-day prompt"_qs);
    if (prompt) {
        prompt->field()->setText(u"2"_qs);
        flow::click(prompt->confirmButton(), u"Continue"_qs);
    }
    auto* picker = flow::waitShown<MemStartPicker>(u"the start picker"_qs);
    if (picker) {
        flow::click(flow::shownButton(picker, u"memOrderDown"_qs), u"Juz by juz downwards"_qs);
        flow::check(flow::waitFor([&] { return picker->listedJuz().front() == 30; }), u"juz 30 is listed first"_qs);
        flow::picture(u"start_picker"_qs);
        flow::click(tileTap(picker, u"memJuz30"_qs), u"juz 30"_qs);
    }
    flow::check(flow::waitFor([&] { return screen->openPlan() != nullptr; }), u"the new plan opens"_qs);
    flow::settle();
    const bool arabic = flow::lang() == u"ar"_qs;
    auto* portion = screen->findChild<ZorvaText*>(u"memPortion"_qs);
    flow::check(portion && portion->text().contains(arabicDigits(u"582–583"_qs, arabic)),
                u"the dashboard names pages 582–583"_qs);
    flow::picture(u"dashboard"_qs);

    // The listen step recites the portion from the loopback recitation server, with
    // its controls under the step until the learner stops it.
    const QByteArray clip = flow::standInRecitationClip();
    flow::check(!clip.isEmpty() && flow::recitationOverLoopback(clip) != nullptr, u"a recitation is at hand"_qs);
    if (MemListenTransport* controls = listenFromTheStep(screen)) {
        flow::picture(u"listen_step"_qs);
        stopListening(screen, controls);
    }

    // Two seconds of recitation under the record step, then played back.
    MemorizationRecorder* recorder = screen->recorder();
    flow::check(recorder != nullptr, u"the open plan has a recorder"_qs);
    if (recorder) {
        // What was recorded can be no longer than the time from Record to the recording
        // being there (on a busy machine far more than the two seconds asked for), and
        // what the sound server held when the input opened (about a second here).
        QElapsedTimer recording;
        recording.start();
        flow::click(transportButton(screen, u"memRecordStart"_qs), u"Record"_qs);
        flow::check(flow::waitFor([recorder] { return recorder->state() == MemorizationRecordingState::recording; }),
                    u"the recording starts"_qs);
        flow::check(flow::waitFor([recorder] { return recorder->recordedMs() >= 2000; }, 40000),
                    u"two seconds of sound are recorded"_qs);
        flow::picture(u"recording"_qs);
        flow::click(transportButton(screen, u"memRecordStopRecording"_qs), u"Stop"_qs);
        flow::check(flow::waitFor([recorder] { return recorder->hasRecording(); }), u"the plan has its recording"_qs);
        const double longest = double(recording.elapsed()) / 1000.0 + 2.0;
        const std::optional<std::pair<double, QString>> probed = probedLength(recorder->file());
        flow::check(probed && probed->second == u"aac" && probed->first >= 1.9 && probed->first <= longest,
                    QStringLiteral("the plan's file holds two seconds of AAC (%1 s of %2, at most %3 s)")
                        .arg(probed ? probed->first : 0.0)
                        .arg(probed ? probed->second : u"nothing"_qs)
                        .arg(longest));
        flow::check(transportButton(screen, u"memRecordListen"_qs) && transportButton(screen, u"memRecordDelete"_qs),
                    u"Listen and Delete recording are offered"_qs);
        showTransport(screen);
        flow::picture(u"recorded"_qs);
        flow::click(transportButton(screen, u"memRecordListen"_qs), u"Listen"_qs);
        flow::check(flow::waitFor([recorder] { return recorder->state() == MemorizationRecordingState::playing; }),
                    u"the recording plays"_qs);
        flow::picture(u"listening"_qs);
        flow::check(flow::waitFor([recorder] { return recorder->state() == MemorizationRecordingState::idle; }, 40000),
                    u"the recording plays to its end"_qs);
    }
    backHome();

    flow::check(mushafcore::WordMistakesHost::delegate != nullptr, u"the reader's word-mistakes slot is filled"_qs);
    if (mushafcore::WordMistakesHost::delegate) {
        auto marked = std::make_shared<bool>(false);
        fireAndForget(
            [](std::shared_ptr<bool> done) -> QCoro::Task<> {
                const mushafcore::WordRef word{1, 1, 2};
                co_await mushafcore::WordMistakesHost::delegate->markMistake(word);
                *done = true;
            }(marked),
            u"flow: mark a mistake"_qs);
        flow::check(flow::waitFor([&] { return *marked; }), u"a word is marked as a mistake"_qs);
    }
    auto* review = flow::openFromHome<MistakeReviewScreen>(u"mistakes"_qs);
    flow::check(review != nullptr, u"the mistake review opens from home"_qs);
    if (review) {
        flow::check(flow::waitFor([&] { return review->findChildren<QWidget*>(u"mistakeCard"_qs).size() == 1; }),
                    u"the marked word is listed"_qs);
        flow::settle();
        flow::picture(u"mistakes"_qs);
    }
    backHome();

    // The record step in English, with the recording kept from before.
    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    flow::check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(600);
    screen = flow::openFromHome<MemorizationScreen>(u"memorization_schedule"_qs);
    if (screen && flow::waitFor([&] { return !screen->loading(); })) {
        flow::click(tileTap(screen, u"memPlanTile"_qs), u"the plan"_qs);
        flow::check(flow::waitFor([&] { return screen->recorder() && screen->recorder()->hasRecording(); }),
                    u"the plan opened again finds its recording"_qs);
        flow::check(transportButton(screen, u"memRecordListen"_qs) != nullptr, u"Listen is offered in English"_qs);
        showTransport(screen);
        flow::picture(u"recorded_en"_qs);
        if (MemListenTransport* controls = listenFromTheStep(screen)) {
            flow::picture(u"listen_step_en"_qs);
            stopListening(screen, controls);
        }
    }
    backHome();
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("memo58", memo58);

} // namespace memo58_flow
