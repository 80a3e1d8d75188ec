/*
 * Links a note to the Quran text and builds the strings that name or quote it. The Quran data may
 * not be loaded yet, so lookups check for it, and the quoted text falls back to what the note
 * itself stores.
 */
#include "features/ayah_notes/ayah_note_ayah.h"

#include "features/ayah_notes/ayah_note_tag_label.h"
#include "features/mushaf/surah_name.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "utils/arabic_digits.h"

#include "mushafcore/quran_ctrl.h"

#include <QWidget>

namespace zorva {

std::optional<mushafcore::AyahModel> AyahNoteAyah::of(int uq)
{
    if (!mushafcore::QuranCtrl::hasInstance())
        return std::nullopt;
    const mushafcore::QuranCtrl& quran = mushafcore::QuranCtrl::instance();
    if (quran.surahs().empty())
        return std::nullopt;
    // An ayah with empty text is treated as not found.
    mushafcore::AyahModel ayah = quran.getAyahByUq(uq);
    if (ayah.text.isEmpty())
        return std::nullopt;
    return ayah;
}

int AyahNoteAyah::surahOf(const mushafcore::AyahModel& ayah)
{
    return ayah.surahNumber;
}

QString AyahNoteAyah::referenceOf(const QWidget* context, int surah, int ayah)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    Q_UNUSED(context);
    // The interface's language: the widgets of the window carry no locale of their own.
    const bool arabic = !l10n.isEnglish();
    return fillIn(l10n.ayahNotesReference(),
                  {{u"surah", surahNameIn(l10n.localeName(), surah)}, {u"ayah", arabicDigits(ayah, arabic)}});
}

QString AyahNoteAyah::reference(const QWidget* context, const AyahNote& note)
{
    return referenceOf(context, note.surah, note.ayah);
}

// Gives the surah's name from the Quran data, or its number when that is not available: surah 2,
// ayah 255 then reads "[2: 255]". The ayah number does not follow the interface language.
QString AyahNoteAyah::quotedReference(int surah, int ayah)
{
    QString name = QString::number(surah);
    if (mushafcore::QuranCtrl::hasInstance()) {
        const std::vector<mushafcore::SurahModel>& surahs = mushafcore::QuranCtrl::instance().surahs();
        if (surah >= 1 && surah <= int(surahs.size()))
            name = surahs[size_t(surah - 1)].name;
    }
    return QStringLiteral("[") + name + QStringLiteral(": ") + QString::number(ayah) + QStringLiteral("]");
}

QString AyahNoteAyah::body(const AyahNote& note)
{
    if (!note.source)
        return note.text;
    return note.text + QStringLiteral("\n(") + *note.source + u')';
}

// Builds up to four parts in order: the ayah in ornate brackets, the reference and a blank line,
// the kind's label, then the note with its source in parentheses on a new line. The ayah and the
// label are left out when absent, so the shortest result is reference, blank line and text.
QString AyahNoteAyah::asText(const AppLocalizations& l10n, const AyahNote& note)
{
    QString out;
    if (const std::optional<mushafcore::AyahModel> ayah = of(note.uq)) {
        const QString text = ayah->text.trimmed();
        if (!text.isEmpty())
            out += QStringLiteral("﴿ ") + text + QStringLiteral(" ﴾\n");
    }
    out += quotedReference(note.surah, note.ayah);
    out += QStringLiteral("\n\n");
    if (note.tag)
        out += ayahNoteTagLabel(l10n, *note.tag) + u'\n';
    out += body(note);
    return out;
}

} // namespace zorva
