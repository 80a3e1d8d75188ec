/*
 * Opens the notification center in a test window, works its widgets, and compares what the page
 * shows with what NotificationSettings then holds. Most tests run once per interface direction
 * over fake storage and a fake clock, with surahs known by number only; one more loads the real
 * surah list and goes through the program's own opener, and a last one checks the time editor
 * alone. An edit reaches the store first and the page rebuilds from its notice, so a test lets the
 * event loop settle and then looks its widgets up again by object name. Windows have to be
 * destroyed before the settings and hosts their pages refer to.
 */
#include "features/notification_center/notification_center_screen.h"

#include "features/notification_center/mac_notifications_card.h"
#include "features/notification_center/notification_settings.h"
#include "features/notification_center/reminder_notice_host.h"
#include "features/notification_center/reminder_scheduler.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_sound_player.h"
#include "features/prayer_times/prayer_settings.h"
#include "platform/app_shell.h"
#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "mushafcore/quran_library.h"
#include "platform/mac_notification_access.h"
#include "widgets/zorva_navigator.h"

#include "utils/arabic_digits.h"
#include "support/dialogs.h"
#include "support/contrast.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/fake_prayer_storage.h"
#include "support/fake_sound_player.h"
#include "support/generated_reader_screen.h"
#include "support/screen_test.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_style.h"

#include <QAction>
#include <QLineEdit>
#include <QVariantAnimation>
#include <QListWidget>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using K = ReminderKind;
using namespace std::chrono_literals;

// The members build on one another in declaration order: the settings take the storage and the
// alerts, the nudge takes the settings and the clock. Reordering them would hand a constructor an
// object that does not exist yet.
class NotificationCenterTest : public test::ScreenTest {
protected:
    // Ten seconds short of 10:00, so that advancing the clock by 10 s lands exactly on a reminder
    // due at 10:00.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 59, 50))};
    test::FakePrayerStorage storage;
    PrayerSettings prayers{storage};
    PrayerAlertSettings alerts{storage};
    NotificationSettings settings{storage, alerts};
    UnfinishedAdhkar nudge{settings, clock};
    EmptyKhatmahSource khatmahs;
    EmptyContestSource contests;
    std::unique_ptr<QWidget> window;
    // Owned by the window through its parent, so it dangles once the window is reset and has to be
    // assigned again before use.
    NotificationCenterScreen* screen = nullptr;

    void SetUp() override
    {
        test::ScreenTest::SetUp();
        // The three stores are loaded before the screen is constructed, so its first build already
        // reads loaded values.
        wait(prayers.load());
        wait(alerts.load());
        wait(settings.load());
        window = showWindow(QSize(1180, 820));
        // The two empty functions are askNotifications and surahs, and the notification access
        // keeps its null default. Switching reminders on therefore asks nothing, surahs go by
        // number and there is no warning card.
        screen = new NotificationCenterScreen(
            NotificationCenterScreen::Services{settings, nudge, [] { return new QLabel(QStringLiteral("prayer")); },
                                               {}, {}},
            window.get());
        screen->resize(window->size());
        screen->show();
        test::settle();
    }
    void TearDown() override
    {
        // Destroys the screen while the settings and the nudge it holds by reference still exist;
        // the settle after it gives queued work its turn before the base class tears down.
        window.reset();
        test::settle();
        test::ScreenTest::TearDown();
    }
    QString language() const { return rtl() ? QStringLiteral("ar") : QStringLiteral("en"); }
    void shoot(const QString& name)
    {
        test::settle();
        // The language is part of the file name, as in "notification_center_off_ar.png", so the
        // runs in the two directions do not overwrite each other.
        ASSERT_TRUE(screen->grab().toImage().save(::test::screenshotPath(QStringLiteral("%1_%2.png").arg(name, language()))));
    }
    QString sideText(const char* name) const
    {
        // An item that is missing, or is no button, gives an empty string, so a comparison fails
        // with a message instead of crashing.
        auto* item = qobject_cast<QAbstractButton*>(screen->sideItem(QString::fromLatin1(name)));
        return item ? item->text() : QString();
    }
    QStringList labels(QWidget* root, const char* objectName) const
    {
        // Searches the whole tree below the root and gives an empty list when nothing matches. A
        // caller that takes first() relies on at least one match, while value(0) tolerates none.
        QStringList out;
        for (QLabel* label : root->findChildren<QLabel*>(QString::fromLatin1(objectName)))
            out << label->text();
        return out;
    }
    template <typename T>
    T* child(const QString& name) const
    {
        // The first descendant of that type and name, or null. The result is good until the next
        // rebuild, so look the widget up again after a change rather than keeping it.
        return screen->findChild<T*>(name);
    }
    void click(QAbstractButton* button)
    {
        // A fatal assertion leaves only this helper: with a null button the calling test goes on
        // to its next line.
        ASSERT_NE(button, nullptr);
        // Triggers the button directly without a mouse event, so it does not depend on where the
        // button lies or what covers it. The button may be gone after the settle if the click
        // caused a rebuild.
        button->click();
        test::settle();
    }
};

