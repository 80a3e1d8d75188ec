#pragma once
// The plain text of a dhikr and of a whole set, as copied and shared.

#include "features/adhkar/adhkar_set.h"

#include <QList>
#include <QString>

namespace zorva {

class AppLocalizations;

// "Said N times"; empty below 2.
QString adhkarSayTimes(int count, const AppLocalizations& l10n, bool arabic);
// The text, then the translation (not in Arabic), the say-times text and the
// source, one blank line apart.
QString dhikrShareText(const Dhikr& dhikr, const AppLocalizations& l10n, bool arabic);
// The title, then each dhikr's label and text, with "• • •" between blocks.
QString adhkarSetShareText(const QString& title, const QList<Dhikr>& dhikrs, const AppLocalizations& l10n,
                           bool arabic);

} // namespace zorva
