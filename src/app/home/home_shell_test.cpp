#include "features/contests/widgets/contest_alert_dot.h"
#include "app/home/home_shell.h"

#include "app/home/category_window.h"
#include "app/home/home_corner_buttons.h"
#include "app/home/patterned_card.h"
#include "app/home/prayer_card.h"
#include "app/home/service_card.h"
#include "app/home/service_categories.h"
#include "app/startup_report.h"
#include "content/content_id.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/content_watch.h"
#include "content/live/announcements_source.h"
#include "content/live/khair_invitations.h"
#include "features/announcements/announcements_window.h"
#include "features/app_update/app_update_window.h"
#include "features/donation/donation_card.h"
#include "features/khair_race/khair_invitation_dot.h"
#include "base_ui/zorva_dialog.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_day.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "l10n/app_localizations.h"
#include "platform/data_protection.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/account_screens.h"
#include "support/pack_builder.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/paint_recorder.h"
#include "support/release_note.h"
#include "support/dialogs.h"
#include "support/screen_test.h"
#include "support/test_paths.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "widgets/zorva_fit_height.h"
#include "widgets/zorva_fit_tile_grid.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include "widgets/floating_lockup.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_scaled_stage.h"
#include "widgets/zorva_section_heading.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zorva {
namespace {

using test::wait;

const QTimeZone kShellZone("Asia/Riyadh");

// A band card that notes what it was shown.
class RecordingCard : public HomeBandCard {
public:
    void showMoment(const std::optional<PrayerData>& day, const QDateTime& now) override
    {
        ++shown;
        lastDay = day;
        lastNow = now;
    }
    int shown = 0;
    std::optional<PrayerData> lastDay;
    QDateTime lastNow;
};

class HomeShellTest : public test::ScreenTest {
protected:
    void TearDown() override
    {
        shell.reset();
        window.reset();
        Motion::instance().setTickersEnabled(true);
        test::ScreenTest::TearDown();
    }

    HomeShell& build(QSize size = QSize(1200, 4000), ProfileManager* profiles = nullptr,
                     ZorvaAccounts* accounts = nullptr)
    {
        shell.reset();
        window = showWindow(size);
        shell.reset(new HomeShell(services(profiles, accounts), window.get()));
        shell->setGeometry(QRect(QPoint(0, 0), size));
        shell->show();
        test::settle();
        return *shell;
    }

    // The home's services, with recording cards.
    HomeShell::Services services(ProfileManager* profiles = nullptr, ZorvaAccounts* accounts = nullptr)
    {
        return HomeShell::Services{
            .prayerSettings = settings,
            .prayerService = service,
            .clock = clock,
            .availability = [this] { return availability; },
            .availabilitySources = {&sources},
            .profiles = profiles,
            .report = report,
            .openers = openers,
            .cards = {[this] { return prayerCard = new RecordingCard; },
                      [this] { return calendarCard = new RecordingCard; },
                      [this] { return momentCard = new RecordingCard; }},
            .textScale = 1,
            .updates = updates,
            .announcements = announcements,
            .accounts = accounts,
            .donation = donation,
        };
    }

    // Turns tickers off and on again, as hiding and showing the window does.
    void hideAndShow()
    {
        Motion::instance().setTickersEnabled(false);
        Motion::instance().setTickersEnabled(true);
    }

    QRect inShell(QWidget* widget) const { return QRect(widget->mapTo(shell.get(), QPoint(0, 0)), widget->size()); }
    // The column of the logo, the band and the cards lies on a scaled stage, not
    // under the shell: its parts are measured in the column.
    static QRect inColumn(HomeShell& home, QWidget* widget)
    {
        return QRect(widget->mapTo(home.fitHeight()->child(), QPoint(0, 0)), widget->size());
    }

    // None: the column ends with the services.
    std::function<QWidget*()> donation;
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    PrayerTimesService service{settings, prayercalc::MethodTables::builtIn(), kShellZone};
    test::FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), kShellZone)};
    FeatureAvailability availability{[](const QString&) { return true; }, true, true};
    Observable sources;
    StartupReport report;
    HomeOpeners openers;
    AppUpdates* updates = nullptr;
    AnnouncementsSource* announcements = nullptr;
    RecordingCard* prayerCard = nullptr;
    RecordingCard* calendarCard = nullptr;
    RecordingCard* momentCard = nullptr;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<HomeShell> shell;
};

TEST_P(HomeShellTest, TicksOnlyWhileTickersRunAndAtOnceWhenTheyRunAgain)
{
    HomeShell& home = build();
    EXPECT_TRUE(home.isTicking());
    EXPECT_EQ(home.now(), clock.now().toLocalTime());
    ASSERT_NE(prayerCard, nullptr);
    EXPECT_EQ(prayerCard->lastNow, clock.now().toLocalTime());
    // Each card is framed by a patterned card.
    ASSERT_EQ(home.bandCards().size(), 3);
    EXPECT_EQ(home.bandCards().at(0)->child(), prayerCard);
    EXPECT_EQ(home.bandCards().at(2)->child(), momentCard);

    const QDateTime before = home.now();
    Motion::instance().setTickersEnabled(false);
    EXPECT_FALSE(home.isTicking());
    const int shown = prayerCard->shown;
    clock.advanceAndSettle(std::chrono::minutes(5));
    EXPECT_EQ(prayerCard->shown, shown);
    EXPECT_EQ(home.now(), before);

    Motion::instance().setTickersEnabled(true);
    EXPECT_TRUE(home.isTicking());
    EXPECT_EQ(home.now(), clock.now().toLocalTime());
    EXPECT_EQ(calendarCard->lastNow, clock.now().toLocalTime());
    EXPECT_EQ(momentCard->lastNow, clock.now().toLocalTime());

    // And then once a second, on the clock.
    const int ticked = momentCard->shown;
    clock.advanceAndSettle(std::chrono::milliseconds(999));
    EXPECT_EQ(momentCard->shown, ticked);
    clock.advanceAndSettle(std::chrono::milliseconds(1));
    EXPECT_EQ(momentCard->shown, ticked + 1);
    EXPECT_EQ(home.now(), clock.now().toLocalTime());
    clock.advanceAndSettle(std::chrono::seconds(1));
    EXPECT_EQ(momentCard->shown, ticked + 2);
}

const PrayerPlace kMakkah{QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262, std::nullopt, std::nullopt};

