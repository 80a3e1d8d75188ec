// The notes window, the editor, the card, the notes screen and the reader binding,
// over the generated Quran text and a profile's tool data in memory.
#include "base/async.h"
#include "features/ayah_notes/ayah_note_card.h"
#include "features/ayah_notes/ayah_note_editor.h"
#include "features/ayah_notes/ayah_notes_binding.h"
#include "features/ayah_notes/ayah_notes_screen.h"
#include "features/ayah_notes/ayah_notes_store.h"
#include "features/ayah_notes/ayah_notes_window.h"
#include "l10n/app_localizations.h"
#include "support/dialogs.h"
#include "support/fake_tool_data.h"
#include "support/generated_reader_screen.h"
#include "support/notice_window.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "utils/json.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_text.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_hosts.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zorva {
namespace ayah_notes_screens_test {

using mushafcore::QuranCtrl;

// Drives the notes feature as the reader does: through the host slots that the binding fills, real
// widgets in a window, and mouse and key events. The notes live in the fake tool data, whose
// counters and failure switch let a test check how many saves ran or make one fail. Tests put
// notes in through the shared store, open a dialog and then look at whichever dialog is on top.
// The store and the host slots are process-wide, so the setup attaches them and the teardown must
// clear them again before the next test. Most steps are followed by settling frames or a bounded
// wait, because the interface catches up later.
class AyahNotesScreensTest : public test::GeneratedReaderScreenFixture {
protected:
    // The store is attached to this object, so it has to stay alive until the teardown has
    // detached the store.
    test::FakeToolData data;
    std::unique_ptr<test::NoticeWindow> window;

