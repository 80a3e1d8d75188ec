/*
 * Runs whole jobs over a temporary content root and work area, with a fake clock and made-up texts
 * but the real render library. Each test looks at what a job leaves: the MP4 as ffprobe sees it,
 * the text of its failure, and the files remaining in the work area. The rendering tests need
 * ffmpeg and ffprobe on the path. The last test calls the picture and ink helpers directly,
 * without a job.
 */
#include "features/ayah_video/ayah_video_job.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/ayah_video/ayah_video_texts.h"
#include "features/ayah_video/ayah_video_work_area.h"
#include "features/ayah_video/zorva_video_library.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/tone_mp3.h"
#include "mushafcore/mp3_frames.h"

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

using namespace zorva;

namespace {

// A content root over a machine content folder, a work area, placeholder ayat.
class AyahVideoJobTest : public ::testing::Test {
protected:
    // Declaration order matters: the members below are built from this folder's paths, and they
    // are destroyed before it.
    zorva::test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(u"support"_qs), dir.path(u"machine"_qs));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, QString(), dir.path(u"assets"_qs)};
    AyahVideoWorkArea area{dir.path(u"cache/zorva_ayah_video"_qs)};
    // Answers each load with nothing; the requests built here ask for no commentaries.
    AyahVideoTexts commentaries{[](QString) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; }};
    zorva::test::FakeClock clock;

    // The services point at fixture members, so a job must not outlive its test. The feed stays
    // null, which is what the published-backdrop case below needs.
    AyahVideoJobServices services()
    {
        AyahVideoJobServices s;
        // A range from ayah 1 gets an unnumbered line in front, so 1 to 1 yields two texts and
        // needs two recitation clips. The lambda captures nothing, so the suspended coroutine
        // depends on its own parameters alone.
        s.texts = [](int, int from, int to) -> QCoro::Task<QList<AyahVideoText>> {
            QList<AyahVideoText> texts;
            if (from == 1)
                texts.append({std::nullopt, u"نص تجريبي أول"_qs});
            for (int ayah = from; ayah <= to; ++ayah)
                texts.append({ayah, QStringLiteral("نص تجريبي %1").arg(ayah)});
            co_return texts;
        };
        s.contentRoot = &root;
        s.library = &ZorvaVideoLibrary::shared();
        s.workArea = &area;
        s.commentaries = &commentaries;
        s.clock = &clock;
        s.numberFamily = [](QColor, QColor, QColor) { return u"ayahNumber"_qs; };
        return s;
    }

    // A tone clip for each ayah, as a reciter's loose folder would hold it.
    void placeReciterClip(int surah, int ayah, double seconds)
    {
        // Both numbers are padded to three digits: surah 2, ayah 5 is "002005.mp3".
        const QString file = paths.machineContent
                             + QStringLiteral("/audio/reciter/tones/%1%2.mp3")
                                   .arg(surah, 3, 10, QLatin1Char('0'))
                                   .arg(ayah, 3, 10, QLatin1Char('0'));
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The pitch differs by ayah: 340 Hz for ayah 1, 500 Hz for ayah 5. A failed ASSERT leaves
        // this helper but not the calling test.
        ASSERT_TRUE(zorva::test::makeToneMp3(file, seconds, 300 + 40 * ayah));
    }

    // The surah is fixed at 2, one that opens with a basmala. The defaults ask for ayah 2 alone,
    // so no basmala is involved.
    AyahVideoRequest request(AyahVideoVoice voice, AyahVideoBackdrop backdrop = BrandBackdrop{}, int from = 2, int to = 2)
    {
        return {2, from, to, std::move(voice), {}, std::move(backdrop), QString()};
    }

    // What run() threw, as the failure's text form, "cancelled" or "path". Caught inside
    // a task: waitFor never wakes for a task that fails before its first wait.
    static QCoro::Task<QString> outcomeOf(AyahVideoJob& job)
    {
        // Other exception types pass through and fail the test as unexpected.
        try {
            co_await job.run();
            co_return u"path"_qs;
        } catch (const AyahVideoException& failure) {
            co_return failure.text();
        } catch (const AyahVideoCancelled&) {
            co_return u"cancelled"_qs;
        }
    }
    // Blocks until the task ends, so the reference the coroutine holds to the job stays valid
    // throughout.
    QString outcome(AyahVideoJob& job) { return QCoro::waitFor(outcomeOf(job)); }

    // Hidden files are listed too, so a forgotten temporary file shows up. Folders count just when
    // named "job_", even if empty; the "out" folder may stay.
    QStringList leftInWorkArea() const
    {
        QStringList left;
        QDirIterator it(area.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            left.append(QDir(area.root()).relativeFilePath(it.next()));
        QDirIterator folders(area.root(), QDir::Dirs | QDir::NoDotAndDotDot);
        while (folders.hasNext()) {
            const QString name = QFileInfo(folders.next()).fileName();
            if (name.startsWith(u"job_"_qs))
                left.append(name);
        }
        return left;
    }
};

