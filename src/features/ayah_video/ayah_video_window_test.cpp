/*
 * Drives the ayah video window, its background check, its recorder, its result dialog and the
 * start-up binding through their public methods, with the outside world replaced by callbacks in
 * the service structs. The plain tests build a window or dialog directly and wait on its
 * coroutines. The screen tests share a fixture with fake downloads and profile data, and also take
 * screenshots. A dialog that has to stay open while the test clicks in it is started without being
 * awaited, and the test then polls until the widget or a flag appears. Static hooks such as the
 * download maker, the asset root and the reader's video host outlive a single test, so each test
 * that replaces them puts them back or clears them. Several checks need ffmpeg on the path, and
 * one needs Python with fontTools.
 */
#include "features/ayah_video/ayah_video_background_section.h"
#include "features/ayah_video/ayah_video_result.h"
#include "features/ayah_video/ayah_video_voice_recorder.h"
#include "features/ayah_video/ayah_video_window.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "content/download/content_downloader.h"
#include "features/audio/local_clip_player.h"
#include "features/listening/audio_seek_bar.h"
#include "content/download/content_downloads.h"
#include "content/download/shared_content_downloads.h"
#include "features/downloads/pack_download_button.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/full_disk.h"
#include "support/http_test_server.h"
#include "support/pipe_answerer.h"
#include "support/signed_pack_root.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/window_screen_test.h"
#include "utils/json.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_text.h"
#include "l10n/app_localizations.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/testing/quran_fixture.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace zorva;

namespace {

// Fills in just the ayah count, which is the same for every surah asked about. The other callbacks
// stay empty and the pointers null, so a test that needs texts or a recorder sets them on the
// returned struct before handing it to the window.
AyahVideoWindowServices windowServicesWithAyat(int ayat)
{
    AyahVideoWindowServices services;
    services.ayahCount = [ayat](int) { return ayat; };
    return services;
}

// Blocks in an event loop until the check has its answer and keeps just whether the file was
// taken. The clip flag and the luma are lost here, so the clip test below calls accept() itself.
bool pickAccepted(const QString& path) { return QCoro::waitFor(AyahVideoBackgroundSection::accept(path)).has_value(); }

} // namespace

TEST(AyahVideoWindowTest, NamesLoseMarksAndStopAtThirtyUnits)
{
    // Each pair is what was typed and what must remain. The first case has marks both before and
    // after the name, with a space left in front of the control character, so trimming has to work
    // on the text once the marks are gone. The second cuts 40 letters to 30. In the last, marks
    // inside a word vanish without leaving a gap.
    const std::pair<QString, QString> cases[] = {
        {u"  \u200Fplaceholder name\u202E\u2066 \u0007"_qs, u"placeholder name"_qs},
        {QString(40, u'a') + u"\u200E"_qs, QString(30, u'a')},
        {u" \t\n "_qs, QString()},
        {u"a\u202Ab\u2069c"_qs, u"abc"_qs},
    };
    // The comparison treats a null and an empty QString as equal, so the blank case asks for no
    // text left and not for a null string.
    for (const auto& [given, sent] : cases)
        EXPECT_EQ(AyahVideoWindow::cleanName(given), sent) << given.toStdString();
}

TEST(AyahVideoWindowTest, StepperRules)
{
    // A surah of 6 ayat opened at 3..9: "to" starts clamped to 3 + 4 = 7.
    AyahVideoWindow window(108, 3, 9, windowServicesWithAyat(6));
    EXPECT_EQ(window.to(), 7);
    // The first argument of stepperButton() picks the "to" stepper and the second its raising
    // button. The range 3 to 6 holds four ayat, one under the limit of five, so it is the end of
    // the surah that must disable the button here.
    window.setRange(3, 6);
    EXPECT_FALSE(window.stepperButton(true, true)->isEnabled()) << "the last ayah of the surah";
    EXPECT_TRUE(window.stepperButton(false, false)->isEnabled());
    // With both ends on 1, each lowering button is stopped by a different rule: "from" by the
    // first ayah, "to" by "from" itself.
    window.setRange(1, 1);
    EXPECT_FALSE(window.stepperButton(false, false)->isEnabled()) << "from 1 cannot go lower";
    EXPECT_FALSE(window.stepperButton(true, false)->isEnabled()) << "to cannot go below from";
    // Raising "from" past "to" moves "to" along.
    window.stepperButton(false, true)->click();
    EXPECT_EQ(std::pair(window.from(), window.to()), std::pair(2, 2));
    // The range 2 to 6 is already five ayat long. Lowering "from" to 1 would make six, so "to" has
    // to come down from 6 to 5. The lowering button is enabled here, which matters because click()
    // does nothing on a disabled button.
    window.setRange(2, 6);
    window.stepperButton(false, false)->click();
    // Lowering "from" keeps "to" within five ayat of it.
    EXPECT_EQ(std::pair(window.from(), window.to()), std::pair(1, 5));
    // At 1 to 5 the surah still has a sixth ayah, so the length limit alone disables the button.
    EXPECT_FALSE(window.stepperButton(true, true)->isEnabled()) << "at most five ayat";
    // Without a reciter the video cannot be made.
    EXPECT_FALSE(window.makeButton()->isEnabled());
}

