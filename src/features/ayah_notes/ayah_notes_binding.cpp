/*
 * Connects the reader to the notes by filling the host's static slots, then attaches the store to
 * the profiles. The slots are filled before the wait, so the reader can call them while the first
 * read is still running.
 */
#include "features/ayah_notes/ayah_notes_binding.h"

#include "features/ayah_notes/ayah_notes_screen.h"
#include "features/ayah_notes/ayah_notes_store.h"
#include "features/ayah_notes/ayah_notes_window.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"

#include "mushafcore/reader_hosts.h"

namespace zorva {

mushafcore::AyahNotesLabels AyahNotesBinding::labels()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    mushafcore::AyahNotesLabels labels;
    labels.addNote = l10n.ayahNotesAdd();
    labels.searchNotes = l10n.ayahNotesSearchMine();
    // The two counting texts look the catalogue up when called, while the plain texts above are
    // fixed when labels runs.
    labels.myNotes = [](int count) {
        const AppLocalizations& t = AppLocalizations::of();
        return fillIn(t.ayahNotesMyNotesCount(), {{u"count", arabicDigits(count, !t.isEnglish())}});
    };
    labels.ayahMark = [](int count) {
        const AppLocalizations& t = AppLocalizations::of();
        // The count goes in twice: as a number to choose the plural form and as the digits to
        // show.
        return t.ayahNotesMark(count, arabicDigits(count, !t.isEnglish()));
    };
    return labels;
}

QCoro::Task<> AyahNotesBinding::attach(ProfileToolData& profiles)
{
    using mushafcore::AyahNotesHost;
    AyahNotesHost::openWindow = [](QWidget* context, int uq) { return AyahNotesWindow::open(context, uq); };
    AyahNotesHost::openScreen = [](QWidget* context, QString query) {
        return AyahNotesScreen::open(context, std::move(query));
    };
    AyahNotesHost::countNotes = [](int uq) { return AyahNotesStore::instance().count(uq); };
    AyahNotesHost::labels = [](QWidget*) { return labels(); };
    QCoro::Task<> attaching = AyahNotesStore::instance().attach(profiles);
    co_await std::move(attaching);
}

} // namespace zorva