    void SetUp() override
    {
        GeneratedReaderScreenFixture::SetUp();
        // A fatal assertion inside the base setup only returns from that function, so it has to be
        // asked for here before going on.
        if (HasFatalFailure())
            return;
        // Waited for to the end, since test bodies call the host slots and the store straight
        // away.
        test::wait(AyahNotesBinding::attach(data));
        window = std::make_unique<test::NoticeWindow>();
        window->resize(900, 1000);
        // A layout constructed with a widget as its parent installs itself on that widget, which
        // then owns it. Tests reach it through window->layout() to place a card or a screen.
        new QVBoxLayout(window.get());
        window->show();
    }
    void TearDown() override
    {
        // Dialogs go first, while the window they lie over still exists.
        for (ZorvaDialog* dialog : ZorvaDialog::openOver(window.get()))
            dialog->dismiss();
        window.reset();
        // Frames are settled while the store is still attached, so work left by the closed widgets
        // can run before the detach below.
        settleFrames();
        AyahNotesStore::instance().detach();
        // These slots are static and outlive the fixture. Left filled, they would still answer in
        // a later test after this test's store has been detached.
        mushafcore::AyahNotesHost::openWindow = nullptr;
        mushafcore::AyahNotesHost::openScreen = nullptr;
        mushafcore::AyahNotesHost::countNotes = nullptr;
        mushafcore::AyahNotesHost::labels = nullptr;
        GeneratedReaderScreenFixture::TearDown();
    }
    // Turns a surah and an ayah number, both counted from 1, into the number the notes are keyed
    // by. The surah only has 1 taken off to index the list, so surah 2 reads entry 1, and it must
    // be in range. An ayah that the surah doesn't have gives 0.
    static int uqOf(int surah, int ayah)
    {
        for (const mushafcore::AyahModel& model : QuranCtrl::instance().surahs()[size_t(surah - 1)].ayahs)
            if (model.numberInSurah == ayah)
                return model.number;
        return 0;
    }
    // Saves a note through the real store and waits for the outcome, so the note is there when the
    // next line runs. The returned note is the last of the store's list, which relies on new notes
    // being appended.
    AyahNote add(int surah, int ayah, const QString& text, std::optional<AyahNoteTag> tag = std::nullopt,
                 const QString& source = QString())
    {
        AyahNotesStore& store = AyahNotesStore::instance();
        EXPECT_EQ(test::wait(store.add(uqOf(surah, ayah), surah, ayah, text, source, tag)), AyahNoteSave::saved);
        return store.notes().back();
    }
    ZorvaDialog* top() { return test::topDialog(window.get()); }
    template <typename T>
    T* shownIn(ZorvaDialog* dialog)
    {
        // Null both when no dialog is open and when the top one holds another kind of content, so
        // tests also use it to tell which dialog is on top.
        return dialog ? qobject_cast<T*>(dialog->content()) : nullptr;
    }
    template <typename T = QAbstractButton>
    T* named(QWidget* root, const QString& name)
    {
        // Hidden widgets of the same name are skipped. Visibility is judged relative to root, so
        // root itself needn't be on screen.
        for (T* found : root->findChildren<T*>(name))
            if (found->isVisibleTo(root))
                return found;
        return nullptr;
    }
    AyahNoteEditor* openEditorOn(int surah, int ayah)
    {
        // Started without waiting for its end, because the test has to work with the dialog while
        // it is open. Only an ayah without notes leads to the editor; one with notes opens the
        // list window, and this then returns null.
        fireAndForget(mushafcore::AyahNotesHost::openWindow(window.get(), uqOf(surah, ayah)), u"open"_qs);
        settleFrames();
        return shownIn<AyahNoteEditor>(top());
    }
    QStringList cardTexts(QWidget* root)
    {
        // The texts come in the order of the child widgets, not by their position on screen.
        // Comparisons with an ordered list therefore rely on cards being created in list order.
        QStringList texts;
        for (AyahNoteCard* card : root->findChildren<AyahNoteCard*>())
            if (card->isVisibleTo(root))
                texts << card->note().text;
        return texts;
    }
};

TEST_F(AyahNotesScreensTest, TheBindingFillsTheReaderSlotsAndItsLabelsCountInBothLanguages)
{
    ASSERT_TRUE(mushafcore::AyahNotesHost::present());
    // Only a rise of the revision is checked, so its starting value doesn't matter.
    const int before = mushafcore::AyahNotesHost::revision();
    add(2, 3, u"note"_qs);
    EXPECT_EQ(mushafcore::AyahNotesHost::count(uqOf(2, 3)), 1);
    EXPECT_EQ(mushafcore::AyahNotesHost::count(uqOf(2, 4)), 0);
    EXPECT_GT(mushafcore::AyahNotesHost::revision(), before);

    // The reader's page asks through the host, and its fingerprint moves with the notes.
    mushafcore::PageReaderState state;
    QuranCtrl::instance().fillPageReaderState(state);
    EXPECT_EQ(state.notesOf(uqOf(2, 3)), 1);
    EXPECT_EQ(state.notesRevision, mushafcore::AyahNotesHost::revision());

    mushafcore::AyahNotesLabels en = mushafcore::AyahNotesHost::labels(nullptr);
    EXPECT_EQ(en.addNote, u"Add a note"_qs);
    EXPECT_EQ(en.searchNotes, u"Search my notes"_qs);
    EXPECT_EQ(en.myNotes(3), u"My notes (3)"_qs);
    EXPECT_EQ(en.ayahMark(1), u"This ayah has a note"_qs);
    EXPECT_EQ(en.ayahMark(4), u"This ayah has 4 notes"_qs);
    setLanguage(QStringLiteral("ar"));
    const mushafcore::AyahNotesLabels ar = mushafcore::AyahNotesHost::labels(nullptr);
    // One count for each Arabic plural form: 1 and 2 are worded without a digit, 3 takes the
    // plural, 11 the form for 11 to 99, and 100 the form for whole hundreds. Numbers are written
    // in Arabic-Indic digits.
    const std::vector<std::pair<int, QString>> marks{
        {1, u"للآية تعليقٌ واحد"_qs}, {2, u"للآية تعليقان"_qs}, {3, u"للآية ٣ تعليقات"_qs},
        {11, u"للآية ١١ تعليقًا"_qs}, {100, u"للآية ١٠٠ تعليق"_qs}};
    for (const auto& [count, text] : marks)
        EXPECT_EQ(ar.ayahMark(count), text) << count;
    EXPECT_EQ(ar.myNotes(12), u"تعليقاتي (١٢)"_qs);
}

TEST_F(AyahNotesScreensTest, AnAyahWithoutNotesOpensTheEditorWhoseSaveFollowsTheText)
{
    AyahNoteEditor* editor = openEditorOn(2, 5);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<ZorvaText*>(u"ayahNoteEditorTitle"_qs)->text(), u"Add a note"_qs);
    editor->sourceField()->setText(u"A book"_qs);
    // Spaces alone don't count as text, and a filled source doesn't make up for that.
    editor->textField()->setPlainText(u"   "_qs);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // Command+Enter with nothing written does nothing.
    QTest::keyClick(editor->textField(), Qt::Key_Return, Qt::ControlModifier);
    settleFrames();
    EXPECT_EQ(data.updatesStarted, 0);
    EXPECT_EQ(shownIn<AyahNoteEditor>(top()), editor);

