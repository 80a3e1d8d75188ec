/*
 * Runs a real widget window against a feed file in a temporary folder and a clock the tests set by
 * hand. The fixture hands the window its services as lambdas, so changing the fixture's time and
 * calling tick() moves the countdown without waiting for real seconds. Feed changes made after the
 * window starts arrive through the event loop, so those checks poll until the view follows. What
 * is shown is read back from the view's entry and its laid-out texts, and opened links are
 * collected in a list.
 */
#include "widget_window.h"

#include "widget_texts.h"

#include "support/print_qt.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace zorva::widget {
namespace {

// An upper bound in milliseconds: the waits return as soon as their condition holds, so only a
// failing check takes this long.
constexpr int kWaitMs = 20000;
const QTimeZone kWindowZone("Asia/Riyadh");
const QDate kFeedDay(2024, 5, 1);

// Day 0 is kFeedDay. The result counts milliseconds, so adding 1000 to it is one second.
Instant riyadh(int day, QTime clock)
{
    return Instant(QDateTime(kFeedDay.addDays(day), clock, kWindowZone).toMSecsSinceEpoch());
}

// Two days with the same three prayers; the last one is Maghrib on 2 May at 17:47, after which the
// feed has no next prayer.
nlohmann::ordered_json feedDocument()
{
    nlohmann::ordered_json days = nlohmann::ordered_json::array();
    for (int day = 0; day < 2; ++day) {
        nlohmann::ordered_json times = nlohmann::ordered_json::array();
        const std::pair<const char*, QTime> prayers[] = {{"Dhuhr", QTime(12, 8)}, {"Asr", QTime(15, 25)},
                                                         {"Maghrib", QTime(17, 47)}};
        for (const auto& [name, clock] : prayers) {
            times.push_back({{"name", name}, {"full", std::string(name) + " Prayer"}, {"time", "--"},
                             {"at", qint64(riyadh(day, clock))}, {"prayer", true}});
        }
        days.push_back({{"date", kFeedDay.addDays(day).toString(Qt::ISODate).toStdString()}, {"times", times}});
    }
    return {{"version", 1}, {"language", "en"}, {"rtl", false},
            {"strings", {{"title", "Zorva"}, {"next", "Next prayer"}, {"open", "Open the app"}}}, {"days", days}};
}

// The window's lambdas point into this object, so it must stay in place while the window lives.
// The window is declared last and therefore destroyed first, before the clock, the list and the
// folder it uses.
struct WindowFixture {
    QTemporaryDir group;
    QString feed = group.filePath(QStringLiteral("Widgets/prayer.json"));
    Instant now = riyadh(0, QTime(14, 0));
    QList<QUrl> opened;
    std::unique_ptr<WidgetWindow> window;

    // Must run before shown() or texts(), which go through the window. A feed written earlier is
    // there from the start; one written later has to be noticed.
    void start(WidgetForm form = WidgetForm::medium)
    {
        window = std::make_unique<WidgetWindow>(
            form, WidgetWindow::Services{feed, [this] { return now; }, [] { return kWindowZone; },
                                         {QStringLiteral("en-GB")}, [this](const QUrl& link) { opened << link; }});
        window->show();
    }
    // Written as the application writes it: a whole new file moved over the old one.
    void writeFeed(const nlohmann::ordered_json& document)
    {
        // Creates the Widgets folder on the first write and succeeds unchanged on later ones.
        QDir().mkpath(QFileInfo(feed).absolutePath());
        QSaveFile file(feed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(document.dump()));
        ASSERT_TRUE(file.commit());
    }
    const PrayerEntry& shown() { return window->view().entry(); }
    QStringList texts()
    {
        QStringList list;
        for (const ViewLayout::Text& text : window->view().currentLayout().texts)
            list << text.text;
        return list;
    }
};

// The folder does not exist until the application first writes the feed; every
// later feed replaces the file by a move, and one that does not decode shows the
// empty state in the user's language.
TEST(WidgetWindowTest, TheWindowFollowsTheFeedFileAsItIsWrittenReplacedAndBroken)
{
    WindowFixture f;
    f.start();
    EXPECT_EQ(f.shown().moment.next, std::nullopt);
    EXPECT_EQ(f.texts(), (QStringList{widgetText(QStringLiteral("widget.title"), QStringLiteral("en")),
                                      widgetText(QStringLiteral("widget.open"), QStringLiteral("en"))}));

    f.writeFeed(feedDocument());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.shown().moment.next.has_value(); }, kWaitMs));
    // 14:00 falls between Dhuhr at 12:08 and Asr at 15:25.
    EXPECT_EQ(f.shown().moment.next->name, QStringLiteral("Asr"));

    // The second case damages only the last prayer of the second day, yet the whole feed must be
    // refused.
    const std::pair<const char*, std::function<void(nlohmann::ordered_json&)>> broken[] = {
        {"version 2", [](nlohmann::ordered_json& d) { d["version"] = 2; }},
        {"a time without prayer", [](nlohmann::ordered_json& d) { d["days"][1]["times"][2].erase("prayer"); }},
    };
    for (const auto& [name, change] : broken) {
        nlohmann::ordered_json document = feedDocument();
        change(document);
        f.writeFeed(document);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.shown().moment.next; }, kWaitMs)) << name;
        EXPECT_EQ(f.shown().strings.open, widgetText(QStringLiteral("widget.open"), QStringLiteral("en"))) << name;

        // A good feed between the cases makes a prayer show again; otherwise the next case's wait
        // for the empty state would be met before its file was read.
        f.writeFeed(feedDocument());
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.shown().moment.next.has_value(); }, kWaitMs)) << name;
        EXPECT_EQ(f.shown().strings.open, QStringLiteral("Open the app")) << name;
    }
}