TEST_P(NotificationCenterTest, DefaultCountsAndTheMasterCard)
{
    EXPECT_TRUE(std::holds_alternative<ReminderSection>(screen->pane()));
    // Every configuration at its default: the counts of each section.
    const QStringList expected = rtl() ? QStringList{"٦ من ١٠", "٤ من ٨", "٢ من ٣", "٧ من ٧", "١ من ١"}
                                       : QStringList{"6 of 10", "4 of 8", "2 of 3", "7 of 7", "1 of 1"};
    // In the same order as the expected counts. The kinds switched on add up to 6 + 4 + 2 + 7 + 1
    // = 20, the total the master card shows once reminders are on.
    const char* sections[] = {"adhkar", "quran", "nawafil", "fasting", "occasions"};
    // Compares only the end of the text, because the count follows the section's title.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(sideText(sections[i]).endsWith(expected[i])) << sideText(sections[i]).toStdString();
    EXPECT_TRUE(labels(screen, "cardSubtitle").first().startsWith(rtl() ? "الإشعارات مطفأة" : "Notifications are off"));
    // With the master switch off the rows do not react.
    QWidget* rows = child<QWidget>("sectionRows");
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->testAttribute(Qt::WA_TransparentForMouseEvents));
    shoot("notification_center_off");

    click(screen->masterSwitch());
    EXPECT_TRUE(settings.enabled());
    // The one switch turns on both stores: the reminders and the master of the prayer alerts.
    EXPECT_TRUE(alerts.master());
    EXPECT_EQ(labels(screen, "cardSubtitle").first(), rtl() ? "٢٠ تذكيرًا مفعّلًا" : "20 reminders on");
    // Looked up afresh, since the click rebuilt the page and the earlier rows pointer may be
    // stale.
    EXPECT_FALSE(child<QWidget>("sectionRows")->testAttribute(Qt::WA_TransparentForMouseEvents));
    shoot("notification_center_on");
}

// "Silent" is an option of its own; what it means is its subtitle under it.
TEST_P(NotificationCenterTest, SilentCarriesItsOwnSubtitle)
{
    screen->showPane(NotificationCenterScreen::GeneralPane{});
    test::settle();
    auto* silent = child<QRadioButton>(QStringLiteral("silent"));
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->text(), rtl() ? u"بلا صوت"_qs : u"Silent"_qs);
    // Comparing the whole list also proves that just one such subtitle is on the page.
    EXPECT_EQ(labels(screen, "silentSubtitle"),
              QStringList{rtl() ? u"يظهر الإشعار دون صوت"_qs : u"The notification shows without a sound"_qs});
    // Both positions are mapped to the screen, as y values are comparable only within one
    // coordinate system. A larger y is lower on the page.
    EXPECT_GT(child<QLabel>(QStringLiteral("silentSubtitle"))->mapTo(screen, QPoint(0, 0)).y(),
              silent->mapTo(screen, QPoint(0, 0)).y());
    shoot("notification_center_general");
}

