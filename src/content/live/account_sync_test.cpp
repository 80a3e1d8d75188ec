#include "content/live/account_sync.h"

#include "base/async.h"
#include "services/safe_json_file.h"
#include "support/log_capture.h"
#include "support/sync_functions.h"
#include "support/sync_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::wait;

const QString kAminaUid = u"uid-amina"_qs;

// An instance with account sync started on it.
struct SyncedApp {
    explicit SyncedApp(test::ZorvaSessionWorld& world) : instance(world) {}
    void start()
    {
        sync = std::make_unique<AccountSync>(
            instance.manager, [this](const QString& id) -> ZorvaAccountSession& { return instance.accounts.of(id); },
            instance.accountSyncServices());
        sync->start();
    }
    ~SyncedApp()
    {
        if (sync)
            sync->dispose();
        test::drain();
    }
    test::SyncInstance instance;
    std::unique_ptr<AccountSync> sync;
};

class AccountSyncTest : public ::testing::Test, public test::ZorvaSessionWorld {
protected:
    int calls() const { return server.callCount(AccountSync::kFunction); }
    bool waitCalls(int count, std::chrono::milliseconds step = 0ms)
    {
        return test::settleUntil(*this, [&] { return calls() >= count; }, step);
    }
    Json lastRequest() const { return server.calls(AccountSync::kFunction).last().data; }

    test::SyncFunctions functions{server};
};

TEST_F(AccountSyncTest, TheFirstExchangeSeedsCleanSectionsAndAdoptsTheAnswerAsBase)
{
    SyncedApp app(*this);
    app.instance.write(u"reader"_qs, Json{{"lastPage", 7}});
    app.instance.write(u"unknownTool"_qs, Json{{"x", 1}});
    functions.account(kAminaUid).preferences["someone_elses_key"] = "kept";
    app.instance.signInOnDisk(kAminaUid);
    app.start();
    ASSERT_TRUE(waitCalls(1));
    ASSERT_TRUE(test::settleUntil(*this, [&] { return app.sync->state() && app.sync->state()->known; }));

    const Json request = lastRequest();
    EXPECT_FALSE(request.contains("patch"));
    EXPECT_EQ(request.at("seed").at("pref_quran_normal_page_v1"), 7);
    // The account's key that no bridge owns stays there and out of the base.
    EXPECT_EQ(functions.account(kAminaUid).preferences.at("someone_elses_key"), "kept");
    EXPECT_FALSE(app.sync->state()->base.contains("someone_elses_key"));
    EXPECT_EQ(app.sync->state()->base.at("pref_quran_normal_page_v1"), 7);
    EXPECT_EQ(app.instance.section(u"reader"_qs).at("lastPage"), 7);
}

TEST_F(AccountSyncTest, AWriteDuringAnExchangeStaysDirtyAndASecondExchangeFollows)
{
    SyncedApp app(*this);
    app.instance.signInOnDisk(kAminaUid);
    app.start();
    ASSERT_TRUE(waitCalls(1));
    test::settleUntil(*this, [&] { return app.sync->state() && app.sync->state()->known; });

    // A write lands while the next exchange waits for its answer.
    bool wroteDuring = false;
    functions.beforeAccountAnswer = [&] {
        if (wroteDuring)
            return;
        wroteDuring = true;
        fireAndForget(app.instance.manager.writeToolData(app.instance.profileId, u"tasmee"_qs, Json{{"page", 9}}),
                      u"test"_qs);
    };
    QSignalSpy exchanged(app.sync.get(), &AccountSync::exchanged);
    app.instance.write(u"tasmee"_qs, Json{{"page", 8}});
    clock.advanceAndSettle(3s);
    ASSERT_TRUE(waitCalls(2));
    ASSERT_TRUE(test::settleUntil(*this, [&] {
        return !exchanged.isEmpty() && app.instance.section(u"tasmee"_qs).value("page", 0) == 9;
    }));
    EXPECT_EQ(lastRequest().at("patch").at("pref_quran_tasmee_page_v1"), 8);
    // The write's own notice may come after the exchange's end on a loaded machine.
    test::settleUntil(*this, [&] { return app.sync->state()->dirty == QStringList{u"tasmee"_qs}; });
    EXPECT_EQ(app.sync->state()->dirty, QStringList{u"tasmee"_qs});

    // The follow-up comes within a few debounce periods, well before the 120 s one; on
    // a loaded machine the write's own notice may land after the first step.
    for (int step = 0; step < 10 && calls() < 3; ++step)
        clock.advanceAndSettle(3s);
    ASSERT_TRUE(waitCalls(3));
    EXPECT_EQ(lastRequest().at("patch").at("pref_quran_tasmee_page_v1"), 9);
    test::settleUntil(*this, [&] { return app.sync->state()->dirty.isEmpty(); });
    EXPECT_TRUE(app.sync->state()->dirty.isEmpty());
}