// With -count_frames ffprobe decodes the stream, so nb_read_frames is a real count and not the
// container's claim. If ffprobe does not start, the result is empty and the caller's comparison
// fails.
QString probeOfVideo(const QString& path, const QString& stream, const QString& entries)
{
    QProcess probe;
    probe.start(u"ffprobe"_qs, {u"-v"_qs, u"error"_qs, u"-count_frames"_qs, u"-select_streams"_qs, stream,
                                 u"-show_entries"_qs, entries, u"-of"_qs, u"csv=p=0"_qs, path});
    probe.waitForFinished(120000);
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

} // namespace

TEST_F(AyahVideoJobTest, ReciterVideoRendersWithTheBasmalaFirst)
{
    placeReciterClip(1, 1, 0.4);
    placeReciterClip(2, 1, 0.5);
    AyahVideoJob job(request(ReciterVoice{u"tones"_qs}, BrandBackdrop{}, 1, 1), services());
    QList<std::pair<AyahVideoStage, double>> seen;
    // Records stage and progress together at each notification, so the order of both can be
    // checked after the run.
    QObject::connect(&job, &Observable::changed, [&] { seen.append({job.stage(), job.progress()}); });
    QString path;
    ASSERT_NO_THROW(path = QCoro::waitFor(job.run()));
    EXPECT_TRUE(path.startsWith(area.root() + u"/out/ayah_"_qs));
    // Only the clip is left: the job folder with job.txt and its layers is gone.
    EXPECT_EQ(leftInWorkArea(), QStringList{QDir(area.root()).relativeFilePath(path)});
    // Progress only goes forward, through the stages in order, and ends at 1.
    for (qsizetype i = 1; i < seen.size(); ++i) {
        // Equal neighbours are accepted, since one change may be announced without the progress
        // moving.
        EXPECT_GE(seen[i].second, seen[i - 1].second) << i;
        EXPECT_GE(int(seen[i].first), int(seen[i - 1].first)) << i;
    }
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), (std::pair{AyahVideoStage::rendering, 1.0}));

    EXPECT_EQ(probeOfVideo(path, u"v:0"_qs, u"stream=codec_name,width,height,r_frame_rate"_qs), u"h264,1080,1920,30/1"_qs);
    EXPECT_EQ(probeOfVideo(path, u"a:0"_qs, u"stream=codec_name"_qs), u"aac"_qs);
    // The clips' lengths in whole milliseconds, the lead-in and the tail make the frame count.
    int64_t totalMs = 800 + 900;
    for (const QString& clip : {u"001001.mp3"_qs, u"002001.mp3"_qs}) {
        const auto scan = mushafcore::Mp3Frames::scanFile(paths.machineContent + u"/audio/reciter/tones/"_qs + clip);
        ASSERT_TRUE(scan.has_value());
        // Each clip is cut to whole milliseconds by itself before the sum. For example 19,584
        // samples at 44,100 Hz are 444,081 µs, which counts as 444 ms.
        totalMs += scan->samples * 1000000 / scan->sampleRate / 1000;
    }
    // A started frame counts as a whole one: 2,650 ms at 30 frames a second is 79.5, so 80 frames.
    const int frames = int(std::ceil(totalMs * 30 / 1000.0));
    EXPECT_EQ(probeOfVideo(path, u"v:0"_qs, u"stream=nb_read_frames"_qs), QString::number(frames));
}

