#include "support/live_gateway_server.h"
#include "support/program_line.h"
#include "support/sync_functions.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "utils/json.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace zorva {
namespace {

const QString kComputersUid = u"uid-amina"_qs;

struct Computer {
    QString folder;
    QString token;
};

class TwoComputers {
public:
    TwoComputers()
    {
        server.addAccount({kComputersUid, u"Amina"_qs, u"amina@example.test"_qs, u"google.com"_qs});
        a = {dirA.path(), server.issueRefreshToken(kComputersUid)};
        b = {dirB.path(), server.issueRefreshToken(kComputersUid)};
    }

    // Starts the program on a computer's folder.
    void start(QProcess& process, const Computer& computer, QStringList command)
    {
        process.start(program, QStringList{computer.folder, server.base().toString(), computer.token} + command);
    }

    // Syncs a computer and quits it as the application quits; the page it shows then.
    std::string settle(const Computer& computer)
    {
        QProcess process;
        start(process, computer, {u"settle"_qs});
        const QByteArray line = test::nextLineOf(process);
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000))
            return "(did not end)";
        if (process.exitCode() != 0)
            return (line + " / " + process.readAllStandardError()).toStdString();
        return line.toStdString();
    }

    test::LiveGatewayServer server;
    test::SyncFunctions functions{server};
    test::TempDir dirA;
    test::TempDir dirB;
    Computer a;
    Computer b;
    const QString program = ::test::buildDir() + u"/tests/sync_writer/zorva_sync_writer"_qs;
};

// Two computers of one account on the loopback gateway. A writes a page and is
// killed 0 to 2,000 ms after the write, before either sync has sent it; B syncs
// (its account sync takes the account's last page into its reader section, which
// its profile sync then keeps on the account with B's later stamp); A starts
// again. A's page is a change that no one has seen yet: A keeps it, the account
// gets it, and B has it at its next sync.
TEST(ProfileSyncKillTest, APageWrittenBeforeAKillOutlivesAnotherComputersSync)
{
    TwoComputers world;
    ASSERT_EQ(world.settle(world.a), "page 0");
    ASSERT_EQ(world.settle(world.b), "page 0");

    constexpr int kRounds = 50;
    qint64 delivered = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const qint64 page = 100 + round;
        QProcess writer;
        world.start(writer, world.a, {u"write"_qs, QString::number(page)});
        ASSERT_EQ(test::nextLineOf(writer), "written " + QByteArray::number(page))
            << writer.readAllStandardError().toStdString();
        // Spread over 0..2,000 ms: inside both syncs' waits before they send.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 2000 / (kRounds - 1)));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return writer.state() == QProcess::NotRunning; }, 20000));

        // B has what A delivered in the round before (or this round's page, on a
        // machine so slow that A's account sync sent it before the kill).
        const std::string seenByB = world.settle(world.b);
        EXPECT_TRUE(seenByB == "page " + std::to_string(delivered) || seenByB == "page " + std::to_string(page))
            << seenByB;
        EXPECT_EQ(world.settle(world.a), "page " + std::to_string(page));
        EXPECT_EQ(world.functions.account(kComputersUid).preferences.value("pref_quran_normal_page_v1", Json()), Json(page));
        delivered = page;
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_EQ(world.settle(world.b), "page " + std::to_string(delivered));
}

} // namespace
} // namespace zorva
