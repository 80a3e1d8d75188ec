#pragma once
// Taking an Arabic-language text out of the application: the safe file name
// suggested for it, the path it is saved to, and the text as a Windows text
// file (byte-order mark, CR LF), so it opens correctly in any editor.

#include <QString>

namespace zorva {

struct ArabicLanguageEntry;

// The title with the characters that file systems refuse replaced by spaces,
// blanks reduced, trailing dots and spaces removed and cut to 80 UTF-16 units;
// the fallback when nothing is left; then ".txt".
QString textFileName(const QString& title, const QString& fallback);
// The path unchanged when its extension is ".txt" in any case, else with ".txt" added.
QString withTextExtension(const QString& path);
// Every line ending made CR LF, behind a byte-order mark.
QString asWindowsText(const QString& text);
// Writes the entry's attributed text to the path (".txt" added as above) as UTF-8,
// replacing what is there. Throws FileSystemError.
void writeArabicLanguageEntry(const ArabicLanguageEntry& entry, const QString& path);

} // namespace zorva
