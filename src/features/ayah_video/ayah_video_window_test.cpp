#include "features/ayah_video/ayah_video_background_section.h"
#include "features/ayah_video/ayah_video_result.h"
#include "features/ayah_video/ayah_video_window.h"

#include "base_ui/zorva_dialog.h"
#include "support/temp_dir.h"
#include "widgets/zorva_button.h"
#include "l10n/app_localizations.h"

#include <QCoroTask>
#include <QFile>
#include <QProcess>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zorva;

namespace {

AyahVideoWindowServices windowServicesWithAyat(int ayat)
{
    AyahVideoWindowServices services;
    services.ayahCount = [ayat](int) { return ayat; };
    return services;
}

bool pickAccepted(const QString& path) { return QCoro::waitFor(AyahVideoBackgroundSection::accept(path)).has_value(); }

} // namespace

TEST(AyahVideoWindowTest, NamesLoseMarksAndStopAtThirtyUnits)
{
    const std::pair<QString, QString> cases[] = {
        {u"  \u200Fplaceholder name\u202E\u2066 \u0007"_qs, u"placeholder name"_qs},
        {QString(40, u'a') + u"\u200E"_qs, QString(30, u'a')},
        {u" \t\n "_qs, QString()},
        {u"a\u202Ab\u2069c"_qs, u"abc"_qs},
    };
    for (const auto& [given, sent] : cases)
        EXPECT_EQ(AyahVideoWindow::cleanName(given), sent) << given.toStdString();
}

TEST(AyahVideoWindowTest, StepperRules)
{
    // A surah of 6 ayat opened at 3..9: "to" starts clamped to 3 + 4 = 7.
    AyahVideoWindow window(108, 3, 9, windowServicesWithAyat(6));
    EXPECT_EQ(window.to(), 7);
    window.setRange(3, 6);
    EXPECT_FALSE(window.stepperButton(true, true)->isEnabled()) << "the last ayah of the surah";
    EXPECT_TRUE(window.stepperButton(false, false)->isEnabled());
    window.setRange(1, 1);
    EXPECT_FALSE(window.stepperButton(false, false)->isEnabled()) << "from 1 cannot go lower";
    EXPECT_FALSE(window.stepperButton(true, false)->isEnabled()) << "to cannot go below from";
    // Raising "from" past "to" moves "to" along.
    window.stepperButton(false, true)->click();
    EXPECT_EQ(std::pair(window.from(), window.to()), std::pair(2, 2));
    window.setRange(2, 6);
    window.stepperButton(false, false)->click();
    // Lowering "from" keeps "to" within five ayat of it.
    EXPECT_EQ(std::pair(window.from(), window.to()), std::pair(1, 5));
    EXPECT_FALSE(window.stepperButton(true, true)->isEnabled()) << "at most five ayat";
    // Without a reciter the video cannot be made.
    EXPECT_FALSE(window.makeButton()->isEnabled());
}

TEST(AyahVideoWindowTest, BackgroundFilesAreCheckedBeforeAnyJob)
{
    zorva::test::TempDir dir;
    QFile big(dir.path(u"big.jpg"_qs));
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
    ASSERT_EQ(QProcess::execute(u"ffmpeg"_qs, {u"-v"_qs, u"error"_qs, u"-f"_qs, u"lavfi"_qs, u"-i"_qs,
                                               u"color=c=white:s=64x64:d=1"_qs, u"-c:v"_qs, u"libx264"_qs, clip}),
              0);
    QFile padded(clip);
    ASSERT_TRUE(padded.open(QIODevice::ReadWrite) && padded.resize(60 * 1000 * 1000));
    padded.close();
    const auto pick = QCoro::waitFor(AyahVideoBackgroundSection::accept(clip));
    ASSERT_TRUE(pick.has_value());
    EXPECT_TRUE(pick->clip);
    ASSERT_TRUE(pick->luma.has_value());
    EXPECT_GT(*pick->luma, 0.9);
}

TEST(AyahVideoWindowTest, SavedCopiesGetTheMp4Extension)
{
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
    QStringList answers{dir.path(u"first"_qs), dir.path(u"second.mov"_qs), dir.path(u"no/such/folder/x.mp4"_qs)};
    AyahVideoResult result(clip, u"name 1-2.mp4"_qs,
                           [&](QWidget*, QString suggested) -> QCoro::Task<std::optional<QString>> {
                               EXPECT_EQ(suggested, u"name 1-2.mp4"_qs);
                               co_return answers.takeFirst();
                           },
                           320);
    QCoro::waitFor(result.save());
    QCoro::waitFor(result.save());
    EXPECT_EQ(dir.read(u"first.mp4"_qs), "clip bytes");
    EXPECT_EQ(dir.read(u"second.mov.mp4"_qs), "clip bytes");
    EXPECT_EQ(result.message(), AppLocalizations::of().ayahVideoSaved());
    QCoro::waitFor(result.save());
    EXPECT_EQ(result.message(), AppLocalizations::of().ayahVideoNotSaved());
    EXPECT_TRUE(QFile::exists(clip)) << "saving copies; the clip stays until the dialog closes";
}

TEST(AyahVideoWindowTest, OwnVoiceTakeBelongsToItsRange)
{
    zorva::test::TempDir dir;
    AyahVideoWindowServices services = windowServicesWithAyat(7);
    QList<AyahVideoText> asked;
    services.texts = [](int, int from, int to) -> QCoro::Task<QList<AyahVideoText>> {
        QList<AyahVideoText> texts;
        for (int ayah = from; ayah <= to; ++ayah)
            texts.append({ayah, u"placeholder"_qs});
        co_return texts;
    };
    const QString takePath = dir.write(u"voice/take_1.m4a"_qs, "take");
    services.recordVoice = [&](QWidget*, QList<AyahVideoText> texts) -> QCoro::Task<std::optional<AyahVideoTake>> {
        asked = texts;
        co_return AyahVideoTake{takePath, {1500}, 65400};
    };
    AyahVideoWindow window(1, 2, 3, services);
    window.setVoiceKind(AyahVideoWindow::VoiceKind::mine);
    EXPECT_FALSE(window.makeButton()->isEnabled()) << "no take yet";
    QCoro::waitFor(window.record());
    EXPECT_EQ(asked.size(), 2);
    ASSERT_TRUE(window.take().has_value());
    EXPECT_TRUE(window.makeButton()->isEnabled());
    // Back to the reciter: no reciter is installed here, so nothing can be made.
    window.setVoiceKind(AyahVideoWindow::VoiceKind::reciter);
    EXPECT_FALSE(window.makeButton()->isEnabled());
    window.setVoiceKind(AyahVideoWindow::VoiceKind::mine);
    window.setRange(2, 4);
    EXPECT_FALSE(window.take().has_value());
    EXPECT_FALSE(QFile::exists(takePath)) << "a new range drops the take and its file";
    EXPECT_FALSE(window.makeButton()->isEnabled());
}
