// The Rovez setup against the loopback room server on the fake clock: the
// username check waits for the typing to stop and drops answers for an older
// text; the photo is squared from its centre, never enlarged, and a file past
// the size cap is refused before anything decodes it. Also the refusal texts,
// the settings line and the place of the online challenge.
#include "features/challenge/online/challenge_online_helpers.h"
#include "features/challenge/online/rovez_setup.h"

#include "features/prayer_times/prayer_place.h"
#include "l10n/app_localizations.h"
#include "support/challenge_world.h"
#include "support/interface_language.h"
#include "support/log_capture.h"
#include "support/pipe_answerer.h"
#include "support/temp_dir.h"
#include "widgets/zorva_button.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zorva {
namespace {

using test::wait;
using namespace std::chrono_literals;

// A picture of `size` whose centre square is green and whose two outer bands,
// along the longer side, are red and blue.
QByteArray rovezBandedPicture(QSize size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter painter(&image);
    // The bands share out what the longer side has beyond the shorter one, half at each end:
    // 4000x3000 gives a side of 3000 and bands of 500, red over x 0 to 499 and blue over 3500 to
    // 3999. The halving drops an odd pixel, so 640x641 gets bands of 0 and is green throughout.
    const int side = std::min(size.width(), size.height());
    if (size.width() > size.height()) {
        const int band = (size.width() - side) / 2;
        painter.fillRect(0, 0, band, size.height(), Qt::red);
        painter.fillRect(size.width() - band, 0, band, size.height(), Qt::blue);
    } else {
        const int band = (size.height() - side) / 2;
        painter.fillRect(0, 0, size.width(), band, Qt::red);
        painter.fillRect(0, size.height() - band, size.width(), band, Qt::blue);
    }
    // Painting ends before the image is encoded, so the bytes hold the finished bands.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The colours show where the square was cut: one taken from the wrong place would bring red or
// blue into a corner, which a check of the size alone would miss.
TEST(RovezPhotoTest, ThePhotoIsTheCentredSquareAtMost640Across)
{
    struct Case {
        QSize size;
        const char* format;
        int side;
    };
    // A picture to shrink (3000 to 640), one below the limit that must keep its 300, and one whose
    // sides differ by a single pixel. Together they cover both directions of the bands and three
    // input formats.
    const Case cases[] = {{{4000, 3000}, "JPG", 640}, {{300, 500}, "PNG", 300}, {{640, 641}, "BMP", 640}};
    for (const Case& c : cases) {
        const std::optional<QByteArray> png = wait(squarePhoto(rovezBandedPicture(c.size, c.format)));
        ASSERT_TRUE(png) << c.size.width();
        EXPECT_TRUE(png->startsWith("\x89PNG")) << "lossless PNG";
        const QImage square = QImage::fromData(*png, "PNG");
        EXPECT_EQ(square.size(), QSize(c.side, c.side)) << c.size.width();
        // Every corner and the middle lie in the green centre; the bands are cut away.
        for (const QPoint at : {QPoint(1, 1), QPoint(c.side - 2, 1), QPoint(1, c.side - 2),
                                QPoint(c.side - 2, c.side - 2), QPoint(c.side / 2, c.side / 2)}) {
            // The limits are loose because the JPG case is lossy. The corner points sit one pixel
            // inside the edge, where scaling may blend in a little of a band.
            const QColor pixel = square.pixelColor(at);
            EXPECT_GT(pixel.green(), 200) << c.size.width() << " at " << at.x() << "," << at.y();
            EXPECT_LT(pixel.red(), 60) << c.size.width();
            EXPECT_LT(pixel.blue(), 60) << c.size.width();
        }
    }
    test::LogCapture log;
    // The first input opens with the PNG signature but has no picture behind it, the second is
    // empty; both must end as none. The capture starts after the good cases, so the log line
    // looked for comes from these calls.
    EXPECT_EQ(wait(squarePhoto(QByteArray("\x89PNG\r\n\x1a\n broken"))), std::nullopt);
    EXPECT_EQ(wait(squarePhoto(QByteArray())), std::nullopt);
    EXPECT_FALSE(log.linesStartingWith(u"[challenge] picked photo unreadable: "_qs).isEmpty());
}

TEST(RovezPhotoTest, APictureFilePastFiftyMebibytesIsNotRead)
{
    test::TempDir folder;
    const QString path = folder.path() + QStringLiteral("/big.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rovezBandedPicture({40, 20}, "PNG"));
    file.close();
    QString error;
    ASSERT_TRUE(readPickedPhoto(path, &error));
    // The small file was accepted above, and growing it leaves the valid picture at its start, so
    // the refusal can only be about size. The cap is 50 * 1024 * 1024 = 52428800 bytes: one byte
    // more is refused, exactly that many are read.
    ASSERT_TRUE(file.resize(RovezSetupDialog::kLargestPhoto + 1));
    EXPECT_EQ(readPickedPhoto(path, &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(file.resize(RovezSetupDialog::kLargestPhoto));
    EXPECT_TRUE(readPickedPhoto(path, &error)) << "the cap itself is allowed";
}

// Gives each test its own world, service and fake clock. The clock moves when a test advances it,
// while the waits below run in real time for up to ten seconds, so a server answer can arrive
// without the typing delay passing.
class RovezSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.signInBoth();
        // Built after the sign-in because it takes `w.amina` by dereference; the optional lets the
        // fixture exist before that.
        service.emplace(*w.amina, &w.world.clock);
    }
    std::unique_ptr<RovezSetupDialog> dialog(RovezIdentity identity, RovezSetupDialog::PhotoPicker pick = {})
    {
        // Calling an empty std::function throws, so the default picker answers like a person who
        // chose nothing. The dialog gets no parent, which leaves the unique_ptr its sole owner.
        if (!pick)
            pick = [](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        return std::make_unique<RovezSetupDialog>(identity, *service, w.world.clock, std::move(pick));
    }
    // Counts what the room server received, so a check whose answer the dialog dropped is counted
    // too.
    int handleChecks() const { return int(w.rooms.steps(u"rovezHandle"_qs).size()); }
    // The server has taken `checks` checks.
    bool asked(int checks)
    {
        return QTest::qWaitFor([&] { return handleChecks() >= checks; }, 10000);
    }
    static bool answered(const RovezSetupDialog& setup)
    {
        // checking() is already true during the typing delay, so a test must advance the clock
        // past that delay first; otherwise this runs into its timeout.
        return QTest::qWaitFor([&] { return !setup.checking(); }, 10000);
    }

    // Members are built in this order and destroyed in reverse. The language is set before `t` is
    // fetched, and `service`, which uses parts of `w`, is gone before `w` is.
    bool english = (test::useInterfaceLanguage(u"en"_qs), true);
    test::ChallengeWorld w;
    std::optional<ChallengeService> service;
    const AppLocalizations& t = AppLocalizations::of();
};

// On the fake clock "a" is typed at 0 ms and "b" at 300 ms; nothing may be sent up to 799 ms, and
// the check falls due at 800 ms. A delay that did not restart with "b" would have fired at 500 ms,
// within the 499 ms step.
TEST_F(RovezSetupTest, OnlyTheTextPresentHalfASecondAfterTheLastKeyIsChecked)
{
    auto setup = dialog({false, QString(), QString(), false, false});
    EXPECT_FALSE(setup->checking()) << "an empty username is not checked";
    EXPECT_EQ(setup->hintText(), t.roomRefusedHandle());
    QTest::keyClicks(setup->handleField(), u"a"_qs);
    w.world.clock.advanceAndSettle(300ms);
    QTest::keyClicks(setup->handleField(), u"b"_qs);
    w.world.clock.advanceAndSettle(499ms);
    // Lets work that is already queued run, so a count of 0 means that no check was sent, not that
    // one is still on its way.
    test::drain();
    EXPECT_EQ(handleChecks(), 0);
    EXPECT_EQ(setup->hintText(), t.rovezChecking());
    w.world.clock.advanceAndSettle(1ms);
    ASSERT_TRUE(answered(*setup));
    EXPECT_EQ(handleChecks(), 1);
    EXPECT_EQ(w.world.server.calls(u"eduContest"_qs).last().data.value("handle", ""), "ab");
    EXPECT_FALSE(setup->checking());
    EXPECT_EQ(setup->hintText(), t.roomRefusedHandle()) << "two letters are invalid on the server";
    EXPECT_FALSE(setup->startButton()->isEnabled());

    // The field takes the allowed characters only, up to 24.
    setup->handleField()->clear();
    // The space and the hyphen are dropped while the letters around them stay. The clock is not
    // advanced after these edits, so they lead to no further check.
    setup->handleField()->insert(u"a b-c"_qs);
    EXPECT_EQ(setup->handleField()->text(), u"abc"_qs);
    setup->handleField()->setText(QString(30, u'x'));
    EXPECT_EQ(setup->handleField()->text().size(), 24);
}

TEST_F(RovezSetupTest, AnAnswerForAnOlderTextIsDropped)
{
    // Someone else owns "taken1", so its check has an answer, taken, that differs from the one for
    // "taken1x". A stale answer would therefore show up as a wrong hint.
    w.rooms.addProfile({u"uid-other"_qs, u"k-o"_qs, u"Other"_qs, u"taken1"_qs, QByteArray("\x89PNG"), false});
    auto setup = dialog({false, u"Amina"_qs, u"taken1"_qs, true, false});
    QStringList hints;
    // The hint is recorded at each change, since a stale one could appear and be replaced before
    // the final state is looked at.
    QObject::connect(setup.get(), &RovezSetupDialog::stateChanged, [&] { hints.append(setup->hintText()); });
    EXPECT_TRUE(setup->checking()) << "a filled-in username is checked at once";
    w.world.clock.advanceAndSettle(500ms);
    // The check of "taken1" is on its way; the user types on.
    QTest::keyClicks(setup->handleField(), u"x"_qs);
    ASSERT_TRUE(asked(1));
    EXPECT_EQ(setup->hintText(), t.rovezChecking());
    EXPECT_FALSE(setup->startButton()->isEnabled());
    w.world.clock.advanceAndSettle(500ms);
    ASSERT_TRUE(answered(*setup));
    // Typing on does not call back a check already sent: both reach the server, and the first
    // answer is ignored when it comes.
    EXPECT_EQ(handleChecks(), 2);
    EXPECT_FALSE(hints.contains(t.rovezTaken())) << "the answer for taken1 never showed";
    EXPECT_EQ(setup->hintText(), t.rovezAvailable());
    EXPECT_TRUE(setup->startButton()->isEnabled()) << "a stored photo is enough";

    setup->nameField()->setText(u"   "_qs);
    EXPECT_FALSE(setup->startButton()->isEnabled()) << "a name of spaces";
    setup->nameField()->setText(u" Amina B "_qs);
    wait(setup->save());
    ASSERT_TRUE(setup->result());
    EXPECT_TRUE(setup->result()->ready);
    const Json sent = w.world.server.calls(u"eduContest"_qs).last().data;
    // Comparing the whole text proves both that the outer spaces of the name are gone and that no
    // extra key was sent.
    EXPECT_EQ(jsonText(sent),
              uR"({"name":"Amina B","handle":"taken1x","locale":"en","op":"challenge","step":"rovezSetup"})"_qs)
        << "no photo key without a new photo";
}

TEST_F(RovezSetupTest, APictureThatDoesNotDecodeKeepsThePreviousPhoto)
{
    test::TempDir folder;
    const QString good = folder.path() + QStringLiteral("/good.jpg");
    const QString broken = folder.path() + QStringLiteral("/broken.png");
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::WriteOnly));
    goodFile.write(rovezBandedPicture({900, 700}, "JPG"));
    goodFile.close();
    QFile brokenFile(broken);
    ASSERT_TRUE(brokenFile.open(QIODevice::WriteOnly));
    brokenFile.write("\x89PNG not really");
    brokenFile.close();
    // The picker holds `next` by reference, so each pick takes the path assigned just before it.
    // Both files are far below the size cap, which leaves decoding as the step where the second
    // one fails.
    QString next = good;
    auto setup = dialog({false, u"Amina"_qs, QString(), false, false},
                        [&next](QWidget*) -> QCoro::Task<std::optional<QString>> { co_return next; });
    EXPECT_EQ(setup->photoButton()->text(), t.rovezChoosePhoto());
    wait(setup->pickPhoto());
    ASSERT_TRUE(setup->photo());
    EXPECT_EQ(QImage::fromData(*setup->photo(), "PNG").size(), QSize(640, 640));
    EXPECT_EQ(setup->photoButton()->text(), t.rovezChangePhoto());
    // A copy, because photo() returns a reference to the dialog's own field, and comparing that
    // with itself after the second pick would prove nothing.
    const QByteArray kept = *setup->photo();
    next = broken;
    test::LogCapture log;
    wait(setup->pickPhoto());
    EXPECT_EQ(setup->photo(), kept);
    EXPECT_EQ(setup->errorText(), t.roomRefusedPhoto());
}

// The photo is read only from a plain file (a link the person made to one is
// followed): a pipe picked there is refused unopened, as it would hold the
// screen for ever, and a file past the cap is refused behind a link too.
TEST_F(RovezSetupTest, ThePhotoIsReadOnlyFromAPlainFileWithinTheCap)
{
    test::TempDir folder;
    const QString good = folder.write(u"good.jpg"_qs, rovezBandedPicture({900, 700}, "JPG"));
    const QString big = folder.write(u"big.png"_qs, rovezBandedPicture({40, 20}, "PNG"));
    // The file still begins with a valid picture, so its link can be refused only for the size of
    // the file it leads to.
    ASSERT_TRUE(QFile::resize(big, RovezSetupDialog::kLargestPhoto + 1));
    ASSERT_TRUE(QFile::link(good, folder.path(u"link.jpg"_qs)));
    ASSERT_TRUE(QFile::link(big, folder.path(u"bigLink.png"_qs)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.path(u"pipe.png"_qs)).constData(), 0600), 0);
    // Declared before the dialog because its picker refers to both; they have to outlive it.
    QString next;
    int picks = 0;
    auto setup = dialog({false, u"Amina"_qs, QString(), false, false},
                        [&](QWidget*) -> QCoro::Task<std::optional<QString>> {
                            ++picks;
                            co_return next;
                        });
    // This test goes through the real button instead of calling pickPhoto(), so the dialog is
    // shown first.
    setup->show();
    struct Case {
        QString name;
        bool taken = false;
    };
    // The accepted case stands between the two refused ones on purpose: it clears the error text,
    // so the last wait cannot be met by the message left from the pipe.
    const Case cases[] = {{u"pipe.png"_qs, false}, {u"link.jpg"_qs, true}, {u"bigLink.png"_qs, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        next = folder.path(c.name);
        // In place before the click, so that a dialog opening the pipe would be noticed.
        test::PipeAnswerer answerer(next, rovezBandedPicture({40, 20}, "PNG"));
        const std::optional<QByteArray> before = setup->photo();
        const int picked = picks;
        QTest::mouseClick(setup->photoButton(), Qt::LeftButton);
        // The click returns before the pick has finished. The wait asks for a new call of the
        // picker as well as the expected outcome, so an old state does not pass for the new one.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return picks > picked && (c.taken ? setup->photo() != before : setup->errorText() == t.roomRefusedPhoto());
            },
            10000));
        EXPECT_FALSE(answerer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
        if (c.taken) {
            ASSERT_TRUE(setup->photo());
            EXPECT_EQ(QImage::fromData(*setup->photo(), "PNG").size(), QSize(640, 640));
            EXPECT_EQ(setup->errorText(), QString());
        } else {
            EXPECT_EQ(setup->photo(), before) << "the previous photo stays";
        }
    }
}

