/*
 * Drives AppUpdates against a local test server, with the clock, settings and running version
 * under the tests' control. serveNote publishes a release note, test::wait runs a check or an
 * install to its end, and the tests then look at the offer, the failure and the number of requests
 * the server saw. Counting requests is how they prove that checks are shared, skipped or not sent.
 */
#include "content/update/app_updates.h"

#include "content/download/content_downloader.h"
#include "content/pack_signature.h"
#include "platform/update_installer.h"
#include "support/release_note.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::HttpRequest;
using test::HttpResponse;

// GoogleTest makes a new fixture for each test, so offers, settings and request counts start
// fresh.
class AppUpdatesTest : public ::testing::Test, public test::UpdatesOverServer {};

TEST_F(AppUpdatesTest, OffersOnlyANewerSignedRelease)
{
    struct Case {
        QString offered;
        bool goodSignature;
        UpdateCheck expected;
    };
    // The order matters. A failed check keeps an existing offer, so the badly signed row must come
    // before the one that creates an offer, and the lines after the loop need that offer.
    const QList<Case> cases = {
        {QStringLiteral("1.4.2"), true, UpdateCheck::current},    // the same version, build ignored
        {QStringLiteral("1.4.1"), true, UpdateCheck::current},    // older
        {QStringLiteral("1.4.10"), false, UpdateCheck::failed},   // newer, but signed by someone else
        {QStringLiteral("1.4.10"), true, UpdateCheck::available}, // newer: 10 > 2, not text order
    };
    for (const Case& c : cases) {
        // The fresh key pair gives a well-formed signature that does not match the key the service
        // verifies with.
        serveNote(c.offered, c.goodSignature ? QString() : test::TestKeyPair::generate().privateHex);
        EXPECT_EQ(test::wait(updates->checkNow()), c.expected) << c.offered.toStdString();
        EXPECT_EQ(updates->offer().has_value(), c.expected == UpdateCheck::available) << c.offered.toStdString();
    }
    EXPECT_EQ(updates->offer()->version, QStringLiteral("1.4.10"));
    EXPECT_EQ(updates->offer()->notesFor(QStringLiteral("en")), QStringLiteral("Better reading and downloads"));

    // A badly signed note later leaves the offer in place.
    serveNote(QStringLiteral("1.5.0"), test::TestKeyPair::generate().privateHex);
    // The refused note ends the check before the offer is touched, although 1.5.0 would be newer.
    EXPECT_EQ(test::wait(updates->checkNow()), UpdateCheck::failed);
    EXPECT_EQ(updates->offer()->version, QStringLiteral("1.4.10"));
    // An older note withdraws it.
    serveNote(QStringLiteral("1.4.0"));
    // This note verifies but holds nothing newer than the running version, so the empty result
    // replaces the offer.
    EXPECT_EQ(test::wait(updates->checkNow()), UpdateCheck::current);
    EXPECT_FALSE(updates->offer());
}

TEST_F(AppUpdatesTest, ACheckOutlivesTheServiceThatStartedIt)
{
    // The window (and its update service) can close while a check waits on the network.
    serveNote(QStringLiteral("1.4.10"));
    // The check starts running at this call, not when it is awaited, so it is already waiting on
    // the network when the service is destroyed.
    QCoro::Task<UpdateCheck> check = updates->checkNow();
    updates.reset();
    // The answer comes from what the coroutine kept for itself, as there is no offer left to read.
    EXPECT_EQ(test::wait(std::move(check)), UpdateCheck::available);
}

TEST_F(AppUpdatesTest, ChecksAreSharedAndHourly)
{
    serveNote(QStringLiteral("1.5.0"));
    QCoro::Task<UpdateCheck> first = updates->checkNow();
    // Joins the run that the first call started, hence two answers from one request.
    QCoro::Task<UpdateCheck> second = updates->checkNow();
    EXPECT_EQ(test::wait(std::move(first)), UpdateCheck::available);
    EXPECT_EQ(test::wait(std::move(second)), UpdateCheck::available);
    EXPECT_EQ(server.requestCount("/updates/latest.json"), 1);
    // The test clock has not moved since the check, so the whole hour is left.
    EXPECT_EQ(updates->untilNextCheck(), std::chrono::milliseconds(3600 * 1000));

    clock.advance(std::chrono::minutes(10));
    // Ten minutes is under an hour: check returns without a request and 60 - 10 = 50 minutes
    // remain.
    test::wait(updates->check());
    EXPECT_EQ(server.requestCount("/updates/latest.json"), 1);
    EXPECT_EQ(updates->untilNextCheck(), std::chrono::milliseconds(50 * 60 * 1000));
    // checkNow ignores the hour and starts it anew, so the 61 minutes below count from here.
    test::wait(updates->checkNow());
    EXPECT_EQ(server.requestCount("/updates/latest.json"), 2);
    clock.advance(std::chrono::minutes(61));
    test::wait(updates->check());
    EXPECT_EQ(server.requestCount("/updates/latest.json"), 3);
}