    // Choosing a kind and choosing it again leaves none; then tafsir.
    auto* tafsir = editor->findChild<ZorvaChoiceChip*>(u"ayahNoteKind_tafsir"_qs);
    QTest::mouseClick(tafsir, Qt::LeftButton);
    QTest::mouseClick(tafsir, Qt::LeftButton);
    EXPECT_FALSE(editor->chosenTag());
    QTest::mouseClick(tafsir, Qt::LeftButton);
    EXPECT_EQ(editor->chosenTag(), AyahNoteTag::tafsir);

    // The spaces at both ends are there to be trimmed: the stored text below is "Read slowly".
    editor->textField()->setPlainText(u"  Read slowly  "_qs);
    ASSERT_TRUE(editor->saveButton()->isEnabled());
    // Two quick presses save once: the second finds the save running.
    editor->requestSave();
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // Called directly, since a click on the disabled button would never arrive. This way the
    // editor's own guard against a second save is tested.
    editor->requestSave();
    ASSERT_TRUE(QTest::qWaitFor([&] { return top() == nullptr; }, 10000));
    EXPECT_EQ(data.updates, 1);
    const Json notes = data.stored(u"p1"_qs, AyahNotesStore::kSection)["notes"];
    // Has to be fatal, because the lines below read entry 0.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]["t"], "Read slowly");
    EXPECT_EQ(notes[0]["src"], "A book");
    EXPECT_EQ(notes[0]["tag"], "tafsir");
    EXPECT_EQ(notes[0]["s"], 2);
    EXPECT_EQ(notes[0]["a"], 5);
    EXPECT_EQ(notes[0]["uq"], uqOf(2, 5));
}

TEST_F(AyahNotesScreensTest, FailedAndFullSavesKeepTheEditorOpenWithAMessage)
{
    AyahNoteEditor* editor = openEditorOn(2, 6);
    ASSERT_NE(editor, nullptr);
    editor->textField()->setPlainText(u"Kept in the field"_qs);
    // Makes one update fail. The next one, in add() further down, goes through again.
    data.failUpdates = 1;
    QTest::keyClick(editor->textField(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->notices.isEmpty(); }, 10000));
    EXPECT_EQ(window->notices.last(), u"The note could not be saved."_qs);
    // The same editor object is still on top, so it was neither closed nor opened anew, and its
    // text can be saved again.
    EXPECT_EQ(shownIn<AyahNoteEditor>(top()), editor);
    EXPECT_EQ(editor->textField()->toPlainText(), u"Kept in the field"_qs);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_EQ(AyahNotesStore::instance().count(uqOf(2, 6)), 0);

    // Leaves room for 5 more characters, and "sixsix" has 6, so the save from the editor goes over
    // the limit by one. The note is added behind the editor, which stays open on its own ayah.
    add(2, 7, QString(AyahNotesStore::kMaxTotal - 5, u'x'));
    editor->textField()->setPlainText(u"sixsix"_qs);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The notice of the failed save is still in the list, so the second entry is the new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->notices.size() == 2; }, 10000));
    EXPECT_EQ(window->notices.last(), u"Your notes are full. Delete some to add a new one."_qs);
    EXPECT_EQ(shownIn<AyahNoteEditor>(top()), editor);
}