TEST(ChallengeHelpersTest, RefusalsSettingsAndPlace)
{
    // No fixture here, so the language is set by hand, again before the texts are fetched.
    test::useInterfaceLanguage(u"en"_qs);
    const AppLocalizations& t = AppLocalizations::of();
    const std::pair<ChallengeRefusal, QString> texts[] = {
        {ChallengeRefusal::code, t.roomRefusedCode()},       {ChallengeRefusal::finished, t.roomRefusedGone()},
        {ChallengeRefusal::blocked, t.roomRefusedKicked()},  {ChallengeRefusal::offline, t.roomRefusedOffline()},
        {ChallengeRefusal::notHost, t.roomRefusedFailed()},  {ChallengeRefusal::busy, t.roomRefusedFailed()},
        {ChallengeRefusal::handle, t.roomRefusedHandle()},   {ChallengeRefusal::closed, t.roomRefusedClosed()},
    };
    // notHost and busy share the general failure text. The literal sentence checked after the loop
    // ties one refusal to its actual English wording, which a comparison with `t` alone would not.
    for (const auto& [refusal, text] : texts)
        EXPECT_EQ(challengeRefusalText(t, refusal), text) << toName(refusal).toStdString();
    EXPECT_EQ(challengeRefusalText(t, ChallengeRefusal::code), u"That code isn't right."_qs);

    EXPECT_EQ(challengeSettingsLine(t, {15, ChallengeCategory::fiqh, ChallengeLevel::medium}, false),
              u"Questions: 15 · Fiqh · Medium"_qs);
    // The Arabic line differs in more than its words: 15 is written ١٥, and Arabic commas take the
    // place of the middle dots.
    const AppLocalizations& ar = AppLocalizations::forLanguage(false);
    EXPECT_EQ(challengeSettingsLine(ar, {15, ChallengeCategory::all, ChallengeLevel::easy}, true),
              u"عدد الأسئلة: ١٥، الجميع، سهل"_qs);

    EXPECT_EQ(challengePlaceOf(std::nullopt, u"en"_qs), ChallengePlace{});
    PrayerPlace riyadh{u"Riyadh"_qs, u"sa"_qs, 24.7, 46.7, u"الرياض"_qs, u"ar"_qs};
    EXPECT_EQ(challengePlaceOf(riyadh, u"ar"_qs), (ChallengePlace{u"sa/riyadh"_qs, u"الرياض"_qs, u"SA"_qs}));
    // A two-letter country gave the key "sa/riyadh" and the code "SA". With three letters both are
    // none and the name alone is left, here the English one because the language asked for is
    // "en".
    riyadh.country = u"SAU"_qs;
    EXPECT_EQ(challengePlaceOf(riyadh, u"en"_qs), (ChallengePlace{std::nullopt, u"Riyadh"_qs, std::nullopt}));
}

} // namespace
} // namespace zorva