TEST_F(AppUpdatesTest, OfflineCheckKeepsTheOffer)
{
    serveNote(QStringLiteral("1.5.0"));
    test::wait(updates->checkNow());
    server.stop();
    // A server that cannot be reached gives offline, not failed, and leaves the offer alone.
    EXPECT_EQ(test::wait(updates->checkNow()), UpdateCheck::offline);
    EXPECT_EQ(updates->offer()->version, QStringLiteral("1.5.0"));
}

TEST_F(AppUpdatesTest, ABuildWithoutAContentServerAsksNothing)
{
    serveNote(QStringLiteral("1.5.0"));
    serverSet = false;
    EXPECT_EQ(test::wait(updates->checkNow()), UpdateCheck::noServer);
    EXPECT_FALSE(updates->offer());
    // The note is there to be fetched, so a count of 0 shows that no request was sent.
    EXPECT_EQ(server.requestCount("/updates/latest.json"), 0);
}

TEST_F(AppUpdatesTest, DownloadsTheArchiveThenTheInstallerFailsHonestlyHere)
{
    serveNote(QStringLiteral("1.5.0"));
    test::wait(updates->checkNow());
    QList<double> fractions;
    // Records only while a download is in progress. The later notifications, for installing and
    // for the failure, come with progress already cleared and add nothing.
    QObject::connect(updates.get(), &Observable::changed, updates.get(), [&] {
        if (updates->progress())
            fractions << *updates->progress();
    });
    test::LogCapture log;
    test::wait(updates->installUpdate());
    ASSERT_FALSE(fractions.isEmpty());
    // The first value is the 0.0 announced before any byte arrives.
    EXPECT_LT(fractions.first(), 1.0);
    EXPECT_DOUBLE_EQ(fractions.last(), 1.0);
    ASSERT_EQ(installerArchives.size(), 1);
    const QString expected = QDir(dir.path(QStringLiteral(".updates/1.5.0"))).filePath(QStringLiteral("ZorvaDoderudaz-1.5.0-macOS.zip"));
    // The archive lies in a folder named after its version, under the updates folder.
    EXPECT_EQ(installerArchives.first(), expected);
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), archive);
    // This build does not run from an application bundle: the installer refuses and the app keeps running.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("update installer: the app is not running from a bundle")));
    EXPECT_EQ(updates->failure(), UpdateFailure::installer);
    EXPECT_FALSE(updates->installing());
    // The quit call comes only after the installer has started, so a refusal must leave this at 0.
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(updates->offer()->version, QStringLiteral("1.5.0"));

    // Trying again uses the complete archive without downloading it again.
    const int downloads = server.requestCount("/updates/ZorvaDoderudaz-1.5.0-macOS.zip");
    // The failed start cleared installing and kept the offer, which is what allows a second
    // attempt.
    test::wait(updates->installUpdate());
    EXPECT_EQ(server.requestCount("/updates/ZorvaDoderudaz-1.5.0-macOS.zip"), downloads);
    EXPECT_EQ(installerArchives.size(), 2);
}

TEST_F(AppUpdatesTest, AnnouncedOnce)
{
    // Without an offer there is nothing to announce, whatever the setting holds.
    EXPECT_FALSE(updates->isUnannounced());
    serveNote(QStringLiteral("1.5.0"));
    test::wait(updates->checkNow());
    EXPECT_TRUE(updates->isUnannounced());
    test::wait(updates->markAnnounced());
    EXPECT_EQ(settings.value(QStringLiteral("update.announced")), QStringLiteral("1.5.0"));
    EXPECT_FALSE(updates->isUnannounced());
    serveNote(QStringLiteral("1.6.0"));
    test::wait(updates->checkNow());
    // The stored 1.5.0 no longer equals the offered version, so the new release counts as
    // unannounced without any reset.
    EXPECT_TRUE(updates->isUnannounced());
}

TEST_F(AppUpdatesTest, TidyRemovesFoldersNotNewerThanTheRunningVersion)
{
    // The build part is ignored, so the folder 1.5.0 equals the running version and goes. "tmp"
    // counts as version 0 and goes as well; only 1.5.1 is newer.
    running = QStringLiteral("1.5.0+3");
    // The inner folder makes each one non-empty, so removal has to be recursive.
    for (const char* name : {"1.4.9", "1.5.0", "tmp", "1.5.1"})
        QDir().mkpath(dir.path(QStringLiteral(".updates/") + QString::fromLatin1(name) + QStringLiteral("/inner")));
    QFile plain(dir.path(QStringLiteral(".updates/notes.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    updates->tidy();
    QStringList left = QDir(dir.path(QStringLiteral(".updates"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Sorted so that the comparison does not depend on the listing order.
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("1.5.1"), QStringLiteral("notes.txt")}));
}

} // namespace
} // namespace zorva