// A click on another side item moves the selection: the new item's fill fades
// in and the old one's fades out, each over 200 ms.
TEST_P(NotificationCenterTest, TheSideSelectionFadesToTheItemClicked)
{
    ASSERT_TRUE(std::holds_alternative<ReminderSection>(screen->pane()));
    auto* before = qobject_cast<QAbstractButton*>(screen->sideItem(QStringLiteral("general")));
    ASSERT_NE(before, nullptr);
    ASSERT_FALSE(before->isChecked());
    // Sends a real press and release to the item, unlike the click helper, and then polls until
    // the pane has changed.
    QTest::mouseClick(before, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::holds_alternative<NotificationCenterScreen::GeneralPane>(screen->pane()); }));
    test::settle();
    int fading = 0;
    for (const char* name : {"general", "adhkar"}) {
        // Fetched again by name, because the side items are made anew when the pane changes and
        // the earlier pointer belongs to the page before it.
        QWidget* item = screen->sideItem(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        auto* fade = item->findChild<QVariantAnimation*>(QStringLiteral("sideFade"));
        // An item without a fade is skipped here and caught by the count after the loop, which has
        // to reach 2.
        if (!fade)
            continue;
        ++fading;
        EXPECT_EQ(fade->duration(), 200) << name;
        // The checked state tells which way the fade has to run: "general" is now selected and
        // goes from 0 to 1, "adhkar" was left and goes from 1 to 0.
        const bool nowSelected = qobject_cast<QAbstractButton*>(item)->isChecked();
        EXPECT_EQ(fade->startValue().toDouble(), nowSelected ? 0.0 : 1.0) << name;
        EXPECT_EQ(fade->endValue().toDouble(), nowSelected ? 1.0 : 0.0) << name;
    }
    EXPECT_EQ(fading, 2) << "the item reached and the item left";
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(screen->sideItem(QStringLiteral("general")))->isChecked());
    // Untouched items do not move.
    EXPECT_EQ(screen->sideItem(QStringLiteral("prayer"))->findChild<QVariantAnimation*>(QStringLiteral("sideFade")),
              nullptr);
}

