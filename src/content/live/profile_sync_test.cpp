/*
 * Runs ProfileSync against a test gateway with a clock that moves only when a test advances it, so
 * stamps and delays are exact. A test writes local sections through app, lays out the account's as
 * JSON text with a stamp, signs in on disk and then starts the sync, whose first run meets both
 * sides. Results are read from the account, the local sections and the put calls the server
 * recorded. Checks that something did not happen come after a drain, when the work under way has
 * had its chance to run.
 */
#include "content/live/profile_sync.h"

#include "support/log_capture.h"
#include "support/sync_functions.h"
#include "support/sync_instance.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::wait;

const QString kProfileUid = u"uid-amina"_qs;

class ProfileSyncTest : public ::testing::Test, public test::ZorvaSessionWorld {
protected:
    // Disposes first, so timers and connections are gone, then drains what is still waiting while
    // the fixture's members exist.
    ~ProfileSyncTest() override
    {
        if (sync)
            sync->dispose();
        test::drain();
    }
    void start()
    {
        sync = std::make_unique<ProfileSync>(
            app.manager, [this](const QString& id) -> ZorvaAccountSession& { return app.accounts.of(id); }, clock,
            app.exitTasks);
        sync->start();
    }
    // Lists, gets and puts all go to the same function, so the op field picks out the pushes, in
    // the order they were made.
    QList<Json> puts() const
    {
        QList<Json> found;
        for (const auto& call : server.calls(ProfileSync::kFunction)) {
            if (call.data.value("op", std::string()) == "put")
                found << call.data;
        }
        return found;
    }
    bool waitFor(std::function<bool()> done) { return test::settleUntil(*this, std::move(done)); }
    test::SyncFunctions::Account& account() { return functions.account(kProfileUid); }
    qint64 nowMs() const { return clock.nowMs(); }

    test::SyncFunctions functions{server};
    test::SyncInstance app{*this};
    // Declared after app, whose manager, accounts and exit tasks it refers to, so it is destroyed
    // before them.
    std::unique_ptr<ProfileSync> sync;
};

// A section that an ended run changed and left unpushed is not pulled over, though
// the account's copy is newer: it is stamped after that copy and pushed over it.
// The others keep to the newer stamp, and the sections are asked for only once.
TEST_F(ProfileSyncTest, ASectionLeftUnsentIsNotPulledOverButPushedAsTheNewer)
{
    app.write(u"reader"_qs, Json{{"lastPage", 12}});
    app.write(u"quiz"_qs, Json{{"points", 1}});
    const qint64 stamp = nowMs();
    account().sections[u"reader"_qs] = {u"{\"lastPage\":11}"_qs, stamp + 1000};
    account().sections[u"quiz"_qs] = {u"{\"points\":2}"_qs, stamp + 1000};
    app.signInOnDisk(kProfileUid);
    // Built by hand instead of through start(), because the left-unsent source has to be set
    // before the first run asks for it.
    sync = std::make_unique<ProfileSync>(
        app.manager, [this](const QString& id) -> ZorvaAccountSession& { return app.accounts.of(id); }, clock,
        app.exitTasks);
    int asked = 0;
    sync->setLeftUnsent([&asked](QString) -> QCoro::Task<QStringList> {
        ++asked;
        // classroom is a local-only name, so syncRun drops it from the answer and holds only
        // reader.
        co_return QStringList{u"reader"_qs, u"classroom"_qs};
    });
    sync->start();
    ASSERT_TRUE(waitFor([&] { return account().sections.at(u"reader"_qs).first == u"{\"lastPage\":12}"_qs; }));
    test::drain();

    EXPECT_EQ(app.section(u"reader"_qs).at("lastPage"), 12);
    EXPECT_EQ(app.section(u"quiz"_qs).at("points"), 2);
    // Must be strictly later: with an equal stamp the push loop would have skipped the section,
    // and other computers would not pull it.
    EXPECT_GT(account().sections.at(u"reader"_qs).second, stamp + 1000);
    const auto local = wait(app.manager.sections(app.profileId));
    // Both sides end on the same stamp, so a further run would move nothing.
    EXPECT_EQ(local.at(u"reader"_qs).updatedAt, account().sections.at(u"reader"_qs).second);
    EXPECT_EQ(asked, 1);
}

