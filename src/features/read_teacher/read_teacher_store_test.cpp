// The student's details over a real profile store: cleaning and validity of
// names, what counts as stored details, merging into the section, the notice
// day; and the details window that asks for them.

#include "features/read_teacher/read_teacher_store.h"
#include "features/read_teacher/student_details_window.h"

#include "base_ui/zorva_dialog.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// Runs the store against a real ProfileManager and ProfileStore in a temporary directory, with the
// clock fixed at noon on 10 March 2026.
class ReadTeacherStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profiles are loaded before the active id is asked for; the helpers and tests below
        // work on that id.
        wait(profiles.load(&files));
        id = profiles.activeId().value();
    }
    // Writes past ReadTeacherStore, so a test can plant content that saveStudent would not
    // produce, such as a number as the name.
    void putSection(const Json& section) { wait(profiles.writeToolData(id, ReadTeacherStore::kSection, section)); }
    Json section() { return wait(profiles.readToolData(id, ReadTeacherStore::kSection)); }

    // The order of these members matters: they are built from top to bottom, files needs dir and
    // clock, and profiles needs clock. Destruction runs the other way round.
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    ProfileStore files{dir.path(), clock};
    ProfileManager profiles{clock};
    QString id;
};

TEST(ReadTeacherNameTest, NamesAreCleanedCutAndValidFromTwoCharacters)
{
    const struct {
        QString text;
        QString clean;
        bool valid;
    } cases[] = {
        {u"  Amina \t  Noor \n"_qs, u"Amina Noor"_qs, true},
        // Cut to 28 characters; the space the cut leaves at the end goes too.
        {QString(27, u'a') + u" tail of a much longer name"_qs, QString(27, u'a'), true},
        {QString(40, u'b'), QString(28, u'b'), true},
        {u"ab"_qs, u"ab"_qs, true},
        {u" a "_qs, u"a"_qs, false},
        {u"   "_qs, QString(), false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(ReadTeacherStore::cleanName(entry.text), entry.clean) << entry.text.toStdString();
        // The raw text is passed, not the cleaned one, which shows that isValidName does its own
        // cleaning.
        EXPECT_EQ(ReadTeacherStore::isValidName(entry.text), entry.valid) << entry.text.toStdString();
    }
}

TEST_F(ReadTeacherStoreTest, OnlyAKnownGenderAndAValidOwnNameAreStoredDetails)
{
    ReadTeacherStore store(profiles, id);
    // Nothing has been saved for the profile yet, so the missing section must read as no details.
    EXPECT_EQ(wait(store.student()), std::nullopt);
    // The first two cases are accepted; each later one breaks a single condition, so a failure
    // points at the check concerned.
    const struct {
        Json section;
        std::optional<ReadStudent> student;
    } cases[] = {
        {{{"gender", "female"}, {"name", "  Maryam   S "}}, ReadStudent{ReadGender::female, u"Maryam S"_qs}},
        {{{"gender", "male"}, {"name", "Omar"}}, ReadStudent{ReadGender::male, u"Omar"_qs}},
        {{{"gender", "Male"}, {"name", "Omar"}}, std::nullopt},
        {{{"gender", "other"}, {"name", "Omar"}}, std::nullopt},
        {{{"name", "Omar"}}, std::nullopt},
        {{{"gender", "male"}, {"name", 7}}, std::nullopt},
        {{{"gender", "male"}, {"name", "O"}}, std::nullopt},
        // The default name of a first profile says nothing about the student.
        {{{"gender", "male"}, {"name", " الملف   الأول "}}, std::nullopt},
    };
    for (const auto& entry : cases) {
        putSection(entry.section);
        EXPECT_EQ(wait(store.student()), entry.student) << jsonText(entry.section).toStdString();
    }
}

TEST_F(ReadTeacherStoreTest, WritesMergeIntoTheSectionAndTheNoticeDayIsPerDay)
{
    // "kept" stands for a key the store does not know and must survive, while "name" must be
    // overwritten.
    putSection({{"kept", {{"a", 1}}}, {"name", "old"}});
    ReadTeacherStore store(profiles, id);
    wait(store.saveStudent({ReadGender::female, u"  Huda   Ali  "_qs}));
    // Comparing the whole section catches a lost key as well as an unexpected extra one.
    EXPECT_EQ(section(), Json({{"kept", {{"a", 1}}}, {"name", "Huda Ali"}, {"gender", "female"}}));
    EXPECT_EQ(wait(store.student()), (ReadStudent{ReadGender::female, u"Huda Ali"_qs}));

    const QDate day(2026, 3, 10);
    // Details are saved by now but no notice day is, so the answer is false, not an error.
    EXPECT_FALSE(wait(store.noticeReadOn(day)));
    wait(store.markNoticeRead(day));
    EXPECT_TRUE(wait(store.noticeReadOn(day)));
    // The stored text is "2026-03-10", and the next day gives a different key, so the notice
    // counts as unread again.
    EXPECT_FALSE(wait(store.noticeReadOn(day.addDays(1))));
    EXPECT_EQ(section()["noticeDay"], "2026-03-10");
    // The second write went through the same merge, so the foreign key and the name saved before
    // it are still there.
    EXPECT_EQ(section()["kept"], Json({{"a", 1}}));
    EXPECT_EQ(section()["name"], "Huda Ali");

    // Another profile keeps its own details.
    ReadTeacherStore other(profiles, u"someone-else"_qs);
    EXPECT_FALSE(wait(other.noticeReadOn(day)));
}

// --- the details window ---

QCoro::Task<> readAskInto(QWidget* context, ReadStudent student, bool& done, std::optional<ReadStudent>& answer)
{
    // The context, done and answer are used across the wait, so they must outlive the question;
    // the fixture passes its own members.
    QCoro::Task<std::optional<ReadStudent>> asking = askStudentDetails(context, std::move(student));
    answer = co_await std::move(asking);
    // Set after answer, so a test that sees done as true can rely on answer being filled in.
    done = true;
}

// Opens the details window through askStudentDetails, as a caller would, and lets a test act on
// its widgets. The outcome arrives in done and answer once the question ends.
class ReadStudentDetailsTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        window = showWindow(QSize(560, 640));
        window->setAutoFillBackground(true);
    }
    void TearDown() override
    {
        // The window goes before the base class tears down, the reverse of the order in SetUp.
        window.reset();
        test::ScreenTest::TearDown();
    }
    ReadStudentDetailsWindow* open(const ReadStudent& student)
    {
        // The task is deliberately not waited for: it stays suspended until the dialog is
        // answered, and that takes the clicks and keys a test sends after open returns.
        readAskInto(window.get(), student, done, answer);
        test::settle();
        ZorvaDialog* dialog = test::topDialog(window.get());
        // Null when no dialog is up or its content is another widget, so callers assert on the
        // result before using it.
        return dialog ? qobject_cast<ReadStudentDetailsWindow*>(dialog->content()) : nullptr;
    }
    template <typename T>
    T* part(ReadStudentDetailsWindow* details, const char* name)
    {
        // Finds a child by its object name, so these names must match the ones set in the window.
        // An unknown name gives null.
        return details->findChild<T*>(QString::fromLatin1(name));
    }
    void shoot(const QString& name) const
    {
        const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR");
        // Pictures are saved just when the variable names a directory. The suffix keeps the two
        // layout directions from overwriting each other.
        if (!shots.isEmpty())
            window->grab().save(QDir(shots).filePath(name + (rtl() ? u"_ar.png"_qs : u"_en.png"_qs)));
    }

    std::unique_ptr<QWidget> window;
    bool done = false;
    std::optional<ReadStudent> answer;
};