// The surah picker, opened from a surah line's chip: its search field has its
// icon, each surah its number in a circle, and the line's surah is checked.
TEST_P(NotificationCenterTest, TheSurahPickerListsNumberedCirclesUnderASearchIcon)
{
    wait(settings.setEnabled(true));
    screen->showPane(ReminderSection::quran);
    test::settle();
    // The kind has no lines yet, so switching it on stores the default line for surah 67. That
    // line is what brings the surah chip onto the page.
    click(child<QAbstractButton>("switch_surah"));
    auto* chip = child<QAbstractButton>("surahChip");
    ASSERT_NE(chip, nullptr);
    QTest::mouseClick(chip, Qt::LeftButton);
    ZorvaDialog* dialog = nullptr;
    // The dialog opens some time after the click, so the condition is polled, and the assignment
    // inside it keeps the dialog that the last poll found.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = test::topDialog(window.get())) != nullptr; }));
    test::settle();
    auto* search = dialog->findChild<QLineEdit*>(QStringLiteral("surahSearch"));
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("surahList"));
    ASSERT_TRUE(search && list);
    ASSERT_FALSE(search->actions().isEmpty()) << "a search icon before the text";
    EXPECT_FALSE(search->actions().first()->icon().isNull());
    ASSERT_EQ(list->count(), 114);
    EXPECT_EQ(list->iconSize(), QSize(32, 32)) << "a circle of radius 16";
    // Rows count from 0 and surahs from 1: these are surah 1, the default line's surah 67, and
    // surah 114.
    for (int row : {0, 66, 113}) {
        QListWidgetItem* item = list->item(row);
        EXPECT_FALSE(item->icon().isNull()) << row;
        const QImage circle = item->icon().pixmap(QSize(32, 32)).toImage();
        // A round icon has paint at the middle of its top edge and none in the corner; a filled
        // square would fail the corner check.
        EXPECT_EQ(circle.pixelColor(circle.width() / 2, 1).alpha() > 0, true) << "the circle reaches its top";
        EXPECT_EQ(circle.pixelColor(0, 0).alpha(), 0) << "and is round";
        EXPECT_FALSE(item->text().startsWith(arabicDigits(row + 1, rtl()))) << "the number is in the circle";
        // The number is only painted into the icon, so the accessible text has to carry it for a
        // screen reader.
        EXPECT_TRUE(item->data(Qt::AccessibleTextRole).toString().startsWith(arabicDigits(row + 1, rtl()))) << row;
        // Only the line's own row holds a check state at all; the other rows have no data for the
        // role, rather than an unchecked value.
        EXPECT_EQ(item->data(Qt::CheckStateRole).isValid(), row == 66) << "the line's surah is checked";
    }
    // Typing a number filters by it, and 112 leaves a single row. The count is read straight after
    // the keys, so the filter has to act at once.
    QTest::keyClicks(search, QStringLiteral("112"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_FALSE(list->item(0)->icon().isNull());
    dialog->dismiss();
    test::settle();
}

TEST_P(NotificationCenterTest, RowsEditTheirConfiguration)
{
    wait(settings.setEnabled(true));
    screen->showPane(ReminderSection::quran);
    test::settle();
    // Switching the surah kind on with no lines stores the default line.
    click(child<QAbstractButton>("switch_surah"));
    EXPECT_EQ(settings.config(K::surah).surahs, (QList<SurahLine>{SurahLine{67, 1290}}));
    EXPECT_TRUE(settings.config(K::surah).on);
    ASSERT_NE(child<QAbstractButton>("surahChip"), nullptr);
    EXPECT_NE(child<QPushButton>("addLine"), nullptr);
    click(child<QAbstractButton>("switch_deed"));
    EXPECT_EQ(settings.config(K::deed).deeds, (QList<DeedLine>{DeedLine{ReminderDeed::ikhlas, 3, 630}}));
    shoot("notification_center_quran");
    // Removing the only surah line switches the kind off and keeps an empty list.
    click(screen->findChild<QWidget*>("row_surah")->findChild<QAbstractButton*>("removeLine"));
    // The removal was looked up inside row_surah because the deed row has lines of its own. It
    // stores both facts together: the kind is off and its list is empty.
    EXPECT_FALSE(settings.config(K::surah).on);
    EXPECT_TRUE(settings.config(K::surah).surahs.isEmpty());

    screen->showPane(ReminderSection::adhkar);
    test::settle();
    click(child<QAbstractButton>("switch_hawqala"));
    ASSERT_NE(screen->findChild<QWidget*>("row_hawqala")->findChild<QAbstractButton*>("timeChip"), nullptr)
        << "a count of 1 shows its time";
    // Written through the settings and not through a chip, so the page can only learn of it from
    // the settings' notice.
    wait(settings.setConfig(K::hawqala, settings.config(K::hawqala).withCount(3)));
    test::settle();
    // With more than one reminder the times are computed from the count, so there is no single
    // time to pick and the time chip goes.
    EXPECT_EQ(screen->findChild<QWidget*>("row_hawqala")->findChild<QAbstractButton*>("timeChip"), nullptr);
    // Minutes after midnight: 450 is 7:30, 870 is 14:30 and 1290 is 21:30, an even 420 minutes
    // apart.
    EXPECT_EQ(countedTimesFor(settings, K::hawqala, 3), (QList<int>{450, 870, 1290}));

    screen->showPane(NotificationCenterScreen::GeneralPane{});
    test::settle();
    click(child<QAbstractButton>("keepRunningSwitch"));
    EXPECT_EQ(settings.keepRunning(), false) << "never chosen shows on; the click stores off";
    shoot("notification_center_general");
}

// The chips of an editor stand in a row that wraps, 8 apart both ways; they draw
// their outline and icon in the theme's colours, following a switch to the dark theme.
TEST_P(NotificationCenterTest, TheEditorsChipsWrapAndFollowTheTheme)
{
    wait(settings.setEnabled(true));
    screen->showPane(ReminderSection::adhkar);
    test::settle();
    click(child<QAbstractButton>("switch_hawqala"));
    // A precondition of the layout checks: only a count of 1 has a time chip to stand beside the
    // count chip.
    ASSERT_EQ(settings.config(K::hawqala).count, 1);
    QWidget* row = screen->findChild<QWidget*>("row_hawqala");
    ASSERT_NE(row, nullptr);
    // Finds the row and its chips anew on each call, as a rebuild between two calls may have
    // replaced them.
    const auto chipsOf = [&] {
        QWidget* shown = screen->findChild<QWidget*>("row_hawqala");
        return std::pair{shown->findChild<QAbstractButton*>("countChip"), shown->findChild<QAbstractButton*>("timeChip")};
    };
    // The widget's rectangle in the screen's coordinates, so that chips with different parents can
    // be compared.
    const auto place = [this](QWidget* w) { return QRect(w->mapTo(screen, QPoint(0, 0)), w->size()); };
    auto [count, time] = chipsOf();
    ASSERT_NE(count, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(place(count).top(), place(time).top()) << "side by side in a wide window";
    // QRect::right() is the last pixel inside, hence the + 1: a chip at 100 that is 60 wide ends
    // at 159, and its neighbour at 168 leaves a gap of 8. Right to left, the count chip is the one
    // on the right.
    EXPECT_EQ(rtl() ? place(count).left() - (place(time).right() + 1) : place(time).left() - (place(count).right() + 1), 8);

    // The label reads against the chip's ground in the theme in force: the light
    // one, and the dark one switched to while the screen is open.
    const auto expectReadable = [](QAbstractButton* chip, const char* theme) {
        const QImage image = chip->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Sampled in the middle of the width near the top edge, where the chip's ground is
        // expected rather than its label.
        const QColor ground = image.pixelColor(image.width() / 2, 3);
        // Starts at 1, the contrast of a colour with itself, and rises to the strongest pixel
        // found. The 4.5 asked for below is the usual accessibility minimum for normal text.
        double best = 1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                best = std::max(best, ::test::contrast(image.pixelColor(x, y), ground));
        EXPECT_GE(best, 4.5) << theme << ": the chip's label against its ground";
        // The label in the scheme's text colour of the theme in force.
        const QColor ink = ZorvaScheme::of(*chip).ink;
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The three channel differences are added up and allowed to reach 47 in total,
                // which takes in pixels slightly blended by antialiasing. At least 10 such pixels
                // are needed, so a stray match is not enough.
                if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue()) < 48)
                    ++inked;
            }
        EXPECT_GE(inked, 10) << theme << ": the label drawn in " << ink.name().toStdString();
    };
    expectReadable(count, "light");

    // Too narrow for both chips on one line, so the second has to move down.
    screen->resize(560, screen->height());
    test::settle();
    std::tie(count, time) = chipsOf();
    EXPECT_EQ(place(time).top() - (place(count).bottom() + 1), 8) << "the time chip wraps under the count chip";
    if (rtl())
        EXPECT_EQ(place(time).right(), place(count).right()) << "both rows start at the same edge";
    else
        EXPECT_EQ(place(time).left(), place(count).left()) << "both rows start at the same edge";
    shoot("notification_center_chips_narrow");

    // Applied to the whole application while the screen is open, so the chips have to pick up the
    // new colours without the page being opened again.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    std::tie(count, time) = chipsOf();
    expectReadable(count, "dark");
    expectReadable(time, "dark");
    shoot("notification_center_chips_dark");
}