// Runs accept() on files that differ in one respect at a time: size, emptiness, presence and
// extension. A picture is judged without decoding it, while a clip must really open as one.
TEST(AyahVideoWindowTest, BackgroundFilesAreCheckedBeforeAnyJob)
{
    zorva::test::TempDir dir;
    QFile big(dir.path(u"big.jpg"_qs));
    // Sets the length without writing 60 MB of data. The content is no picture, but that is not
    // what refuses it, since the PNG with arbitrary bytes below is taken. The size is.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(60 * 1000 * 1000));
    big.close();
    EXPECT_FALSE(pickAccepted(big.fileName())) << "a 60 MB picture";
    EXPECT_FALSE(pickAccepted(dir.write(u"empty.png"_qs, {}))) << "an empty picture";
    EXPECT_FALSE(pickAccepted(dir.write(u"empty.mp4"_qs, {}))) << "an empty clip";
    EXPECT_FALSE(pickAccepted(dir.path(u"gone.png"_qs))) << "a missing file";
    EXPECT_TRUE(pickAccepted(dir.write(u"still.PNG"_qs, "any bytes: pictures are only decoded by the job")));
    EXPECT_FALSE(pickAccepted(dir.write(u"text.MOV"_qs, "not a clip"))) << "an upper-case MOV is probed as a clip";

    // A real 60 MB clip is taken, with the luma of its first picture.
    const QString clip = dir.path(u"big clip.mp4"_qs);
    // Makes one second of plain white, so the expected luma is known to be close to 1. execute()
    // returns the exit code, or a negative number when ffmpeg cannot be started, so a machine
    // without it stops here and not at a later check.
    ASSERT_EQ(QProcess::execute(u"ffmpeg"_qs, {u"-v"_qs, u"error"_qs, u"-f"_qs, u"lavfi"_qs, u"-i"_qs,
                                               u"color=c=white:s=64x64:d=1"_qs, u"-c:v"_qs, u"libx264"_qs, clip}),
              0);
    QFile padded(clip);
    // ReadWrite keeps the encoded clip, where WriteOnly alone would empty it first. The added
    // length is zeros after the end of the movie data, so the clip still opens while having the
    // very size that was refused for a picture.
    ASSERT_TRUE(padded.open(QIODevice::ReadWrite) && padded.resize(60 * 1000 * 1000));
    padded.close();
    const auto pick = QCoro::waitFor(AyahVideoBackgroundSection::accept(clip));
    ASSERT_TRUE(pick.has_value());
    EXPECT_TRUE(pick->clip);
    ASSERT_TRUE(pick->luma.has_value());
    // White should measure about 1. The margin leaves room for what encoding and conversion do to
    // the level.
    EXPECT_GT(*pick->luma, 0.9);
}

TEST(AyahVideoWindowTest, SavedCopiesGetTheMp4Extension)
{
    // An ending counts as MP4 in upper, lower or mixed case and is then left as typed. Another
    // ending is kept and the right one added behind it, so "clip.mov" becomes "clip.mov.mp4" and
    // the chosen name stays recognisable.
    const std::pair<QString, QString> cases[] = {
        {u"/a/clip"_qs, u"/a/clip.mp4"_qs},
        {u"/a/clip.mov"_qs, u"/a/clip.mov.mp4"_qs},
        {u"/a/clip.MP4"_qs, u"/a/clip.MP4"_qs},
        {u"/a/my clip.Mp4"_qs, u"/a/my clip.Mp4"_qs},
    };
    for (const auto& [chosen, written] : cases)
        EXPECT_EQ(AyahVideoResult::withMp4Extension(chosen), written);

    zorva::test::TempDir dir;
    const QString clip = dir.write(u"out/ayah_1.mp4"_qs, "clip bytes");
    // One answer is used up per save, in this order. The third lies in a folder that does not
    // exist, which makes the copy fail. A fourth save would call takeFirst() on an empty list.
    QStringList answers{dir.path(u"first"_qs), dir.path(u"second.mov"_qs), dir.path(u"no/such/folder/x.mp4"_qs)};
    AyahVideoResult result(clip, u"name 1-2.mp4"_qs,
                           [&](QWidget*, QString suggested) -> QCoro::Task<std::optional<QString>> {
                               EXPECT_EQ(suggested, u"name 1-2.mp4"_qs);
                               co_return answers.takeFirst();
                           },
                           320);
    // Each save is waited for before the next begins, so the answers pair with the saves in order
    // and message() belongs to the latest one.
    QCoro::waitFor(result.save());
    QCoro::waitFor(result.save());
    EXPECT_EQ(dir.read(u"first.mp4"_qs), "clip bytes");
    EXPECT_EQ(dir.read(u"second.mov.mp4"_qs), "clip bytes");
    EXPECT_EQ(result.message(), AppLocalizations::of().ayahVideoSaved());
    // This failure follows two successes, so it also shows that the earlier success message is
    // replaced and does not linger.
    QCoro::waitFor(result.save());
    EXPECT_EQ(result.message(), AppLocalizations::of().ayahVideoNotSaved());
    EXPECT_TRUE(QFile::exists(clip)) << "saving copies; the clip stays until the dialog closes";
}