// The cards are shown the moment as the home is made, before it ticks and before
// its window shows, so the first frame already carries today's times.
TEST_P(HomeShellTest, TheCardsCarryTheMomentBeforeTheFirstTick)
{
    wait(settings.setPlace(kMakkah));
    // As in a window not shown yet: nothing ticks.
    Motion::instance().setTickersEnabled(false);
    HomeShell& home = build();
    EXPECT_FALSE(home.isTicking());
    ASSERT_NE(prayerCard, nullptr);
    ASSERT_TRUE(prayerCard->lastDay.has_value()) << "the prayer card was never shown the day";
    EXPECT_EQ(prayerCard->lastDay, home.prayerDay().data());
    EXPECT_EQ(prayerCard->lastDay->times.at(PrayerEvent::fajr).toTimeZone(kShellZone).date(),
              clock.now().toTimeZone(kShellZone).date());
    EXPECT_EQ(prayerCard->lastNow, clock.now().toLocalTime());
    EXPECT_EQ(momentCard->lastNow, clock.now().toLocalTime());
}

// Beneath a dialog and in a minimised window the home does no per-second work;
// back in sight it shows the time of that moment at once.
TEST_P(HomeShellTest, RestsWhileADialogCoversItOrItsWindowIsMinimised)
{
    HomeShell& home = build();
    ASSERT_TRUE(home.isTicking());

    ASSERT_TRUE(home.lockup()->isMoving());
    ZorvaDialog* dialog = ZorvaDialog::open(window.get(), [](ZorvaDialog&) { return new QLabel(u"dialog"_qs); });
    test::settle();
    EXPECT_FALSE(home.isTicking()) << "ticking beneath a dialog";
    // The logo lies on the home's scaled stage, a window of its own to Qt: the dialog
    // over the real window covers it all the same.
    EXPECT_TRUE(ZorvaDialogCover::covers(home.lockup()));
    EXPECT_FALSE(home.lockup()->isMoving()) << "the logo drifts beneath a dialog";
    const int shown = prayerCard->shown;
    clock.advanceAndSettle(std::chrono::seconds(5));
    EXPECT_EQ(prayerCard->shown, shown);
    dialog->dismiss();
    test::settle();
    EXPECT_TRUE(home.isTicking());
    EXPECT_TRUE(home.lockup()->isMoving());
    EXPECT_EQ(prayerCard->lastNow, clock.now().toLocalTime()) << "uncovered, the card shows a stale time";

    window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(home.isTicking()) << "ticking in a minimised window";
    const int beforeMinimised = prayerCard->shown;
    clock.advanceAndSettle(std::chrono::seconds(5));
    EXPECT_EQ(prayerCard->shown, beforeMinimised);
    window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(home.isTicking());
    EXPECT_EQ(prayerCard->lastNow, clock.now().toLocalTime());
    // And once a second again.
    clock.advanceAndSettle(std::chrono::seconds(1));
    EXPECT_EQ(prayerCard->lastNow, clock.now().toLocalTime());
}

// Beneath a screen opened over it (the mushaf, say) the home does no per-second work,
// and back on top it shows the time of that moment at once.
TEST_P(HomeShellTest, RestsBeneathAScreenOpenedOverIt)
{
    window = showWindow(QSize(1200, 900));
    auto* navigator = new ZorvaNavigator(window.get());
    navigator->setGeometry(window->rect());
    navigator->show();
    auto* home = new HomeShell(services(), navigator);
    navigator->setHome(home, QStringLiteral("home"));
    test::settle();
    ASSERT_TRUE(home->isTicking());

    navigator->push(new QLabel(u"over the home"_qs), QStringLiteral("over"));
    test::settle();
    EXPECT_FALSE(home->isVisible());
    EXPECT_FALSE(home->isTicking()) << "ticking beneath the screen over it";
    EXPECT_FALSE(home->lockup()->isMoving());
    const int shown = prayerCard->shown;
    clock.advanceAndSettle(std::chrono::seconds(5));
    EXPECT_EQ(prayerCard->shown, shown) << "the hidden home worked out its moment";

    ASSERT_TRUE(navigator->pop());
    test::settle();
    EXPECT_TRUE(home->isTicking());
    EXPECT_EQ(prayerCard->lastNow, clock.now().toLocalTime()) << "back on top, the card shows a stale time";
    clock.advanceAndSettle(std::chrono::seconds(1));
    EXPECT_EQ(prayerCard->lastNow, clock.now().toLocalTime());
}

TEST_P(HomeShellTest, PassingTheNextFajrComputesTheDayAgain)
{
    wait(settings.setPlace(PrayerPlace{QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262,
                                       std::nullopt, std::nullopt}));
    HomeShell& home = build();
    ASSERT_TRUE(home.prayerDay().data().has_value());
    const PrayerData first = *home.prayerDay().data();
    EXPECT_EQ(prayerCard->lastDay, first);

    clock.setNow(first.nextFajr.addSecs(-1));
    hideAndShow();
    EXPECT_EQ(home.prayerDay().data(), first);

    clock.setNow(first.nextFajr);
    hideAndShow();
    ASSERT_TRUE(home.prayerDay().data().has_value());
    EXPECT_EQ(home.prayerDay().data()->times.at(PrayerEvent::fajr), first.nextFajr);
    EXPECT_EQ(prayerCard->lastDay, home.prayerDay().data());
}

struct GridCase {
    int windowWidth;
    int columnWidth;
    int columns;
    double tileWidth;
};

TEST_P(HomeShellTest, ServiceGridColumnsFollowTheWidth)
{
    for (const GridCase& c : {GridCase{1200, 1152, 4, 276}, GridCase{1900, 1800, 7, (1800 - 6 * 16) / 7.0}}) {
        HomeShell& home = build(QSize(c.windowWidth, 4000));
        SCOPED_TRACE(c.windowWidth);
        EXPECT_EQ(home.fitHeight()->width(), c.columnWidth);
        EXPECT_DOUBLE_EQ(home.fitHeight()->currentScale(), 1);
        ZorvaFitTileGrid* grid = home.serviceGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(home.serviceCards().size(), 15);
        EXPECT_EQ(grid->currentColumns(), c.columns);
        EXPECT_NEAR(grid->tileWidth(), c.tileWidth, 1e-9);
        EXPECT_NEAR(grid->currentScale(), 1, 1e-6);
        // The cards of one row stand side by side, the first at the start edge.
        const QRectF first = grid->tileRect(0);
        const QRectF second = grid->tileRect(1);
        EXPECT_NEAR(std::abs(second.center().x() - first.center().x()), c.tileWidth + 16, 1);
        EXPECT_NEAR(rtl() ? grid->width() - first.right() : first.left(), 0, 1);
        EXPECT_NEAR(grid->tileRect(c.columns).top(), first.bottom() + 16, 1);
    }
}