// While the host cannot show notifications the page opens with the warning card
// above the panes; Check again asks the host and the card goes once it can.
TEST_P(NotificationCenterTest, TheBlockedCardShowsUntilTheHostCanNotify)
{
    // The host, the shell and the access are locals, while the fixture's window would live on
    // until TearDown. The test therefore has to destroy the window itself before it returns.
    test::FakeHost host;
    // Set before the page is built, because the page asks for the status as it opens.
    host.reply("notificationStatus", QStringLiteral("denied"));
    AppShell shell(host.appEnd());
    MacNotificationAccess access(shell);
    // The page from SetUp was built without an access and can never show the card, so it is
    // replaced by one that has it.
    window.reset();
    window = showWindow(QSize(1180, 820));
    screen = new NotificationCenterScreen(
        NotificationCenterScreen::Services{settings, nudge, [] { return new QLabel(QStringLiteral("prayer")); }, {}, {},
                                           &access},
        window.get());
    screen->resize(window->size());
    screen->show();
    test::settle();
    MacNotificationsCard* card = screen->notificationsCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(host.count("notificationStatus"), 1) << "read when the page opened";
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(labels(card, "notifBlockedTitle").value(0),
              rtl() ? "لا تجيب أي خدمة إشعارات على هذا الجهاز" : "No notification service answers on this computer");
    EXPECT_LT(card->mapTo(screen, QPoint()).y(), screen->paneArea()->mapTo(screen, QPoint()).y());
    shoot("notification_center_blocked");

    // A rebuild of the page keeps the card and asks the host nothing more.
    click(screen->masterSwitch());
    // The card survives the rebuild, which is why the pointer taken before it can still be used
    // for Check again below.
    EXPECT_TRUE(screen->notificationsCard()->isVisible());
    EXPECT_EQ(host.count("notificationStatus"), 1);

    host.reply("notificationStatus", QStringLiteral("authorized"));
    click(card->checkAgainButton());
    EXPECT_EQ(host.count("notificationStatus"), 2);
    // The card is hidden, not deleted, so it can still be asked after the host has answered.
    EXPECT_FALSE(card->isVisible());
    // The page goes before the host it asks.
    window.reset();
    // The window was destroyed just before and the screen with it. TearDown's own reset then finds
    // an empty pointer and does nothing.
    screen = nullptr;
}

