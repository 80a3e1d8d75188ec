// The history of past sessions against the loopback eduTasmee, both sides and
// both languages: the count line, what a row shows (date, length, stars or the
// Rate action), the reload after a rating, the failure with its retry, the empty
// history, and the report window with its link, absent in a build that names
// no support number.
#include "features/read_teacher/read_history_screen.h"

#include "content/live/read_teacher_service.h"
#include "features/read_teacher/read_report.h"
#include "features/read_teacher/read_teacher_components.h"
#include "support/dialogs.h"
#include "support/screen_test.h"
#include "support/tasmee_world.h"
#include "widgets/browser_link.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::TasmeeWorld;
using test::wait;
using Fault = test::LiveGatewayServer::Fault;

// Ties the three-argument address() to a fixed host and number, so the links checked below do not
// depend on the settings of the build. The number is reduced to its digits there: "+1 555 0100"
// becomes the path "/15550100".
const ReadReportAddress kReadTestReportTo = [](const QString& message) {
    return ReadReport::address(message, u"chat.example.test"_qs, u"+1 555 0100"_qs);
};
// An empty number has no digits, so address() answers with no link whatever the message is. A
// screen given this function stands for a build that names no support number.
const ReadReportAddress kReadTestNoNumber = [](const QString& message) {
    return ReadReport::address(message, u"chat.example.test"_qs, QString());
};

// Holds one service for each side on the same loopback world, so a test can look at one session as
// the student or as the teacher. The screen under test is pushed on a navigator inside a real
// window, and links that would open in a browser are collected in `opened` instead.
class ReadHistoryScreenTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        w.signInBoth();
        studentService = std::make_unique<ReadTeacherService>(*w.student);
        teacherService = std::make_unique<ReadTeacherService>(*w.teacher);
        window = showWindow(QSize(640, 760));
        navigator = new ZorvaNavigator(window.get());
        // The navigator is in no layout, so it gets the window's size by hand. The empty home
        // widget is the page that the history screen is pushed onto.
        navigator->setGeometry(window->rect());
        navigator->setHome(new QWidget);
        navigator->show();
        // opener() hands out a reference to a hook that outlives this fixture. The lambda put
        // there holds `this`, so the old opener is kept and must be back in place before the
        // fixture is destroyed.
        savedOpener = BrowserLink::opener();
        BrowserLink::opener() = [this](const QString& address) -> QCoro::Task<bool> {
            opened << address;
            co_return true;
        };
    }
    void TearDown() override
    {
        // The opener goes back first, then the window is destroyed with its pages. The services
        // are members and still exist at that point, which matters because open() gives the screen
        // only a reference to one of them.
        BrowserLink::opener() = savedOpener;
        window.reset();
        test::ScreenTest::TearDown();
    }
    // The id of an ended session `seconds` long that ended at `endMs`.
    QString session(qint64 endMs, qint64 seconds, int rating = 0)
    {
        // Writes straight into the fake server's record. The length is the distance from activeAt
        // to endedAt, and the request is dated one minute before the start. With 725 seconds,
        // activeAt is 725000 ms and createdAt 785000 ms before endMs. A rating of 0 means not
        // rated yet.
        test::TasmeeFunctions::Request& r = w.requestIn(u"ended"_qs);
        r.createdAt = endMs - seconds * 1000 - 60000;
        r.activeAt = endMs - seconds * 1000;
        r.endedAt = endMs;
        r.rating = rating;
        return r.id;
    }
    // Picks the service and the screen's side from the same flag, so the two cannot disagree. The
    // load is checked with EXPECT because an ASSERT can only be used in a function that returns
    // void.
    ReadHistoryScreen* open(bool asTeacher, ReadReportAddress address = kReadTestReportTo)
    {
        auto* screen = new ReadHistoryScreen(asTeacher ? *teacherService : *studentService, ReadGender::male,
                                             asTeacher, std::move(address));
        navigator->push(screen, QString::fromLatin1(ReadHistoryScreen::kRouteName));
        EXPECT_TRUE(loaded(screen));
        return screen;
    }
    bool loaded(ReadHistoryScreen* screen)
    {
        // settle() runs only when the wait succeeded, and the comma then makes the whole
        // expression true. After 20 seconds of loading the result is false. A load that failed
        // also counts as finished.
        return QTest::qWaitFor([screen] { return !screen->loading(); }, 20000) && (test::settle(), true);
    }
    // Searches the whole tree below the screen and keeps rows not hidden inside it, so a hidden
    // row that still exists is not counted.
    QList<QWidget*> rows(ReadHistoryScreen* screen) const
    {
        QList<QWidget*> shown;
        for (QWidget* row : screen->findChildren<QWidget*>(u"readSessionRow"_qs))
            if (row->isVisibleTo(screen))
                shown << row;
        return shown;
    }
    // Null when no visible row carries the id. textIn() and click() accept that null: the first
    // gives an empty text, the second a test failure.
    QWidget* row(ReadHistoryScreen* screen, const QString& id) const
    {
        for (QWidget* r : rows(screen))
            if (r->property("sessionId").toString() == id)
                return r;
        return nullptr;
    }
    // A missing parent or label reads as an empty text, so a comparison with the expected words
    // fails instead of crashing. Where the absence of a label matters, the tests look for the
    // widget itself.
    static QString textIn(const QWidget* in, const QString& name)
    {
        auto* label = in ? in->findChild<ZorvaText*>(name) : nullptr;
        return label ? label->text() : QString();
    }
    // Chooses the expected wording by the direction of the current run.
    QString tr(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    void click(QWidget* in, const QString& name)
    {
        auto* button = in ? in->findChild<QAbstractButton*>(name) : nullptr;
        // A failed ASSERT leaves only this helper, so the calling test goes on after a missing
        // button.
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        test::settle();
    }
    bool dialogShown()
    {
        return QTest::qWaitFor([this] { return test::topDialog(window.get()) != nullptr; }, 5000);
    }
    void shoot(const QString& name) const
    {
        // Pictures are written only when the variable names a directory. The suffix keeps the two
        // runs of a test from overwriting each other's file.
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }

    // Declared before the services, so it is destroyed after them: they are built on its student
    // and teacher.
    TasmeeWorld w;
    std::unique_ptr<ReadTeacherService> studentService;
    std::unique_ptr<ReadTeacherService> teacherService;
    std::unique_ptr<QWidget> window;
    // Owned by the window as its child, so the pointer is no longer valid after TearDown resets
    // the window.
    ZorvaNavigator* navigator = nullptr;
    BrowserLink::Opener savedOpener;
    QStringList opened;
};

