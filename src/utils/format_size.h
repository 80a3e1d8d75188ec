#pragma once
// Sizes of content packs and downloads for display.

#include <QString>

namespace zorva {

class AppLocalizations;

// Below 1 GiB: whole mebibytes ("5 MB"); from 1 GiB on: gibibytes with one decimal
// ("1.5 GB"). Halves round up. The unit follows the catalogue ("ميغابايت" unless it
// is the English one); the digits are Arabic-Indic when `arabic` is true, the
// decimal point stays ASCII.
QString formatContentSize(const AppLocalizations& catalogue, bool arabic, qint64 bytes);
// A file that may be small (one offered on the local network): below 1 MiB whole
// kibibytes, at least 1 KB for a file that is not empty ("3 KB" rather than "0 MB");
// from 1 MiB on as formatContentSize.
QString formatFileSize(const AppLocalizations& catalogue, bool arabic, qint64 bytes);

} // namespace zorva
