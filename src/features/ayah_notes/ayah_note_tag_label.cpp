/*
 * Turns a note's kind into its label, read from the catalogue passed in.
 */
#include "features/ayah_notes/ayah_note_tag_label.h"

#include "l10n/app_localizations.h"

namespace zorva {

QString ayahNoteTagLabel(const AppLocalizations& l10n, AyahNoteTag tag)
{
    // Without a default case, compilers can warn when a new kind has no label.
    switch (tag) {
    case AyahNoteTag::benefit: return l10n.ayahNotesTagBenefit();
    case AyahNoteTag::tafsir: return l10n.ayahNotesTagTafsir();
    case AyahNoteTag::recitation: return l10n.ayahNotesTagRecitation();
    case AyahNoteTag::tadabbur: return l10n.ayahNotesTagTadabbur();
    case AyahNoteTag::other: return l10n.ayahNotesTagOther();
    }
    return {};
}

} // namespace zorva