TEST_P(NotificationCenterTest, EditingARowChangesThePlanAndTheReminderArrivesOnce)
{
    test::FakeHost host;
    host.reply("withdrawNotifications", false);
    host.reply("notify", QVariant());
    AppShell shell(host.appEnd());
    MacNotificationAccess access(shell);
    QStringList played;
    // The factory is shared by the whole program, so the current one is kept and put back at the
    // end. The replacement refers to the local list of played sounds and must not outlive this
    // test.
    const auto savedFactory = prayerSoundPlayerFactory();
    prayerSoundPlayerFactory() = [&played] { return std::unique_ptr<PrayerSoundPlayer>(new test::FakeSoundPlayer(played)); };
    // The scheduler and the screen do not know each other; they share only the settings, so a
    // click on the page reaches the plan through the store.
    ReminderScheduler scheduler(ReminderScheduler::Sources{settings, alerts, prayers, nudge, khatmahs, contests,
                                                           clock, {}, {}, {}});
    {
        // Lives on the stack although the window is its parent. The enclosing block ends its life
        // first, and a QObject leaves its parent when destroyed, so the window does not delete it
        // a second time.
        ReminderNoticeHost noticeHost(ReminderNoticeHost::Services{scheduler, settings, shell, access, clock});
        noticeHost.setParent(window.get());
        noticeHost.resize(window->size());
        noticeHost.show();

        wait(settings.setEnabled(true));
        // The good deed comes at 10:00, ten seconds from now, once switched on.
        click(child<QAbstractButton>("switch_goodDeed"));
        // Looked for before the clock moves, which shows that the edit alone changed the plan.
        bool planned = false;
        for (const PlannedReminder& r : scheduler.upcoming().value())
            planned = planned || r.message.kind == K::goodDeed;
        EXPECT_TRUE(planned);
        // From 9:59:50 to 10:00:00, the moment the reminder is due.
        clock.advanceAndSettle(10s);
        ASSERT_EQ(noticeHost.toasts().shown().size(), 1);
        EXPECT_EQ(noticeHost.toasts().shown().first().title, rtl() ? "عيادة مريض" : "Visit the sick");
        // The card is a live region: read out once, by its title.
        const ZorvaLiveRegion* region = noticeHost.layer()->regionOf(noticeHost.toasts().shown().first().id);
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->said(), noticeHost.toasts().shown().first().title);
        EXPECT_EQ(region->readings(), 1);
        ASSERT_NE(noticeHost.layer()->findChild<QWidget*>(QStringLiteral("reminderCard")), nullptr);
        EXPECT_EQ(noticeHost.layer()->findChild<QWidget*>(QStringLiteral("reminderCard"))->accessibleName(),
                  noticeHost.toasts().shown().first().title);
        EXPECT_EQ(host.count("withdrawNotifications"), 1);
        EXPECT_EQ(host.count("notify"), 1) << "the window is not in front";
        EXPECT_EQ(played.size(), 1);
        // The toast sits in the bottom corner on the trailing side.
        test::settle();
        const QRect toast = noticeHost.layer()->geometry();
        EXPECT_TRUE(noticeHost.layer()->isVisible());
        // QRect::bottom() is the last row inside, so adding 1 gives the edge that has to lie one
        // margin above the host's lower edge. The left edge needs no such correction, the right
        // edge does.
        EXPECT_EQ(toast.bottom() + 1, noticeHost.height() - ReminderToastLayer::kMargin);
        if (rtl())
            EXPECT_EQ(toast.left(), ReminderToastLayer::kMargin);
        else
            EXPECT_EQ(toast.right() + 1, noticeHost.width() - ReminderToastLayer::kMargin);
        ASSERT_TRUE(noticeHost.grab().toImage().save(
            ::test::screenshotPath(QStringLiteral("reminder_toast_%1.png").arg(language()))));
        // Now 10:01:00, well past the toast's 20 seconds, and the reminder's minute has gone by
        // without a second delivery.
        clock.advanceAndSettle(60s);
        EXPECT_EQ(host.count("notify"), 1) << "delivered once";
        EXPECT_TRUE(noticeHost.toasts().shown().isEmpty()) << "gone after 20 seconds";
    }
    // Put back only after the block, once the notice host that used the fake players is gone.
    prayerSoundPlayerFactory() = savedFactory;
}