TEST_P(HomeShellTest, WithoutAProfileTheOtherCornerButtonsKeepTheirOrder)
{
    HomeShell& home = build();
    EXPECT_FALSE(home.cornerButton("profile")->isVisible());
    const auto expectOrder = [&](const QStringList& names) {
        for (int i = 1; i < names.size(); ++i) {
            const QRect before = inShell(home.cornerButton(names[i - 1]));
            const QRect after = inShell(home.cornerButton(names[i]));
            if (rtl())
                EXPECT_EQ(before.left() - 8, after.right() + 1) << names[i].toStdString();
            else
                EXPECT_EQ(before.right() + 1 + 8, after.left()) << names[i].toStdString();
        }
    };
    expectOrder({"settings", "contentStatus", "downloads"});
    expectOrder({"schools", "notificationCenter", "search"});
    EXPECT_EQ(fromStart(inShell(home.cornerButton("settings")), home.rect()), 16);
    const QRect search = inShell(home.cornerButton("search"));
    EXPECT_EQ(rtl() ? search.left() : home.width() - search.right() - 1, 16);
    EXPECT_EQ(search.top(), 16);
    EXPECT_TRUE(home.cornerButton("schools")->isPill());
    EXPECT_EQ(home.cornerButton("schools")->accessibleName(), AppLocalizations::of().homeSchoolsLabel());
    EXPECT_EQ(home.cornerButton("search")->toolTip(), AppLocalizations::of().homeSearch());
}

TEST_P(HomeShellTest, TheUpdateBannerSitsUnderTheLogoWhileANewerReleaseIsOffered)
{
    test::UpdatesOverServer server;
    server.serveNote(QStringLiteral("9.0.0"));
    updates = server.updates.get();
    HomeShell& home = build();
    AppUpdateBanner* banner = home.updateBanner();
    ASSERT_NE(banner, nullptr);
    // Coming into view checks at once; the offer shows the card.
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->card()->isVisible(); }, 20000));
    test::settle();
    const QRect lockup = inColumn(home, home.lockup()->parentWidget());
    const QRect card = inColumn(home, banner->card());
    const QRect band = inColumn(home, home.topBand());
    EXPECT_EQ(card.top(), lockup.bottom() + 1 + HomeShell::kLockupGap);
    EXPECT_EQ(band.top(), card.bottom() + 1 + HomeShell::kLockupGap);
    EXPECT_LE(card.width(), HomeShell::kUpdateBannerMaxWidth);
    EXPECT_NEAR(card.center().x(), home.fitHeight()->child()->width() / 2, 2);

    // A tap opens the update window over the screen, and starts no download.
    QTest::mouseClick(banner->card(), Qt::LeftButton, {}, banner->card()->rect().center());
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }, 20000));
    EXPECT_NE(qobject_cast<AppUpdateWindow*>(dialog->content()), nullptr);
    EXPECT_FALSE(server.updates->progress().has_value());
    dialog->dismiss();
    test::settle();
}

// The column's gaps, measured between the widgets it shows: 24 above the
// services' heading, 8 under it, 16 between the cards and the donation banner.
TEST_P(HomeShellTest, TheColumnSpacesTheHeadingTheCardsAndTheDonation)
{
    QWidget* shownDonation = nullptr;
    donation = [&shownDonation] { return shownDonation = new DonationCard(false); };
    HomeShell& home = build();
    ASSERT_NE(shownDonation, nullptr);
    auto* heading = home.fitHeight()->child()->findChild<ZorvaSectionHeading*>();
    ASSERT_NE(heading, nullptr);
    const QRect band = inColumn(home, home.topBand());
    const QRect title = inColumn(home, heading);
    const QRect grid = inColumn(home, home.serviceGrid());
    const QRect banner = inColumn(home, shownDonation);
    EXPECT_EQ(title.top() - (band.bottom() + 1), 24);
    EXPECT_EQ(grid.top() - (title.bottom() + 1), 8);
    EXPECT_EQ(banner.top() - (grid.bottom() + 1), 16) << "between the service cards and the donation banner";
    QWidget* column = home.fitHeight()->child();
    column->grab(QRect(0, grid.bottom() - 300, column->width(), banner.bottom() - grid.bottom() + 360))
        .save(::test::screenshotPath(QStringLiteral("home_donation_gap_%1.png").arg(rtl() ? u"ar"_qs : u"en"_qs)));
}

TEST_P(HomeShellTest, WithoutAnOfferTheBandFollowsTheLogo)
{
    test::UpdatesOverServer server;
    server.serveNote(QStringLiteral("1.0.0"));
    updates = server.updates.get();
    HomeShell& home = build();
    ASSERT_NE(home.updateBanner(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.server.requests().isEmpty(); }, 20000));
    test::settle();
    EXPECT_FALSE(home.updateBanner()->card()->isVisible());
    EXPECT_EQ(inColumn(home, home.topBand()).top(),
              inColumn(home, home.lockup()->parentWidget()).bottom() + 1 + HomeShell::kLockupGap);
}

TEST_P(HomeShellTest, TheMessagesButtonSitsBetweenTheNotificationsAndSearch)
{
    EmptyAnnouncements messages;
    announcements = &messages;
    HomeShell& home = build();
    QWidget* button = home.announcementsButton();
    ASSERT_NE(button, nullptr);
    const QRect notifications = inShell(home.cornerButton("notificationCenter"));
    const QRect middle = inShell(button);
    const QRect search = inShell(home.cornerButton("search"));
    if (rtl()) {
        EXPECT_EQ(middle.right() + 1 + 8, notifications.left());
        EXPECT_EQ(search.right() + 1 + 8, middle.left());
    } else {
        EXPECT_EQ(notifications.right() + 1 + 8, middle.left());
        EXPECT_EQ(middle.right() + 1 + 8, search.left());
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ZorvaDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }, 20000));
    EXPECT_NE(qobject_cast<AnnouncementsWindow*>(dialog->content()), nullptr);
    dialog->dismiss();
    test::settle();
}