// The finished clip's window closes with Escape as with its close button, and the
// clip goes with it; a click beside it leaves it open.
TEST(AyahVideoWindowTest, TheReadyClipClosesWithEscapeNotWithAClickBesideIt)
{
    zorva::test::TempDir dir;
    const QString clip = dir.write(u"out/ayah_1.mp4"_qs, "clip bytes");
    QWidget window;
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The coroutine below reaches this flag and the clip path through the captures of a named
    // local lambda. Those captures live in the lambda object and not in the coroutine, so the test
    // has to see the dialog closed before it returns.
    bool closed = false;
    auto shown = [&]() -> QCoro::Task<> {
        co_await showAyahVideoResult(&window, clip, u"name.mp4"_qs,
                                     [](QWidget*, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        closed = true;
    };
    fireAndForget(shown(), u"[test] ready clip"_qs);
    ZorvaDialog* dialog = nullptr;
    // The condition looks the dialog up again on each poll, and finding it is not enough: it must
    // be visible before input is sent to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = window.findChild<ZorvaDialog*>()) && dialog->isVisible(); }));
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(5, 5));
    // Gives a close that the click might have started time to reach the flag. Checking at once
    // could pass before the dialog had a chance to go.
    QTest::qWait(50);
    EXPECT_FALSE(closed) << "a click beside the window keeps it";
    QWidget* focus = QApplication::focusWidget();
    // A key press goes to the focused widget and climbs to its parents when not handled. When
    // focus is missing or lies outside the dialog, as can happen without an active window, the
    // dialog itself gets the key.
    QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : static_cast<QWidget*>(dialog), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }));
    EXPECT_FALSE(QFile::exists(clip));
}

// Saves three times from one open dialog, onto an existing video, a folder and the clip itself.
// After each failure the earlier content must be untouched and no partial file may remain beside
// it.
TEST(AyahVideoWindowTest, ASaveThatFailsLeavesTheFileThereWholeAndSavingOntoTheClipKeepsIt)
{
    zorva::test::TempDir dir;
    // The clip is 64 KiB so that the simulated disk, which stops at 16 KiB, fails in the middle of
    // the copy and not before its first byte or after its last.
    const QByteArray clipBytes(64 * 1024, 'c');
    const QString clip = dir.write(u"out/ayah_1.mp4"_qs, clipBytes);
    const QString earlier = dir.write(u"videos/earlier.mp4"_qs, "the user's earlier video");
    dir.write(u"videos/folder.mp4/inside"_qs, "kept");
    QStringList answers{earlier, dir.path(u"videos/folder.mp4"_qs), clip};
    AyahVideoSavePicker pick = [&answers](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
        co_return answers.takeFirst();
    };
    QWidget window;
    window.resize(600, 900);
    window.show();
    bool closed = false;
    // The lambda is a temporary that is gone at the end of this statement, while its coroutine
    // goes on running. It therefore captures nothing and takes all it needs as parameters, which
    // are kept in the coroutine. The window and the flag are passed as pointers and must outlive
    // the dialog.
    fireAndForget([](QWidget* context, QString shown, AyahVideoSavePicker picker, bool* done) -> QCoro::Task<> {
        co_await showAyahVideoResult(context, shown, u"name 1-2.mp4"_qs, picker);
        *done = true;
    }(&window, clip, pick, &closed), u"ayah video result"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<AyahVideoResult*>() != nullptr; }, 10'000));
    auto* result = window.findChild<AyahVideoResult*>();
    // Clicks Save and waits for its end, where left is how many answers remain once the picker was
    // asked: 2, 1, then 0. Both conditions are needed, because the button may still be enabled
    // before the save begins and the answer is taken before the copy is over.
    const auto saveAs = [&](qsizetype left) {
        QTest::mouseClick(result->saveButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return answers.size() == left && result->saveButton()->isEnabled(); }, 10'000);
    };
    const QString videos = dir.path(u"videos"_qs);
    const AppLocalizations& t = AppLocalizations::of();
    {
        // The disk fills a quarter of the way into the copy.
        const zorva::test::FullDisk full(16 * 1024);
        // The limit lives as long as this block, so the checks and the two later saves run without
        // it.
        ASSERT_TRUE(saveAs(2));
    }
    EXPECT_EQ(result->message(), t.ayahVideoNotSaved());
    EXPECT_EQ(dir.read(u"videos/earlier.mp4"_qs), "the user's earlier video");
    // Hidden entries are listed too, so a temporary file left by the failed copy would show up
    // under a dotted name as well. The list comes sorted by name, which is why it can be compared
    // as a whole.
    EXPECT_EQ(QDir(videos).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{u"earlier.mp4"_qs, u"folder.mp4"_qs}));

    // A folder where the file would go.
    ASSERT_TRUE(saveAs(1));
    EXPECT_EQ(result->message(), t.ayahVideoNotSaved());
    EXPECT_EQ(dir.read(u"videos/folder.mp4/inside"_qs), "kept");
    EXPECT_EQ(QDir(videos).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{u"earlier.mp4"_qs, u"folder.mp4"_qs}));

    // The clip's own file: it is already saved there, and closing keeps it.
    ASSERT_TRUE(saveAs(0));
    EXPECT_EQ(result->message(), t.ayahVideoSaved());
    // Opening the target for writing in the usual way would empty the source before it was read.
    // Whole bytes here show that saving onto itself does not go that way.
    EXPECT_EQ(dir.read(u"out/ayah_1.mp4"_qs), clipBytes);
    QTest::mouseClick(result->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10'000));
    EXPECT_EQ(dir.read(u"out/ayah_1.mp4"_qs), clipBytes);
}