// Runs the tests above left to right and right to left; rtl() tells each run which texts and edges
// to expect.
ZORVA_IN_BOTH_DIRECTIONS(NotificationCenterTest);

// The notification center as the home's corner button opens it, over the reader
// loaded as the program loads it at start-up: the reminder editors and the surah
// picker name the surahs from the reader's list.
class NotificationCenterOverTheReaderTest : public test::GeneratedReaderScreenFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderScreenFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        wait(mushafcore::QuranLibrary::init());
        wait(prayers.load());
        wait(alerts.load());
        wait(settings.load());
        // The opener is given nothing but a widget, so the settings and the nudge have to be
        // installed as the shared instances before it runs.
        NotificationSettings::installInstance(&settings);
        UnfinishedAdhkar::installInstance(&nudge);
    }
    void TearDown() override
    {
        // The page goes first and pending work is drained, and only then are the instances and the
        // library it reads from taken away.
        window.reset();
        test::drain();
        UnfinishedAdhkar::installInstance(nullptr);
        NotificationSettings::installInstance(nullptr);
        mushafcore::QuranLibrary::resetForTests();
        GeneratedReaderScreenFixture::TearDown();
    }
    // The page the program's own opener pushes from the home page.
    NotificationCenterScreen* open()
    {
        window = std::make_unique<QWidget>();
        window->resize(1180, 820);
        auto* navigator = new ZorvaNavigator(window.get());
        navigator->setGeometry(window->rect());
        auto* home = new QWidget;
        navigator->setHome(home, u"home"_qs);
        window->show();
        // Started without being awaited; the settle gives it time to push the page on top of home.
        fireAndForget(openNotificationCenter(home), u"notification center"_qs);
        test::settle();
        // Null if the page on top is of another type, which the caller's assertion catches.
        return qobject_cast<NotificationCenterScreen*>(navigator->top());
    }
    ZorvaDialog* onlyDialog() const
    {
        // Null both when no dialog is open and when several are, so a non-null result means
        // exactly one.
        const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window.get());
        return open.size() == 1 ? open.first() : nullptr;
    }
    static QString englishName(int surah)
    {
        // Surahs count from 1 and the list from 0: surah 67 is read at index 66. at() throws for a
        // number outside the list.
        return mushafcore::QuranLibrary::quranCtrl().surahs().at(std::size_t(surah - 1)).englishName;
    }

    test::FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0))};
    test::FakePrayerStorage storage;
    PrayerSettings prayers{storage};
    PrayerAlertSettings alerts{storage};
    NotificationSettings settings{storage, alerts};
    UnfinishedAdhkar nudge{settings, clock};
    std::unique_ptr<QWidget> window;
};