TEST_P(ReadHistoryScreenTest, TheStudentsRowsShowLengthDateAndRating)
{
    // Made from the machine's local time, so the date is 14 March on its own clock.
    const qint64 end = QDateTime(QDate(2026, 3, 14), QTime(18, 30)).toMSecsSinceEpoch();
    // 725 seconds are 12 minutes and 5 seconds, shown as "12:05". The second session starts and
    // ends at the same moment, which must read "0:00" and not be left out.
    const QString rated = session(end, 725, 4);
    const QString zero = session(end, 0);
    test::TasmeeFunctions::Request& declined = w.requestIn(u"declined"_qs);
    // With both times cleared this record has nothing to date it by. The row must then have no
    // date label at all, not an empty one.
    declined.createdAt.reset();
    declined.respondedAt.reset();
    const QString undated = declined.id;
    ReadHistoryScreen* screen = open(false);
    ASSERT_EQ(rows(screen).size(), 3);
    EXPECT_EQ(textIn(screen, u"readHistoryCount"_qs), rtl() ? u"٣ جلسات"_qs : u"3 sessions"_qs);
    shoot(u"read_history_student"_qs);

    QWidget* first = row(screen, rated);
    EXPECT_EQ(textIn(first, u"readSessionPeer"_qs), u"Bilal"_qs);
    EXPECT_EQ(textIn(first, u"readSessionLengthText"_qs), rtl() ? u"١٢:٠٥"_qs : u"12:05"_qs);
    EXPECT_EQ(textIn(first, u"readSessionDate"_qs).contains(rtl() ? u"٢٠٢٦"_qs : u"2026"_qs), true);
    // The Arabic run looks only for the day and the year, each in Arabic digits, and leaves the
    // month's name open.
    EXPECT_TRUE(textIn(first, u"readSessionDate"_qs).contains(rtl() ? u"١٤"_qs : u"Mar 14"_qs));
    auto* stars = first->findChild<ReadStars*>(u"readSessionStars"_qs);
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->kinds(), readStarKinds(4));
    EXPECT_EQ(stars->text(), rtl() ? u"٤.٠"_qs : u"4.0"_qs);
    EXPECT_EQ(textIn(first, u"readSessionRated"_qs), tr("Rated", "تم التقييم"));
    EXPECT_EQ(first->findChild<QAbstractButton*>(u"readSessionRate"_qs), nullptr) << "rated: no Rate";
    EXPECT_NE(first->findChild<QAbstractButton*>(u"readSessionReport"_qs), nullptr);

    QWidget* second = row(screen, zero);
    EXPECT_EQ(textIn(second, u"readSessionLengthText"_qs), rtl() ? u"٠:٠٠"_qs : u"0:00"_qs);
    EXPECT_NE(second->findChild<QAbstractButton*>(u"readSessionRate"_qs), nullptr);

    QWidget* third = row(screen, undated);
    EXPECT_EQ(third->findChild<ZorvaText*>(u"readSessionDate"_qs), nullptr) << "no time: no date";
    EXPECT_NE(third->findChild<ReadTrackChip*>(), nullptr);
}