TEST_P(HomeShellTest, CornerButtonsRunTheirOpenersOrSayTheScreenIsMissing)
{
    QList<QWidget*> schoolsOpenedFrom;
    openers.schools = [&](QWidget* context) -> QCoro::Task<void> {
        schoolsOpenedFrom << context;
        co_return;
    };
    HomeShell& home = build();
    home.cornerButton("schools")->click();
    test::settle();
    EXPECT_EQ(schoolsOpenedFrom, QList<QWidget*>{&home});

    // No search screen in this version: the user is told so.
    home.cornerButton("search")->click();
    test::settle();
    ZorvaNotice* notice = test::waitForNotice(window.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->titleText()->text(), AppLocalizations::of().homeSearch());
    notice->closeButton()->click();
    test::settle();
}

TEST_P(HomeShellTest, AnIdleHomeScreenRepaintsOnlyTheDriftingLockup)
{
    HomeShell& home = build(QSize(1600, 1000));
    ASSERT_NE(home.lockup(), nullptr);
    // The contest's alert dots pulse on purpose while this week's contest is open
    // by the machine's clock; the rest of the screen is what must stay still.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dot = qobject_cast<ContestAlertDot*>(widget))
            dot->hide();
    test::settle();
    test::PaintRecorder recorder;
    for (int ms = 0; ms < 2000; ms += ZorvaAnimationController::kFrameMs) {
        ZorvaAnimationController::advanceClock(ZorvaAnimationController::kFrameMs);
        test::settle();
    }
    recorder.stop();
    ASSERT_FALSE(recorder.paints.isEmpty()) << "the lockup moved";

    // Where the lockup is on the screen: its box through the scaled stage.
    QWidget* lockup = home.lockup();
    ZorvaScaledStage* stage = home.fitHeight()->findChild<ZorvaScaledStage*>();
    ASSERT_NE(stage, nullptr);
    QWidget* column = home.fitHeight()->child();
    const QRectF inColumn(lockup->mapTo(column, QPoint(0, 0)), lockup->size());
    const QRect onStage = stage->childTransform(column).mapRect(inColumn).toAlignedRect().adjusted(-2, -2, 2, 2);
    const QRect inWindow(stage->viewport()->mapTo(window.get(), onStage.topLeft()), onStage.size());
    int lockupPaints = 0;
    for (const test::PaintRecorder::Paint& paint : recorder.paints) {
        if (paint.widget == lockup) {
            ++lockupPaints;
            continue;
        }
        if (paint.widget->isAncestorOf(lockup))
            continue;
        // A widget of the window itself: only the lockup's place on screen is painted.
        ASSERT_TRUE(paint.widget->window() == window.get()) << paint.widget->metaObject()->className();
        const QRect painted(paint.widget->mapTo(window.get(), paint.region.topLeft()), paint.region.size());
        EXPECT_TRUE(inWindow.contains(painted)) << paint.widget->metaObject()->className();
    }
    // Far fewer paints than the 125 frames that passed.
    EXPECT_GT(lockupPaints, 0);
    EXPECT_LT(lockupPaints, 30);
}

// Through a whole drift, up and back down, on the column as the home scales it
// to the window: each paint of the logo moves it on the screen by at least the half
// pixel of the screen a move must reach to be painted, and changes what the screen
// shows of it; no frame paints a picture the screen already shows.
TEST_P(HomeShellTest, TheLogoPaintsOnlyWhenItVisiblyMoves)
{
    HomeShell& home = build(QSize(1600, 1000));
    FloatingLockup* lockup = home.lockup();
    ASSERT_NE(lockup, nullptr);
    test::settle();
    ASSERT_TRUE(lockup->isMoving());
    // Screen pixels to one of the lockup's, through the stage the home scales its column on.
    const double scale = test::onWindow(lockup, QRectF(lockup->rect())).height() / lockup->height();
    ASSERT_GT(scale, 0.2);
    // The logo's place on the screen, with the room it drifts in.
    const QRect place = test::onWindow(lockup, QRectF(lockup->rect()).adjusted(0, -FloatingLockup::kDrift - 1, 0,
                                                                                 FloatingLockup::kDrift + 1))
                            .toAlignedRect();
    QImage shown = window->grab(place).toImage();
    double drawnAt = lockup->paintedDrift() * scale;
    int paints = 0;
    int unchanged = 0;
    for (int ms = 0; ms < 2 * FloatingLockup::kHalfCycleMs; ms += 10) {
        test::PaintRecorder recorder;
        ZorvaAnimationController::advanceClock(10);
        test::settle();
        recorder.stop();
        const bool painted = std::any_of(recorder.paints.cbegin(), recorder.paints.cend(),
                                         [&](const test::PaintRecorder::Paint& paint) { return paint.widget == lockup; });
        if (!painted)
            continue;
        ++paints;
        const double onScreen = lockup->paintedDrift() * scale;
        EXPECT_GE(std::abs(onScreen - drawnAt), FloatingLockup::kPaintStep - 1e-6)
            << "moved " << std::abs(onScreen - drawnAt) << " screen pixels at " << ms << " ms";
        drawnAt = onScreen;
        const QImage now = window->grab(place).toImage();
        if (now == shown)
            ++unchanged;
        shown = now;
    }
    // Six pixels of its own up and down, seen through the stage's scale, in half pixels of the screen.
    const double halfPixels = 2 * 2 * FloatingLockup::kDrift * scale / FloatingLockup::kPaintStep;
    EXPECT_GT(paints, halfPixels / 2);
    EXPECT_LE(paints, std::ceil(halfPixels) + 2);
    EXPECT_EQ(unchanged, 0) << unchanged << " of " << paints << " paints showed the same picture";
}

TEST_P(HomeShellTest, TheActiveProfileShowsItsButtonFirst)
{
    test::TempDir dir;
    ProfileStore store(dir.path(), clock);
    ProfileManager profiles(clock);
    wait(profiles.load(&store));
    HomeShell& home = build(QSize(1200, 4000), &profiles);
    HomeCornerButton* profile = home.cornerButton("profile");
    ASSERT_TRUE(profile->isVisible());
    EXPECT_EQ(fromStart(inShell(profile), home.rect()), 16);
    EXPECT_EQ(profile->toolTip(), AppLocalizations::of().homeProfilePrefix() +
                                      ProfileDisplayName::displayName(*profiles.activeProfile(), AppLocalizations::of()));
    EXPECT_EQ(fromStart(inShell(home.cornerButton("settings")), home.rect()), 16 + profile->width() + 8);
}