TEST_F(AccountSyncTest, AnUnchangedAnswerKeepsTheBaseAndStoresTheStamp)
{
    SyncedApp app(*this);
    app.instance.write(u"contests"_qs, Json{{"showMe", true}});
    app.instance.signInOnDisk(kAminaUid);
    app.start();
    ASSERT_TRUE(waitCalls(1));
    test::settleUntil(*this, [&] { return app.sync->state() && app.sync->state()->known; });
    const Json base = app.sync->state()->base;

    clock.advanceAndSettle(AccountSync::kPeriod);
    ASSERT_TRUE(waitCalls(2));
    test::drain();
    EXPECT_EQ(lastRequest(), Json({{"known", 1}}));
    EXPECT_EQ(app.sync->state()->base, base);
    EXPECT_EQ(app.sync->state()->known, 1);
}

TEST_F(AccountSyncTest, AnAnswerOfTheWrongShapeChangesNothingLocal)
{
    SyncedApp app(*this);
    app.instance.write(u"reader"_qs, Json{{"lastPage", 3}});
    server.addFunction(AccountSync::kFunction, [](const test::LiveGatewayServer::Call&, std::optional<QString>) {
        return test::LiveGatewayServer::Answer::result(Json{{"preferences", "not an object"}});
    });
    test::LogCapture log;
    app.instance.signInOnDisk(kAminaUid);
    app.start();
    ASSERT_TRUE(waitCalls(1));
    test::drain();
    EXPECT_EQ(app.instance.section(u"reader"_qs), Json({{"lastPage", 3}}));
    EXPECT_TRUE(log.lines().contains(u"account sync: eduAccountPreferences: no preferences"_qs)) << log.lines().join(u"\n"_qs).toStdString();
    EXPECT_EQ(app.sync->state()->known, std::nullopt);
}

TEST_F(AccountSyncTest, QuitFlushesDirtySectionsWithinTheExitLimit)
{
    SyncedApp app(*this);
    app.instance.signInOnDisk(kAminaUid);
    app.start();
    ASSERT_TRUE(waitCalls(1));
    test::settleUntil(*this, [&] { return app.sync->state() && app.sync->state()->known; });
    app.instance.write(u"quiz"_qs, Json{{"points", 40}});
    // Quit before the 3 s debounce ends.
    wait(app.instance.exitTasks.run());
    EXPECT_EQ(calls(), 2);
    EXPECT_EQ(functions.account(kAminaUid).preferences.at("pref_quran_quiz_points_v1"), 40);
}

TEST_F(AccountSyncTest, ASyncThatGoesWhileAnExchangeWaitsEndsItsWorkAndRunsNothingQueued)
{
    SyncedApp app(*this);
    app.instance.signInOnDisk(kAminaUid);
    app.start();
    ASSERT_TRUE(waitCalls(1));
    ASSERT_TRUE(test::settleUntil(*this, [&] { return app.sync->state() && app.sync->state()->known; }));

    // The program quits while the next exchange waits for its answer: a flush
    // queues one more exchange behind it, and the sync goes with the root.
    std::optional<QCoro::Task<>> flushing;
    const QString stateFile = app.sync->stateFile(app.instance.profileId, kAminaUid);
    functions.beforeAccountAnswer = [&] {
        if (!app.sync)
            return;
        flushing.emplace(app.sync->flush());
        app.sync.reset();
    };
    test::LogCapture log;
    app.instance.write(u"quiz"_qs, Json{{"points", 40}});
    clock.advanceAndSettle(3s);
    ASSERT_TRUE(waitCalls(2));
    ASSERT_TRUE(flushing.has_value());
    EXPECT_FALSE(app.sync);

    // The answer comes to an exchange whose sync has gone; the flush still ends.
    EXPECT_NO_THROW(wait(std::move(*flushing), 20000));
    test::drain();
    EXPECT_EQ(calls(), 2);
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.startsWith(u"account sync: "_qs)) << line.toStdString();
    // The exchange did not end, so the state file still holds the section dirty
    // for the next start.
    SafeJsonFile file(stateFile);
    const std::optional<Json> kept = wait(file.read());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(AccountSyncState::fromJson(*kept).dirty, QStringList{u"quiz"_qs});
}

