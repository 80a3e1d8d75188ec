#pragma once
// The joiner between the parts of a detail line ("Meccan · 7 verses"). Text in Arabic
// script takes the Arabic comma: the middle dot (and the bullet) of Latin text is a
// small dot at the height of the Arabic-Indic zero, so "أنجزت ٠ · بقي ٥" reads as
// "٠٠". Persian and Urdu, whose zero is a dot as well, use the same comma.

#include <QString>
#include <QStringList>

namespace zorva {

// "، " in Arabic script, else " · ".
QString detailJoiner(bool arabicScript);

// The parts joined by detailJoiner().
QString joinDetails(const QStringList& parts, bool arabicScript);

} // namespace zorva
