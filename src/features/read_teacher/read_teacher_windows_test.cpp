// The student's short windows: the safety notice once a local day per profile,
// stored before it shows and not closed by a click outside; the invitation to
// reconnect and the leave question with their answers and gendered texts.

#include "features/read_teacher/read_teacher_windows.h"

#include "features/read_teacher/read_teacher_store.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_text.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// Stores the greeting's result in `shown` when it finishes. The tests start it without waiting,
// because the greeting cannot finish before the notice is pressed; an empty `shown` therefore
// means it is still running. `store` and `shown` must outlive the task.
QCoro::Task<> readGreetInto(QWidget* context, const ReadTeacherStore& store, ReadGender gender, QDate day,
                            std::optional<bool>& shown)
{
    QCoro::Task<bool> greeting = greetWithSafetyNotice(context, store, gender, day);
    shown = co_await std::move(greeting);
}

// The same for a question that has already been started: the answer stays empty until its dialog
// closes.
QCoro::Task<> readAnswerInto(QCoro::Task<bool> asking, std::optional<bool>& answer)
{
    answer = co_await std::move(asking);
}

// Gives each test a loaded profile and a window to open dialogs over, with helpers that find the
// topmost dialog's labels and buttons by object name.
class ReadTeacherWindowsTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        // Loading is waited for before the active id is read, as the stores in the tests are made
        // for that id.
        wait(profiles.load(&files));
        id = profiles.activeId().value();
        window = showWindow(QSize(560, 640));
        window->setAutoFillBackground(true);
    }
    void TearDown() override
    {
        // The window goes first, while the base fixture and the profile members are still in
        // place.
        window.reset();
        test::ScreenTest::TearDown();
    }
    // Picks the expected wording for the direction under test: right to left is the Arabic run.
    QString text(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }
    // Gives an empty string when there is no dialog or no such label, so a missing text fails the
    // comparison instead of crashing the test.
    QString shown(const char* name) const
    {
        ZorvaDialog* dialog = test::topDialog(window.get());
        auto* label = dialog ? dialog->findChild<ZorvaText*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QString();
    }
    // A failed ASSERT here leaves this helper only, and the test goes on. Events are settled after
    // the click so that the waiting coroutine can store its answer.
    void press(const char* name)
    {
        ZorvaDialog* dialog = test::topDialog(window.get());
        ASSERT_NE(dialog, nullptr);
        auto* button = dialog->findChild<ZorvaButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        test::settle();
    }
    // Saves a picture only when ZORVA_SHOTS_DIR is set; "read_nudge" becomes read_nudge_ar.png or
    // read_nudge_en.png.
    void shoot(const QString& name) const
    {
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }
    // Waits up to five seconds for a dialog and ignores a timeout; the checks that follow report a
    // dialog that never came.
    void settleUntilDialog()
    {
        (void)QTest::qWaitFor([this] { return test::topDialog(window.get()) != nullptr; }, 5000);
    }

    // The order matters: `files` is built from `dir` and `clock`, and `profiles` from `clock`, so
    // those come first and are destroyed last.
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    ProfileStore files{dir.path(), clock};
    ProfileManager profiles{clock};
    QString id;
    std::unique_ptr<QWidget> window;
};