// The finished clip is copied from the work area only while a plain file of its
// own stands there: a pipe would hold the save for ever (or copy whatever a writer
// puts in it), a link would copy a file from elsewhere. Neither leaves anything
// where the person saves.
TEST(AyahVideoWindowTest, TheClipIsSavedOnlyFromAPlainFileOfItsOwn)
{
    zorva::test::TempDir dir;
    const QByteArray clipBytes(4096, 'c');
    const QString clip = dir.write(u"out/ayah_1.mp4"_qs, clipBytes);
    const QString foreign = dir.write(u"elsewhere/other.mp4"_qs, "another file's bytes");
    const QString videos = dir.path(u"videos"_qs);
    ASSERT_TRUE(QDir().mkpath(videos));
    const QString target = dir.path(u"videos/saved.mp4"_qs);
    int picks = 0;
    // The same target is answered for each save, so there is no shrinking list to watch. The
    // counter tells that the picker was asked once more.
    AyahVideoSavePicker pick = [&](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
        ++picks;
        co_return target;
    };
    QWidget window;
    window.resize(600, 900);
    window.show();
    bool closed = false;
    fireAndForget([](QWidget* context, QString shown, AyahVideoSavePicker picker, bool* done) -> QCoro::Task<> {
        co_await showAyahVideoResult(context, shown, u"name 1-2.mp4"_qs, picker);
        *done = true;
    }(&window, clip, pick, &closed), u"ayah video result"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<AyahVideoResult*>() != nullptr; }, 10'000));
    auto* result = window.findChild<AyahVideoResult*>();
    // Waits for one further pick and for the button to be enabled again, which marks the end of
    // that save whether it worked or not.
    const auto save = [&] {
        const int before = picks;
        QTest::mouseClick(result->saveButton(), Qt::LeftButton);
        return QTest::qWaitFor([&] { return picks == before + 1 && result->saveButton()->isEnabled(); }, 10'000);
    };
    const AppLocalizations& t = AppLocalizations::of();
    // Each entry puts something other than a plain file at the clip's path. A failed ASSERT inside
    // put leaves just that lambda: the failure is recorded, but the loop goes on.
    const struct {
        const char* name;
        std::function<void()> put;
        bool pipe = false;
    } places[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(clip).constData(), 0600), 0); }, true},
        {"a link to a file elsewhere", [&] { ASSERT_TRUE(QFile::link(foreign, clip)); }},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        // Clears the target so that the empty folder checked below speaks for this round alone.
        // The result is ignored because there is normally nothing to remove.
        QFile::remove(target);
        // The name must be free first, since mkfifo and link both refuse an existing one. In the
        // second round this removes the pipe of the first.
        ASSERT_TRUE(QFile::remove(clip));
        place.put();
        // Stands at the other end of the pipe, so that a save which did open it would meet a
        // writer and be noticed instead of waiting without end. It is created after the pipe
        // exists and goes away at the end of the round, before the pipe is removed.
        std::optional<zorva::test::PipeAnswerer> answerer;
        if (place.pipe)
            answerer.emplace(clip, QByteArray("planted bytes"));
        ASSERT_TRUE(save());
        EXPECT_EQ(result->message(), t.ayahVideoNotSaved());
        if (answerer)
            EXPECT_FALSE(answerer->stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
        // The whole folder must be empty, hidden names included: neither the target nor a partly
        // written file under another name may be there.
        EXPECT_EQ(QDir(videos).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
            << "nothing where the person saves";
    }

    // Removing a link removes the link and not the file it points to. With a plain file back at
    // the same path, the same open dialog saves again, so a refusal is not remembered.
    ASSERT_TRUE(QFile::remove(clip));
    dir.write(u"out/ayah_1.mp4"_qs, clipBytes);
    ASSERT_TRUE(save());
    EXPECT_EQ(result->message(), t.ayahVideoSaved());
    EXPECT_EQ(dir.read(u"videos/saved.mp4"_qs), clipBytes);
    QTest::mouseClick(result->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 10'000));
    EXPECT_EQ(dir.read(u"videos/saved.mp4"_qs), clipBytes);
    EXPECT_FALSE(QFile::exists(clip)) << "the work area's clip goes with the window";
}

// Follows a take from the recorder into the window. The Make button depends on the take while the
// voice is the user's own and on a reciter otherwise, and a change of range discards the take
// together with its file.
TEST(AyahVideoWindowTest, OwnVoiceTakeBelongsToItsRange)
{
    zorva::test::TempDir dir;
    AyahVideoWindowServices services = windowServicesWithAyat(7);
    QList<AyahVideoText> asked;
    // Answers one text for each ayah from the first to the last, both included, so the number of
    // texts tells which range the window asked about.
    services.texts = [](int, int from, int to) -> QCoro::Task<QList<AyahVideoText>> {
        QList<AyahVideoText> texts;
        for (int ayah = from; ayah <= to; ++ayah)
            texts.append({ayah, u"placeholder"_qs});
        co_return texts;
    };
    const QString takePath = dir.write(u"voice/take_1.m4a"_qs, "take");
    // Stands in for the recorder: it notes the texts it was given and returns a finished take
    // whose file really exists, so that its removal can be checked later.
    services.recordVoice = [&](QWidget*, std::optional<SpeechMicrophone>,
                               QList<AyahVideoText> texts) -> QCoro::Task<std::optional<AyahVideoTake>> {
        asked = texts;
        co_return AyahVideoTake{takePath, {1500}, 65400};
    };
    AyahVideoWindow window(1, 2, 3, services);
    window.setVoiceKind(AyahVideoWindow::VoiceKind::mine);
    EXPECT_FALSE(window.makeButton()->isEnabled()) << "no take yet";
    QCoro::waitFor(window.record());
    // The range 2 to 3 includes both ends, which makes two texts. This shows that record() fetches
    // the texts of the current range and hands them on.
    EXPECT_EQ(asked.size(), 2);
    ASSERT_TRUE(window.take().has_value());
    // No reciter is installed in this test either, so the take alone is what enables the button.
    EXPECT_TRUE(window.makeButton()->isEnabled());
    // Back to the reciter: no reciter is installed here, so nothing can be made.
    window.setVoiceKind(AyahVideoWindow::VoiceKind::reciter);
    EXPECT_FALSE(window.makeButton()->isEnabled());
    window.setVoiceKind(AyahVideoWindow::VoiceKind::mine);
    // The new range overlaps the old one in ayah 3, but a take covers its own range as a whole and
    // no part of it is carried over.
    window.setRange(2, 4);
    EXPECT_FALSE(window.take().has_value());
    EXPECT_FALSE(QFile::exists(takePath)) << "a new range drops the take and its file";
    EXPECT_FALSE(window.makeButton()->isEnabled());
}

namespace {

using namespace std::chrono_literals;

// Gives the screen tests a real download button on top of fake parts. The maker handed to the
// shared downloads captures this fixture, so it must be cleared before the fixture goes.
class AyahVideoWindowScreenTest : public zorva::test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // The interface's download queue, so the offer is the real pack button. No
        // server: nothing is fetched, and a pack no catalog describes is offered.
        SharedContentDownloads::setMaker([this] {
            // The order matters: the downloads object takes a reference to the downloader, so that
            // one is made first. Moving the struct out moves the owning pointers and not the
            // objects, so the reference stays valid.
            SharedContentDownloads::Parts parts;
            parts.downloader = std::make_unique<ContentDownloader>(packs.root().paths().downloads, QUrl(), 10ms,
                                                                   &zorva::test::directClient,
                                                                   ContentDownloader::FreeBytes{}, clock);
            parts.downloads = std::make_unique<ContentDownloads>(
                packs.root(), *parts.downloader, [] { return QStringLiteral("1.4.2+57"); }, clock);
            return parts;
        });
    }
    void TearDown() override
    {
        // The window goes first, because the screen in it holds pointers to the pack root and the
        // tool data and contains the download button. The maker is cleared last, when nothing on
        // screen uses the downloads any more.
        window.reset();
        WindowScreenTest::TearDown();
        SharedContentDownloads::setMaker({});
    }

    zorva::test::FakeClock clock;
    zorva::test::SignedPackRoot packs;
    zorva::test::FakeToolData tools;
};