// Invitations to a race group wait for the signed-in account: the dot marks the
// card of the race's category, and, in the window that card opens, the race's own
// tool tile on its glyph's top end corner; no other tile has one.
TEST_P(HomeShellTest, RaceInvitationsMarkTheirCardAndTheRacesToolTile)
{
    test::TempDir dir;
    ProfileStore store(dir.path(), clock);
    ProfileManager profiles(clock);
    wait(profiles.load(&store));
    test::AccountScreens live(profiles);
    live.signIn(profiles.activeId().value(), test::AccountScreens::kAminaUid);
    // Counted just now, as the race screen does: the dots need not ask the server.
    KhairInvitations::app().set(test::AccountScreens::kAminaUid, 2);
    const auto forget = qScopeGuard([this] {
        KhairInvitations::app().set(test::AccountScreens::kAminaUid, 0);
        shell.reset();
        window.reset();
    });
    HomeShell& home = build(QSize(1200, 4000), &profiles, live.accounts.get());
    ServiceCard* prayer = nullptr;
    for (ServiceCard* card : home.serviceCards())
        if (card->category().id == u"prayer")
            prayer = card;
    ASSERT_NE(prayer, nullptr);
    auto* cardDot = prayer->findChild<KhairInvitationDot*>();
    ASSERT_NE(cardDot, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardDot->isVisible(); }, 5000));

    prayer->tapArea()->click();
    test::settle();
    const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
    ASSERT_EQ(open.size(), 1);
    auto* categoryWindow = qobject_cast<CategoryWindow*>(open.last()->content());
    ASSERT_NE(categoryWindow, nullptr);
    ToolTile* race = nullptr;
    for (ToolTile* tile : categoryWindow->tiles()) {
        if (tile->feature().id == u"khair_race")
            race = tile;
        else
            EXPECT_EQ(tile->findChild<KhairInvitationDot*>(), nullptr) << tile->feature().id.toStdString();
    }
    ASSERT_NE(race, nullptr);
    auto* dot = race->findChild<KhairInvitationDot*>();
    ASSERT_NE(dot, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dot->isVisible(); }, 5000));
    EXPECT_EQ(dot->size(), QSize(ToolTile::kAlertDot, ToolTile::kAlertDot));
    // Where the contest's dot has its circle: in the box's top end corner, clear of the icon.
    auto* contestDot = race->findChild<ContestAlertDot*>();
    ASSERT_NE(contestDot, nullptr);
    const QPointF contestCentre = QPointF(contestDot->geometry().topLeft()) + contestDot->centre();
    const QPointF centre = QPointF(dot->geometry().topLeft()) + QPointF(dot->width() / 2.0, dot->height() / 2.0);
    EXPECT_NEAR(centre.x(), contestCentre.x(), 1.0);
    EXPECT_NEAR(centre.y(), contestCentre.y(), 1.0);
    const QRect icon(race->glyph()->mapTo(race, QPoint(0, 0)), race->glyph()->size());
    EXPECT_FALSE(dot->geometry().intersects(icon)) << "the dot covers the icon";
    EXPECT_TRUE(race->rect().contains(dot->geometry())) << "whole inside its tile, so nothing cuts it";
    if (const QString shots = qEnvironmentVariable("ZORVA_SHOTS_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        categoryWindow->grab().save(QDir(shots).filePath(rtl() ? u"race_tile_dot_ar.png"_qs : u"race_tile_dot_en.png"_qs));
    }

    // Answered elsewhere: both dots go.
    KhairInvitations::app().set(test::AccountScreens::kAminaUid, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dot->isVisible() && !cardDot->isVisible(); }, 5000));
    open.last()->dismiss();
    test::settle();
}

TEST_P(HomeShellTest, DegradedStartListsTheFailedStepsInOrderLeftToRight)
{
    report.record(QStringLiteral("settings"), QStringLiteral("the settings file could not be read"));
    report.record(QStringLiteral("announcements"), QStringLiteral("bad feed"));
    HomeShell& home = build();
    DegradedStartupBanner* banner = home.degradedBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->accessibleName(), AppLocalizations::of().homeDegradedLabel());
    ASSERT_EQ(banner->lines().size(), 2);
    EXPECT_EQ(banner->lines().at(0)->text(), "settings — the settings file could not be read");
    EXPECT_EQ(banner->lines().at(1)->text(), "announcements — bad feed");
    for (ZorvaText* line : banner->lines()) {
        EXPECT_EQ(line->textDirection(), Qt::LeftToRight);
        EXPECT_EQ(line->alignment(), Qt::AlignLeft);
        EXPECT_EQ(line->x(), DegradedStartupBanner::kPadding);
    }
    EXPECT_EQ(banner->lines().at(1)->y(), banner->lines().at(0)->geometry().bottom() + 1 + 4);
    EXPECT_LE(banner->width(), DegradedStartupBanner::kMaxWidth);
    // The banner closes the column, under the service cards.
    EXPECT_GT(banner->mapTo(banner->window(), QPoint(0, 0)).y(),
              home.serviceGrid()->mapTo(home.serviceGrid()->window(), QPoint(0, 0)).y());
}

TEST_P(HomeShellTest, DegradedBannerIsWholeAndScrollsIntoViewAtTheDefaultWindow)
{
    // What a desktop without a secret service meets on every start, plus a line long
    // enough to wrap inside the banner's width but not across the whole column.
    report.record(QStringLiteral("data protection"), QStringLiteral("the Keychain gave no sealing key"));
    report.record(QStringLiteral("announcements"),
                  QStringLiteral("the feed at the content server answered with a document that is not a list of "
                                 "messages, so none could be shown"));
    for (const QSize size : {QSize(1280, 820), QSize(1280, 990)}) {
        const std::string name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString();
        HomeShell& home = build(size);
        DegradedStartupBanner* banner = home.degradedBanner();
        ASSERT_NE(banner, nullptr) << name;
        // The banner has the height its own width needs: no line is cut off at its bottom.
        EXPECT_GE(banner->height(), banner->heightForWidth(banner->width())) << name;
        for (ZorvaText* line : banner->lines())
            EXPECT_LE(line->geometry().bottom(), banner->height() - DegradedStartupBanner::kPadding) << name;
        // The column holds the whole banner, and the page scrolls far enough to show the column.
        ZorvaFitHeight* fit = home.fitHeight();
        EXPECT_LE(inColumn(home, banner).bottom(), fit->child()->height()) << name;
        EXPECT_LE(fit->child()->height() * fit->currentScale(), fit->height() + 1) << name;
        EXPECT_LE(fit->geometry().bottom(), fit->parentWidget()->height()) << name;

        auto* scroll = home.findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        test::settle();
        const QString file = ::test::screenshotPath(QStringLiteral("home_degraded_%1_%2x%3.png")
                                                        .arg(rtl() ? QStringLiteral("ar") : QStringLiteral("en"))
                                                        .arg(size.width())
                                                        .arg(size.height()));
        EXPECT_TRUE(window->grab().toImage().save(file)) << file.toStdString();
    }
}