// Follows one store through three greetings: the first of a day, a second on the same day and one
// on the next day.
TEST_P(ReadTeacherWindowsTest, TheSafetyNoticeShowsOnceADayAndItsDayIsStoredFirst)
{
    ReadTeacherStore store(profiles, id);
    const QDate day(2026, 3, 10);
    std::optional<bool> first;
    readGreetInto(window.get(), store, ReadGender::female, day, first);
    settleUntilDialog();
    ASSERT_NE(test::topDialog(window.get()), nullptr);
    EXPECT_FALSE(first.has_value());
    // Already stored while the notice is still open: leaving now still counts.
    EXPECT_TRUE(wait(store.noticeReadOn(day)));
    EXPECT_EQ(shown("readWindowTitle"), text("Please note", "تنبيه"));
    EXPECT_TRUE(shown("readWindowText").contains(rtl() ? u"المعلّمة قبل اعتمادها"_qs : u"before approving her"_qs));
    shoot(u"read_safety_notice"_qs);

    // A click outside leaves it open.
    QTest::mouseClick(test::topDialog(window.get()), Qt::LeftButton, {}, QPoint(4, 4));
    test::settle();
    ASSERT_NE(test::topDialog(window.get()), nullptr);
    press("readNoticeOk");
    // Comparing the optional with true also proves that the greeting has finished, since an empty
    // one would not be equal.
    EXPECT_EQ(first, true);
    EXPECT_EQ(test::topDialog(window.get()), nullptr);

    std::optional<bool> again;
    readGreetInto(window.get(), store, ReadGender::female, day, again);
    // No dialog is expected here, so pending work is run to its end instead of waiting for one to
    // open.
    test::drain();
    EXPECT_EQ(again, false);
    EXPECT_EQ(test::topDialog(window.get()), nullptr);

    std::optional<bool> nextDay;
    // A new day brings the notice back, and the other gender checks the second wording in the same
    // step.
    readGreetInto(window.get(), store, ReadGender::male, day.addDays(1), nextDay);
    settleUntilDialog();
    EXPECT_TRUE(shown("readWindowText").contains(rtl() ? u"المعلّم قبل اعتماده"_qs : u"before approving them"_qs));
    press("readNoticeOk");
    EXPECT_EQ(nextDay, true);
}

TEST_P(ReadTeacherWindowsTest, TheNudgeAndTheLeaveQuestionAnswerWithTheirButtons)
{
    // Both cases use the name Huda, so the expected texts differ only in their gendered words.
    // Between them they press each of the two buttons once.
    const struct {
        ReadGender gender;
        const char* button;
        bool answer;
        const char* title;
        const char* arabicTitle;
        const char* english;
        const char* arabic;
    } cases[] = {
        {ReadGender::female, "readNudgeNow", true, "A teacher wants to reconnect", "معلمة ترغب بمعاودة التواصل",
         "Teacher Huda would like to speak with you again — send her a new recitation request.",
         "ترغب المعلمة Huda بمعاودة الاتصال بك — أرسلي لها طلب تسميع جديدًا."},
        {ReadGender::male, "readNudgeLater", false, "A teacher wants to reconnect", "معلم يرغب بمعاودة التواصل",
         "Teacher Huda would like to speak with you again — send them a new recitation request.",
         "يرغب المعلم Huda بمعاودة الاتصال بك — أرسل له طلب تسميع جديدًا."},
    };
    for (const auto& entry : cases) {
        std::optional<bool> answer;
        readAnswerInto(askReadNudge(window.get(), u"Huda"_qs, entry.gender), answer);
        settleUntilDialog();
        EXPECT_EQ(shown("readWindowTitle"), text(entry.title, entry.arabicTitle));
        EXPECT_EQ(shown("readWindowText"), text(entry.english, entry.arabic));
        // One picture is enough; a second one would overwrite the first under the same name.
        if (entry.gender == ReadGender::female)
            shoot(u"read_nudge"_qs);
        press(entry.button);
        EXPECT_EQ(answer, entry.answer) << entry.button;
    }

    // Each round opens a new question: staying must answer false, withdrawing true.
    for (const bool withdraw : {false, true}) {
        std::optional<bool> answer;
        readAnswerInto(askLeaveReadQueue(window.get()), answer);
        settleUntilDialog();
        EXPECT_EQ(shown("readWindowTitle"), text("Leave the queue?", "مغادرة الانتظار؟"));
        press(withdraw ? "readLeaveWithdraw" : "readLeaveStay");
        EXPECT_EQ(answer, withdraw);
    }
    // Escape dismisses the leave question: the student stays.
    std::optional<bool> dismissed;
    readAnswerInto(askLeaveReadQueue(window.get()), dismissed);
    settleUntilDialog();
    QTest::keyClick(test::topDialog(window.get()), Qt::Key_Escape);
    test::settle();
    // False and not empty: a dismissal has to finish the task, or a caller would wait for ever.
    EXPECT_EQ(dismissed, false);
}

ZORVA_IN_BOTH_DIRECTIONS(ReadTeacherWindowsTest);

} // namespace
} // namespace zorva
