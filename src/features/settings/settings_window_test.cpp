// The settings window over real app settings, prayer settings and profiles: each
// control writes through its object and the window follows every change at once.

#include "features/settings/settings_window.h"

#include "app/mac_menu_bar.h"
#include "base/async.h"
#include "features/profile/profile_picker.h"
#include "features/profile/profile_window.h"
#include "features/settings/legal_document.h"
#include "platform/app_shell.h"
#include "platform/desktop_window.h"
#include "support/dialogs.h"
#include "support/fake_host.h"
#include "support/screen_services.h"
#include "support/screen_test.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

class SettingsWindowTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        services = std::make_unique<test::ScreenServices>(rtl() ? u"ar"_qs : u"en"_qs);
        services->follow();
    }
    void TearDown() override
    {
        window.reset();
        services.reset();
        test::ScreenTest::TearDown();
    }

    SettingsWindow& open()
    {
        window = showWindow(QSize(1200, 900));
        ZorvaDialogOptions options;
        options.maxWidth = SettingsWindow::kMaxWidth;
        dialog = ZorvaDialog::open(window.get(), [this](ZorvaDialog&) {
            return new SettingsWindow(services->settings, &services->profiles, services->prayer);
        }, options);
        test::settle();
        return *qobject_cast<SettingsWindow*>(dialog->content());
    }
    SettingsWindow& shown() const { return *qobject_cast<SettingsWindow*>(dialog->content()); }

    std::unique_ptr<test::ScreenServices> services;
    std::unique_ptr<QWidget> window;
    ZorvaDialog* dialog = nullptr;
};

TEST_P(SettingsWindowTest, ThePaletteSwatchesWriteThePaletteAndFollowIt)
{
    SettingsWindow& settings = open();
    ASSERT_EQ(settings.swatches().size(), 7);
    QStringList names;
    for (QAbstractButton* swatch : settings.swatches())
        names << swatch->objectName();
    EXPECT_EQ(names, (QStringList{"swatch_zorva", "swatch_classic", "swatch_green", "swatch_blue", "swatch_light",
                                  "swatch_warm", "swatch_dark"}));
    EXPECT_TRUE(settings.swatches()[0]->isChecked());
    EXPECT_TRUE(settings.swatches()[0]->accessibleName().endsWith(rtl() ? u"محدد"_qs : u"selected"_qs));

    settings.swatches()[6]->click();
    test::settle();
    EXPECT_EQ(services->settings.palette(), ZorvaPalette::Dark);
    EXPECT_EQ(services->store.readString(AppSettings::kPaletteKey), u"dark"_qs);
    // The window built itself again: the dark swatch is the current one, and the
    // window is drawn in the dark scheme.
    EXPECT_TRUE(shown().swatches()[6]->isChecked());
    EXPECT_FALSE(shown().swatches()[0]->isChecked());
    EXPECT_TRUE(ZorvaEduTheme::isDark(shown().palette()));
    const QImage image = dialog->surface()->grab().toImage();
    EXPECT_LT(image.pixelColor(image.width() / 2, image.height() - 4).lightness(), 80);
}

TEST_P(SettingsWindowTest, LanguageSwitchesTheWholeWindowAndTheFontRowFollowsIt)
{
    SettingsWindow& first = open();
    EXPECT_EQ(first.titleText()->text(), rtl() ? u"الإعدادات"_qs : u"Settings"_qs);
    EXPECT_EQ(first.fontSelector() != nullptr, rtl());
    first.languageSelector()->segment(rtl() ? 1 : 0)->click();
    test::settle();
    EXPECT_EQ(services->settings.languageCode(), rtl() ? u"en"_qs : u"ar"_qs);
    SettingsWindow& after = shown();
    EXPECT_EQ(after.titleText()->text(), rtl() ? u"Settings"_qs : u"الإعدادات"_qs);
    EXPECT_EQ(after.fontSelector() != nullptr, !rtl());
    EXPECT_EQ(QGuiApplication::layoutDirection(), rtl() ? Qt::LeftToRight : Qt::RightToLeft);
    EXPECT_EQ(after.languageSelector()->selected(), rtl() ? 1 : 0);
}