TEST_F(AyahNotesScreensTest, TheWindowListsTheAyahsNotesAndClosesWhenTheLastIsDeleted)
{
    const AyahNote first = add(2, 8, u"first"_qs, AyahNoteTag::benefit);
    // Added between the two notes of 2:8 to show that the window picks by ayah and not by
    // neighbouring entries.
    add(2, 9, u"elsewhere"_qs);
    add(2, 8, u"second"_qs);
    fireAndForget(mushafcore::AyahNotesHost::openWindow(window.get(), uqOf(2, 8)), u"open"_qs);
    settleFrames();
    auto* notesWindow = shownIn<AyahNotesWindow>(top());
    ASSERT_NE(notesWindow, nullptr);
    EXPECT_EQ(cardTexts(notesWindow), (QStringList{u"first"_qs, u"second"_qs}));

    // Edited in the editor, the note keeps its place and loses its kind.
    QTest::mouseClick(named(notesWindow->findChildren<AyahNoteCard*>().first(), u"ayahNoteEdit"_qs), Qt::LeftButton);
    settleFrames();
    auto* editor = shownIn<AyahNoteEditor>(top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<ZorvaText*>(u"ayahNoteEditorTitle"_qs)->text(), u"Edit note"_qs);
    EXPECT_EQ(editor->chosenTag(), AyahNoteTag::benefit);
    QTest::mouseClick(editor->findChild<ZorvaChoiceChip*>(u"ayahNoteKind_benefit"_qs), Qt::LeftButton);
    editor->textField()->setPlainText(u"first, edited"_qs);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // Waits for the editor to close and the very same notes window to be on top again, so
    // notesWindow stays valid for the steps below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownIn<AyahNotesWindow>(top()) == notesWindow; }, 10000));
    settleFrames();
    EXPECT_EQ(cardTexts(notesWindow), (QStringList{u"first, edited"_qs, u"second"_qs}));
    EXPECT_FALSE(AyahNotesStore::instance().forAyah(uqOf(2, 8)).front().tag);
    // The id is unchanged, so the edit updated the note rather than replacing it with a new one.
    EXPECT_EQ(AyahNotesStore::instance().forAyah(uqOf(2, 8)).front().id, first.id);

    // A delete question closed by a click outside deletes nothing.
    auto deleteFirst = [&] {
        // The first card is looked up on each call, since the list changes after a delete and an
        // earlier pointer could be stale.
        QTest::mouseClick(named(notesWindow->findChildren<AyahNoteCard*>().first(), u"ayahNoteDelete"_qs),
                          Qt::LeftButton);
        settleFrames();
    };
    deleteFirst();
    // The top dialog must now be the question. If the notes window were still on top, the dismiss
    // below would close that instead.
    ASSERT_NE(top()->content()->objectName(), u"ayahNotesWindow"_qs);
    top()->dismiss();
    settleFrames();
    EXPECT_EQ(AyahNotesStore::instance().count(uqOf(2, 8)), 2);
    // Each round waits for the count to drop by one: from 2 to 1, then from 1 to 0. The window
    // then closes by itself, and the note on 2:9 is untouched.
    for (int left = 2; left > 0; --left) {
        deleteFirst();
        QTest::mouseClick(named(top()->content(), u"ayahNoteDeleteConfirm"_qs), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return AyahNotesStore::instance().count(uqOf(2, 8)) == left - 1; }, 10000));
        settleFrames();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return top() == nullptr; }, 5000));
    EXPECT_EQ(AyahNotesStore::instance().count(uqOf(2, 9)), 1);
}

TEST_F(AyahNotesScreensTest, AFailedDeleteSaysSoAndPutsTheNoteBack)
{
    const AyahNote note = add(2, 10, u"stays"_qs);
    AyahNoteCard card(note, true);
    // The layout makes the window the card's parent although the card lives on the stack, so the
    // test takes it back at the end.
    window->layout()->addWidget(&card);
    settleFrames();
    data.failUpdates = 1;
    QTest::mouseClick(named(&card, u"ayahNoteDelete"_qs), Qt::LeftButton);
    settleFrames();
    QTest::mouseClick(named(top()->content(), u"ayahNoteDeleteConfirm"_qs), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->notices.isEmpty(); }, 10000));
    EXPECT_EQ(window->notices.last(), u"The note could not be saved."_qs);
    EXPECT_EQ(AyahNotesStore::instance().count(uqOf(2, 10)), 1);

    // Copy carries the ayah, its reference in brackets and the note.
    QTest::mouseClick(named(&card, u"ayahNoteCopy"_qs), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    const mushafcore::AyahModel ayah = QuranCtrl::instance().getAyahByUq(uqOf(2, 10));
    // The reference uses the surah's name field, while the filter button in the screen test shows
    // englishName. Entry 1 is surah 2.
    EXPECT_EQ(copied, u"﴿ "_qs + ayah.text.trimmed() + u" ﴾\n["_qs + QuranCtrl::instance().surahs()[1].name
                          + u": 10]\n\nstays"_qs);
    EXPECT_EQ(window->notices.last(), u"The note was copied with its ayah."_qs);
    window->layout()->removeWidget(&card);
    card.setParent(nullptr);
}

