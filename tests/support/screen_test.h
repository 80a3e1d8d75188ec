#pragma once
// Screens and components are tested in both directions. ScreenTest runs each
// test once left to right (English) and once right to left (Arabic): it puts
// the theme of the default palette and the language's catalogue on the
// application, stops the shared animation clock (tests step it), allows motion,
// and puts everything back afterwards.

#include "l10n/install_localizations.h"
#include "support/direction_test.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_fonts.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"

#include <QApplication>

namespace zorva::test {

class ScreenTest : public DirectionTest {
protected:
    void SetUp() override
    {
        ZorvaFonts::registerPackaged();
        const QString language = rtl() ? QStringLiteral("ar") : QStringLiteral("en");
        installAppLocalizations(QLocale(language));
        ZorvaEduTheme::setLanguage(language);
        ZorvaEduTheme::applyLayoutDirection();
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
        Motion::instance().setReduceMotion(false);
        Motion::instance().setTickersEnabled(true);
        ZorvaAnimationController::setManualClock(true);
    }

    void TearDown() override
    {
        drain();
        ZorvaAnimationController::setManualClock(false);
        Motion::instance().setReduceMotion(false);
        installAppLocalizations(QLocale(QStringLiteral("ar")));
        ZorvaEduTheme::setLanguage(QStringLiteral("ar"));
        ZorvaEduTheme::setUiFont(AppFont::Zain);
        qApp->setStyleSheet(QString());
        qApp->setPalette(QPalette());
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

} // namespace zorva::test
