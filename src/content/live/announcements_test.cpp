#include "content/live/announcements.h"

#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/live_gateway_server.h"
#include "support/log_capture.h"
#include "support/sync_functions.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::wait;

class AnnouncementsTest : public ::testing::Test {
protected:
    AnnouncementsTest()
    {
        wait(settings.ensureLoaded());
        functions.announcements = Json::parse(R"([
            {"id": "a", "title": "T", "body": "B", "type": "update", "createdAt": 1000},
            {"id": "b", "type": "other", "createdAt": 3000},
            {"id": "c", "createdAt": 0}, {"id": "d", "createdAt": -5}, {"id": "e", "createdAt": "2000"},
            {"id": "", "createdAt": 10}, {"createdAt": 10}, 5])");
    }
    int fetches() const { return server.callCount(Announcements::kFunction); }

    test::LiveGatewayServer server;
    test::SyncFunctions functions{server};
    test::FakeClock clock;
    test::TempDir dir;
    SettingsStore settings{dir.path(), clock};
    Announcements store{LiveGateway(server.base(), 15s, server.clients()), clock, settings};
};

TEST_F(AnnouncementsTest, ReadsValidEntriesNewestFirstAndKeepsThem)
{
    EXPECT_EQ(wait(store.read()), std::nullopt);
    const auto items = store.held();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, u"b"_qs);
    EXPECT_EQ(items[0].type, AnnouncementType::info);
    EXPECT_EQ(items[1].type, AnnouncementType::update);
    EXPECT_EQ(settings.readString(Announcements::kItemsKey),
              u"[{\"id\":\"b\",\"title\":\"\",\"body\":\"\",\"type\":\"info\",\"createdAt\":3000},"
              "{\"id\":\"a\",\"title\":\"T\",\"body\":\"B\",\"type\":\"update\",\"createdAt\":1000}]"_qs);

    // A later run restores them; a seen mark that is not a number counts as 0.
    wait(settings.writeString(Announcements::kSeenKey, u"soon"_qs));
    Announcements again(LiveGateway(server.base(), 15s, server.clients()), clock, settings);
    wait(again.load());
    EXPECT_EQ(again.held(), items);
    EXPECT_EQ(again.unreadCount(), 2);
    again.markAllSeen();
    EXPECT_EQ(again.unreadCount(), 0);
    test::drain();
    EXPECT_EQ(settings.readString(Announcements::kSeenKey), u"3000"_qs);
}

TEST_F(AnnouncementsTest, ChecksAgainOnlyOnceHalfAnHourHasPassed)
{
    // The user asks once (the window); from then on the checks keep the list fresh.
    wait(store.read());
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(store.untilNextCheck(), 1800s);
    clock.advance(1799s);
    wait(store.check());
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(store.untilNextCheck(), 1s);
    clock.advance(1s);
    wait(store.check());
    EXPECT_EQ(fetches(), 2);
}

TEST_F(AnnouncementsTest, ChecksConnectNowhereUntilTheUserHasAsked)
{
    // A new user visits the home screen 59 times in 56 minutes, and every visit
    // checks: the program never connects by itself.
    for (int visit = 0; visit < 59; ++visit) {
        wait(store.check());
        EXPECT_EQ(store.untilNextCheck(), 1800s);
        clock.advance(57s);
    }
    EXPECT_EQ(fetches(), 0);

    // A later run for a user who fetched them before checks at its first visit.
    test::TempDir other;
    SettingsStore kept(other.path(), clock);
    wait(kept.ensureLoaded());
    wait(kept.writeString(Announcements::kItemsKey, u"[]"_qs));
    Announcements again(LiveGateway(server.base(), 15s, server.clients()), clock, kept);
    wait(again.load());
    wait(again.check());
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(again.held().size(), 2);
}

TEST_F(AnnouncementsTest, EachFailureInARowDoublesTheWaitUpToADayAndASuccessEndsIt)
{
    wait(store.read());
    server.failNext(Announcements::kFunction, test::LiveGatewayServer::Fault::internal(), 8);
    test::LogCapture log;
    // The wait before each check, after 0, 1, 2 ... failures in a row.
    const std::chrono::seconds pauses[] = {1800s, 3600s, 7200s, 14400s, 28800s, 57600s, 86400s, 86400s};
    int calls = fetches();
    for (const std::chrono::seconds pause : pauses) {
        SCOPED_TRACE(pause.count());
        EXPECT_EQ(store.untilNextCheck(), pause);
        clock.advance(pause - 1s);
        wait(store.check());
        EXPECT_EQ(fetches(), calls);
        clock.advance(1s);
        wait(store.check());
        EXPECT_EQ(fetches(), ++calls);
        // The list stays what the last good fetch brought.
        EXPECT_EQ(store.held().size(), 2);
    }
    EXPECT_EQ(log.linesStartingWith(u"announcements: not read: "_qs).size(), 8);
    clock.advance(86400s);
    wait(store.check());
    EXPECT_EQ(fetches(), ++calls);
    EXPECT_EQ(store.untilNextCheck(), 1800s);

    // What the user asks for runs at once, failing or not.
    server.stop();
    EXPECT_EQ(wait(store.read()), AnnouncementsFailure::offline);
    EXPECT_EQ(store.untilNextCheck(), 3600s);
}

TEST_F(AnnouncementsTest, ACallerThatJoinsAFetchGetsItsError)
{
    // The answer arrives, but the kept copy cannot be written: the settings folder is a file now.
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    QFile blocker(dir.path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCoro::Task<std::optional<AnnouncementsFailure>> first = store.read();
    QCoro::Task<std::optional<AnnouncementsFailure>> joined = store.read();
    EXPECT_ANY_THROW(wait(std::move(first)));
    EXPECT_ANY_THROW(wait(std::move(joined)));
    EXPECT_EQ(fetches(), 1);
    QFile::remove(dir.path());
}

TEST_F(AnnouncementsTest, AnAnswerWithoutAListEmptiesListAndCopy)
{
    wait(store.read());
    functions.announcements = Json::object();
    EXPECT_EQ(wait(store.read()), std::nullopt);
    EXPECT_TRUE(store.held().isEmpty());
    EXPECT_EQ(settings.readString(Announcements::kItemsKey), u"[]"_qs);
}

} // namespace
} // namespace zorva