// No ayah reciter is installed: the window offers the pack of the reciter the
// recitation controller has chosen; "My voice" records from the microphone chosen
// in the prayer mushaf's settings.
TEST_P(AyahVideoWindowScreenTest, WithoutAReciterItOffersTheChosenOnesPackAndMyVoiceUsesThePrayerMushafsMicrophone)
{
    // The stored setting of the prayer mushaf. Its micId and micLabel must come out as the two
    // members of the SpeechMicrophone that the recorder is given at the end of this test.
    tools.sections[{QStringLiteral("p1"), QStringLiteral("prayer_mushaf")}] =
        parseJson(QByteArray(R"({"micId": "usb-1", "micLabel": "Desk microphone"})"));
    AyahVideoWindowServices services = windowServicesWithAyat(7);
    services.contentRoot = &packs.root();
    services.profiles = &tools;
    services.reciterPackId = [] { return std::optional<QString>(QStringLiteral("reciter.ayah.placeholder_reciter")); };
    services.texts = [](int, int from, int to) -> QCoro::Task<QList<AyahVideoText>> {
        QList<AyahVideoText> texts;
        for (int ayah = from; ayah <= to; ++ayah)
            texts.append({ayah, u"placeholder"_qs});
        co_return texts;
    };
    // The two layers keep two cases apart. An empty outer value means the recorder was not called,
    // and an empty inner one means it was called with the system's default input.
    std::optional<std::optional<SpeechMicrophone>> recordedFrom;
    services.recordVoice = [&](QWidget*, std::optional<SpeechMicrophone> microphone,
                               QList<AyahVideoText>) -> QCoro::Task<std::optional<AyahVideoTake>> {
        recordedFrom = microphone;
        co_return std::nullopt;
    };
    auto* screen = new AyahVideoWindow(1, 2, 3, services);
    showInWindow(screen, {}, QSize(900, 1000));
    // Reciters are looked for in a coroutine, so the download button may not exist yet when the
    // window appears. The null check has to come before the visibility check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->reciterDownload() && screen->reciterDownload()->isVisible(); }, 10000));
    PackDownloadButton* download = screen->reciterDownload();
    EXPECT_EQ(download->packId(), QStringLiteral("reciter.ayah.placeholder_reciter"));
    EXPECT_EQ(download->mode(), QStringLiteral("download"));
    ASSERT_NE(download->actionButton(), nullptr);
    EXPECT_TRUE(download->actionButton()->isVisible());
    auto* note = screen->findChild<ZorvaText*>(QStringLiteral("ayahVideoNoReciter"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    // Both positions are mapped into the screen's coordinates, because the two widgets may have
    // different parents and their own y values could not be compared.
    EXPECT_GT(download->mapTo(screen, QPoint()).y(), note->mapTo(screen, QPoint()).y()) << "the button under the text";
    EXPECT_FALSE(screen->makeButton()->isEnabled());
    // Neither the translation nor the tafsir is installed: none is offered under the ayah.
    EXPECT_FALSE(screen->muyassarChip()->isVisibleTo(screen));
    // A hidden chip must be unchecked as well, since a checked one could still ask for a text that
    // is not installed.
    EXPECT_FALSE(screen->muyassarChip()->isChecked());
    ASSERT_NE(screen->findChild<QWidget*>(u"ayahVideoUnderAyahSection"_qs), nullptr);
    EXPECT_FALSE(screen->findChild<QWidget*>(u"ayahVideoUnderAyahSection"_qs)->isVisibleTo(screen));
    shoot(QStringLiteral("ayah_video_no_reciter"));

    // My voice: the reciter's offer gives way, and the recorder is asked for the chosen microphone.
    screen->setVoiceKind(AyahVideoWindow::VoiceKind::mine);
    zorva::test::settle();
    EXPECT_FALSE(download->isVisible());
    QCoro::waitFor(screen->record());
    // Stops here if the recorder was not asked at all, as the next line reads the outer value.
    ASSERT_TRUE(recordedFrom.has_value());
    EXPECT_EQ(*recordedFrom, (SpeechMicrophone{u"usb-1"_qs, u"Desk microphone"_qs}));
    shoot(QStringLiteral("ayah_video_my_voice"));
}

// The recorder on a desktop that refuses the microphone: it says so, and still
// lets the user go with Escape and with its close button; a click beside it does
// not close it (a take is easily lost so).
TEST_P(AyahVideoWindowScreenTest, WithNoMicrophoneTheRecorderIsLeftWithEscapeOrItsCloseButton)
{
    auto* holder = new QWidget;
    showInWindow(holder, {}, QSize(900, 700));
    AyahVideoRecorderDevices refused;
    refused.microphoneAllowed = [] { return false; };
    refused.takePath = [this](qint64 micros) { return packs.dir().path(QStringLiteral("voice/take_%1.m4a").arg(micros)); };
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "the close button");
        bool ended = false;
        // Starts with a take in it, so that finding it empty at the end proves the recorder
        // answered "no take". Starting empty, it would look the same when nothing had been
        // assigned.
        std::optional<AyahVideoTake> take{AyahVideoTake{}};
        // As the lambda itself is gone after this statement, its coroutine works on parameters
        // alone. The pointers lead to variables of this round of the loop, so the wait for ended
        // below must succeed before the round is over.
        fireAndForget(
            [](QWidget* context, AyahVideoRecorderDevices devices, bool* ended,
               std::optional<AyahVideoTake>* take) -> QCoro::Task<> {
                QCoro::Task<std::optional<AyahVideoTake>> shown =
                    recordAyahVideoVoice(context, std::nullopt, {{1, u"placeholder"_qs}}, std::move(devices));
                *take = co_await std::move(shown);
                *ended = true;
            }(holder, refused, &ended, &take),
            u"recorder"_qs);
        zorva::test::settle();
        auto* recorder = window->findChild<AyahVideoVoiceRecorder*>();
        ASSERT_NE(recorder, nullptr);
        recorder->actionButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder->errorText().isEmpty(); }, 5000));
        EXPECT_EQ(recorder->errorText(), en("No microphone was found, or it may not be used.",
                                            "لم يُعثر على ميكروفون، أو لم يُسمح باستعماله."));
        // A refused microphone brings the recorder back to its starting phase and leaves it in no
        // half-begun recording.
        EXPECT_EQ(recorder->phase(), AyahVideoVoiceRecorder::Phase::ready);
        if (escape)
            shoot(QStringLiteral("ayah_video_recorder_no_microphone"));
        ZorvaDialog* dialog = ZorvaDialog::of(recorder);
        ASSERT_NE(dialog, nullptr);
        // The dialog widget also covers the area around its panel, so a point in its corner counts
        // as a click beside the panel.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
        zorva::test::settle();
        EXPECT_FALSE(ended) << "a click beside it leaves it open";
        ASSERT_NE(recorder->closeButton(), nullptr);
        EXPECT_TRUE(recorder->closeButton()->isVisible());
        EXPECT_TRUE(recorder->closeButton()->isEnabled());
        EXPECT_EQ(recorder->closeButton()->toolTip(), en("Close", "إغلاق"));
        if (escape)
            QTest::keyClick(recorder, Qt::Key_Escape);
        else
            recorder->closeButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
        EXPECT_FALSE(take.has_value());
        zorva::test::settle();
        // The recorder must be gone and not merely hidden. Otherwise the lookup in the next round
        // could find the old one.
        EXPECT_EQ(window->findChild<AyahVideoVoiceRecorder*>(), nullptr);
    }
}

