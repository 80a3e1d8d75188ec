#pragma once
// Puts a language on the application as the root does for the screens: its
// catalogue, the layout direction and the theme of the default palette.

#include "l10n/install_localizations.h"
#include "theme/zorva_edu_theme.h"

#include <QApplication>
#include <QLocale>

namespace zorva::test {

inline void useInterfaceLanguage(const QString& language)
{
    installAppLocalizations(QLocale(language));
    ZorvaEduTheme::setLanguage(language);
    ZorvaEduTheme::applyLayoutDirection();
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
}

} // namespace zorva::test
