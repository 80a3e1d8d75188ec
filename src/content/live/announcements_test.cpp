#include "content/live/announcements.h"

#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/live_gateway_server.h"
#include "support/log_capture.h"
#include "support/sync_functions.h"
#include "support/temp_dir.h"
#include "support/wait.h"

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
    wait(store.check());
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

TEST_F(AnnouncementsTest, AFailureKeepsTheListAndTriesAgainAtOnce)
{
    wait(store.read());
    server.failNext(Announcements::kFunction, test::LiveGatewayServer::Fault::internal());
    clock.advance(1800s);
    test::LogCapture log;
    wait(store.check());
    EXPECT_EQ(store.held().size(), 2);
    EXPECT_EQ(log.linesStartingWith(u"announcements: not read: "_qs).size(), 1);
    wait(store.check());
    EXPECT_EQ(fetches(), 3);

    server.stop();
    EXPECT_EQ(wait(store.read()), AnnouncementsFailure::offline);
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