TEST_F(AyahVideoJobTest, OwnVoiceOverAPictureRenders)
{
    // A 2.5 s take of two parts, marked at 1,200 ms, over a bright picture: dark text.
    const QString take = dir.path(u"my take.m4a"_qs);
    ASSERT_EQ(QProcess::execute(u"ffmpeg"_qs, {u"-v"_qs, u"error"_qs, u"-f"_qs, u"lavfi"_qs, u"-i"_qs,
                                               u"sine=frequency=500:duration=2.5"_qs, u"-c:a"_qs, u"aac"_qs, take}),
              0);
    QImage bright(400, 300, QImage::Format_RGB32);
    // Grey 240 has a luma of 240 / 255, about 0.94, well above the 0.62 limit for light text.
    bright.fill(QColor(240, 240, 240));
    const QString picture = dir.path(u"bright.png"_qs);
    ASSERT_TRUE(bright.save(picture));
    // Ayat 5 and 6 bring no basmala, so the single mark is enough to split the take between two
    // texts.
    AyahVideoJob job(request(MyVoice{{take, {1200}, 2500}}, ImageBackdrop{picture}, 5, 6), services());
    QString path;
    ASSERT_NO_THROW(path = QCoro::waitFor(job.run()));
    // 2,500 ms of take after the 800 ms lead-in, then the 900 ms tail: 4,200 ms, 126 frames.
    EXPECT_EQ(probeOfVideo(path, u"v:0"_qs, u"stream=nb_read_frames"_qs), u"126"_qs);
    EXPECT_EQ(probeOfVideo(path, u"a:0"_qs, u"stream=codec_name"_qs), u"aac"_qs);
}

// Each case gets its own job over the same work area, so a file left by one would also show in the
// next.
TEST_F(AyahVideoJobTest, FailuresLeaveNothingBehind)
{
    struct Case {
        const char* what;
        AyahVideoRequest request;
        QString expected;
    };
    // Ayah 5 is the one clip present. A range from ayah 1 therefore fails first on the basmala,
    // looked up as 1:1, and the range 5 to 6 fails on 2:6.
    placeReciterClip(2, 5, 0.3);
    const QString text = dir.write(u"not a clip.mp4"_qs, "this is not a video");
    // The takes and gone.jpg are not created. The expected failures thus also show that the length
    // is checked from the request's numbers, before the take is read.
    const Case cases[] = {
        {"the basmala's recitation is missing", request(ReciterVoice{u"tones"_qs}, BrandBackdrop{}, 1, 2),
         u"AyahVideoException(AyahVideoFailure.recitationMissing: 1:1)"_qs},
        {"an ayah's recitation is missing", request(ReciterVoice{u"tones"_qs}, BrandBackdrop{}, 5, 6),
         u"AyahVideoException(AyahVideoFailure.recitationMissing: 2:6)"_qs},
        // 598,301 ms of take ends the ayah at 599,101: ten minutes and one millisecond.
        {"one millisecond too long", request(MyVoice{{dir.path(u"take.m4a"_qs), {}, 598301}}),
         u"AyahVideoException(AyahVideoFailure.tooLong)"_qs},
        // 598,300 ms makes exactly ten minutes: accepted, so the job goes on to the picture.
        {"exactly ten minutes", request(MyVoice{{dir.path(u"take.m4a"_qs), {}, 598300}}, ImageBackdrop{dir.path(u"gone.jpg"_qs)}),
         u"AyahVideoException(AyahVideoFailure.backgroundUnreadable)"_qs},
        {"no published backgrounds store", request(ReciterVoice{u"tones"_qs}, PublishedBackdrop{{u"sea"_qs, u"بحر"_qs, u"Sea"_qs, false, std::nullopt}}, 5, 5),
         u"AyahVideoException(AyahVideoFailure.backgroundUnavailable)"_qs},
    };
    for (const Case& c : cases) {
        AyahVideoJob job(c.request, services());
        EXPECT_EQ(outcome(job), c.expected) << c.what;
        // The job is still alive here, so the cleaning up is proved to be run()'s work and not the
        // destructor's.
        EXPECT_EQ(leftInWorkArea(), QStringList()) << c.what;
    }

    // The renderer's own complaint about the background clip is the background's failure.
    AyahVideoJob clip(request(ReciterVoice{u"tones"_qs}, ClipBackdrop{text, std::nullopt}, 5, 5), services());
    // Just the beginning is compared, because the detail after it is the renderer's own wording.
    const QString failure = outcome(clip);
    EXPECT_TRUE(failure.startsWith(u"AyahVideoException(AyahVideoFailure.backgroundUnreadable: "_qs)) << failure.toStdString();
    EXPECT_EQ(leftInWorkArea(), QStringList());
}

