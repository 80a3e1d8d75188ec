#pragma once

#include "features/ayah_notes/ayah_note.h"

namespace zorva {

class AppLocalizations;

// The kind's label in the catalogue's language.
QString ayahNoteTagLabel(const AppLocalizations& l10n, AyahNoteTag tag);

} // namespace zorva