TEST_F(AyahNotesScreensTest, TheScreenSearchesFiltersAndSorts)
{
    // Added out of mushaf order, with the only note of surah 3 first. Both the sorting and the
    // removals at the end depend on this.
    add(3, 1, u"Patience in hardship"_qs, AyahNoteTag::tafsir, u"Lecture"_qs);
    add(2, 20, u"Second note on 2:20"_qs, AyahNoteTag::benefit);
    add(2, 2, u"Early ayah"_qs, AyahNoteTag::tafsir);
    add(2, 20, u"First written? no, third"_qs);

    auto* screen = new AyahNotesScreen(u"patience"_qs);
    window->layout()->addWidget(screen);
    // The screen starts in its loading body, so there are no cards to read until the list is
    // shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->body() == AyahNotesScreen::Body::list; }, 10000));
    settleFrames();
    EXPECT_EQ(cardTexts(screen), QStringList{u"Patience in hardship"_qs});
    // A screen opened with a query leaves the focus out of the search field.
    EXPECT_FALSE(screen->searchField()->hasFocus());
    // This word is only in the source of the note, not in its text.
    screen->searchField()->setText(u"lecture"_qs);
    settleFrames();
    EXPECT_EQ(cardTexts(screen), QStringList{u"Patience in hardship"_qs});
    // A query of spaces counts as no query, so all four notes return.
    screen->searchField()->setText(u"   "_qs);
    settleFrames();
    // Mushaf order: by ayah, then by creation.
    EXPECT_EQ(cardTexts(screen), (QStringList{u"Early ayah"_qs, u"Second note on 2:20"_qs,
                                              u"First written? no, third"_qs, u"Patience in hardship"_qs}));
    screen->setOrder(AyahNotesScreen::Order::newest);
    settleFrames();
    // Only the number of cards is checked here; the exact order is tested with fixed times in
    // NewestOrderPutsTheLatestChangeFirst.
    EXPECT_EQ(cardTexts(screen).size(), 4);

    // Both filters must match. The note on 3:1 is tafsir but in another surah, and those on 2:20
    // have another kind or none, which leaves 2:2.
    screen->setFilters(2, AyahNoteTag::tafsir);
    settleFrames();
    EXPECT_EQ(cardTexts(screen), QStringList{u"Early ayah"_qs});
    auto* filter = screen->findChild<ZorvaButton*>(u"ayahNotesFilterButton"_qs);
    EXPECT_EQ(filter->text(), u"Showing: "_qs + QuranCtrl::instance().surahs()[1].englishName + u" · Tafsir"_qs);

    // The filter window lists every surah with notes, also those the kind hides.
    QTest::mouseClick(filter, Qt::LeftButton);
    settleFrames();
    ASSERT_NE(top(), nullptr);
    QWidget* dialog = top()->content();
    EXPECT_NE(dialog->findChild<ZorvaChoiceChip*>(u"ayahNotesFilterSurah_"_qs + QuranCtrl::instance().surahs()[2].englishName),
              nullptr);
    QTest::mouseClick(dialog->findChild<ZorvaChoiceChip*>(u"ayahNotesFilterKind_all"_qs), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<ZorvaButton*>(u"ayahNotesFilterOk"_qs), Qt::LeftButton);
    settleFrames();
    // Only the kind was reset in the dialog, so the surah filter stays and all three notes of
    // surah 2 show, including the one without a kind.
    EXPECT_EQ(screen->kindFilter(), std::nullopt);
    EXPECT_EQ(screen->surahFilter(), 2);
    EXPECT_EQ(cardTexts(screen).size(), 3);

    // Deleting what matches leaves the filters and says nothing matches; the last note of all says none yet.
    screen->setFilters(3, std::nullopt);
    settleFrames();
    // The front of the store is the note on 3:1, the first one added. Without it nothing matches
    // surah 3, though three notes remain.
    test::wait(AyahNotesStore::instance().remove(AyahNotesStore::instance().notes().front()));
    settleFrames();
    EXPECT_NE(screen->findChild<ZorvaMessage*>(u"ayahNotesNoMatch"_qs), nullptr);
    EXPECT_EQ(screen->surahFilter(), 3);
    // The front is read anew each round as the list shrinks. At the end the surah filter is still
    // set, yet a store without notes shows the empty body and not the message that nothing
    // matches.
    while (!AyahNotesStore::instance().notes().empty())
        test::wait(AyahNotesStore::instance().remove(AyahNotesStore::instance().notes().front()));
    settleFrames();
    EXPECT_EQ(screen->body(), AyahNotesScreen::Body::empty);
}

