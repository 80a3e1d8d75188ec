// The ayah video maker as a user meets it: from the ayah menu of al-Fatiha in the
// reader, two ayat with the installed ayah reciter (a pack of tones), the brand
// background and the English line; the progress, the clip playing in the result,
// saved through the save dialog and checked with ffprobe; then a second video
// cancelled while it renders, which leaves no error and no job folder. In Arabic,
// then in English.

#include "flows/flow_support.h"
#include "support/placed_pack.h"
#include "support/temp_dir.h"
#include "support/tone_mp3.h"

#include "base/async.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/audio/local_clip_player.h"
#include "features/ayah_video/ayah_video_background_section.h"
#include "features/ayah_video/ayah_video_result.h"
#include "features/ayah_video/ayah_video_window.h"
#include "features/ayah_video/ayah_video_work_area.h"
#include "mushafcore/mp3_frames.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/ui/ayah_menu_dialog.h"
#include "services/app_settings.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"
#include "l10n/app_localizations.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <cmath>

namespace video101_flow {

using namespace zorva;

namespace {

// One clip for each ayah of al-Fatiha, named 001001.mp3 to 001007.mp3. The range chosen in the
// window must stay within them, or expectedVideoFrames finds no clip and returns -1.
constexpr int kVideoToneAyat = 7;
constexpr double kVideoToneSeconds = 1.2;

// The first reader in the active list. The pack's folder, its id and the later lookups all take
// the name from here, so they cannot drift apart.
QString video101Folder() { return mushafcore::ReadersConstants::activeAyah().at(0).readerNamePath; }

// Gives each ayah its own pitch, from 330 + 60 * 1 = 390 for the first to 330 + 60 * 7 = 750 for
// the last. The same scratch file serves every tone, since the bytes are kept in memory. If one
// tone cannot be made, it returns false before any pack is placed.
bool placeVideoToneReciter(ContentRoot& root, const QString& scratch)
{
    const QString folder = u"audio/reciter/"_qs + video101Folder();
    QList<zorva::test::TestPackFile> files;
    for (int ayah = 1; ayah <= kVideoToneAyat; ++ayah) {
        const QByteArray tone = zorva::test::toneMp3Bytes(scratch + u"/tone.mp3"_qs, kVideoToneSeconds, 330 + 60 * ayah);
        if (tone.isEmpty())
            return false;
        // The ayah is padded to three digits after the surah's 001, so ayah 2 becomes /001002.mp3.
        files.append({folder + QStringLiteral("/001%1.mp3").arg(ayah, 3, 10, QLatin1Char('0')), tone});
    }
    return zorva::test::placeInstalledPack(root, u"reciter.ayah."_qs + video101Folder(), {folder}, files);
}

// ffprobe's answer for the first stream of a kind, as "a,b,c".
QString probed(const QString& path, const QString& stream, const QString& entries)
{
    QProcess probe;
    // Counting frames makes ffprobe decode the whole stream, which is what fills nb_read_frames
    // and why the wait below is as long as three minutes. The csv form without section names
    // leaves bare values that can be compared as one string. If ffprobe cannot start, the answer
    // is empty and the callers' comparisons fail.
    probe.start(u"ffprobe"_qs, {u"-v"_qs, u"error"_qs, u"-count_frames"_qs, u"-select_streams"_qs, stream,
                                 u"-show_entries"_qs, entries, u"-of"_qs, u"csv=p=0"_qs, path});
    probe.waitForFinished(180000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

// The video's length from the clips the pack holds: lead-in, every clip, tail.
int expectedVideoFrames(const ContentRoot& root, int from, int to)
{
    // Milliseconds: 800 and 900 for the two ends of the video, with the clips added between them.
    int64_t total = 800 + 900;
    for (int ayah = from; ayah <= to; ++ayah) {
        const auto ref = root.locate(u"audio/reciter/"_qs + video101Folder()
                                     + QStringLiteral("/001%1.mp3").arg(ayah, 3, 10, QLatin1Char('0')));
        // A clip that is not found, is not a plain file or cannot be scanned ends in -1, which no
        // real frame count equals, so the check fails instead of passing on a partial sum.
        const auto* file = ref ? std::get_if<FileContent>(&*ref) : nullptr;
        const auto scan = file ? mushafcore::Mp3Frames::scanFile(file->file) : std::nullopt;
        if (!scan)
            return -1;
        // Each clip is cut to whole milliseconds before it is added. For example, 54144 samples at
        // 44100 Hz are 1227755 microseconds, which count as 1227 ms.
        total += scan->samples * 1000000 / scan->sampleRate / 1000;
    }
    // A started frame counts as a whole one. Two clips of 1227 ms make 1700 + 2454 = 4154 ms,
    // which is 124.62 frames at 30 fps and so 125.
    return int(std::ceil(total * 30 / 1000.0));
}

// Looks only at folders directly under the work area's root, without descending into them.
QStringList jobFoldersLeft()
{
    QStringList left;
    QDirIterator it(AyahVideoWorkArea::instance().root(), {u"job_*"_qs}, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext())
        left.append(it.next());
    return left;
}

// A missing out folder gives an empty list too, so it counts as no clips left.
QStringList clipsLeft()
{
    return QDir(AyahVideoWorkArea::instance().root() + u"/out"_qs).entryList(QDir::Files);
}

// Needs the tone pack to be registered and the interface to be in the wanted language already:
// lang only names the pictures and the saved file. Once the mushaf is open, each way out goes back
// home, where the next run has to start.
void makeVideo(const QString& lang, ContentRoot& root, const QString& saveFolder)
{
    using flow::check;
    // The renderer is looked for on a worker as the program starts.
    check(flow::waitFor([] { return mushafcore::AyahVideoHost::present(); }), u"the video renderer is found"_qs);
    if (!flow::openMushafFromHome())
        return;
    mushafcore::QuranLibrary::jumpToPage(1);
    flow::settle(1500);
    mushafcore::AyahMenuDialog* menu = flow::openAyahMenuOnShownPage(0.25);
    check(menu != nullptr, u"the ayah menu opens"_qs);
    if (!menu)
        return flow::backToHome();
    const QString label = AppLocalizations::of().ayahVideoMenuLabel();
    check(menu->trigger(label), u"the menu has the video action"_qs);
    AyahVideoWindow* window = nullptr;
    // The cast gives null while another page is on top, so the wait ends only when the video
    // window itself has arrived.
    flow::waitFor([&] { return (window = qobject_cast<AyahVideoWindow*>(flow::homeNavigator()->top())) != nullptr; });
    check(window != nullptr, u"the ayah video window opens"_qs);
    if (!window)
        return flow::backToHome();
    check(flow::waitFor([&] { return !window->reciters().isEmpty(); }), u"the installed reciter is offered"_qs);
    // Two ayat: one more on the "to" stepper when the menu's ayah is not the surah's last.
    if (window->stepperButton(true, true)->isEnabled())
        flow::click(window->stepperButton(true, true), u"one more ayah"_qs);
    else
        flow::click(window->stepperButton(false, false), u"one ayah earlier"_qs);
    check(window->to() == window->from() + 1, u"the range holds two ayat"_qs);
    // Clicked only when off, because a click on a chip that is already on could switch the line
    // off.
    if (!window->englishChip()->isChecked())
        flow::click(window->englishChip(), u"the English line"_qs);
    flow::click(window->backgrounds()->brandTile(), u"the brand background"_qs);
    check(window->makeButton()->isEnabled(), u"the make button can be pressed"_qs);
    flow::settle();
    flow::picture(u"window-"_qs + lang);

    // Kept from before the render, so that the expected frame count is worked out for the range
    // this video was made from.
    const int from = window->from();
    const int to = window->to();
    flow::click(window->makeButton(), u"make the video"_qs);
    AyahVideoProgress* progress = flow::waitShown<AyahVideoProgress>(u"the progress"_qs);
    // The pointer is looked up anew on each poll, since the progress closes when the render ends
    // and a short video may be done before its rendering stage is seen. A vanished progress
    // therefore ends the wait as well; only the picture depends on it.
    flow::waitFor([&] { return !(progress = flow::shown<AyahVideoProgress>()) || progress->stageLine()->text()
                                                                                   == AyahVideoProgress::stageText(AyahVideoStage::rendering); },
                  60000);
    flow::picture(u"progress-"_qs + lang);
    AyahVideoResult* result = nullptr;
    flow::waitFor([&] { return (result = flow::shown<AyahVideoResult>()) != nullptr; }, 180000);
    check(result != nullptr, u"the result shows the clip: "_qs + window->errorText());
    if (!result)
        return flow::backToHome();
    // More than three frames shown means that playback is advancing, not just that a first still
    // was drawn.
    check(flow::waitFor([&] { return result->player()->framesShown() > 3; }), u"the clip plays in the preview"_qs);
    flow::settle(800);
    flow::picture(u"result-"_qs + lang);

    const QString saved = saveFolder + u"/ayah "_qs + lang + u".mp4"_qs;
    // The answer is arranged before the click that opens the dialog, so it is ready when the
    // dialog appears.
    flow::answerFileDialog(saved);
    flow::click(result->saveButton(), u"save the video"_qs);
    // The file is probed only after this message, when the saving has been reported as finished.
    check(flow::waitFor([&] { return result->message() == AppLocalizations::of().ayahVideoSaved(); }),
          u"the result says the video was saved"_qs);
    check(probed(saved, u"v:0"_qs, u"stream=codec_name,width,height,r_frame_rate"_qs) == u"h264,1080,1920,30/1"_qs,
          u"ffprobe: H.264 1080x1920 at 30 fps"_qs);
    check(probed(saved, u"a:0"_qs, u"stream=codec_name"_qs) == u"aac"_qs, u"ffprobe: AAC sound"_qs);
    const QString frames = probed(saved, u"v:0"_qs, u"stream=nb_read_frames"_qs);
    // Compared as text, so an empty answer from ffprobe fails just as a wrong count does.
    check(frames == QString::number(expectedVideoFrames(root, from, to)),
          u"ffprobe: the frame count follows the recitation: "_qs + frames);
    flow::picture(u"saved-"_qs + lang);
    flow::click(result->closeButton(), u"close the result"_qs);
    check(flow::waitFor([] { return clipsLeft().isEmpty(); }), u"the clip in the work area is deleted"_qs);

    // Cancelled while it renders: no error, no job folder, the form as it was.
    flow::click(window->makeButton(), u"make another video"_qs);
    progress = flow::waitShown<AyahVideoProgress>(u"the progress again"_qs);
    // Unlike in the first video, a vanished progress does not end this wait, because the cancel is
    // meant to land during rendering. If the progress is gone when the wait runs out, the pointer
    // is null and the click is skipped.
    flow::waitFor([&] { return (progress = flow::shown<AyahVideoProgress>()) && progress->stageLine()->text()
                                                                                 == AyahVideoProgress::stageText(AyahVideoStage::rendering); });
    if (progress)
        flow::click(progress->cancelButton(), u"cancel the video"_qs);
    check(flow::waitFor([] { return flow::shown<AyahVideoProgress>() == nullptr; }), u"the progress closes"_qs);
    check(flow::waitFor([&] { return !window->isBusy(); }), u"the window is free again"_qs);
    check(window->errorText().isEmpty(), u"cancelling shows no error"_qs);
    // Polled, since the folders may be removed a little after the window is free again.
    check(flow::waitFor([] { return jobFoldersLeft().isEmpty() && clipsLeft().isEmpty(); }),
          u"no job folder and no clip are left"_qs);
    flow::settle();
    flow::picture(u"cancelled-"_qs + lang);
    flow::backToHome();
}

void video101()
{
    using flow::check;
    flow::waitForHome();
    ContentRoot* root = flow::contentRoot();
    if (!root)
        return flow::quitFromTheMenu();
    // Static, so the scratch folder lasts until the program ends and not just until this function
    // returns.
    static zorva::test::TempDir scratch;
    check(placeVideoToneReciter(*root, scratch.path()), u"the ayah reciter's pack of tones is in place"_qs);
    // The scan must come after the pack is placed, or it would not find it. It runs
    // asynchronously, so the check below waits until the first ayah's clip can be looked up.
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    check(flow::waitFor([&] { return root->has(u"audio/reciter/"_qs + video101Folder() + u"/001001.mp3"_qs); }),
          u"the registry finds the reciter"_qs);
    // Removed with its contents on return. Both videos fit in it because their names differ by
    // language.
    QTemporaryDir saved;

    makeVideo(u"ar"_qs, *root, saved.path());

    // The locale changes asynchronously. The second run compares labels and messages with the
    // current localization, so it must not start before the new language is in force.
    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(600);
    makeVideo(u"en"_qs, *root, saved.path());

    // The setting is put back before quitting, so the flow does not leave the interface in
    // English.
    fireAndForget(AppSettings::instance().setLocale(QLocale(u"ar"_qs)), u"flow arabic"_qs);
    check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"ar"; }), u"back to Arabic"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("video101", video101);

} // namespace video101_flow