// Marks of the Quran's own writing on placeholder letters (no scripture): the
// small high dotless head (its sukun), the small high rounded zero and the
// superscript alef. An interface face lacks the first two, and the words break
// apart at each one.
TEST_P(AyahVideoWindowScreenTest, TheRecorderSetsThePartInAQuranFaceThatHasEveryMarkItUses)
{
    const QString marks = QStringLiteral(u"\u06E1\u06DF\u0670");
    const QString marked = QStringLiteral(u"\u0628\u06E1\u062A\u0633\u06DF\u0645\u0647\u0670 \u0643\u06E1\u0644\u0646");
    // The same letters without the three marks, for the pixel comparison at the end.
    QString bare = marked;
    for (const QChar mark : marks)
        bare.remove(mark);
    // The reader's packaged faces, as the application reads them.
    const QString savedAssets = mushafcore::PackagedAssets::root();
    // The asset root is shared by the whole process. The guard on the next line puts it back on
    // each way out, including a failed ASSERT.
    mushafcore::PackagedAssets::setRoot(mushafcore::test::generatedAssets());
    const auto restore = qScopeGuard([&] { mushafcore::PackagedAssets::setRoot(savedAssets); });
    auto* recorder = new AyahVideoVoiceRecorder({{1, marked}}, std::nullopt, AyahVideoRecorderDevices{});
    showInWindow(recorder, {}, QSize(720, 480));
    zorva::test::settle();
    ZorvaText* part = recorder->partText();
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->text(), marked);
    shoot(QStringLiteral("ayah_video_recorder"));
    // fontTools names the packaged face the part is set in and reads its character map.
    const QString family = QFontInfo(part->textStyle().font()).family();
    const QString fonts = ::test::buildDir() + QStringLiteral("/assets/packages/mushafcore/assets/fonts");
    // The script searches the packaged fonts for the family actually in use and prints the file
    // name followed by the code points it lacks, or "none" when no file has that family. Asking
    // the font file directly matters because Qt can fill a missing glyph from another face without
    // saying so.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral(R"py(