TEST_F(ProfileSyncTest, NewerWinsEachWayEqualMovesNothingAndLocalOnlySectionsStay)
{
    app.write(u"equal"_qs, Json{{"v", "local"}});
    app.write(u"older"_qs, Json{{"v", "local"}});
    app.write(u"newer"_qs, Json{{"v", "local"}});
    app.write(u"classroom"_qs, Json{{"v", "local"}});
    // The clock stands still, so the local writes carry this stamp. The account's copies at 0,
    // +1000 and -1000 ms then give the three cases: untouched, pulled and pushed.
    const qint64 stamp = nowMs();
    account().sections[u"equal"_qs] = {u"{\"v\":\"remote\"}"_qs, stamp};
    account().sections[u"older"_qs] = {u"{\"v\":\"remote\"}"_qs, stamp + 1000};
    account().sections[u"newer"_qs] = {u"{\"v\":\"remote\"}"_qs, stamp - 1000};
    // Older than everything here and still pulled, since a section missing on this device counts
    // as stamp 0.
    account().sections[u"remoteOnly"_qs] = {u"{\"v\":\"remote\"}"_qs, stamp - 5000};
    // Valid JSON but an array, so get returns nothing and no local section appears.
    account().sections[u"notObject"_qs] = {u"[1]"_qs, stamp};
    account().sections[u"tasmeeSessions"_qs] = {u"{\"v\":\"remote\"}"_qs, stamp + 1000};
    app.signInOnDisk(kProfileUid);
    start();
    // Waits for both directions, because the pushes of a run start after its pulls are applied.
    ASSERT_TRUE(waitFor([&] {
        return app.section(u"older"_qs).value("v", "") == "remote"
            && account().sections.at(u"newer"_qs).first == u"{\"v\":\"local\"}"_qs;
    }));
    test::drain();

    EXPECT_EQ(app.section(u"equal"_qs).at("v"), "local");
    EXPECT_EQ(app.section(u"remoteOnly"_qs).at("v"), "remote");
    EXPECT_EQ(app.section(u"notObject"_qs), Json::object());
    EXPECT_EQ(app.section(u"tasmeeSessions"_qs), Json::object());
    QStringList pushed;
    for (const Json& put : puts())
        pushed << fromStd(put.at("name").get<std::string>());
    // Pulled sections are not pushed back; local-only ones never leave.
    EXPECT_EQ(pushed, QStringList{u"newer"_qs});
    EXPECT_EQ(account().sections.at(u"newer"_qs).first, u"{\"v\":\"local\"}"_qs);
}

TEST_F(ProfileSyncTest, AStampFromAClockRunningAheadNeverBeatsALocalSection)
{
    app.write(u"reader"_qs, Json{{"lastPage", 4}});
    const qint64 local = nowMs();
    // 86,400,000 ms ahead, far beyond the 300,000 ms that are tolerated.
    const qint64 aDayAhead = local + 24 * 3600 * 1000;
    account().sections[u"reader"_qs] = {u"{\"lastPage\":99}"_qs, aDayAhead};
    account().sections[u"tasbih"_qs] = {u"{\"count\":3}"_qs, aDayAhead};
    // Within the skew a newer stamp still wins.
    account().sections[u"quiz"_qs] = {u"{\"points\":5}"_qs, local + 60 * 1000};
    // Written at the time in local, so the account's copy is 60,000 ms newer and wins.
    app.write(u"quiz"_qs, Json{{"points", 1}});
    // The local writes are a minute old when the sync runs.
    clock.advanceAndSettle(60s);
    app.signInOnDisk(kProfileUid);
    start();
    ASSERT_TRUE(waitFor([&] { return !puts().isEmpty() && app.section(u"tasbih"_qs).contains("count"); }));
    test::drain();

    EXPECT_EQ(app.section(u"reader"_qs).at("lastPage"), 4);
    // The account's stamp goes back from a day ahead to the time of the local write, which ends
    // the lead of the runaway clock.
    EXPECT_EQ(account().sections.at(u"reader"_qs), std::make_pair(u"{\"lastPage\":4}"_qs, local));
    EXPECT_EQ(app.section(u"quiz"_qs).at("points"), 5);
    // A section only the account held is taken, but not with its runaway stamp.
    EXPECT_EQ(app.section(u"tasbih"_qs).at("count"), 3);
    const auto sections = wait(app.manager.sections(app.profileId));
    EXPECT_LE(sections.at(u"tasbih"_qs).updatedAt, nowMs());
}

