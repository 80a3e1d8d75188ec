#pragma once
// Switching the interface language, for code that switches it without showing a
// text itself: it does not drag in every text's declaration.

#include <QLocale>

namespace zorva {

// Puts the catalogue of the (resolved) locale in effect, loads the toolkit's own
// texts for that language, sets the layout direction (right to left for Arabic)
// and, when anything changed, sends QEvent::LanguageChange to every widget.
// UI thread only. Returns the locale now in effect.
QLocale installAppLocalizations(const QLocale& requested);

} // namespace zorva
