#pragma once
// The interface font the user chose; stored by its name.

#include <QString>

#include <optional>

namespace zorva {

enum class AppFont { Zain, Almarai, Thmanyah };

QString toName(AppFont font);
std::optional<AppFont> appFontFromName(const QString& name);

} // namespace zorva