TEST_P(ReadStudentDetailsTest, PrefilledSavedOnlyWithAValidNameAndClosedWithTheChoice)
{
    ReadStudentDetailsWindow* details = open({ReadGender::female, u"  Zainab   K "_qs});
    ASSERT_NE(details, nullptr);
    auto* name = part<QLineEdit>(details, "readDetailsName");
    auto* save = part<ZorvaButton>(details, "readDetailsSave");
    auto* male = part<ZorvaChoiceChip>(details, "readDetailsMale");
    auto* female = part<ZorvaChoiceChip>(details, "readDetailsFemale");
    ASSERT_TRUE(name && save && male && female);
    // The name was handed over with stray spaces, so the field shows that prefilling cleans it.
    EXPECT_EQ(name->text(), u"Zainab K"_qs);
    EXPECT_EQ(name->maxLength(), 28);
    EXPECT_TRUE(female->isChecked());
    EXPECT_FALSE(male->isChecked());
    EXPECT_TRUE(name->hasFocus());
    EXPECT_TRUE(save->isEnabled());
    shoot(u"read_student_details"_qs);

    // Six characters are typed but one is left after cleaning, which is below the minimum of two.
    name->setText(u"  Z   "_qs);
    EXPECT_FALSE(save->isEnabled());
    // Enter is a separate way to save, so a disabled button alone does not prove that it is
    // blocked.
    QTest::keyClick(name, Qt::Key_Return);
    test::settle();
    EXPECT_FALSE(done) << "Enter with a name too short does nothing";

    QTest::mouseClick(male, Qt::LeftButton);
    EXPECT_TRUE(male->isChecked());
    EXPECT_FALSE(female->isChecked());
    name->setText(u"  Yusuf   Ahmad "_qs);
    EXPECT_TRUE(save->isEnabled());
    QTest::keyClick(name, Qt::Key_Return);
    test::settle();
    ASSERT_TRUE(done);
    // The answer carries the cleaned name, not the text as typed, and the gender chosen last.
    EXPECT_EQ(answer, (ReadStudent{ReadGender::male, u"Yusuf Ahmad"_qs}));
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
}

TEST_P(ReadStudentDetailsTest, CancelClosesWithNothingAndTheButtonSaves)
{
    ReadStudentDetailsWindow* details = open({ReadGender::male, u"Ali"_qs});
    ASSERT_NE(details, nullptr);
    QTest::mouseClick(part<ZorvaButton>(details, "readDetailsCancel"), Qt::LeftButton);
    test::settle();
    ASSERT_TRUE(done);
    // answer also starts out as nullopt, so it is the check on done that proves the window was
    // closed.
    EXPECT_EQ(answer, std::nullopt);

    // Without this reset the second half could pass on the flag left by the cancelled question.
    done = false;
    details = open({ReadGender::male, u"Ali"_qs});
    ASSERT_NE(details, nullptr);
    QTest::mouseClick(part<ZorvaChoiceChip>(details, "readDetailsFemale"), Qt::LeftButton);
    QTest::mouseClick(part<ZorvaButton>(details, "readDetailsSave"), Qt::LeftButton);
    test::settle();
    ASSERT_TRUE(done);
    EXPECT_EQ(answer, (ReadStudent{ReadGender::female, u"Ali"_qs}));
}

// Tests written with TEST_P run only for the parameters they are instantiated with, so the suite
// needs this line.
ZORVA_IN_BOTH_DIRECTIONS(ReadStudentDetailsTest);

} // namespace
} // namespace zorva
