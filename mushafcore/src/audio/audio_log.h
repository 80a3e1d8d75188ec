#pragma once
// One debug line under a log name ("[AudioController] ..."), printed as given.

#include <QString>

namespace mushafcore {

void audioLog(const QString& name, const QString& line);

} // namespace mushafcore
