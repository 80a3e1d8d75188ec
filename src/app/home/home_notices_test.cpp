// Every dialog the home screen opens, walked one by one: each service card (and
// every feature of its category window), each corner button, each button of the
// prayer card and both halves of the moment card. The home
// column is drawn through a scaled graphics scene; whatever asked for it, each
// dialog must be the application's own, over the main window, centred, drawn on
// top of everything (the window's picture shows it) and closed by Escape.

#include "app/home/calendar_card.h"
#include "app/home/category_window.h"
#include "app/home/home_corner_buttons.h"
#include "app/home/home_shell.h"
#include "app/home/moment_card.h"
#include "app/home/prayer_card.h"
#include "app/home/service_card.h"
#include "app/home/service_categories.h"
#include "app/startup_report.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "support/home_services.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/pictures.h"
#include "support/screen_test.h"
#include "support/wait.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

const QTimeZone kNoticesZone("Asia/Riyadh");

bool insideAScene(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->graphicsProxyWidget())
            return true;
    return false;
}

class HomeNoticesTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        wait(alertSettings.load());
    }

    void TearDown() override
    {
        shell.reset();
        window.reset();
        test::ScreenTest::TearDown();
    }

    void build(QSize size = QSize(1600, 1000))
    {
        window = showWindow(size);
        shell.reset(new HomeShell(
            test::homeServices(settings, service, clock, report,
                               {[this] { return prayerCard = new PrayerCard(settings, alertSettings); },
                                [this] { return calendarCard = new CalendarCard(settings, [] { return true; }); },
                                [this] { return momentCard = new MomentCard; }}),
            window.get()));
        shell->setGeometry(window->rect());
        shell->show();
        QApplication::setActiveWindow(window.get());
        test::settle();
    }

    // The dialog on top, checked for what the user sees; `what` names it in failures.
    // The window's picture is compared with the dialog's own unless `picture` is off.
    ZorvaDialog* expectShownDialog(const std::string& what, bool picture = true)
    {
        ZorvaDialog* dialog = nullptr;
        (void)QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }, 20000);
        EXPECT_NE(dialog, nullptr) << what << ": no application dialog over the main window";
        if (!dialog)
            return nullptr;
        test::settle();
        // The main window is its top-level window, and no scaled scene holds it.
        EXPECT_EQ(dialog->window(), window.get()) << what;
        EXPECT_FALSE(insideAScene(dialog)) << what;
        EXPECT_TRUE(dialog->isVisible() && dialog->surface()->isVisible()) << what;
        EXPECT_EQ(dialog->geometry(), window->rect()) << what;

        // Centred and wholly inside the window.
        const QRect surface(dialog->surface()->mapTo(window.get(), QPoint(0, 0)), dialog->surface()->size());
        EXPECT_TRUE(window->rect().contains(surface)) << what;
        EXPECT_GT(surface.width(), 100) << what;
        EXPECT_GT(surface.height(), 60) << what;
        EXPECT_LE(std::abs(surface.center().x() - window->rect().center().x()), 1) << what;
        EXPECT_LE(std::abs(surface.center().y() - window->rect().center().y()), 1) << what;

        if (!picture)
            return dialog;
        // The window's picture there is the dialog's own: it is drawn on top of everything.
        const int inset = ZorvaDialog::kRadius;
        const QRect inner = QRect(QPoint(0, 0), surface.size()).adjusted(inset, inset, -inset, -inset);
        const QImage seen = window->grab(inner.translated(surface.topLeft())).toImage();
        const QImage own = dialog->surface()->grab(inner).toImage();
        EXPECT_EQ(seen.size(), own.size()) << what;
        if (seen.size() == own.size()) {
            EXPECT_LT(::test::differingPixels(seen, own, 8), seen.width() * seen.height() / 100) << what;
        }
        return dialog;
    }

    // Escape closes the dialog on top.
    void expectEscapeCloses(const std::string& what)
    {
        const int before = int(ZorvaDialog::openOver(window.get()).size());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << what;
        EXPECT_TRUE(window->isAncestorOf(focus)) << what;
        QTest::keyClick(focus, Qt::Key_Escape);
        test::settle();
        EXPECT_EQ(int(ZorvaDialog::openOver(window.get()).size()), before - 1) << what;
    }

    void expectNotice(QAbstractButton* button, const std::string& what)
    {
        ASSERT_NE(button, nullptr) << what;
        ASSERT_EQ(test::topDialog(window.get()), nullptr) << what;
        button->click();
        ZorvaDialog* dialog = expectShownDialog(what);
        if (!dialog)
            return;
        EXPECT_NE(qobject_cast<ZorvaNotice*>(dialog->content()), nullptr) << what;
        expectEscapeCloses(what);
    }

    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    PrayerAlertSettings alertSettings{storage};
    PrayerTimesService service{settings, prayercalc::MethodTables::builtIn(), kNoticesZone};
    test::FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(14, 30), kNoticesZone)};
    StartupReport report;
    PrayerCard* prayerCard = nullptr;
    CalendarCard* calendarCard = nullptr;
    MomentCard* momentCard = nullptr;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<HomeShell> shell;
};

