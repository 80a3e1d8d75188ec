#pragma once
// One debug line of the reader's data layer under its log name
// ("[QuranFontsService] ..."), printed as given.

#include <QString>

namespace mushafcore {

void readerLog(const QString& name, const QString& line);

} // namespace mushafcore