// A state file that is JSON of another shape is damage like any other: it is set
// aside, its backup is used and kept whole, and the page that the file had marked
// as not sent yet reaches the account and stays here.
TEST_F(AccountSyncTest, AStateFileOfTheWrongShapeLeavesTheChangeAndTheBackupWhole)
{
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"a list", "[1,2,3]"},
        {"a text", "\"hello\""},
        {"a number", "12"},
        {"null", "null"},
        {"an empty object", "{}"},
        {"a base that is a list", R"({"base":[],"dirty":[],"known":1})"},
        {"dirty as one text", R"({"base":{},"dirty":"reader","known":1})"},
        {"a dirty name that is a number", R"({"base":{},"dirty":[1],"known":1})"},
        {"known as a text", R"({"base":{},"dirty":[],"known":"1"})"},
        {"known as a fraction", R"({"base":{},"dirty":[],"known":1.5})"},
        {"no known", R"({"base":{},"dirty":[]})"},
    };
    for (const auto& [name, damaged] : cases) {
        SCOPED_TRACE(name);
        functions.account(kAminaUid) = {};
        SyncedApp app(*this);
        app.instance.signInOnDisk(kAminaUid);
        app.start();
        ASSERT_TRUE(test::settleUntil(*this, [&] { return app.sync->state() && app.sync->state()->known; }));
        app.instance.write(u"reader"_qs, Json{{"lastPage", 11}});
        clock.advanceAndSettle(3s);
        ASSERT_TRUE(test::settleUntil(*this, [&] {
            return functions.account(kAminaUid).preferences.value("pref_quran_normal_page_v1", Json()) == 11 &&
                   app.sync->state()->dirty.isEmpty();
        }));

        // Page 12, marked in the state file; the program ends before the exchange.
        app.instance.write(u"reader"_qs, Json{{"lastPage", 12}});
        const QString stateFile = app.sync->stateFile(app.instance.profileId, kAminaUid);
        app.sync->dispose();
        app.sync.reset();
        test::drain();
        {
            QFile file(stateFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }

        app.start();
        test::settleUntil(*this, [&] {
            return app.sync->state() && app.sync->state()->dirty.isEmpty() &&
                   functions.account(kAminaUid).preferences.value("pref_quran_normal_page_v1", Json()) == 12;
        });
        test::drain();
        EXPECT_EQ(app.instance.section(u"reader"_qs).value("lastPage", 0), 12);
        EXPECT_EQ(functions.account(kAminaUid).preferences.value("pref_quran_normal_page_v1", Json()), 12);

        // The damaged file was moved aside as it was; the backup is a good state.
        const QDir folder = QFileInfo(stateFile).dir();
        const QStringList aside =
            folder.entryList({QFileInfo(stateFile).fileName() + u".unreadable-*"_qs}, QDir::Files);
        EXPECT_EQ(aside.size(), 1) << folder.entryList().join(u", "_qs).toStdString();
        if (!aside.isEmpty()) {
            QFile kept(folder.filePath(aside.first()));
            EXPECT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), damaged);
        }
        QFile backup(stateFile + u".bak"_qs);
        EXPECT_TRUE(backup.open(QIODevice::ReadOnly));
        const Json backupValue = tryParseJson(backup.readAll()).value_or(Json());
        EXPECT_TRUE(backupValue.is_object() && backupValue.contains("base") && backupValue.at("base").is_object() &&
                    backupValue.contains("dirty") && backupValue.at("dirty").is_array() &&
                    backupValue.contains("known") && backupValue.at("known").is_number_integer())
            << backupValue.dump();
    }
}