TEST_P(ReadHistoryScreenTest, TwoSessionsAreCountedInTheDualAndARatingReloads)
{
    const qint64 end = QDateTime(QDate(2026, 3, 14), QTime(9, 5)).toMSecsSinceEpoch();
    session(end, 300);
    const QString unrated = session(end, 60);
    ReadHistoryScreen* screen = open(false);
    // Arabic has a word form of its own for two, without a digit, so this count cannot come from
    // the pattern used for three.
    EXPECT_EQ(textIn(screen, u"readHistoryCount"_qs), rtl() ? u"جلستان"_qs : u"2 sessions"_qs);
    // Taken after the first load, so the checks below count reloads only.
    const int loads = w.tasmee.opCount(u"history"_qs);

    // Closed without sending: no reload.
    click(row(screen, unrated), u"readSessionRate"_qs);
    ASSERT_TRUE(dialogShown());
    test::topDialog(window.get())->dismiss();
    // Lets pending work run first, so that a reload wrongly started by the dismissal would show in
    // the count.
    test::drain();
    EXPECT_EQ(w.tasmee.opCount(u"history"_qs), loads);

    click(row(screen, unrated), u"readSessionRate"_qs);
    ASSERT_TRUE(dialogShown());
    click(test::topDialog(window.get()), u"readRatingSend"_qs);
    // Both conditions are needed. The count can rise while the answer is still on its way, and the
    // rows would then be the old ones.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.tasmee.opCount(u"history"_qs) == loads + 1 && !screen->loading(); },
                                20000));
    test::settle();
    // No star was pressed, so the window's starting choice of five is what reaches the server.
    EXPECT_EQ(w.tasmee.request(unrated)->rating, 5);
    EXPECT_EQ(row(screen, unrated)->findChild<QAbstractButton*>(u"readSessionRate"_qs), nullptr);
    EXPECT_NE(row(screen, unrated)->findChild<ReadStars*>(u"readSessionStars"_qs), nullptr);
}

TEST_P(ReadHistoryScreenTest, TheTeachersRowsOfferNoRatingAndABuildWithoutANumberNoReport)
{
    const qint64 end = QDateTime(QDate(2026, 3, 14), QTime(9, 5)).toMSecsSinceEpoch();
    const QString taught = session(end, 90);
    // As the openers make it: the page shares a service they let go of.
    auto shared = std::make_shared<ReadTeacherService>(*w.teacher);
    auto* screen = new ReadHistoryScreen(shared, ReadGender::male, true, kReadTestNoNumber);
    // Leaves the page as the only owner before the load is awaited. A page that kept just a
    // reference would be using a destroyed service here.
    shared.reset();
    navigator->push(screen, QString::fromLatin1(ReadHistoryScreen::kRouteName));
    ASSERT_TRUE(loaded(screen));
    ASSERT_EQ(rows(screen).size(), 1);
    EXPECT_EQ(textIn(screen, u"readHistoryCount"_qs), rtl() ? u"جلسة واحدة"_qs : u"1 session"_qs);
    QWidget* only = row(screen, taught);
    EXPECT_EQ(textIn(only, u"readSessionPeer"_qs), u"Amina"_qs) << "the teacher sees the student";
    EXPECT_EQ(only->findChild<QAbstractButton*>(u"readSessionRate"_qs), nullptr);
    // The address function gives no link, and the row then has no Report button, where the other
    // tests' rows have one.
    EXPECT_EQ(only->findChild<QAbstractButton*>(u"readSessionReport"_qs), nullptr);
    shoot(u"read_history_teacher"_qs);
}

