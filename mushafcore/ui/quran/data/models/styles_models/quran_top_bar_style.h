#pragma once
// The reader chrome's top bar look: the colours the tools sheet is drawn in and
// the names of the three reader tools.

#include "mushafcore/ui/style_holder_fwd.h"

#include <QColor>
#include <QString>

namespace mushafcore {

struct QuranTopBarStyle {
    QColor backgroundColor;
    QColor textColor;
    QString indexLabel;
    QString searchLabel;
    QString bookmarksLabel;

    static QuranTopBarStyle defaults(bool isDark, const QString& languageCode);
};

using QuranTopBarTheme = StyleHolder<QuranTopBarStyle>;

} // namespace mushafcore