TEST_P(HomeShellTest, AKeyStoreThatDidNotOpenIsToldInTheUsersOwnWords)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString refused = QStringLiteral("DataProtectionException: the Keychain gave no sealing key");
    const QString unanswered =
        QStringLiteral("DataProtectionException: ") + QString::fromLatin1(DataProtection::kKeyWaitExpired);
    struct Case {
        const char* name;
        QList<StartupFailure> failures;
        QString note; // empty: none
        QStringList lines;
    };
    const Case cases[] = {
        {"refused, alone", {{QStringLiteral("data protection"), refused}}, l10n.homeDegradedKeyStore(), {}},
        {"not answered in time", {{QStringLiteral("data protection"), unanswered}}, l10n.homeDegradedKeyStoreWait(), {}},
        {"refused, with another step",
         {{QStringLiteral("data protection"), refused}, {QStringLiteral("announcements"), QStringLiteral("bad feed")}},
         l10n.homeDegradedKeyStore(),
         {QStringLiteral("announcements — bad feed")}},
        // Only the key store's failure leaves data unsealed; another step's failure says nothing of it.
        {"another step", {{QStringLiteral("announcements"), refused}}, {}, {QStringLiteral("announcements — ") + refused}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report = StartupReport();
        for (const StartupFailure& failure : c.failures)
            report.record(failure.step, failure.error);
        HomeShell& home = build(QSize(1280, 990));
        DegradedStartupBanner* banner = home.degradedBanner();
        ASSERT_NE(banner, nullptr);
        QStringList lines;
        for (ZorvaText* line : banner->lines())
            lines << line->text();
        EXPECT_EQ(lines, c.lines);
        ZorvaText* note = banner->keyStoreNote();
        if (c.note.isEmpty()) {
            EXPECT_EQ(note, nullptr);
            continue;
        }
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), c.note);
        // What the user reads is in their words: no error class, no macOS part.
        for (const ZorvaText* shown : banner->findChildren<ZorvaText*>()) {
            if (!shown->isVisibleTo(banner))
                continue;
            EXPECT_FALSE(shown->text().contains(QStringLiteral("DataProtection"))) << shown->text().toStdString();
            EXPECT_FALSE(shown->text().contains(QStringLiteral("Keychain"))) << shown->text().toStdString();
        }
        // Read in the interface's direction, unlike the technical lines, and placed
        // before them, under the title.
        EXPECT_EQ(note->layoutDirection(), rtl() ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_GT(note->y(), banner->titleText()->geometry().bottom());
        if (!banner->lines().isEmpty()) {
            EXPECT_LT(note->geometry().bottom(), banner->lines().at(0)->y());
        }
        EXPECT_LE(note->geometry().bottom(), banner->height() - DegradedStartupBanner::kPadding);
        const QString file = ::test::screenshotPath(QStringLiteral("home_key_store_%1_%2.png")
                                                        .arg(rtl() ? QStringLiteral("ar") : QStringLiteral("en"))
                                                        .arg(QString::fromLatin1(c.name).replace(u' ', u'_').remove(u',')));
        EXPECT_TRUE(banner->grab().toImage().save(file)) << file.toStdString();
    }
}

TEST_P(HomeShellTest, HealthyStartShowsNoBanner)
{
    EXPECT_EQ(build().degradedBanner(), nullptr);
}

ServiceCard* cardOf(HomeShell& home, const QString& id)
{
    for (ServiceCard* card : home.serviceCards())
        if (card->category().id == id)
            return card;
    return nullptr;
}

TEST_P(HomeShellTest, CardsInTheScaledGridOpenTheirWindowOverTheScreen)
{
    HomeShell& home = build();
    ServiceCard* quran = cardOf(home, "quran");
    ASSERT_NE(quran, nullptr);
    quran->tapArea()->click();
    test::settle();
    const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
    ASSERT_EQ(open.size(), 1);
    auto* categoryWindow = qobject_cast<CategoryWindow*>(open.first()->content());
    ASSERT_NE(categoryWindow, nullptr);
    QStringList ids;
    for (ToolTile* tile : categoryWindow->tiles())
        ids << tile->feature().id;
    EXPECT_EQ(ids, serviceCategories().front().featureIds);
    EXPECT_EQ(ids.value(1), "prayer_mushaf");
    open.first()->dismiss();
    test::settle();
}

TEST_P(HomeShellTest, AvailabilityChangesReplaceTheCards)
{
    HomeShell& home = build();
    EXPECT_NE(cardOf(home, "library"), nullptr);
    QPointer<ServiceCard> quran = cardOf(home, "quran");
    availability.providesPrefix = [](const QString&) { return false; };
    emit sources.changed();
    EXPECT_EQ(cardOf(home, "library"), nullptr);
    // Without the Quran pack the category keeps only its features that need none.
    ASSERT_NE(cardOf(home, "quran"), nullptr);
    EXPECT_EQ(quran, nullptr);
    for (const AppFeature& feature : cardOf(home, "quran")->features())
        EXPECT_EQ(featureCondition(feature.id), FeatureCondition::always) << feature.id.toStdString();
}

// At rest the tick asks after no content: what is installed is learnt from the
// sources' change signals, not by looking again each second.
TEST_P(HomeShellTest, ATickAtRestAsksAfterNoContent)
{
    int asked = 0;
    availability.providesPrefix = [&asked](const QString&) {
        ++asked;
        return true;
    };
    HomeShell& home = build();
    ASSERT_GT(asked, 0) << "the cards were resolved without asking";
    QPointer<ServiceCard> quran = cardOf(home, "quran");
    ASSERT_NE(quran, nullptr);
    asked = 0;
    const int shown = prayerCard->shown;
    for (int second = 0; second < 3; ++second)
        clock.advanceAndSettle(std::chrono::seconds(1));
    ASSERT_GE(prayerCard->shown - shown, 3) << "the home did not tick";
    EXPECT_EQ(asked, 0) << "the tick looked for content";
    EXPECT_EQ(cardOf(home, "quran"), quran);
}