TEST_F(ProfileSyncTest, ASectionAtTheByteCapIsPushedAndOneByteMoreIsNotAndSaysSo)
{
    app.signInOnDisk(kProfileUid);
    start();
    // Lets the first sync run finish, so that the puts counted below come from the push of the
    // dirty sections.
    ASSERT_TRUE(waitFor([&] { return server.callCount(ProfileSync::kFunction) >= 1; }));
    test::drain();
    // {"t":"..."} is the text plus 8 bytes.
    const qint64 fits = ProfileSync::kMaxSectionBytes - 8;
    // 921,592 letters make exactly 921,600 bytes; the next section has one letter more and comes
    // to 921,601.
    app.write(u"fits"_qs, Json{{"t", std::string(size_t(fits), 'x')}});
    app.write(u"tooLarge"_qs, Json{{"t", std::string(size_t(fits + 1), 'x')}});
    // Written last to show that the refused section before it does not stop the rest of the push.
    app.write(u"small"_qs, Json{{"t", 1}});
    test::LogCapture log;
    clock.advanceAndSettle(ProfileSync::kPushDelay);
    ASSERT_TRUE(waitFor([&] { return puts().size() >= 2; }));
    test::drain();
    ASSERT_EQ(puts().size(), 2);
    EXPECT_EQ(puts().at(1).at("name"), "small");
    EXPECT_EQ(puts().at(0).at("name"), "fits");
    EXPECT_EQ(qint64(puts().at(0).at("json").get<std::string>().size()), ProfileSync::kMaxSectionBytes);
    EXPECT_TRUE(log.lines().contains(u"profile sync: tooLarge is too large to keep on the account"_qs));
}

TEST_F(ProfileSyncTest, ABurstOfWritesGivesOnePushEightSecondsAfterTheLastAndQuitFlushes)
{
    app.signInOnDisk(kProfileUid);
    start();
    ASSERT_TRUE(waitFor([&] { return server.callCount(ProfileSync::kFunction) >= 1; }));
    test::drain();
    // Writes at 0, 3 and 6 s each restart the 8 s wait, so the push is due at 14 s. The loop
    // leaves the clock at 9 s.
    for (int page = 1; page <= 3; ++page) {
        app.write(u"reader"_qs, Json{{"lastPage", page}});
        clock.advanceAndSettle(3s);
    }
    // 6 s after the third write: still quiet.
    clock.advanceAndSettle(2s);
    test::drain();
    EXPECT_TRUE(puts().isEmpty());
    // Brings the clock to 14 s, exactly the moment the push is due.
    clock.advanceAndSettle(3s);
    ASSERT_TRUE(waitFor([&] { return !puts().isEmpty(); }));
    test::drain();
    ASSERT_EQ(puts().size(), 1);
    EXPECT_EQ(puts().at(0).at("json"), "{\"lastPage\":3}");

    // A write 1 s before quitting is pushed by the quit's flush.
    app.write(u"reader"_qs, Json{{"lastPage", 4}});
    clock.advanceAndSettle(1s);
    // Runs the quit task that start registered. Seven of the eight seconds are still left, so this
    // push comes from flush and not from the timer.
    wait(app.exitTasks.run());
    ASSERT_EQ(puts().size(), 2);
    EXPECT_EQ(puts().at(1).at("json"), "{\"lastPage\":4}");
}

TEST_F(ProfileSyncTest, AFailedRunIsRetriedAfterTwoMinutes)
{
    // The fault hits the list call, the first that a run makes, so the run ends before it pulls
    // anything.
    server.failNext(ProfileSync::kFunction, test::LiveGatewayServer::Fault::internal());
    account().sections[u"remoteOnly"_qs] = {u"{\"v\":1}"_qs, nowMs() - 1000};
    app.signInOnDisk(kProfileUid);
    start();
    ASSERT_TRUE(waitFor([&] { return server.callCount(ProfileSync::kFunction) >= 1; }));
    // The drain lets the failed run arm its retry timer; if the clock were advanced earlier, the
    // 120 s would pass before the timer had started.
    test::drain();
    EXPECT_EQ(app.section(u"remoteOnly"_qs), Json::object());
    clock.advanceAndSettle(ProfileSync::kRetryDelay);
    ASSERT_TRUE(waitFor([&] { return app.section(u"remoteOnly"_qs).contains("v"); }));
}

} // namespace
} // namespace zorva