TEST_P(HomeNoticesTest, EveryServiceCardAndEveryFeatureOfItsWindow)
{
    build();
    ASSERT_EQ(shell->serviceCards().size(), 15);
    for (ServiceCard* card : shell->serviceCards()) {
        const std::string name = card->category().id.toStdString();
        const int features = int(card->features().size());
        if (features == 1) {
            expectNotice(card->tapArea(), name);
            continue;
        }
        card->tapArea()->click();
        ZorvaDialog* dialog = expectShownDialog(name + " window");
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(qobject_cast<CategoryWindow*>(dialog->content()), nullptr) << name;
        expectEscapeCloses(name + " window");

        for (int i = 0; i < features; ++i) {
            const std::string what = name + " feature " + card->features()[size_t(i)].id.toStdString();
            card->tapArea()->click();
            test::settle();
            ZorvaDialog* window = test::topDialog(this->window.get());
            ASSERT_NE(window, nullptr) << what;
            auto* categoryWindow = qobject_cast<CategoryWindow*>(window->content());
            ASSERT_NE(categoryWindow, nullptr) << what;
            categoryWindow->tiles().at(i)->tapArea()->click();
            test::settle();
            // The same notice for every feature: its picture is compared for the first.
            ZorvaDialog* notice = expectShownDialog(what, i == 0);
            ASSERT_NE(notice, nullptr);
            EXPECT_NE(qobject_cast<ZorvaNotice*>(notice->content()), nullptr) << what;
            EXPECT_EQ(ZorvaDialog::openOver(this->window.get()).size(), 1) << what;
            expectEscapeCloses(what);
        }
    }
}

TEST_P(HomeNoticesTest, CornerButtonsPrayerCardCalendarAndMomentCards)
{
    build();
    for (const char* name : {"schools", "notificationCenter", "search", "settings", "contentStatus", "downloads"})
        expectNotice(shell->cornerButton(QString::fromLatin1(name)), name);

    // Without a city the card offers to choose one.
    ASSERT_NE(prayerCard, nullptr);
    expectNotice(prayerCard->chooseCityButton(), "choose city");

    wait(settings.setPlace({QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262,
                            QStringLiteral("مكة المكرمة"), QStringLiteral("ar")}));
    test::settle();
    expectNotice(prayerCard->monthButton(), "monthly table");
    expectNotice(prayerCard->placeButton(), "city");
    expectNotice(prayerCard->saveImageButton(), "save as image");
    expectNotice(prayerCard->settingsButton(), "prayer settings");
    expectNotice(prayerCard->countdownPanel(), "countdown panel");
    for (int i = 0; i < 6; ++i)
        expectNotice(prayerCard->tileButton(i), "prayer tile " + std::to_string(i));

    // The two information windows of the countdown: the time of necessity and the forbidden time.
    for (QAbstractButton* flag : {prayerCard->daruraFlag(), prayerCard->nahyFlag()}) {
        ASSERT_NE(flag, nullptr);
        flag->click();
        ZorvaDialog* dialog = expectShownDialog("information window");
        ASSERT_NE(dialog, nullptr);
        expectEscapeCloses("information window");
    }

    // The calendar card opens the calendar screen, not a dialog: its own tests cover it.
    ASSERT_NE(calendarCard, nullptr);

    ASSERT_NE(momentCard, nullptr);
    expectNotice(momentCard->momentHalf(), "moment half");
    expectNotice(momentCard->readingHalf(), "continue reading half");
}

ZORVA_IN_BOTH_DIRECTIONS(HomeNoticesTest);

} // namespace
} // namespace zorva
