#include "theme/app_font.h"

namespace zorva {

QString toName(AppFont font)
{
    switch (font) {
    case AppFont::Zain: return QStringLiteral("zain");
    case AppFont::Almarai: return QStringLiteral("almarai");
    case AppFont::Thmanyah: return QStringLiteral("thmanyah");
    }
    return {};
}

std::optional<AppFont> appFontFromName(const QString& name)
{
    for (AppFont font : {AppFont::Zain, AppFont::Almarai, AppFont::Thmanyah})
        if (toName(font) == name)
            return font;
    return std::nullopt;
}

} // namespace zorva