// Content installed while the home shows, or laid in the machine content folder by
// hand, shows in the cards at once, with no tick: the home asks through the content
// watch, whose change is one of its sources, as the application wires it.
TEST_P(HomeShellTest, ContentInstalledOrLaidDownShowsWithoutATick)
{
    test::TempDir dir;
    const ContentPaths paths = ContentPaths::under(dir.path(u"user"_qs), dir.path(u"machine"_qs));
    ContentRegistry registry{paths};
    const test::TestKeyPair key = test::TestKeyPair::generate();
    ContentRoot root{paths, registry, key.publicHex, dir.path(u"assets"_qs)};
    ContentWatch watch{root};
    availability.providesPrefix = [&watch](const QString& prefix) { return watch.providesPrefix(prefix); };
    QObject::connect(&watch, &Observable::changed, &sources, &Observable::changed);
    const auto end = qScopeGuard([this] { shell.reset(); });
    HomeShell& home = build();
    ASSERT_EQ(cardOf(home, "library"), nullptr);
    ASSERT_NE(cardOf(home, "quran"), nullptr);

    // A pack installed as the downloads screen installs it.
    const QList<test::TestPackFile> files = {{u"library/books/one.json"_qs, "{}"}};
    const Json manifest = test::manifestJson(u"library_pack"_qs, u"1"_qs, {u"library"_qs}, files);
    const QString pack = dir.write(u"library.pack"_qs, test::signedPack(key, manifest, files));
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(wait(root.installPack(pack, u"1.4.2+57"_qs))));
    test::settle();
    EXPECT_NE(cardOf(home, "library"), nullptr) << "the pack installed did not show";
    wait(root.uninstallPack(u"library_pack"_qs));
    test::settle();
    EXPECT_EQ(cardOf(home, "library"), nullptr) << "the pack removed still showed";

    // The same content laid in the machine folder by hand, which nothing announces.
    QSignalSpy told(&watch, &Observable::changed);
    ASSERT_TRUE(QDir().mkpath(ContentId::pathIn(paths.machineContent, u"library"_qs)));
    ASSERT_TRUE(told.wait(5000)) << "the machine folder's change was not told";
    test::settle();
    EXPECT_NE(cardOf(home, "library"), nullptr) << "the machine content did not show";
}

TEST_P(HomeShellTest, TopBandIsOneRowWhenWideAndTwoRowsOtherwise)
{
    struct Case {
        int windowWidth;
        bool oneRow;
    };
    for (const Case& c : {Case{1200, true}, Case{800, false}}) {
        HomeShell& home = build(QSize(c.windowWidth, 4000));
        SCOPED_TRACE(c.windowWidth);
        const int w = home.topBand()->width();
        const int h = int(std::clamp(0.25 * w, 300.0, 420.0));
        const QList<PatternedCard*> cards = home.bandCards();
        const QRect prayer = cards[0]->geometry();
        const QRect calendar = cards[1]->geometry();
        const QRect moment = cards[2]->geometry();
        EXPECT_EQ(fromStart(prayer, home.topBand()->rect()), 0);
        if (c.oneRow) {
            EXPECT_EQ(home.topBand()->height(), h);
            EXPECT_NEAR(prayer.width(), (w - 32) / 2.0, 1);
            EXPECT_NEAR(calendar.width(), (w - 32) / 4.0, 1);
            EXPECT_EQ(calendar.top(), 0);
            EXPECT_EQ(fromStart(moment, home.topBand()->rect()) + moment.width(), w);
        } else {
            EXPECT_EQ(home.topBand()->height(), 2 * h + 16);
            EXPECT_EQ(prayer.width(), w);
            EXPECT_EQ(calendar.top(), h + 16);
            EXPECT_EQ(fromStart(calendar, home.topBand()->rect()), 0);
            EXPECT_NEAR(moment.width(), (w - 16) / 2.0, 1);
        }
    }
}

// Choosing the other language turns the band over at once: nothing else (a
// city, a resize) has to happen first.
TEST_P(HomeShellTest, TheTopBandFollowsAChangeOfDirection)
{
    HomeShell& home = build(QSize(1200, 4000));
    const QList<PatternedCard*> cards = home.bandCards();
    const auto prayerAtLeft = [&] { return cards[0]->geometry().left() < cards[2]->geometry().left(); };
    ASSERT_EQ(prayerAtLeft(), !rtl());
    window->setLayoutDirection(rtl() ? Qt::LeftToRight : Qt::RightToLeft);
    test::settle();
    EXPECT_EQ(home.topBand()->layoutDirection(), rtl() ? Qt::LeftToRight : Qt::RightToLeft);
    EXPECT_EQ(prayerAtLeft(), rtl()) << "the band kept the order of the other language";
}

ZORVA_IN_BOTH_DIRECTIONS(HomeShellTest);

// Where a widget tree painted: the paint events of a widget and all beneath it
// (scaled stages included, through their viewports), in the widget's coordinates.
class PaintedArea : public QObject {
public:
    explicit PaintedArea(QWidget& root) : m_root(root) { qApp->installEventFilter(this); }
    ~PaintedArea() override { qApp->removeEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != &m_root && !m_root.isAncestorOf(widget))
            return false;
        ++paints;
        painted += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(&m_root, QPoint(0, 0)));
        return false;
    }

private:
    QWidget& m_root;
};

// The home with its real prayer card, for what the card draws as time passes.
class HomePrayerCardTest : public HomeShellTest {
protected:
    void SetUp() override
    {
        HomeShellTest::SetUp();
        wait(alertSettings.load());
        wait(settings.setPlace(kMakkah));
        window = showWindow(QSize(1400, 900));
        shell.reset(new HomeShell(
            HomeShell::Services{
                .prayerSettings = settings,
                .prayerService = service,
                .clock = clock,
                .availability = [this] { return availability; },
                .availabilitySources = {},
                .profiles = nullptr,
                .report = report,
                .openers = {},
                .cards = {[this] { return card = new PrayerCard(settings, alertSettings); },
                          [] { return new RecordingCard; }, [] { return new RecordingCard; }},
                .textScale = 1,
            },
            window.get()));
        shell->setGeometry(window->rect());
        shell->show();
        test::settle();
        // The sky picture fades in on the animation clock.
        ZorvaAnimationController::advanceClock(3000);
        test::settle();
    }