TEST_F(AyahVideoJobTest, CancelWhilePaintingOrRenderingLeavesNoFiles)
{
    placeReciterClip(2, 5, 0.3);
    for (AyahVideoStage stage : {AyahVideoStage::painting, AyahVideoStage::rendering}) {
        AyahVideoJob job(request(ReciterVoice{u"tones"_qs}, BrandBackdrop{}, 5, 5), services());
        // Cancels from inside the job's own notification, while run() is in progress. The handler
        // may fire more than once in a stage, so cancel() has to bear repeated calls.
        QObject::connect(&job, &Observable::changed, [&] {
            if (job.stage() == stage)
                job.cancel();
        });
        EXPECT_EQ(outcome(job), u"cancelled"_qs) << int(stage);
        EXPECT_EQ(leftInWorkArea(), QStringList()) << int(stage);
    }
    // After dispose nobody hears of the job.
    AyahVideoJob job(request(ReciterVoice{u"tones"_qs}), services());
    // Ayah 2 has no clip in this test, so "cancelled" instead of a missing recitation shows that
    // dispose() stops the job before the recitation's absence is reported.
    int heard = 0;
    QObject::connect(&job, &Observable::changed, [&] { ++heard; });
    job.dispose();
    EXPECT_EQ(outcome(job), u"cancelled"_qs);
    EXPECT_EQ(heard, 0);
}

TEST_F(AyahVideoJobTest, PicturesAreDecodedNoLargerThanTheFrameNeeds)
{
    const auto pictureOf = [&](const QString& name, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = dir.path(name);
        EXPECT_TRUE(image.save(path));
        return path;
    };
    // The picture must still cover 1080 by 1920, so the larger ratio counts: 1920 / 3000 = 0.64
    // gives 2560 by 1920. A picture smaller than the frame is not enlarged.
    EXPECT_EQ(AyahVideoJob::decodePicture(pictureOf(u"big.png"_qs, 4000, 3000)).size(), QSize(2560, 1920));
    EXPECT_EQ(AyahVideoJob::decodePicture(pictureOf(u"small.png"_qs, 800, 600)).size(), QSize(800, 600));
    // A file over 50 MiB is refused before it is opened.
    QFile huge(dir.path(u"huge.jpg"_qs));
    // resize() sets the length without writing content: 60,000,000 bytes, above the limit of
    // 52,428,800.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(60 * 1000 * 1000));
    huge.close();
    EXPECT_THROW(AyahVideoJob::decodePicture(huge.fileName()), AyahVideoException);
    EXPECT_THROW(AyahVideoJob::decodePicture(dir.write(u"empty.png"_qs, {})), AyahVideoException);
    // Light text up to a luma of 0.62, and over a clip whose luma is unknown.
    EXPECT_TRUE(AyahVideoJob::lightTextOver(0.62));
    EXPECT_FALSE(AyahVideoJob::lightTextOver(0.6201));
    EXPECT_TRUE(AyahVideoJob::lightTextOver(std::nullopt));
}
