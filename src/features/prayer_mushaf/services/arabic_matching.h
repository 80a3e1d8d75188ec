#pragma once
// The matching form of Arabic words, in which recognised speech and the Quran text are
// compared: bare base letters, the alef, waw and yeh seats folded to their plain
// letters, teh marbuta to heh, and everything else (marks, digits, spaces, other
// scripts) gone.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zorva {

// The pieces of a text between runs of white space, none empty.
QStringList splitAtWhiteSpace(QStringView text);
// One word's letters. A text of several words collapses into one run of letters.
QString normalizeArabic(QStringView text);
// The text split at white space, each piece normalised, empty results left out.
QStringList tokenizeArabic(QStringView text);

} // namespace zorva