import glob, sys
from fontTools.ttLib import TTFont
family, folder, text = sys.argv[1], sys.argv[2], sys.argv[3]
for path in sorted(glob.glob(folder + '/*.ttf')):
    font = TTFont(path, lazy=True)
    if font['name'].getDebugName(1) == family:
        cmap = font.getBestCmap()
        missing = sorted({'%04X' % ord(c) for c in text if not c.isspace() and ord(c) not in cmap})
        print(path.split('/')[-1], ' '.join(missing))
        sys.exit(0)
print('none')
)py"),
                  family, fonts, marked});
    ASSERT_TRUE(python.waitForFinished(60000) && python.exitCode() == 0) << python.readAllStandardError().toStdString();
    // With nothing missing, Python prints the name and a trailing space. Trimming removes it, so
    // the list has one entry. A face without the first mark would give "hafs.ttf 06E1", which
    // makes two.
    const QStringList found = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u' ');
    ASSERT_EQ(found.value(0), QStringLiteral("hafs.ttf"))
        << "the part's face " << family.toStdString() << " is no packaged Quran face";
    EXPECT_EQ(found.size(), 1) << "marks the face lacks: " << found.mid(1).join(u' ').toStdString();

    // By pixels: the marks add ink over the letters and take no room of their own, so
    // the marked words are as wide as the bare ones (a face without them splits the
    // words into separate letters, which are wider).
    const auto ink = [&](const QString& text, int* width) {
        part->setText(text);
        zorva::test::settle();
        const QImage shot = part->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The top left pixel is taken as the background. Comparing grey levels by their distance
        // from it finds the ink in a light and in a dark theme alike.
        const QRgb ground = shot.pixel(0, 0);
        // The edges start beyond the opposite sides so that the first ink pixel sets both. Ink
        // from column 10 to column 19 gives a width of 10. With no ink at all the width comes out
        // negative.
        int count = 0, left = shot.width(), right = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qAbs(qGray(shot.pixel(x, y)) - qGray(ground)) > 60) {
                    ++count;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        *width = right - left + 1;
        return count;
    };
    int markedWidth = 0, bareWidth = 0;
    const int markedInk = ink(marked, &markedWidth);
    const int bareInk = ink(bare, &bareWidth);
    // The margin of 40 pixels keeps small differences in edge smoothing from passing as three
    // drawn marks.
    EXPECT_GT(markedInk, bareInk + 40) << "the three marks are drawn";
    EXPECT_LE(std::abs(markedWidth - bareWidth), 3) << "marked " << markedWidth << " px, bare " << bareWidth << " px";
}