TEST_F(AyahNotesScreensTest, NewestOrderPutsTheLatestChangeFirst)
{
    // Fixed times, in minutes after this base, make the order exact; notes saved one after another
    // could carry nearly the same time.
    const QDateTime base(QDate(2026, 1, 1), QTime(9, 0));
    auto note = [&](const char* text, int uq, int createdMin, int updatedMin) {
        AyahNote made;
        made.id = QString::fromLatin1(text);
        made.uq = uq;
        made.surah = 2;
        made.ayah = uq;
        made.text = QString::fromLatin1(text);
        made.created = base.addSecs(60 * createdMin);
        made.updated = base.addSecs(60 * updatedMin);
        return made;
    };
    // Stored in the order they were added; an old note on an early ayah edited last.
    const std::vector<AyahNote> notes{note("b-late", 40, 1, 1), note("a-early", 10, 2, 2), note("c-edited", 10, 0, 9),
                                      note("d-new", 50, 5, 5)};
    // Never shown: visible() works on the list passed to it, so the store's notes play no part.
    AyahNotesScreen screen;
    auto texts = [&] {
        QStringList out;
        for (const AyahNote& shown : screen.visible(notes))
            out << shown.text;
        return out;
    };
    // By uq 10, 10, 40, 50. The two notes on 10 go by creation, minute 0 before minute 2, although
    // they are stored the other way round.
    EXPECT_EQ(texts(), (QStringList{u"c-edited"_qs, u"a-early"_qs, u"b-late"_qs, u"d-new"_qs}));
    screen.setOrder(AyahNotesScreen::Order::newest);
    // By last change, minutes 9, 5, 2, 1. Sorted by creation, c-edited would come last with its
    // minute 0.
    EXPECT_EQ(texts(), (QStringList{u"c-edited"_qs, u"d-new"_qs, u"a-early"_qs, u"b-late"_qs}));
}

// Pictures for a person to look at: <build>/screenshots/ayah_notes_*.png.
TEST_F(AyahNotesScreensTest, Screenshots)
{
    // Two notes on 2:2 give the list window something to show, while 2:40 gets none so that it
    // opens the editor.
    add(2, 2, u"Guidance here is for those who are mindful."_qs, AyahNoteTag::tadabbur, u"Weekly circle"_qs);
    add(2, 2, u"تدبر معنى الهداية في هذه الآية"_qs, AyahNoteTag::benefit);
    add(1, 1, u"Start every reading with it."_qs);
    const QString folder = ::test::buildDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        // The language and direction are set before the screen is built, so its texts are created
        // in that language.
        setLanguage(language);
        window->setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        auto* screen = new AyahNotesScreen;
        window->layout()->addWidget(screen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->body() == AyahNotesScreen::Body::list; }, 10000));
        settleFrames();
        // A picture that can't be written fails the test.
        EXPECT_TRUE(window->grab().save(folder + u"/ayah_notes_screen_"_qs + language + u".png"_qs));
        fireAndForget(mushafcore::AyahNotesHost::openWindow(screen, uqOf(2, 2)), u"open"_qs);
        settleFrames();
        EXPECT_TRUE(window->grab().save(folder + u"/ayah_notes_window_"_qs + language + u".png"_qs));
        // Closed before the next dialog is opened, and well before the screen that served as its
        // context is deleted.
        top()->dismiss();
        settleFrames();
        fireAndForget(mushafcore::AyahNotesHost::openWindow(screen, uqOf(2, 40)), u"open"_qs);
        settleFrames();
        if (auto* editor = shownIn<AyahNoteEditor>(top())) {
            editor->textField()->setPlainText(u"…"_qs);
            QTest::mouseClick(editor->findChild<ZorvaChoiceChip*>(u"ayahNoteKind_recitation"_qs), Qt::LeftButton);
        }
        settleFrames();
        EXPECT_TRUE(window->grab().save(folder + u"/ayah_notes_editor_"_qs + language + u".png"_qs));
        top()->dismiss();
        settleFrames();
        // Taken out and deleted so that the next language starts with an empty window and a new
        // screen.
        window->layout()->removeWidget(screen);
        delete screen;
    }
}

} // namespace ayah_notes_screens_test
} // namespace zorva
