// Ayah notes as a user meets them in the mushaf: a note added to an ayah from
// its menu puts a dot on the ayah's mark, the menu then offers the ayah's notes,
// the note is edited and deleted from the notes window, and the dot goes; the
// header's "My notes" opens the list of all notes.

#include "flows/flow_support.h"

#include "features/ayah_notes/ayah_note_card.h"
#include "features/ayah_notes/ayah_note_editor.h"
#include "features/ayah_notes/ayah_notes_screen.h"
#include "features/ayah_notes/ayah_notes_store.h"
#include "features/ayah_notes/ayah_notes_window.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/reader_bars.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"

#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/ui/ayah_menu_dialog.h"
#include "mushafcore/ui/page_view_build.h"
#include "support/pictures.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace notes58_flow {


using namespace zorva;

namespace {

// The shown page of the reader as drawn now.
QImage notesShownPage(int page)
{
    for (mushafcore::PageViewBuild* view : flow::mainWindow()->findChildren<mushafcore::PageViewBuild*>())
        if (view->isVisible() && view->pageIndex() + 1 == page && view->isReady())
            return view->grab().toImage();
    return {};
}

// Whether two pictures of the page show the same: the note's dot changes its
// pixels by far more than the level or two by which antialiased edges can differ
// between a page painted in bands and one painted at once.
bool samePagePicture(const QImage& a, const QImage& b)
{
    return !a.isNull() && !b.isNull() && a.size() == b.size() && ::test::differingPixels(a, b, 24) == 0;
}

mushafcore::AyahMenuDialog* notesAyahMenu(MushafScreen* mushaf, const mushafcore::AyahModel& ayah)
{
    mushafcore::AyahMenuArgs args;
    args.ayah = ayah;
    args.tapPosition = mushaf->mapToGlobal(mushaf->rect().center());
    args.opener = mushaf;
    return mushafcore::AyahMenuDialog::showAyahMenuDialog(mushafcore::QuranLibrary::quranCtrl(),
                                                         mushafcore::BookmarksCtrl::instance(), args);
}

int notesOnPage(int uq)
{
    mushafcore::PageReaderState state;
    mushafcore::QuranLibrary::quranCtrl().fillPageReaderState(state);
    return state.notesOf(uq);
}

void notes58()
{
    flow::waitForHome();
    MushafScreen* mushaf = flow::openMushafFromHome();
    if (!mushaf)
        return flow::quitFromTheMenu();
    mushafcore::QuranCtrl& quran = mushafcore::QuranLibrary::quranCtrl();
    mushafcore::AyahModel ayah;
    for (const mushafcore::AyahModel& candidate : quran.surahs()[1].ayahs)
        if (candidate.numberInSurah == 5)
            ayah = candidate;
    mushafcore::QuranLibrary::jumpToPage(ayah.page());
    flow::settle(1500);
    flow::check(flow::waitFor([&] { return !notesShownPage(ayah.page()).isNull(); }), u"the page of 2:5 is drawn"_qs);
    const QImage plain = notesShownPage(ayah.page());
    flow::picture(u"page_before"_qs);

    // Add a note from the ayah's menu.
    const mushafcore::AyahNotesLabels labels = mushafcore::AyahNotesHost::labels(mushaf);
    mushafcore::AyahMenuDialog* menu = notesAyahMenu(mushaf, ayah);
    flow::check(menu != nullptr && menu->trigger(labels.addNote), u"the ayah menu offers to add a note"_qs);
    auto* editor = flow::waitShown<AyahNoteEditor>(u"the note editor"_qs);
    if (!editor)
        return flow::quitFromTheMenu();
    // Arabic text goes in as typed text would; key clicks know ASCII keys only.
    editor->textField()->insertPlainText(u"ملاحظة للمراجعة"_qs);
    editor->sourceField()->insert(u"درس الأسبوع"_qs);
    flow::settle();
    flow::picture(u"editor"_qs);
    flow::click(editor->saveButton(), u"Save"_qs);
    flow::check(flow::waitFor([&] { return AyahNotesStore::instance().count(ayah.number) == 1; }),
                u"the note is kept"_qs);
    flow::check(flow::waitFor([] { return flow::topDialog() == nullptr; }), u"the editor closes"_qs);
    flow::check(notesOnPage(ayah.number) == 1, u"the page counts the ayah's note"_qs);
    flow::check(flow::waitFor([&] {
        const QImage now = notesShownPage(ayah.page());
        return !now.isNull() && !samePagePicture(now, plain);
    }), u"the page is drawn again with the note's dot on the ayah's mark"_qs);
    flow::settle();
    flow::picture(u"page_with_dot"_qs);

    // The menu now opens the ayah's notes; the note is edited there.
    menu = notesAyahMenu(mushaf, ayah);
    flow::check(menu != nullptr && menu->trigger(labels.myNotes(1)), u"the menu shows the ayah's notes row"_qs);
    auto* notesWindow = flow::waitShown<AyahNotesWindow>(u"the notes window"_qs);
    if (!notesWindow)
        return flow::quitFromTheMenu();
    flow::settle();
    flow::picture(u"notes_window"_qs);
    flow::click(flow::shownButton(notesWindow, u"ayahNoteEdit"_qs), u"Edit note"_qs);
    editor = flow::waitShown<AyahNoteEditor>(u"the editor of the note"_qs);
    if (!editor)
        return flow::quitFromTheMenu();
    editor->textField()->selectAll();
    editor->textField()->insertPlainText(u"ملاحظة معدّلة"_qs);
    flow::click(flow::shownButton(editor, u"ayahNoteKind_tadabbur"_qs), u"Reflection"_qs);
    QTest::keyClick(editor->textField(), Qt::Key_Return, Qt::ControlModifier);
    flow::check(flow::waitFor([&] {
        const std::vector<AyahNote> notes = AyahNotesStore::instance().forAyah(ayah.number);
        return notes.size() == 1 && notes.front().text == u"ملاحظة معدّلة"_qs
               && notes.front().tag == AyahNoteTag::tadabbur;
    }), u"the edit is kept with its kind"_qs);
    flow::check(flow::waitFor([&] { return flow::shown<AyahNotesWindow>() == notesWindow; }),
                u"the notes window is back on top"_qs);
    flow::settle();
    flow::picture(u"notes_window_edited"_qs);

    // "My notes" in the header lists it too; then back to the window to delete it.
    flow::closeTopDialog();
    flow::settle();
    quran.isShowControl.set(true);
    ReaderBarButton* myNotes = nullptr;
    flow::waitFor([&] {
        for (ReaderBarButton* button : mushaf->findChildren<ReaderBarButton*>())
            if (button->isVisible() && button->accessibleName() == AppLocalizations::of().mushafBarMyNotes())
                myNotes = button;
        return myNotes != nullptr;
    });
    flow::check(myNotes != nullptr, u"the mushaf's header offers My notes"_qs);
    if (myNotes) {
        flow::settle();
        QTest::mouseClick(myNotes, Qt::LeftButton, {}, myNotes->rect().center());
        AyahNotesScreen* screen = nullptr;
        flow::check(flow::waitFor([&] {
            return (screen = qobject_cast<AyahNotesScreen*>(flow::homeNavigator()->top()))
                   && screen->body() == AyahNotesScreen::Body::list;
        }), u"the notes screen lists the note"_qs);
        flow::settle();
        flow::picture(u"notes_screen"_qs);
        if (screen)
            flow::homeNavigator()->removeRoute(screen);
        quran.isShowControl.set(false);
        flow::settle(800);
    }

    menu = notesAyahMenu(mushaf, ayah);
    flow::check(menu != nullptr && menu->trigger(labels.myNotes(1)), u"the notes row opens the window again"_qs);
    notesWindow = flow::waitShown<AyahNotesWindow>(u"the notes window"_qs);
    if (!notesWindow)
        return flow::quitFromTheMenu();
    flow::click(flow::shownButton(notesWindow, u"ayahNoteDelete"_qs), u"Delete"_qs);
    flow::check(flow::waitFor([] { return flow::topDialog() && flow::topDialog()->content()->objectName() == u"ayahNoteDeleteDialog"_qs; }),
                u"the delete question"_qs);
    flow::picture(u"delete_question"_qs);
    flow::click(flow::shownButton(flow::topDialog()->content(), u"ayahNoteDeleteConfirm"_qs), u"Delete"_qs);
    flow::check(flow::waitFor([&] { return AyahNotesStore::instance().count(ayah.number) == 0; }),
                u"the note is deleted"_qs);
    flow::check(flow::waitFor([] { return flow::topDialog() == nullptr; }),
                u"the notes window closes with its last note"_qs);
    flow::check(notesOnPage(ayah.number) == 0, u"the page counts no note"_qs);
    flow::check(flow::waitFor([&] { return samePagePicture(notesShownPage(ayah.page()), plain); }),
                u"the dot is gone from the page"_qs);
    flow::settle();
    flow::picture(u"page_after"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("notes58", notes58);

} // namespace notes58_flow
