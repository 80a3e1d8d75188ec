/*
 * Drives the three bookmark dialogs through their real widgets, found by object name, against a
 * live `BookmarksCtrl` and the fixture's reader box. A test opens a dialog, calls `settle` so that
 * queued work such as the focus request is done, clicks or dismisses, settles again, and then
 * looks at the stored label, the callback's answer or the hint flag. Skipping a `settle` would
 * mean checking a state that has not arrived yet.
 */
#include "quran/presentation/widgets/bookmarks/bookmark_dialogs.h"

#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/reader_box.h"
#include "tests/reader_widget_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::settle;

using test::shownDialog;

// Gives each test a fresh controller and a shown window to open dialogs over. `m_done` counts the
// completions of label dialogs across one test.
class BookmarkDialogsTest : public test::ReaderWidgetFixture {
protected:
    void SetUp() override
    {
        test::ReaderWidgetFixture::SetUp();
        m_bookmarks = std::make_unique<BookmarksCtrl>();
        m_bookmarks->initBookmarks(false);
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        m_window->show();
    }
    void TearDown() override
    {
        // The window goes first, and `settle` lets pending work finish while the controller still
        // exists; only then are the controller and the base fixture taken down.
        m_window.reset();
        settle();
        m_bookmarks.reset();
        test::ReaderWidgetFixture::TearDown();
    }

    // Places a yellow bookmark on ayah 255 of the second surah. 262 is the same ayah counted from
    // the start of the Quran: the 7 of the first surah plus 255.
    BookmarkModel place(const std::optional<QString>& label = std::nullopt)
    {
        BookmarkModel made =
            m_bookmarks->placeBookmark(262, 255, BookmarksCtrl::kYellow, 42, std::nullopt, QStringLiteral("البقرة"));
        if (label) {
            m_bookmarks->renameBookmark(made.id, *label);
            // `made` is a copy from before the rename, so it is read again to carry the label.
            made = *m_bookmarks->bookmarkOnAyah(262);
        }
        return made;
    }

    // Opens the label dialog; `done` counts its completions.
    zorva::ZorvaDialog* openLabel(const BookmarkModel& bookmark, bool isRename, const QString& lang = QStringLiteral("en"))
    {
        showBookmarkLabelDialog(m_window.get(), *m_bookmarks, bookmark, isRename, lang, [this] { ++m_done; });
        settle();
        return shownDialog(QStringLiteral("bookmarkLabelDialog"));
    }
    // Assumes a bookmark on ayah 262; the result is dereferenced without a check, so call it only
    // while one is placed.
    std::optional<QString> storedLabel() { return m_bookmarks->bookmarkOnAyah(262)->label; }

    std::unique_ptr<BookmarksCtrl> m_bookmarks;
    std::unique_ptr<QWidget> m_window;
    int m_done = 0;
};