// After a clean exchange nothing is pending; when the state file is then damaged
// and its backup stands in, the backup says so too: the page this computer sent
// long ago is not sent again over the newer page another computer made meanwhile.
TEST_F(AccountSyncTest, AStateRestoredFromItsBackupLetsAnotherComputersNewerChangeStand)
{
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"cut short", R"({"base":{"pref_quran_normal)"},
        {"not JSON", "\xff\xfe garbage"},
        {"empty", ""},
    };
    int page = 10;
    for (const auto& [name, damaged] : cases) {
        SCOPED_TRACE(name);
        const int sent = ++page;
        const int newer = ++page;
        SyncedApp one(*this);
        SyncedApp two(*this);
        one.instance.signInOnDisk(kAminaUid);
        two.instance.signInOnDisk(kAminaUid);
        one.start();
        ASSERT_TRUE(test::settleUntil(*this, [&] { return one.sync->state() && one.sync->state()->known; }));
        one.instance.write(u"reader"_qs, Json{{"lastPage", sent}});
        clock.advanceAndSettle(3s);
        ASSERT_TRUE(test::settleUntil(*this, [&] {
            return functions.account(kAminaUid).preferences.value("pref_quran_normal_page_v1", Json()) == sent &&
                   one.sync->state()->dirty.isEmpty();
        }));
        const QString stateFile = one.sync->stateFile(one.instance.profileId, kAminaUid);
        one.sync->dispose();
        one.sync.reset();
        test::drain();

        // The other computer turns to a later page while this one is off.
        two.start();
        ASSERT_TRUE(test::settleUntil(*this, [&] { return two.sync->state() && two.sync->state()->known; }));
        two.instance.write(u"reader"_qs, Json{{"lastPage", newer}});
        clock.advanceAndSettle(3s);
        ASSERT_TRUE(test::settleUntil(*this, [&] {
            return functions.account(kAminaUid).preferences.value("pref_quran_normal_page_v1", Json()) == newer &&
                   two.sync->state()->dirty.isEmpty();
        }));
        {
            QFile file(stateFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }

        one.start();
        test::settleUntil(*this, [&] {
            return one.sync->state() && one.sync->state()->dirty.isEmpty() &&
                   one.instance.section(u"reader"_qs).value("lastPage", 0) == newer;
        });
        test::drain();
        EXPECT_EQ(one.instance.section(u"reader"_qs).value("lastPage", 0), newer);
        EXPECT_EQ(functions.account(kAminaUid).preferences.value("pref_quran_normal_page_v1", Json()), newer);
        const QStringList aside = QFileInfo(stateFile).dir().entryList(
            {QFileInfo(stateFile).fileName() + u".unreadable-*"_qs}, QDir::Files);
        EXPECT_EQ(aside.size(), 1);
    }
}

TEST_F(AccountSyncTest, TwoInstancesOfOneAccountShareABookmarkAndATrackerTickAndSettleAConflict)
{
    SyncedApp one(*this);
    SyncedApp two(*this);
    one.instance.signInOnDisk(kAminaUid);
    two.instance.signInOnDisk(kAminaUid);
    one.start();
    two.start();
    ASSERT_TRUE(waitCalls(2));
    test::settleUntil(*this, [&] {
        return one.sync->state() && one.sync->state()->known && two.sync->state() && two.sync->state()->known;
    });

    const std::string bookmarks = "[\"{\\\"id\\\":1,\\\"ayahId\\\":255}\"]";
    one.instance.write(u"reader"_qs, Json{{"bookmarks", bookmarks}, {"lastPage", 10}});
    one.instance.write(u"worshipTracker"_qs, Json{{"log", {{"2026-03-01", {{"fajr", 1}}}}}});
    clock.advanceAndSettle(3s);
    ASSERT_TRUE(waitCalls(3));
    test::drain();

    // The other instance edits the same page meanwhile: its dirty section wins.
    two.instance.write(u"reader"_qs, Json{{"lastPage", 20}});
    clock.advanceAndSettle(3s);
    ASSERT_TRUE(waitCalls(4));
    // The server has the exchange; its answer reaches the instance later.
    ASSERT_TRUE(test::settleUntil(*this, [&] { return two.instance.section(u"reader"_qs).contains("bookmarks"); }));
    EXPECT_EQ(two.instance.section(u"reader"_qs).at("lastPage"), 20);
    EXPECT_EQ(two.instance.section(u"reader"_qs).at("bookmarks"), bookmarks);
    EXPECT_EQ(two.instance.section(u"worshipTracker"_qs).at("log").at("2026-03-01").at("fajr"), 1);

    clock.advanceAndSettle(AccountSync::kPeriod);
    ASSERT_TRUE(test::settleUntil(*this, [&] { return one.instance.section(u"reader"_qs).value("lastPage", 0) == 20; }));
    EXPECT_EQ(one.instance.section(u"reader"_qs).at("bookmarks"), bookmarks);
    EXPECT_EQ(one.instance.section(u"worshipTracker"_qs).at("log").at("2026-03-01").at("fajr"), 1);
}

} // namespace
} // namespace zorva