TEST(WidgetWindowTest, EachSecondTheCountdownTurnsAndAtThePrayerTheNextOneShows)
{
    WindowFixture f;
    f.writeFeed(feedDocument());
    // Two seconds before Asr at 15:25.
    f.now = riyadh(0, QTime(15, 24, 58));
    f.start(WidgetForm::small);
    EXPECT_EQ(f.texts(), (QStringList{"Next prayer", "Asr Prayer", "0:02", "--"}));
    f.now += 1000;
    f.window->tick();
    EXPECT_EQ(f.texts()[2], QStringLiteral("0:01"));
    f.now += 1000;
    f.window->tick();
    // At the very instant of Asr the next prayer is already Maghrib: 15:25 to 17:47 is 2:22:00.
    EXPECT_EQ(f.texts(), (QStringList{"Next prayer", "Maghrib Prayer", "2:22:00", "--"}));
}

// The timeline reaches 24 hours ahead; at its last entry it is built again from then.
TEST(WidgetWindowTest, TheTimelineIsBuiltAgainWhenItRunsToItsEnd)
{
    WindowFixture f;
    f.writeFeed(feedDocument());
    f.start();
    // From 14:00 the 24 hours end at 14:00 the next day, so Dhuhr at 12:08 is the last prayer
    // inside them and Asr at 15:25 is not.
    ASSERT_EQ(f.window->reloadAt(), riyadh(1, QTime(12, 8)));
    f.now = riyadh(1, QTime(12, 8));
    f.window->tick();
    EXPECT_EQ(f.window->entries().first().date, f.now);
    EXPECT_EQ(f.shown().moment.next->name, QStringLiteral("Asr"));
    // The feed's last prayer is within the new 24 hours: it ends the timeline, for good.
    EXPECT_EQ(f.window->reloadAt(), std::nullopt);
    EXPECT_EQ(f.window->entries().last().moment.next, std::nullopt);
}

TEST(WidgetWindowTest, AClickAnywhereOpensTheAppAndADragDoesNot)
{
    WindowFixture f;
    f.start();
    const Qt::WindowFlags flags = f.window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnBottomHint));

    // Two distant points, with no feed written, so the empty state must be clickable as well.
    for (const QPoint point : {QPoint(5, 5), QPoint(300, 150)}) {
        QTest::mouseClick(f.window.get(), Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(f.opened, (QList<QUrl>{QUrl(QStringLiteral("zorvaeducation://open")),
                                     QUrl(QStringLiteral("zorvaeducation://open"))}));

    f.opened.clear();
    QTest::mousePress(f.window.get(), Qt::LeftButton, {}, QPoint(20, 20));
    // A move names no button of its own; the held left button goes in the separate argument for
    // pressed buttons. The pointer travels 60 pixels right and 20 down from the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 40), f.window->mapToGlobal(QPointF(80, 40)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(f.window.get(), &move);
    QTest::mouseRelease(f.window.get(), Qt::LeftButton, {}, QPoint(80, 40));
    EXPECT_TRUE(f.opened.isEmpty());
}

} // namespace
} // namespace zorva::widget