TEST_F(NotificationCenterOverTheReaderTest, TheEditorsAndTheSurahPickerNameTheSurahs)
{
    ASSERT_EQ(mushafcore::QuranLibrary::quranCtrl().surahs().size(), 114u);
    NotificationCenterScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    wait(settings.setEnabled(true));
    screen->showPane(ReminderSection::quran);
    test::settle();
    // Searches again on every call, because each stored change rebuilds the page and replaces its
    // buttons.
    const auto button = [&screen](const char* name) {
        return screen->findChild<QAbstractButton*>(QString::fromLatin1(name));
    };
    ASSERT_NE(button("switch_surah"), nullptr);
    button("switch_surah")->click();
    button("switch_deed")->click();
    test::settle();
    // value(0) gives a default line when the list is empty, so the comparison fails instead of
    // reading past the end.
    ASSERT_EQ(settings.config(K::surah).surahs.value(0).surah, 67);
    ASSERT_NE(button("surahChip"), nullptr);
    EXPECT_EQ(button("surahChip")->text(), englishName(67)) << "the default line's surah by its name";
    // The default deed reads the name of the surah it recites.
    QWidget* deedRow = screen->findChild<QWidget*>(u"row_deed"_qs);
    ASSERT_NE(deedRow, nullptr);
    QStringList deedChips;
    // The texts of all the row's buttons are joined, so the check does not depend on which chip
    // carries the name.
    for (QAbstractButton* chip : deedRow->findChildren<QAbstractButton*>())
        deedChips << chip->text();
    EXPECT_TRUE(deedChips.join(u'|').contains(englishName(112))) << deedChips.join(u'|').toStdString();

    // The chip's click opens the picker; every row carries its surah's name.
    QTest::mouseClick(button("surahChip"), Qt::LeftButton);
    test::settle();
    ZorvaDialog* picker = onlyDialog();
    ASSERT_NE(picker, nullptr);
    auto* list = picker->findChild<QListWidget*>(u"surahList"_qs);
    auto* search = picker->findChild<QLineEdit*>(u"surahSearch"_qs);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(list->count(), 114);
    for (int surah : {1, 36, 67, 114})
        EXPECT_TRUE(list->item(surah - 1)->text().endsWith(englishName(surah)))
            << list->item(surah - 1)->text().toStdString();

    // A name typed in the search finds its surah, and a click on it takes it for the line.
    const QString wanted = englishName(36);
    // Typed in lower case, so the search has to ignore case to find the name.
    QTest::keyClicks(search, wanted.toLower());
    test::settle();
    QListWidgetItem* found = nullptr;
    // Filtering moves the rows, and other names may match too, so the surah is found by the number
    // stored in the item and not by its position.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toInt() == 36)
            found = list->item(i);
    ASSERT_NE(found, nullptr) << "the search for " << wanted.toStdString() << " left " << list->count() << " rows";
    EXPECT_LT(list->count(), 114);
    // An item view receives its mouse events on the viewport, and visualItemRect gives the row's
    // place in the viewport's coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found).center());
    test::settle();
    EXPECT_EQ(onlyDialog(), nullptr);
    // The click both closes the picker and replaces the surah in the stored line, and the chip
    // then shows the new name.
    EXPECT_EQ(settings.config(K::surah).surahs.value(0).surah, 36);
    EXPECT_EQ(button("surahChip")->text(), wanted);
}

TEST(ReminderTimeEdit, ReadsAsAClockInBothLanguagesAndTheArrowsReachTheMinutes)
{
    // The Arabic interface runs right to left, which once mirrored the sections.
    const Qt::LayoutDirection saved = QApplication::layoutDirection();
    QApplication::setLayoutDirection(Qt::RightToLeft);
    struct Case {
        int minutes;
        bool arabic;
        const char* shown;
        const char* oneMinuteLater;
    };
    // 16 * 60 + 30 is 990, shown as 4:30 in the afternoon. Midnight, 0, has to read as 12:00 AM
    // and not as 0:00.
    const Case cases[] = {
        {11 * 60, true, "١١:٠٠ ص", "١١:٠١ ص"},
        {16 * 60 + 30, true, "٤:٣٠ م", "٤:٣١ م"},
        {11 * 60, false, "11:00 AM", "11:01 AM"},
        {0, false, "12:00 AM", "12:01 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        QWidget window;
        window.setLayoutDirection(c.arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QTimeEdit* edit = makeReminderTimeEdit(c.minutes, c.arabic, &window);
        edit->setGeometry(10, 10, 180, 40);
        window.resize(200, 60);
        window.show();
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(edit->time(), QTime(c.minutes / 60, c.minutes % 60));
        // From the hours, the arrow of the reading direction walks on to the minutes without Tab.
        edit->setCurrentSection(QDateTimeEdit::HourSection);
        // Stops as soon as the cursor leaves the hours, and after three presses at the latest, so
        // an arrow that never gets there fails the check below instead of looping for ever.
        for (int i = 0; i < 3 && edit->currentSection() == QDateTimeEdit::HourSection; ++i)
            QTest::keyClick(edit, c.arabic ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_EQ(edit->currentSection(), QDateTimeEdit::MinuteSection);
        // Up raises the section the cursor is in, so a text one minute later confirms that the
        // arrows really reached the minutes.
        QTest::keyClick(edit, Qt::Key_Up);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.oneMinuteLater));
        // The language and the minutes name the picture, so the four cases give four files.
        window.grab().save(::test::screenshotPath(QStringLiteral("reminder_time_edit_%1_%2.png")
                                                      .arg(c.arabic ? QStringLiteral("ar") : QStringLiteral("en"))
                                                      .arg(c.minutes)));
    }
    // The direction belongs to the whole application, so it is restored for the tests that run
    // after this one.
    QApplication::setLayoutDirection(saved);
}

} // namespace
} // namespace zorva