TEST_P(SettingsWindowTest, FontClockAndPlaceRows)
{
    if (!rtl())
        wait(services->settings.setLocale(QLocale(QLocale::Arabic)));
    SettingsWindow& settings = open();
    ASSERT_NE(settings.fontSelector(), nullptr);
    settings.fontSelector()->segment(1)->click();
    test::settle();
    EXPECT_EQ(services->settings.font(), AppFont::Almarai);
    EXPECT_EQ(ZorvaEduTheme::uiFont(), AppFont::Almarai);
    EXPECT_EQ(shown().fontSelector()->selected(), 1);

    EXPECT_FALSE(shown().clockSwitch()->isChecked());
    shown().clockSwitch()->click();
    test::settle();
    EXPECT_TRUE(services->settings.taskbarPrayerClock());
    EXPECT_TRUE(shown().clockSwitch()->isChecked());

    // No place: the hint; a place chosen elsewhere shows without reopening.
    EXPECT_EQ(shown().placeSubtitle()->text(), u"اختر مدينة هذا الجهاز لتظهر أوقات الصلاة"_qs);
    wait(services->prayer.setPlace({u"Makkah"_qs, u"SA"_qs, 21.4225, 39.8262, u"مكة المكرمة"_qs, u"ar"_qs}));
    test::settle();
    EXPECT_EQ(shown().placeSubtitle()->text(), u"مكة المكرمة"_qs);
    wait(services->settings.setFont(AppFont::Zain));
}

TEST_P(SettingsWindowTest, VersionWithoutItsBuildNumber)
{
    SettingsWindow& settings = open();
    ASSERT_NE(settings.versionText(), nullptr);
    const QString version = settings.versionText()->text();
    EXPECT_FALSE(version.contains(QLatin1Char('+')));
    EXPECT_EQ(version, rtl() ? u"١.٠.٠"_qs : u"1.0.0"_qs);
    EXPECT_EQ(settings.versionText()->textDirection(), Qt::LeftToRight);
    EXPECT_EQ(settings.profileName()->text(), rtl() ? u"الملف الأول"_qs : u"First profile"_qs);
}

TEST_P(SettingsWindowTest, RowsOpenTheirWindowsOverTheMainWindow)
{
    SettingsWindow& settings = open();
    struct Row {
        QAbstractButton* button;
        const char* content;
    };
    const Row rows[] = {
        {settings.termsRow(), "legalDocumentWindow"},
        {settings.privacyRow(), "legalDocumentWindow"},
        {settings.placeRow(), "zorvaNotice"},
        {settings.notificationRow(), "zorvaNotice"},
        {settings.checkUpdatesButton(), "zorvaNotice"},
        {settings.profileButton(), "profileWindow"},
        {settings.signInButton(), "profileSignIn"},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.button, nullptr) << row.content;
        row.button->click();
        test::settle();
        const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
        ASSERT_EQ(open.size(), 2) << row.content;
        EXPECT_EQ(open.last()->content()->objectName(), QString::fromLatin1(row.content));
        EXPECT_EQ(open.last()->window(), window.get());
        open.last()->dismiss();
        test::settle();
    }
}

TEST_P(SettingsWindowTest, ThePlaceRowOpensWhatTheWiringPointsItAt)
{
    SettingsWindow& settings = open();
    QWidget* asked = nullptr;
    setSettingsPlaceOpener([&asked](QWidget* context) -> QCoro::Task<void> {
        asked = context;
        co_return;
    });
    settings.placeRow()->click();
    test::settle();
    EXPECT_EQ(asked, &settings);
    EXPECT_EQ(ZorvaDialog::openOver(window.get()).size(), 1) << "no notice over the settings";

    // Unset, the row falls back to the notice.
    setSettingsPlaceOpener({});
    asked = nullptr;
    shown().placeRow()->click();
    test::settle();
    EXPECT_EQ(asked, nullptr);
    const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
    ASSERT_EQ(open.size(), 2);
    EXPECT_NE(qobject_cast<ZorvaNotice*>(open.last()->content()), nullptr);
}

TEST_P(SettingsWindowTest, TheMenuAndItsShortcutOpenTheWindowOnce)
{
    test::FakeHost host;
    AppShell shell(host.appEnd());
    window = showWindow(QSize(1200, 900));
    DesktopWindow desktop(*window, DesktopWindow::Displays{}, [] { return true; });
    auto* navigator = new ZorvaNavigator;
    navigator->setHome(new QWidget);
    MacMenuBar* menu = MacMenuBar::wrap(navigator, navigator, shell, desktop);
    menu->setParent(window.get());
    menu->setGeometry(window->rect());
    menu->show();
    int opened = 0;
    menu->setSettingsOpener([&opened](ZorvaNavigator& on) {
        ++opened;
        fireAndForget(openSettings(&on), u"settings"_qs);
    });
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window.get(), Qt::Key_Comma, Qt::ControlModifier);
    test::settle();
    menu->openSettings();
    test::settle();
    EXPECT_EQ(opened, 2);
    const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
    ASSERT_EQ(open.size(), 1);
    EXPECT_NE(qobject_cast<SettingsWindow*>(open.first()->content()), nullptr);
    EXPECT_EQ(open.first()->surface()->width(), SettingsWindow::kMaxWidth);
    open.first()->dismiss();
    test::settle();
}

ZORVA_IN_BOTH_DIRECTIONS(SettingsWindowTest);

} // namespace
} // namespace zorva
