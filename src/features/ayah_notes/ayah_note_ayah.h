#pragma once
// Where a note sits in the reader's Quran text, and the texts that name it.

#include "features/ayah_notes/ayah_note.h"

#include "mushafcore/quran_models.h"

#include <optional>

class QWidget;

namespace zorva {

class AppLocalizations;

class AyahNoteAyah {
public:
    // Absent while the reader's text is not loaded or when it knows no such ayah.
    static std::optional<mushafcore::AyahModel> of(int uq);
    static int surahOf(const mushafcore::AyahModel& ayah);
    // "<surah> · Ayah <n>", the number in Arabic-Indic digits in Arabic.
    static QString referenceOf(const QWidget* context, int surah, int ayah);
    static QString reference(const QWidget* context, const AyahNote& note);
    // "[<Arabic surah name>: <n>]", always in ASCII digits, for copied and shared text.
    static QString quotedReference(int surah, int ayah);
    // The text, then the source in brackets on a line of its own.
    static QString body(const AyahNote& note);
    // What "Copy" puts on the clipboard: the ayah when known, its reference, the kind and the body.
    static QString asText(const AppLocalizations& l10n, const AyahNote& note);
};

} // namespace zorva