    // The counter's rectangle in the card: it lies on the panel's scaled stage.
    QRect counterRect() const
    {
        ZorvaText* counter = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* text = qobject_cast<ZorvaText*>(widget); text && text->text() == card->counterText())
                counter = text;
        if (!counter)
            return {};
        for (ZorvaScaledStage* stage : card->findChildren<ZorvaScaledStage*>())
            for (QWidget* child : stage->children())
                if (child->isAncestorOf(counter)) {
                    const QRectF inChild(counter->mapTo(child, QPoint(0, 0)), counter->size());
                    return stage->childTransform(child)
                        .mapRect(inChild)
                        .translated(stage->mapTo(card, QPoint(0, 0)))
                        .toAlignedRect();
                }
        return {};
    }

    // The counter's hours, minutes and seconds in seconds, read from its digits.
    int counterSeconds() const
    {
        int value = 0;
        int part = 0;
        for (const QChar c : card->counterText()) {
            if (c == u':') {
                value = value * 60 + part;
                part = 0;
            } else if (c.digitValue() >= 0) {
                part = part * 10 + c.digitValue();
            }
        }
        return value * 60 + part;
    }

    PrayerAlertSettings alertSettings{storage};
    PrayerCard* card = nullptr;
};

// Each second the card draws again only the counter; beneath a dialog it draws
// nothing, and uncovered it shows the counter of that moment at once.
TEST_P(HomePrayerCardTest, EachSecondPaintsOnlyTheCounterAndNothingWhileCovered)
{
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->showsChooseCity());
    const QRect counter = counterRect();
    ASSERT_FALSE(counter.isEmpty());
    const int start = counterSeconds();
    {
        PaintedArea area(*card);
        clock.advanceAndSettle(std::chrono::seconds(1));
        EXPECT_EQ(counterSeconds(), start - 1);
        EXPECT_GT(area.paints, 0) << "the new counter was not drawn";
        // The counter lies on two scaled stages (the home's and the panel's); each
        // widens what it redraws by its antialiasing margin of 2 px and a pixel of rounding.
        constexpr int kStageMargins = 6;
        const QRegion beyond = area.painted.subtracted(
            counter.adjusted(-kStageMargins, -kStageMargins, kStageMargins, kStageMargins));
        EXPECT_TRUE(beyond.isEmpty()) << "painted beyond the counter " << counter.x() << "," << counter.y() << " "
                                      << counter.width() << "x" << counter.height() << ": bounds "
                                      << area.painted.boundingRect().x() << "," << area.painted.boundingRect().y()
                                      << " " << area.painted.boundingRect().width() << "x"
                                      << area.painted.boundingRect().height();
    }

    ZorvaDialog* dialog = ZorvaDialog::open(window.get(), [](ZorvaDialog&) { return new QLabel(u"dialog"_qs); });
    test::settle();
    {
        PaintedArea area(*card);
        for (int i = 0; i < 5; ++i)
            clock.advanceAndSettle(std::chrono::seconds(1));
        EXPECT_EQ(area.paints, 0) << "the card drew beneath the dialog";
    }
    dialog->dismiss();
    test::settle();
    EXPECT_EQ(counterSeconds(), start - 6) << "uncovered, the counter is stale";
}

// A home that started with a stored city asks for one as soon as the city goes
// (another profile's settings, a reset), and its prompt still leads to the settings.
TEST_P(HomePrayerCardTest, TheChooseCityPromptAppearsOnceTheStoredCityGoes)
{
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->showsChooseCity());
    ASSERT_TRUE(card->countdown().has_value());

    wait(storage.remove(PrayerSettings::kPlaceKey));
    wait(settings.load(true));
    test::settle();
    ASSERT_FALSE(settings.place().has_value());
    ASSERT_TRUE(card->showsChooseCity());
    EXPECT_EQ(card->countdown(), std::nullopt);
    const AppLocalizations& l10n = AppLocalizations::of();
    EXPECT_EQ(card->chooseCityMessage(), l10n.homePrayerChooseCityText());
    ASSERT_NE(card->chooseCityButton(), nullptr);
    EXPECT_EQ(card->chooseCityButton()->text(), l10n.homePrayerChooseCityButton());
    ASSERT_TRUE(window->grab().toImage().save(
        ::test::screenshotPath(QStringLiteral("home_city_removed_%1.png").arg(rtl() ? u"ar"_qs : u"en"_qs))));

    // Without a settings window here, the prompt tells the user so.
    card->chooseCityButton()->click();
    ZorvaNotice* notice = test::waitForNotice(window.get());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->titleText()->text(), l10n.homePrayerSettings());
    notice->closeButton()->click();
    test::settle();

    // A city stored again brings its times back.
    wait(settings.setPlace(kMakkah));
    test::settle();
    EXPECT_FALSE(card->showsChooseCity());
    EXPECT_TRUE(card->countdown().has_value());
}

ZORVA_IN_BOTH_DIRECTIONS(HomePrayerCardTest);

// The home tiles and the global search open a feature through the same openers; a
// built screen left out of them tells the user it is not available.
TEST(HomeFeatureOpeners, BuiltScreensHaveOpenersUnderRegistryIds)
{
    const QHash<QString, FeatureOpener> openers = homeFeatureOpeners();
    for (const char* id : {"quran", "memorization_test", "audio_tafsir", "asbab_nuzul", "topical_quran_search",
                           "listening", "my_downloads", "media", "quran_radio", "quran_live_broadcast",
                           "haramain_lessons", "haramain_imams", "zorva_lectures", "assorted_readings",
                           "muslim_essentials", "aqeedah_warnings", "daily_fawaid", "dua_etiquette", "prayer_guidance",
                           "night_prayers", "ramadan_sunnahs", "hajj_rituals", "dawah", "prophetic_sunnah",
                           "read_teacher"})
        EXPECT_TRUE(openers.value(QString::fromLatin1(id))) << id;
    for (auto it = openers.cbegin(); it != openers.cend(); ++it)
        EXPECT_TRUE(featureCondition(it.key()).has_value()) << "no such feature: " << it.key().toStdString();
}

} // namespace
} // namespace zorva