// The result's preview, as the window opens it: play or pause and a seek bar
// under the picture, which sits in a frame with rounded corners.
TEST_P(AyahVideoWindowScreenTest, TheResultPreviewHasPlayPauseAndASeekBarUnderARoundedFrame)
{
    zorva::test::TempDir dir;
    const QString clip = dir.path(u"out/ayah_1.mp4"_qs);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(clip).path()));
    // Four seconds of a moving test picture in upright format, long enough that three quarters of
    // it is clearly apart from both the start and the end.
    ASSERT_EQ(QProcess::execute(u"ffmpeg"_qs, {u"-v"_qs, u"error"_qs, u"-f"_qs, u"lavfi"_qs, u"-i"_qs,
                                               u"testsrc=size=90x160:rate=10:duration=4"_qs, u"-pix_fmt"_qs,
                                               u"yuv420p"_qs, clip}),
              0);
    showInWindow(new QWidget, {}, QSize(900, 800));
    // The task starts running at once and is kept here, to be waited for at the end. The save
    // picker is left empty because this test does not save.
    QCoro::Task<> shown = showAyahVideoResult(window.get(), clip, u"name.mp4"_qs, {});
    AyahVideoResult* result = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
        result = open.isEmpty() ? nullptr : qobject_cast<AyahVideoResult*>(open.front()->content());
        return result != nullptr;
    }, 5000));
    LocalClipPlayer* player = result->player();
    // The preview starts by itself. The duration is known only after the clip has been loaded, so
    // both are waited for together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->isPlaying() && player->duration() > std::chrono::seconds(3); }, 15000));

    auto* view = result->findChild<QWidget*>(u"ayahVideoPreview"_qs);
    ASSERT_TRUE(view);
    // The mask decides which pixels of the preview are shown. Points just inside two opposite
    // corners must be cut away while the middles of two edges remain, which tells rounded corners
    // from a frame that is merely smaller.
    const QRegion frame = view->mask();
    EXPECT_FALSE(frame.contains(QPoint(1, 1)));
    EXPECT_FALSE(frame.contains(QPoint(view->width() - 2, view->height() - 2)));
    EXPECT_TRUE(frame.contains(QPoint(view->width() / 2, 0)));
    EXPECT_TRUE(frame.contains(QPoint(0, view->height() / 2)));

    ZorvaButton* toggle = result->playPauseButton();
    ASSERT_TRUE(toggle && toggle->isVisible());
    EXPECT_EQ(toggle->toolTip(), en("Pause", "إيقاف مؤقت"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->isPlaying(); }, 5000));
    EXPECT_EQ(toggle->toolTip(), en("Play", "تشغيل"));
    EXPECT_EQ(toggle->accessibleName(), en("Play", "تشغيل"));

    // The seek bar's handle dragged to three quarters of the clip moves the clip there.
    QSlider* slider = result->seekBar()->slider();
    // The slider counts in milliseconds and gets its range from the clip's duration. Until then it
    // has no useful maximum to work out a target from.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->isEnabled() && slider->maximum() > 3000; }, 5000));
    // Asks the style where the centre of the handle would be for a given value, without moving the
    // slider. Both ends of the drag come from here, so they fit the current style and reading
    // direction.
    const auto handleAt = [slider](int value) {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = value;
        option.sliderValue = value;
        // As the slider draws itself: right to left is an upside-down slider, laid out left to right.
        option.upsideDown = slider->invertedAppearance() != (slider->layoutDirection() == Qt::RightToLeft);
        option.direction = Qt::LeftToRight;
        return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    };
    // For a maximum of 4000 this is 3000, three seconds into the clip.
    const int target = slider->maximum() * 3 / 4;
    const QPoint from = handleAt(slider->value());
    const QPoint to = handleAt(target);
    // The buttons argument is the set still held once the event has happened, hence none for the
    // release. sendEvent() returns after the slider has handled the event, so press, move and
    // release arrive in this order.
    const auto send = [slider](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, slider->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(slider, &event);
    };
    // The press has to land on the handle itself. Elsewhere on the bar it would not begin a drag.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // With a target of 3000 this accepts positions from 2601 to 3399, as a seek need not land on
    // the exact millisecond.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(player->position().count() - target) < 400; }, 5000))
        << player->position().count() << " ms, not " << target;
    EXPECT_FALSE(player->isPlaying()) << "seeking leaves it paused";
    zorva::test::settle();
    shoot(u"ayah_video_result_paused"_qs);

    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->isPlaying(); }, 5000));
    EXPECT_EQ(toggle->toolTip(), en("Pause", "إيقاف مؤقت"));
    QTest::mouseClick(result->closeButton(), Qt::LeftButton);
    // Lets the dialog's coroutine run to its end, which includes removing the clip, before the
    // file is looked for.
    QCoro::waitFor(std::move(shown));
    EXPECT_FALSE(QFile::exists(clip));
}

// Supplies the parameter for the TEST_P cases above, one for each layout direction. Without it
// they would have nothing to run with.
ZORVA_IN_BOTH_DIRECTIONS(AyahVideoWindowScreenTest);

// The start installs the binding in its steps and asks for the renderer only once the
// window's first frame is out: installing alone never loads the renderer nor offers
// the action, and the offer, asked for, comes once the renderer is found.
TEST(AyahVideoBindingTest, TheVideoActionIsOfferedOnlyOnceAskedForAndTheRendererFound)
{
    // Takes the hooks out and leaves them empty, so the reader starts without a video action even
    // if an earlier test in the same process offered one.
    auto open = std::exchange(mushafcore::AyahVideoHost::open, {});
    auto label = std::exchange(mushafcore::AyahVideoHost::label, {});
    // Runs on each way out, a failed ASSERT included, so the hooks found at the start are back for
    // later tests.
    const auto restore = qScopeGuard([&] {
        mushafcore::AyahVideoHost::open = std::move(open);
        mushafcore::AyahVideoHost::label = std::move(label);
    });

    AyahVideoBinding::install(nullptr);
    // Whatever the install started on the pool has ended and its answer reached this thread.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // The first pass delivers what the workers posted to this thread. The second delivers what was
    // posted while that was being handled. Without them the check below could pass merely because
    // an answer had not arrived yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(mushafcore::AyahVideoHost::present());

    AyahVideoBinding::offerWhenSupported();
    // The search runs on a worker and loads the codec libraries, which can take long on a cold
    // start, hence the wait of up to a minute.
    ASSERT_TRUE(QTest::qWaitFor([] { return mushafcore::AyahVideoHost::present(); }, 60000));
    EXPECT_EQ(mushafcore::AyahVideoHost::label(nullptr), AppLocalizations::of().ayahVideoMenuLabel());
}

} // namespace
