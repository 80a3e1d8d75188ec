// The profile picker and its dialogs over a real profile manager: rows and their
// buttons, the form's rules, delete with confirmation, the sign-in dialog that
// follows a new profile, and export then import through the dialogs.

#include "features/profile/profile_picker.h"

#include "base/async.h"
#include "features/account/profile_sign_in.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_text.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// Each test gets its own store in a temporary directory, and the file dialogs are replaced by
// functions that answer at once.
class ProfilePickerTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        // The manager is loaded before any dialog is opened; the tests rely on it holding one
        // active profile from then on.
        wait(manager.load(&store));
        window = showWindow(QSize(1100, 800));
        // Qt reports a focus widget only for the active window, and the create test checks that
        // the name field has the focus.
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override
    {
        // Any dialog still open refers to the manager, so the window goes first, while the manager
        // still exists.
        window.reset();
        test::ScreenTest::TearDown();
    }

    // The coroutine ends only when the picker closes, so it is started without waiting for it;
    // settle then gives the dialog time to appear.
    ProfilePickerDialog* openPicker()
    {
        fireAndForget(showProfilePicker(window.get(), manager, dialogs), u"picker"_qs);
        test::settle();
        return qobject_cast<ProfilePickerDialog*>(test::topDialog(window.get())->content());
    }
    template <typename T>
    T* top() const
    {
        // The result is null both when no dialog is open and when the top one shows something
        // else, so tests can poll this until the dialog they expect arrives.
        ZorvaDialog* dialog = test::topDialog(window.get());
        return dialog ? qobject_cast<T*>(dialog->content()) : nullptr;
    }

    test::TempDir dir;
    test::TempDir files;
    test::FakeClock clock;
    // The order of these members matters: the store is built from the directory and the clock, and
    // the manager from the clock, so those have to be declared earlier.
    ProfileStore store{dir.path(), clock};
    ProfileManager manager{clock};
    QString chosenFile;
    // Both functions return chosenFile as it is when they are called, so a test sets it before
    // clicking. The save function also records the suggested name.
    ProfileFileDialogs dialogs{
        .save = [this](QWidget*, const QString& name) -> std::optional<QString> {
            suggested = name;
            return chosenFile;
        },
        .open = [this](QWidget*) -> std::optional<QString> { return chosenFile; },
    };
    QString suggested;
    std::unique_ptr<QWidget> window;
};

TEST_P(ProfilePickerTest, CreateOffersSignInAndBringsDeleteButtons)
{
    ProfilePickerDialog* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->rows().size(), 1);
    // The only profile can't be deleted, so its row has no delete button.
    EXPECT_EQ(picker->rows()[0].deleteButton, nullptr);
    ASSERT_NE(picker->rows()[0].activeChip, nullptr);

    picker->newProfileButton()->click();
    test::settle();
    auto* form = top<ProfileFormDialog>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), form->nameField());
    EXPECT_TRUE(form->studentChip()->isChecked());
    EXPECT_TRUE(form->maleChip()->isChecked());
    // Only one chip of a pair at a time.
    form->teacherChip()->click();
    EXPECT_TRUE(form->teacherChip()->isChecked());
    EXPECT_FALSE(form->studentChip()->isChecked());
    // At most 28 characters can be typed.
    QTest::keyClicks(form->nameField(), QString(40, QLatin1Char('a')));
    EXPECT_EQ(form->nameField()->text().size(), 28);
    // The blanks around the name test the trimming: the profile must be stored as "Maryam".
    form->nameField()->setText(u"  Maryam "_qs);
    form->femaleChip()->click();
    // Submits with the Return key; the rename test covers the button.
    QTest::keyClick(form->nameField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return top<ProfileSignInDialog>() != nullptr; }, 20000));

    ASSERT_EQ(manager.profiles().size(), 2);
    const ProfileModel created = manager.profiles()[1];
    EXPECT_EQ(created.name, u"Maryam"_qs);
    EXPECT_EQ(created.role, ProfileRole::Teacher);
    EXPECT_EQ(created.gender, ProfileGender::Female);
    // Creating a profile does not make it the active one.
    EXPECT_NE(manager.activeId(), created.id);

    // The sign-in dialog follows; with no account service handed down its
    // methods show but do nothing.
    auto* signIn = top<ProfileSignInDialog>();
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(signIn->titleText()->text(),
              rtl() ? u"ربط ملف «Maryam» بحساب"_qs : u"Link Maryam's profile to an account"_qs);
    ASSERT_NE(signIn->choices(), nullptr);
    ASSERT_EQ(signIn->choices()->methodButtons().size(), 2);
    for (QAbstractButton* method : signIn->choices()->methodButtons())
        EXPECT_FALSE(method->isEnabled());
    // A click outside does not close it; Escape leaves it as its own button does.
    ZorvaDialog* dialog = test::topDialog(window.get());
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    test::settle();
    EXPECT_EQ(test::topDialog(window.get()), dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    test::settle();
    EXPECT_NE(test::topDialog(window.get()), dialog);

    // The picker stayed open beneath the form and the sign-in dialog, and is on top again now that
    // both are closed.
    picker = top<ProfilePickerDialog>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->rows().size(), 2);
    // With two profiles, even the active one can be deleted.
    for (const auto& row : picker->rows())
        EXPECT_NE(row.deleteButton, nullptr);
    EXPECT_EQ(picker->rows()[1].role->text(), rtl() ? u"معلّم"_qs : u"Teacher"_qs);

    // A click on the other row makes it active; the picker stays.
    picker->rows()[1].row->click();
    // The switch remakes the rows, so every poll reads them afresh instead of keeping a pointer to
    // an old one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return top<ProfilePickerDialog>()->rows()[1].activeChip != nullptr; }, 20000));
    EXPECT_EQ(manager.activeId(), created.id);
    picker = top<ProfilePickerDialog>();
    EXPECT_EQ(picker->rows()[0].activeChip, nullptr);
}