TEST_P(ReadHistoryScreenTest, AFailedLoadOffersTryAgainAndAnEmptyHistorySaysSo)
{
    // Set before the screen opens, so the fault meets its first load. The retry below goes
    // through, and as this test creates no session it ends in the empty history.
    w.world.server.failNext(u"eduTasmee"_qs, Fault::internal());
    ReadHistoryScreen* screen = open(false);
    auto* failure = screen->findChild<ZorvaMessage*>(u"readHistoryFailure"_qs);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->messageText()->text(),
              tr("Zorva's service cannot be reached right now. Try again shortly.", "تعذّر الوصول إلى خدمة زورفا الآن. حاول بعد قليل."));
    ASSERT_NE(failure->actionButton(), nullptr);
    EXPECT_EQ(failure->actionButton()->text(), tr("Try again", "إعادة المحاولة"));
    QTest::mouseClick(failure->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(screen->findChild<ZorvaMessage*>(u"readHistoryFailure"_qs), nullptr);
    EXPECT_EQ(textIn(screen, u"readHistoryEmptyTitle"_qs), tr("No sessions yet", "لا توجد جلسات بعد"));
    shoot(u"read_history_empty"_qs);
}

TEST_P(ReadHistoryScreenTest, TheReportWindowCopiesTheIdAndSendsTheLink)
{
    const qint64 end = QDateTime(QDate(2026, 3, 14), QTime(9, 5)).toMSecsSinceEpoch();
    const QString taught = session(end, 90);
    ReadHistoryScreen* screen = open(true);
    click(row(screen, taught), u"readSessionReport"_qs);
    ASSERT_TRUE(dialogShown());
    ZorvaDialog* dialog = test::topDialog(window.get());
    EXPECT_EQ(textIn(dialog, u"readReportPeer"_qs), u"Amina"_qs);
    auto* uid = dialog->findChild<ZorvaSelectableText*>(u"readReportUid"_qs);
    ASSERT_NE(uid, nullptr);
    EXPECT_EQ(uid->toPlainText(), TasmeeWorld::kStudent);
    EXPECT_EQ(uid->layoutDirection(), Qt::LeftToRight) << "the id reads left to right in either language";
    EXPECT_TRUE(textIn(dialog, u"readReportHow"_qs).contains(tr("student's ID", "معرّف الطالب")));
    shoot(u"read_report"_qs);

    QString copied;
    SystemClipboard::Writer savedWriter = SystemClipboard::writer();
    // The writer holds a reference to the local `copied`, so it is in place only for this one
    // click. The restore below also runs when the button is missing, because click() returns to
    // the test after its failed ASSERT.
    SystemClipboard::writer() = [&copied](const QString& text) { copied = text; };
    click(dialog, u"readReportCopy"_qs);
    SystemClipboard::writer() = savedWriter;
    EXPECT_EQ(copied, TasmeeWorld::kStudent);

    click(dialog, u"readReportSend"_qs);
    // The opener is a coroutine started from the click, so the test waits for the address to
    // arrive instead of reading it at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !opened.isEmpty(); }, 5000));
    const QUrl sent(opened.first());
    EXPECT_EQ(sent.scheme(), u"https"_qs);
    EXPECT_EQ(sent.host(), u"chat.example.test"_qs);
    EXPECT_EQ(sent.path(), u"/15550100"_qs);
    const QString message = QUrlQuery(sent).queryItemValue(u"text"_qs, QUrl::FullyDecoded);
    EXPECT_TRUE(message.contains(TasmeeWorld::kStudent));
    EXPECT_TRUE(message.endsWith(tr("The problem: ", "المشكلة: ")));
    // Sending has left the window open, and it is Back that closes it.
    click(dialog, u"readReportBack"_qs);
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
}

// TEST_P bodies run only through this instantiation, once for each layout direction; rtl() tells a
// test which one it is in.
ZORVA_IN_BOTH_DIRECTIONS(ReadHistoryScreenTest);

} // namespace
} // namespace zorva
