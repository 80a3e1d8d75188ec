#include "app/tray_prayer_countdown.h"

#include "l10n/app_localizations.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::FakeClock;
using test::FakeHost;

TEST(TrayPrayerTitle, MinutesThenHours)
{
    const QDateTime adhan(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 msBefore;
        int minutes;
        const char16_t* en;
        const char16_t* ar;
    };
    const Case cases[] = {
        {59'000, 1, u"1m", u"١د"},
        {500, 1, u"1m", u"١د"},
        {60'999, 1, u"1m", u"١د"}, // truncated to 60 whole seconds
        {61'000, 2, u"2m", u"٢د"},
        {120'000, 2, u"2m", u"٢د"},
        {99 * 60'000, 99, u"99m", u"٩٩د"},
        {100 * 60'000, 100, u"2h", u"٢س"},
        {150 * 60'000, 150, u"3h", u"٣س"},
        {-5'000, 1, u"1m", u"١د"}, // never below one minute
    };
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msBefore);
        const int minutes = trayMinutesLeft(adhan.addMSecs(-c.msBefore), adhan);
        EXPECT_EQ(minutes, c.minutes);
        EXPECT_EQ(trayTitle(minutes, en, u"en"_qs), QString::fromUtf16(c.en));
        EXPECT_EQ(trayTitle(minutes, ar, u"ar"_qs), QString::fromUtf16(c.ar));
    }
    EXPECT_EQ(trayNextChange(adhan, 3), adhan.addSecs(-120));
}

TEST(TrayPrayerTitle, TooltipNamesThePrayerAndHoursMinutes)
{
    EXPECT_EQ(trayTooltip(u"Asr Prayer"_qs, 65, AppLocalizationsEn(), u"en"_qs), u"Zorva\nAsr Prayer in 1:05");
    EXPECT_EQ(trayTooltip(u"صلاة العصر"_qs, 65, AppLocalizationsAr(), u"ar"_qs), u"زورفا\nصلاة العصر بعد ١:٠٥");
}

// A status source counting down to one adhan, as the real one does.
struct OneAdhan {
    QDateTime adhan;
    QString lineText = u"Asr\t3:30 PM"_qs;
    std::optional<TrayPrayerStatus> operator()(const QDateTime& now) const
    {
        const AppLocalizationsEn en;
        const int minutes = trayMinutesLeft(now, adhan);
        return TrayPrayerStatus{trayTitle(minutes, en, u"en"_qs), trayTooltip(u"Asr Prayer"_qs, minutes, en, u"en"_qs),
                                {{true, lineText}}, trayNextChange(adhan, minutes)};
    }
};

class TrayCountdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.reply(u"prayerStatus"_qs, QVariant());
        host.reply(u"clearPrayerStatus"_qs, QVariant());
    }
    QStringList titlesSent() const
    {
        QStringList titles;
        for (const auto& call : host.calls(u"prayerStatus"_qs))
            titles << call.argument.toMap().value(u"title"_qs).toString();
        return titles;
    }
    void settle() { QTest::qWait(5); }

    FakeHost host;
    AppShell shell{host.appEnd()};
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(15, 26, 30), Qt::UTC)};
};

TEST_F(TrayCountdownTest, OneUpdatePerMinuteChangeAndNoneForTheSameText)
{
    OneAdhan source{QDateTime(QDate(2026, 3, 2), QTime(15, 30), Qt::UTC)};
    TrayPrayerCountdown tray(shell, clock, [&](const QDateTime& now) { return source(now); });
    tray.refresh();
    settle();
    EXPECT_EQ(titlesSent(), QStringList{u"4m"_qs});
    EXPECT_EQ(clock.sleepers(), 1);

    // A refresh that changes nothing sends nothing.
    tray.refresh();
    settle();
    EXPECT_EQ(titlesSent().size(), 1);

    // Inside the same minute count: no wake-up, nothing sent.
    clock.advance(std::chrono::seconds(20));
    settle();
    EXPECT_EQ(titlesSent().size(), 1);

    // 15:27:00.050 is 50 ms after the count dropped to 3.
    clock.advance(std::chrono::milliseconds(10'050));
    settle();
    EXPECT_EQ(titlesSent(), (QStringList{u"4m"_qs, u"3m"_qs}));
    clock.advance(std::chrono::seconds(60));
    settle();
    clock.advance(std::chrono::seconds(60));
    settle();
    EXPECT_EQ(titlesSent(), (QStringList{u"4m"_qs, u"3m"_qs, u"2m"_qs, u"1m"_qs}));

    // A changed line of the menu is a new status even with the same title.
    source.lineText = u"Asr\t3:31 PM"_qs;
    tray.refresh();
    settle();
    EXPECT_EQ(titlesSent().size(), 5);
    const QVariantMap sent = host.calls(u"prayerStatus"_qs).last().argument.toMap();
    EXPECT_EQ(sent.value(u"tooltip"_qs).toString(), u"Zorva\nAsr Prayer in 0:01");
    const QVariantList times = sent.value(u"times"_qs).toList();
    ASSERT_EQ(times.size(), 1);
    EXPECT_EQ(times[0].toMap().value(u"text"_qs).toString(), u"Asr\t3:31 PM");
    EXPECT_TRUE(times[0].toMap().value(u"next"_qs).toBool());
}

TEST_F(TrayCountdownTest, NoPlaceClearsOnceAndAPlaceShowsAgain)
{
    bool placeSet = true;
    OneAdhan source{QDateTime(QDate(2026, 3, 2), QTime(15, 30), Qt::UTC)};
    TrayPrayerCountdown tray(shell, clock, [&](const QDateTime& now) -> std::optional<TrayPrayerStatus> {
        if (!placeSet)
            return std::nullopt;
        return source(now);
    });
    tray.refresh();
    settle();
    placeSet = false;
    tray.refresh();
    tray.refresh();
    settle();
    EXPECT_EQ(host.count(u"clearPrayerStatus"_qs), 1);
    EXPECT_FALSE(tray.shown());
    // No wake-up is pending without a place.
    clock.advance(std::chrono::minutes(5));
    settle();
    EXPECT_EQ(host.count(u"prayerStatus"_qs), 1);

    placeSet = true;
    source.adhan = clock.now().addSecs(4 * 60);
    tray.refresh();
    settle();
    EXPECT_EQ(host.count(u"prayerStatus"_qs), 2);
    EXPECT_TRUE(tray.shown());
}

TEST_F(TrayCountdownTest, ANewerRefreshWinsOverAnUnsentStatus)
{
    int calls = 0;
    TrayPrayerCountdown tray(shell, clock, [&](const QDateTime& now) {
        ++calls;
        OneAdhan source{now.addSecs(calls == 1 ? 600 : 300)};
        return source(now);
    });
    tray.refresh();
    tray.refresh(); // before the first send finished
    settle();
    EXPECT_EQ(titlesSent(), QStringList{u"5m"_qs});
}

TEST_F(TrayCountdownTest, WaitsAtMostAMinute)
{
    OneAdhan source{clock.now().addSecs(5 * 3600)};
    TrayPrayerCountdown tray(shell, clock, [&](const QDateTime& now) { return source(now); });
    tray.refresh();
    settle();
    EXPECT_EQ(titlesSent(), QStringList{u"5h"_qs});
    // Far from the next change, it still wakes within a minute and sends what changed.
    clock.advance(std::chrono::seconds(30));
    source.adhan = clock.now().addSecs(90);
    settle();
    EXPECT_EQ(titlesSent().size(), 1);
    clock.advance(std::chrono::seconds(30));
    settle();
    EXPECT_EQ(titlesSent(), (QStringList{u"5h"_qs, u"1m"_qs}));
}

} // namespace
} // namespace zorva