TEST_F(BookmarkDialogsTest, TheLabelWindowSavesOnSaveAndEnterAndChangesNothingOtherwise)
{
    const BookmarkModel bookmark = place();
    // Save stores the text, normalised.
    zorva::ZorvaDialog* dialog = openLabel(bookmark, false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->accessibleName(), QStringLiteral("Bookmark name (optional)"));
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("bookmarkLabelField"));
    ASSERT_NE(field, nullptr);
    // Holds only because `openLabel` has settled: the dialog asks for the focus through a queued
    // call.
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("e.g. Fajr reading"));
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("bookmarkLabelDismiss"))->text(), QStringLiteral("Skip"));
    // The dialog passes this on as typed, and the stored form shows what the controller does to
    // it: outer blanks go, and the blank, tab and blank in the middle become one space.
    field->setText(QStringLiteral("  fajr \t reading "));
    dialog->findChild<QPushButton*>(QStringLiteral("bookmarkLabelSave"))->click();
    settle();
    EXPECT_EQ(storedLabel(), QStringLiteral("fajr reading"));
    // Counts the completion, which comes once per closed dialog whether or not anything was saved.
    EXPECT_EQ(m_done, 1);

    // Renaming: the field starts with the label; Cancel keeps it; so does a click outside.
    dialog = openLabel(*m_bookmarks->bookmarkOnAyah(262), true);
    ASSERT_NE(dialog, nullptr);
    field = dialog->findChild<QLineEdit*>(QStringLiteral("bookmarkLabelField"));
    EXPECT_EQ(field->text(), QStringLiteral("fajr reading"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("bookmarkLabelDismiss"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    field->setText(QStringLiteral("changed"));
    cancel->click();
    settle();
    EXPECT_EQ(storedLabel(), QStringLiteral("fajr reading"));
    dialog = openLabel(*m_bookmarks->bookmarkOnAyah(262), true);
    dialog->findChild<QLineEdit*>(QStringLiteral("bookmarkLabelField"))->setText(QStringLiteral("changed"));
    // Closes the dialog without a button, standing in for a click outside; the edited text must be
    // dropped just as with Cancel.
    dialog->dismiss();
    settle();
    EXPECT_EQ(storedLabel(), QStringLiteral("fajr reading"));

    // Enter saves like Save; an empty field removes the label.
    dialog = openLabel(*m_bookmarks->bookmarkOnAyah(262), true);
    field = dialog->findChild<QLineEdit*>(QStringLiteral("bookmarkLabelField"));
    field->clear();
    // Return in the field takes the same path as Save. The blank text is a given answer, not a
    // dismissal, so the label is removed rather than kept.
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(storedLabel(), std::nullopt);
    // Four dialogs so far, closed by Save, Cancel, `dismiss` and Return, each completing once.
    EXPECT_EQ(m_done, 4);

    // A bookmark removed while its dialog is open: the answer changes nothing.
    dialog = openLabel(*m_bookmarks->bookmarkOnAyah(262), true);
    // The open dialog holds only the id, so the late Save asks to rename a bookmark that is gone;
    // it must not bring one back.
    m_bookmarks->removeBookmark(m_bookmarks->bookmarkOnAyah(262)->id);
    dialog->findChild<QLineEdit*>(QStringLiteral("bookmarkLabelField"))->setText(QStringLiteral("late"));
    dialog->findChild<QPushButton*>(QStringLiteral("bookmarkLabelSave"))->click();
    settle();
    EXPECT_TRUE(m_bookmarks->all().empty());
}

TEST_F(BookmarkDialogsTest, TheFieldStopsAtFortyCharactersAsUsersCountThem)
{
    zorva::ZorvaDialog* dialog = openLabel(place(), false);
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("bookmarkLabelField"));
    auto* counter = dialog->findChild<QLabel*>(QStringLiteral("bookmarkLabelCounter"));
    // Three emoji of two UTF-16 units each and two joiners make 8 units but one visible character.
    // Forty of them take 320 units, so a limit on string length would fail here.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QString forty;
    for (int i = 0; i < 40; ++i)
        forty += family;
    field->setText(forty);
    EXPECT_EQ(field->text(), forty) << "40 emoji of 8 code units each fit";
    EXPECT_EQ(counter->text(), QStringLiteral("40/40"));
    // Five letters over the limit: the change handler cuts the field back at once, with no
    // `settle` needed.
    field->setText(QString(45, QLatin1Char('x')));
    EXPECT_EQ(field->text(), QString(40, QLatin1Char('x')));
    field->setText(QStringLiteral("ab"));
    EXPECT_EQ(counter->text(), QStringLiteral("2/40"));
}

TEST_F(BookmarkDialogsTest, ArabicWindowsReadRightToLeftWithArabicIndicDigits)
{
    zorva::ZorvaDialog* label = openLabel(place(QStringLiteral("ورد")), false, QStringLiteral("ar"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->accessibleName(), QStringLiteral("اسم الفاصلة (اختياري)"));
    auto* naming = label->findChild<QLabel*>(QStringLiteral("bookmarkNaming"));
    ASSERT_NE(naming, nullptr);
    EXPECT_TRUE(naming->text().contains(QStringLiteral("آية ٢٥٥")));
    EXPECT_TRUE(naming->text().contains(QStringLiteral("البقرة")));
    EXPECT_EQ(naming->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(label->findChild<QPushButton*>(QStringLiteral("bookmarkLabelDismiss"))->text(), QStringLiteral("تخطٍّ"));
    // Pictures are saved only when the variable names a folder; the checks are the same either
    // way.
    const QString dir = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (!dir.isEmpty())
        label->grab().save(QDir(dir).filePath(QStringLiteral("bookmark_label_ar.png")));
    label->dismiss();
    settle();

    // The outer optional tells whether the callback ran at all, the inner one holds its answer, so
    // a dismissal can be told from no call.
    std::optional<std::optional<bool>> answer;
    askReplaceBookmark(m_window.get(), *m_bookmarks->bookmarkOnAyah(262), QStringLiteral("أصفر"), QStringLiteral("ar"),
                       [&answer](std::optional<bool> a) { answer = a; });
    settle();
    auto* ask = shownDialog(QStringLiteral("askReplaceBookmark"));
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->findChild<QLabel*>(QStringLiteral("bookmarkReplaceQuestion"))->text(),
              QStringLiteral("لديك فاصلة باللون «أصفر» من قبل. أتحذفها وتضع هذه مكانها؟"));
    // The existing bookmark is named with its label.
    EXPECT_TRUE(ask->findChild<QLabel*>(QStringLiteral("bookmarkNaming"))->text().contains(QStringLiteral("، ورد")));
    if (!dir.isEmpty())
        ask->grab().save(QDir(dir).filePath(QStringLiteral("bookmark_replace_ar.png")));
    ask->dismiss();
    settle();
}

TEST_F(BookmarkDialogsTest, TheReplaceQuestionAnswersYesNoOrNothing)
{
    const BookmarkModel existing = place();
    struct Case {
        const char* button; // null: dismissed
        std::optional<bool> expected;
    };
    // Each round opens a new dialog on the same bookmark, which is possible because the dialog
    // only reports the answer and removes nothing itself.
    for (const Case& c : {Case{"bookmarkReplaceYes", true}, Case{"bookmarkReplaceNo", false}, Case{nullptr, std::nullopt}}) {
        std::optional<std::optional<bool>> answer;
        askReplaceBookmark(m_window.get(), existing, QStringLiteral("Yellow"), QStringLiteral("en"),
                           [&answer](std::optional<bool> a) { answer = a; });
        settle();
        auto* ask = shownDialog(QStringLiteral("askReplaceBookmark"));
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->accessibleName(), QStringLiteral("A bookmark in this colour exists"));
        EXPECT_EQ(ask->findChild<QLabel*>(QStringLiteral("bookmarkReplaceQuestion"))->text(),
                  QStringLiteral("You already have a “Yellow” bookmark. Remove it and put this one in its place?"));
        if (c.button)
            ask->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        else
            ask->dismiss();
        settle();
        // Without this check a callback that never ran would lead to reading an empty optional on
        // the next line.
        ASSERT_TRUE(answer.has_value()) << (c.button ? c.button : "dismissed");
        EXPECT_EQ(*answer, c.expected);
    }
}

TEST_F(BookmarkDialogsTest, TheRemovalHintShowsOnceEvenWhenDismissed)
{
    // A new box has no entry at all, which the hint treats like false.
    EXPECT_FALSE(readerBoxBool("zorva_seen_bookmark_removal_hint").has_value());
    maybeShowBookmarkHint(m_window.get(), QStringLiteral("en"));
    settle();
    auto* hint = shownDialog(QStringLiteral("bookmarkHint"));
    ASSERT_NE(hint, nullptr);
    // Read while the hint is still open, which shows that the flag is written on showing and not
    // on closing.
    EXPECT_EQ(readerBoxBool("zorva_seen_bookmark_removal_hint"), true);
    EXPECT_TRUE(hint->findChild<QLabel*>(QStringLiteral("bookmarkHintBody"))->text().startsWith(
        QStringLiteral("Right-click the marked ayah")));
    const QString dir = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    if (!dir.isEmpty())
        hint->grab().save(QDir(dir).filePath(QStringLiteral("bookmark_hint_en.png")));
    hint->dismiss();
    settle();
    maybeShowBookmarkHint(m_window.get(), QStringLiteral("en"));
    settle();
    EXPECT_EQ(shownDialog(QStringLiteral("bookmarkHint")), nullptr);
    // No view: nothing shown, the flag untouched.
    m_box.put(QStringLiteral("zorva_seen_bookmark_removal_hint"), false);
    // The flag was put back to false so that the missing view is the only thing that can stop the
    // hint; a flag still false afterwards shows the early return came before the write.
    maybeShowBookmarkHint(nullptr, QStringLiteral("en"));
    EXPECT_EQ(readerBoxBool("zorva_seen_bookmark_removal_hint"), false);
}

} // namespace
} // namespace mushafcore
