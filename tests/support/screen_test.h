#pragma once
// Screens and components are tested in both directions. ScreenTest runs each
// test once left to right (English) and once right to left (Arabic): it puts
// the theme of the default palette and the language's catalogue on the
// application, stops the shared animation clock (tests step it), allows motion,
// and puts everything back afterwards.

#include "l10n/install_localizations.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_fonts.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zorva::test {

class ScreenTest : public ::testing::TestWithParam<Qt::LayoutDirection> {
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

    bool rtl() const { return GetParam() == Qt::RightToLeft; }

    // A shown top-level window in the test's direction holding `child` (may be null).
    std::unique_ptr<QWidget> showWindow(const QSize& size)
    {
        auto window = std::make_unique<QWidget>();
        window->setLayoutDirection(GetParam());
        window->resize(size);
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

    // The logical start edge of a rectangle: its left in LTR, its right in RTL.
    int startEdge(const QRect& rect) const { return rtl() ? rect.right() + 1 : rect.left(); }
    // How far `inner` starts from the start edge of `outer`.
    int fromStart(const QRect& inner, const QRect& outer) const
    {
        return rtl() ? outer.right() - inner.right() : inner.left() - outer.left();
    }
};

inline std::string directionName(const ::testing::TestParamInfo<Qt::LayoutDirection>& info)
{
    return info.param == Qt::RightToLeft ? "RightToLeft" : "LeftToRight";
}

} // namespace zorva::test

#define ZORVA_IN_BOTH_DIRECTIONS(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(BothDirections, Suite, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft), \
                             ::zorva::test::directionName)