TEST_P(ProfilePickerTest, RenameKeepsBlankNamesOutAndShowsTheStoredName)
{
    ProfilePickerDialog* picker = openPicker();
    picker->rows()[0].rename->click();
    test::settle();
    auto* form = top<ProfileFormDialog>();
    ASSERT_NE(form, nullptr);
    // The first profile's stored name, in both languages.
    EXPECT_EQ(form->nameField()->text(), u"الملف الأول"_qs);
    // A rename changes just the name, so the form has no role or gender chips.
    EXPECT_EQ(form->studentChip(), nullptr);
    form->nameField()->setText(u"   "_qs);
    form->submitButton()->click();
    test::settle();
    // The blank name left the same form open, and it can still be submitted: submit returned
    // before marking itself busy.
    EXPECT_EQ(top<ProfileFormDialog>(), form);
    EXPECT_EQ(manager.profiles()[0].name, u"الملف الأول"_qs);
    form->nameField()->setText(u"Yusuf"_qs);
    form->submitButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return top<ProfilePickerDialog>() != nullptr; }, 20000));
    // The form closing and the row being remade are separate steps, so the new text gets a wait of
    // its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return top<ProfilePickerDialog>()->rows()[0].name->text() == u"Yusuf"_qs; }, 20000));
    EXPECT_EQ(manager.profiles()[0].name, u"Yusuf"_qs);
}

TEST_P(ProfilePickerTest, DeleteAsksFirst)
{
    // Created before the picker opens, so both rows have a delete button from the start.
    const ProfileModel second = wait(manager.createProfile(u"Second"_qs, ProfileRole::Student, ProfileGender::Male));
    ProfilePickerDialog* picker = openPicker();
    ASSERT_EQ(picker->rows().size(), 2);
    picker->rows()[1].deleteButton->click();
    test::settle();
    ZorvaDialog* confirmation = test::topDialog(window.get());
    ASSERT_EQ(confirmation->content()->objectName(), u"deleteProfileConfirmation"_qs);
    confirmation->content()->findChild<QPushButton*>(u"cancel"_qs)->click();
    test::settle();
    // Cancelling the question leaves both profiles in place.
    EXPECT_EQ(manager.profiles().size(), 2);

    top<ProfilePickerDialog>()->rows()[1].deleteButton->click();
    test::settle();
    test::topDialog(window.get())->content()->findChild<QPushButton*>(u"confirmDelete"_qs)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return top<ProfilePickerDialog>()->rows().size() == 1; }, 20000));
    ASSERT_EQ(manager.profiles().size(), 1);
    EXPECT_NE(manager.profiles()[0].id, second.id);
    // Back to one profile, and the remaining row has lost its delete button.
    EXPECT_EQ(top<ProfilePickerDialog>()->rows()[0].deleteButton, nullptr);
}

TEST_P(ProfilePickerTest, ExportThenImportAsASecondProfile)
{
    // A fixed name makes the suggested file name predictable: "Ali" gives "Ali.zorvaprofile".
    wait(manager.renameProfile(manager.activeId().value(), u"Ali"_qs));
    // Gives the profile some data of its own, to show that the file carries more than the name.
    wait(manager.writeToolData(manager.activeId().value(), u"tasbih"_qs, parseJson(R"({"lifetime":33})")));
    chosenFile = files.path(u"ali.zorvaprofile"_qs);
    ProfilePickerDialog* picker = openPicker();
    picker->rows()[0].exportButton->click();
    // The path lies in a fresh directory, so the file can exist only once the export has made it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(chosenFile); }, 20000));
    EXPECT_EQ(suggested, u"Ali.zorvaprofile"_qs);

    // The open function returns the path just saved to, so the import reads the exported file.
    top<ProfilePickerDialog>()->importButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return top<ProfilePickerDialog>()->rows().size() == 2; }, 20000));
    const ProfileModel imported = manager.profiles()[1];
    EXPECT_EQ(imported.name, u"Ali"_qs);
    // Same name but a new id: the import adds a profile next to the first instead of replacing it.
    EXPECT_NE(imported.id, manager.profiles()[0].id);
    // The count of 33 is read under the new id, so it must have come through the file.
    EXPECT_EQ(wait(manager.readToolData(imported.id, u"tasbih"_qs)).at("lifetime"), 33);
}

// Each test runs in both layout directions, and rtl() picks the wording to expect.
ZORVA_IN_BOTH_DIRECTIONS(ProfilePickerTest);

} // namespace
} // namespace zorva
