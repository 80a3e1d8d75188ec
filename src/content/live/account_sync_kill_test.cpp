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

const QString kKillUid = u"uid-amina"_qs;

// Two programs on one loopback gateway, one after the other in one data folder, as a
// computer that is switched off and on again: the first writes a page and is
// killed 0 to 5 ms after the write was reported done; the second starts on the same
// folder. Each round's page reaches the account and stays on this computer.
TEST(AccountSyncKillTest, APageWrittenJustBeforeAKillReachesTheAccountAndStays)
{
    test::LiveGatewayServer server;
    server.addAccount({kKillUid, u"Amina"_qs, u"amina@example.test"_qs, u"google.com"_qs});
    test::SyncFunctions functions(server);
    test::TempDir dir;
    const QString program = ::test::buildDir() + u"/tests/sync_writer/zorva_sync_writer"_qs;
    const QString base = server.base().toString();
    const QString token = server.issueRefreshToken(kKillUid);

    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const qint64 page = 100 + round;
        QProcess writer;
        writer.start(program, {dir.path(), base, token, u"write"_qs, QString::number(page)});
        ASSERT_EQ(test::nextLineOf(writer), "written " + QByteArray::number(page))
            << writer.readAllStandardError().toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 6));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return writer.state() == QProcess::NotRunning; }, 20000));

        QProcess next;
        next.start(program, {dir.path(), base, token, u"settle"_qs});
        EXPECT_EQ(test::nextLineOf(next), "page " + QByteArray::number(page)) << next.readAllStandardError().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return next.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(functions.account(kKillUid).preferences.value("pref_quran_normal_page_v1", Json()), Json(page));
    }
}

// The same computer killed at each instant at which a page's write changes the
// disk: after the first file that took its new name, after the second, and so on
// until the write is done. Whatever the next start finds on disk reaches the
// account: a page that is there is never taken for an old one (with its mark
// missing, the account keeps the page before it and the next exchange of the
// other computer overwrites this one's).
TEST(AccountSyncKillTest, AKillAtEachStepOfAPageWriteLosesNoPageThatReachedTheDisk)
{
    test::LiveGatewayServer server;
    server.addAccount({kKillUid, u"Amina"_qs, u"amina@example.test"_qs, u"google.com"_qs});
    test::SyncFunctions functions(server);
    test::TempDir dir;
    const QString program = ::test::buildDir() + u"/tests/sync_writer/zorva_sync_writer"_qs;
    const QString base = server.base().toString();
    const QString token = server.issueRefreshToken(kKillUid);
    const auto accountPage = [&] { return functions.account(kKillUid).preferences.value("pref_quran_normal_page_v1", Json()); };

    // A first page, written and synced whole.
    qint64 previous = 200;
    {
        QProcess writer;
        writer.start(program, {dir.path(), base, token, u"write"_qs, QString::number(previous)});
        ASSERT_EQ(test::nextLineOf(writer), "written " + QByteArray::number(previous))
            << writer.readAllStandardError().toStdString();
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(QTest::qWaitFor([&] { return writer.state() == QProcess::NotRunning; }, 20000));
        QProcess next;
        next.start(program, {dir.path(), base, token, u"settle"_qs});
        ASSERT_EQ(test::nextLineOf(next), "page " + QByteArray::number(previous));
        ASSERT_TRUE(QTest::qWaitFor([&] { return next.state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(accountPage(), Json(previous));
    }

    // A write renames six files at most (the state and the data file, each with
    // its backup); the last rounds kill nothing before the write is done.
    bool sawCompleteWrite = false;
    for (int renames = 1; renames <= 8; ++renames) {
        SCOPED_TRACE(renames);
        const qint64 page = 300 + renames;
        QProcess writer;
        writer.start(program, {dir.path(), base, token, u"write"_qs, QString::number(page), QString::number(renames)});
        const QByteArray said = test::nextLineOf(writer);
        if (said == "written " + QByteArray::number(page)) {
            sawCompleteWrite = true;
            ::kill(pid_t(writer.processId()), SIGKILL);
        } else {
            ASSERT_EQ(said, "(ended without a line)") << writer.readAllStandardError().toStdString();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return writer.state() == QProcess::NotRunning; }, 20000));

        QProcess next;
        next.start(program, {dir.path(), base, token, u"resume"_qs});
        const QByteArray found = test::nextLineOf(next);
        ASSERT_TRUE(found == "found " + QByteArray::number(page) || found == "found " + QByteArray::number(previous))
            << found.toStdString() << next.readAllStandardError().toStdString();
        // What was found is what stays here and what the account holds.
        const QByteArray kept = found.mid(6);
        EXPECT_EQ(test::nextLineOf(next), "page " + kept) << next.readAllStandardError().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return next.state() == QProcess::NotRunning; }, 20000));
        EXPECT_EQ(accountPage(), Json(kept.toLongLong()));
        previous = kept.toLongLong();
    }
    EXPECT_TRUE(sawCompleteWrite);
}

} // namespace
} // namespace zorva
