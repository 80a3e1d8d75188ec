/*
 * Drives a LanReceiveService over loopback sockets against two kinds of peer: a real
 * LanPublishServer, and small servers that answer in ways the real one would not. The
 * LanReceiveTest fixture builds signed packs and updates, publishes them with serve(), and pulls
 * them through download(), while failureOf() turns a thrown LanReceiveException into its message
 * so that refusals can be compared with the localized texts. Tests then look at what is left
 * behind: partial files, kept updates, installed packs and the teacher's progress table. serve()
 * has to run before a transfer that needs the real server, because it sets the port that
 * download() uses.
 */
#include "features/lan/lan_receive_service.h"

#include "content/pack_signature.h"
#include "features/lan/lan_publish_server.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "support/fake_clock.h"
#include "support/hostile_teacher.h"
#include "support/refused_port.h"
#include "support/signed_pack_root.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorva;
using namespace zorva::test;
using namespace std::chrono_literals;

namespace {

// Fills the array from a xorshift generator, so equal arguments give equal bytes on each run and a
// failure can be repeated. The start value must not come out as zero, since xorshift would then
// stay at zero and yield a block of zero bytes.
QByteArray receiveTestBytes(int count, int seed)
{
    // Leaving the array uninitialized is fine because the loop below writes each of its bytes.
    QByteArray bytes(count, Qt::Uninitialized);
    quint32 state = 2463534242u + quint32(seed);
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The cast keeps the low eight bits of the 32-bit state.
        bytes[i] = static_cast<char>(state);
    }
    return bytes;
}

// Gives the digest as 64 lower-case hex characters, the form in which items and release notes
// carry it here.
QString receiveTestSha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A default-made value has an empty note and an empty signature, which is how an update without
// any release note is built below.
struct SignedNote {
    QByteArray note;
    QByteArray signature;
};

// A release note of version 1.0.0 for Windows whose Linux build is `file`, of the
// given bytes, at `version`; signed with `key`.
SignedNote linuxReleaseNote(const TestKeyPair& key, const QString& version, const QString& file,
                            const QByteArray& bytes)
{
    const auto entry = [](const QString& name, qint64 size, const QString& sha) {
        return Json{{"file", toStd(name)}, {"bytes", size}, {"sha256", toStd(sha)}};
    };
    // Has the length of a SHA-256 digest in hex but belongs to no file served here; it fills the
    // Windows entries, which no update in these tests matches.
    const QString other = QString(64, u'e');
    // The Linux block carries its own version beside the top-level 1.0.0. A test that passes 1.2.0
    // and gets 1.2.0 back therefore knows that the Linux version was read, not the one at the top.
    const Json note = {{"formatVersion", 1},
                       {"version", "1.0.0"},
                       {"notes", Json{{"ar", ""}}},
                       {"package", entry(u"ZorvaDoderudaz-1.0.0.msi"_qs, 10, other)},
                       {"setup", entry(u"Setup-1.0.0.exe"_qs, 10, other)},
                       {"linux", Json{{"version", toStd(version)},
                                      {"notes", Json{{"ar", ""}}},
                                      {"archive", entry(file, bytes.size(), receiveTestSha(bytes))}}}};
    // The signature covers these exact bytes, so the same array is signed and returned.
    // Serializing the note a second time could change the bytes and void the signature.
    const QByteArray text = jsonBytes(note);
    return {text, PackSignature::sign(text, key.privateHex)};
}

// Answers every request with `head` and then `total` bytes, as fast as the other
// side takes them, and counts what got out before the other side hung up.
class RogueServer : public QObject {
public:
    RogueServer(QByteArray head, qint64 total) : m_head(std::move(head)), m_total(total)
    {
        // No port is given, so the system picks a free one, which port() then reports.
        EXPECT_TRUE(m_server.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
        // One signal can stand for several waiting connections, so the loop takes them until none
        // is left.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    qint64 sent() const { return m_sent; }

private:
    void serve(QTcpSocket* socket)
    {
        // Both values are shared by the lambdas below, which run long after serve() has returned;
        // plain locals would be gone by then. Each connection has its own pair, so a second
        // request gets its full answer too.
        auto remaining = std::make_shared<qint64>(m_total);
        auto started = std::make_shared<bool>(false);
        // Tops up the socket's queue in 64 KiB steps while it holds less than 256 KiB, so it stays
        // under 320 KiB however large the total is. Without that limit the whole 64 MiB would be
        // queued in memory at once, and the other side's reading pace would have no effect on it.
        const auto pump = [socket, remaining] {
            while (*remaining > 0 && socket->bytesToWrite() < 256 * 1024) {
                const qint64 size = std::min<qint64>(64 * 1024, *remaining);
                socket->write(QByteArray(size, ' '));
                *remaining -= size;
            }
        };
        // The request is not parsed: its first bytes set off the answer, and whatever comes later
        // is read and dropped. The flag keeps a request that arrives in pieces from being answered
        // twice.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, started, pump] {
            socket->readAll();
            if (*started)
                return;
            *started = true;
            socket->write(m_head);
            pump();
        });
        // Keeps the answer going: each batch handed to the system makes room in the queue and
        // pump() fills it again. The count includes the head and what still sits in system
        // buffers, so it runs ahead of what the other side has read.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, pump](qint64 bytes) {
            m_sent += bytes;
            pump();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QByteArray m_head;
    qint64 m_total;
    // Summed over the connections, so the answer to a heartbeat counts as well as the answer to a
    // download.
    qint64 m_sent = 0;
};

class LanReceiveTest : public ::testing::Test {
protected:
    // The code serve() opens a session with; tests that need a wrong one pass another literal.
    static constexpr const char* kCode = "480213";

    // Port 0 lets the system choose. The service verifies release notes with the public half of
    // m_packs.key(), so a note signed by that key passes and one from a freshly generated key does
    // not. With 1.0.0 as the running version, 1.2.0 counts as newer and 1.0.0 does not.
    LanReceiveTest()
        : m_server(m_clock, {.address = QHostAddress(QStringLiteral("127.0.0.1")), .port = 0}),
          m_service(LanReceiveOptions{.supportDir = m_dir.path(u"support"_qs), .hostName = u"lab-7"_qs,
                                      .silenceLimit = 5s, .appVersion = u"1.0.0"_qs,
                                      .verificationKey = m_packs.key().publicHex})
    {
    }

    // A pack signed with `key`, published under its file name.
    LanItem publishPack(const QString& name, const QString& packId, const QByteArray& content, const TestKeyPair& key)
    {
        // Each pack holds one lesson at the same path, so a test can read that path back, or find
        // it absent, whichever pack it published.
        const QList<TestPackFile> files = {{u"lessons/one.json"_qs, content}};
        const QByteArray pack =
            signedPack(key, manifestJson(packId, u"1.0.0"_qs, {u"lessons"_qs}, files), files);
        return item(name, LanItemKind::pack, pack, std::nullopt);
    }

    // Length and digest are taken from the bytes that are written, so the item is honest as built.
    // A test that needs a lying one changes a field or the file afterwards. The id is the slug of
    // the name, which also names the published file.
    LanItem item(const QString& name, LanItemKind kind, const QByteArray& bytes, std::optional<LanSystem> system)
    {
        const QString file = m_dir.write(u"published/"_qs + LanItem::slugFor(name), bytes);
        return LanItem{LanItem::slugFor(name), name, kind, bytes.size(), receiveTestSha(bytes), system, file};
    }

    void serve(const QList<LanItem>& items)
    {
        // A running server is stopped first, so a test may call serve() again to change the list
        // or to bring back a server it stopped.
        if (m_server.isListening())
            m_server.stopNow();
        wait(m_server.start(items, QString::fromLatin1(kCode)));
        // Read back after each start because the system picks the port, and it may differ from the
        // previous one.
        m_port = *m_server.port();
    }

    // An update for Linux that travels with a release note.
    LanItem update(const QString& id, const QString& name, const QByteArray& bytes, const SignedNote& note)
    {
        // The id comes from the caller rather than from the name, so several updates that share
        // one file name can be offered together, each with its own published file.
        LanItem published{id, name, LanItemKind::appUpdate, bytes.size(), receiveTestSha(bytes), LanSystem::linuxOs,
                          m_dir.write(u"published/"_qs + id, bytes)};
        published.releaseNote = note.note;
        published.releaseSignature = note.signature;
        return published;
    }

    // Runs one transfer to its end through the fixture's port. A refusal comes out of wait() as an
    // exception, so callers that expect one wrap the call in failureOf(). Both callbacks may be
    // left out: a null list records nothing, and an empty function is not called.
    std::optional<LanKeptUpdate> download(const LanItem& offered, QList<LanTransferProgress>* reports = nullptr,
                     std::function<void(const LanTransferProgress&)> also = {})
    {
        return wait(m_service.downloadAndInstall(
            QString::fromLatin1(kCode), m_packs.root(), u"127.0.0.1"_qs, offered,
            [reports, also](const LanTransferProgress& progress) {
                if (reports)
                    reports->append(progress);
                if (also)
                    also(progress);
            },
            m_port));
    }

    // Gives an empty string when nothing was thrown, so comparing with an expected message also
    // fails if the action succeeds. Other exception types pass through and fail the test.
    QString failureOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const LanReceiveException& error) {
            return error.message();
        }
        return QString();
    }

    // The order of these members matters: they are built from top to bottom, and the server is
    // given the clock while the service takes its folder from m_dir and its key from m_packs.
    // Destruction runs the other way, so the service goes before what it was built from.
    TempDir m_dir;
    FakeClock m_clock;
    SignedPackRoot m_packs;
    LanPublishServer m_server;
    LanReceiveService m_service;
    // Set by serve(), but a test may overwrite it to send download() to another server.
    quint16 m_port = 0;
};

TEST_F(LanReceiveTest, ManifestOffersPacksAndThisSystemsUpdatesAndNamesEachFailure)
{
    const LanItem pack = publishPack(u"a.zorvapack"_qs, u"a"_qs, "x", m_packs.key());
    // The pack stands between updates for three systems. Two items must come through, the pack and
    // then the Linux update, which also shows that the order of the list is kept.
    serve({item(u"setup.msi"_qs, LanItemKind::appUpdate, "w", LanSystem::windows), pack,
           item(u"setup.zip"_qs, LanItemKind::appUpdate, "m", LanSystem::macos),
           item(u"zorva.tar.gz"_qs, LanItemKind::appUpdate, "l", LanSystem::linuxOs)});
    const QList<LanItem> offered = wait(m_service.fetchManifest(QString::fromLatin1(kCode), u"127.0.0.1"_qs, m_port));
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].id, u"a.zorvapack");
    EXPECT_EQ(offered[0].sha256, pack.sha256);
    // The published path is a matter for the teacher's computer alone and does not travel with the
    // list.
    EXPECT_TRUE(offered[0].file.isEmpty());
    // This build is a Linux one: it asks for, and is offered, the Linux build.
    EXPECT_EQ(offered[1].system, LanSystem::linuxOs);

    const AppLocalizations& l10n = AppLocalizations::of();
    // Differs from the session's code in the last digit alone.
    EXPECT_EQ(failureOf([&] { wait(m_service.fetchManifest(u"480214"_qs, u"127.0.0.1"_qs, m_port)); }),
              l10n.lanWrongCode());
    const zorva::test::RefusedPort refused;
    const quint16 nobody = refused.port();
    ASSERT_NE(nobody, 0);
    EXPECT_EQ(failureOf([&] { wait(m_service.fetchManifest(QString::fromLatin1(kCode), u"127.0.0.1"_qs, nobody)); }),
              l10n.lanUnreachable());
}

// A teacher's program of the kind that knows only Windows and macOS.
class TwoSystemTeacher : public QObject {
public:
    explicit TwoSystemTeacher(QByteArray list) : m_list(std::move(list))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The first line of the request holds the method and the target with its
                    // query, which is all that is looked at. The remaining headers are read and
                    // dropped.
                    const QByteArray line = socket->readLine();
                    socket->readAll();
                    asked << QString::fromLatin1(line.trimmed());
                    // A request that names no system is not unknown: it gets the plain list, as
                    // does one that names Windows or macOS.
                    const bool unknown = line.contains("system=") && !line.contains("system=windows") &&
                                         !line.contains("system=macos");
                    const QByteArray body = unknown ? QByteArray("unknown system") : m_list;
                    socket->write((unknown ? "HTTP/1.1 400 Bad Request\r\n" : "HTTP/1.1 200 OK\r\n") +
                                  QByteArray("content-length: ") + QByteArray::number(body.size()) +
                                  "\r\nconnection: close\r\n\r\n" + body);
                    // One answer per connection, as the header announces; a second request has to
                    // connect again and is noted as a further entry in `asked`.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QStringList asked;

private:
    QTcpServer m_server;
    QByteArray m_list;
};

TEST_F(LanReceiveTest, ATeacherThatKnowsNoLinuxIsAskedForItsPlainList)
{
    const LanItem pack = publishPack(u"a.zorvapack"_qs, u"a"_qs, "x", m_packs.key());
    const LanItem windows = item(u"setup.msi"_qs, LanItemKind::appUpdate, "w", LanSystem::windows);
    // The plain list is not filtered by the teacher, so it still holds the Windows update. The
    // receiver has to drop that one itself, leaving the pack as the single offer.
    TwoSystemTeacher teacher(jsonBytes(Json::array({pack.toJson(), windows.toJson()})));
    const QList<LanItem> offered =
        wait(m_service.fetchManifest(QString::fromLatin1(kCode), u"127.0.0.1"_qs, teacher.port()));
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0].id, u"a.zorvapack");
    // The first request names Linux and is answered with 400; the second asks again without a
    // system.
    ASSERT_EQ(teacher.asked.size(), 2);
    EXPECT_TRUE(teacher.asked[0].contains(u"system=linux"_qs));
    EXPECT_FALSE(teacher.asked[1].contains(u"system="_qs));
}

TEST_F(LanReceiveTest, ResumesAfterTheServerStopsMidTransferAndInstallsThePack)
{
    // Must stay well above the 2 MiB at which the server is stopped below, or the transfer would
    // be over before it could be broken off.
    const QByteArray content = receiveTestBytes(12 * 1024 * 1024, 1);
    const LanItem pack = publishPack(u"Big Lesson.zorvapack"_qs, u"big"_qs, content, m_packs.key());
    serve({pack});

    QList<LanTransferProgress> first;
    const QString message = failureOf([&] {
        download(pack, &first, [this](const LanTransferProgress& progress) {
            // Further reports can arrive after the threshold is passed, so the listening check
            // keeps the server from being stopped twice.
            if (progress.bytesDone > 2 * 1024 * 1024 && m_server.isListening())
                m_server.stopNow();
        });
    });
    EXPECT_EQ(message, AppLocalizations::of().lanDropped());
    // The size on disk is where the second attempt starts, so it has to lie strictly between
    // nothing and the whole item for the resume to be put to the test.
    const qint64 held = QFileInfo(m_service.paths().downloadFile(pack.id)).size();
    ASSERT_GT(held, 0);
    ASSERT_LT(held, pack.bytes);
    EXPECT_TRUE(m_packs.registry().installed().isEmpty());

    serve({pack});
    QList<LanTransferProgress> second;
    EXPECT_EQ(download(pack, &second), std::nullopt);
    // The second attempt counted on from what the partial file held.
    ASSERT_GE(second.size(), 3);
    EXPECT_EQ(second.first(), (LanTransferProgress{held, pack.bytes, u"downloading"_qs}));
    EXPECT_EQ(second[second.size() - 2], (LanTransferProgress{pack.bytes, pack.bytes, u"installing"_qs}));
    EXPECT_EQ(second.last(), (LanTransferProgress{pack.bytes, pack.bytes, u"done"_qs}));
    ASSERT_EQ(m_packs.registry().installed().size(), 1);
    // Equal content shows that the two parts were joined at the right byte, with nothing repeated
    // or skipped.
    EXPECT_EQ(wait(m_packs.root().read(u"lessons/one.json"_qs)), content);
}

TEST_F(LanReceiveTest, TransfersReportTheirProgressToTheTeachersComputer)
{
    const QByteArray content = receiveTestBytes(8 * 1024 * 1024, 2);
    const LanItem pack = publishPack(u"p.zorvapack"_qs, u"p"_qs, content, m_packs.key());
    serve({pack});
    // A heartbeat of 1 ms makes reports during a short transfer likely, where the default of 700
    // ms might let it finish unheard. No verification key is set, since a pack's signature is
    // checked by the content root.
    LanReceiveService eager(LanReceiveOptions{.supportDir = m_dir.path(u"eager"_qs), .hostName = u"lab-9"_qs,
                                              .silenceLimit = 5s, .heartbeat = 1ms, .appVersion = u"1.0.0"_qs});
    QList<LanClientProgress> heard;
    // Keeps each snapshot, because the table read later shows just the latest state and the
    // earlier "downloading" and "installing" would be lost.
    QObject::connect(&m_server, &LanPublishServer::progress, &m_server,
            [&heard](const QList<LanClientProgress>& snapshot) { heard += snapshot; });
    // An empty progress function is allowed: the teacher is told of progress all the same.
    wait(eager.downloadAndInstall(QString::fromLatin1(kCode), m_packs.root(), u"127.0.0.1"_qs, pack, {}, m_port));
    // After the install the teacher hears one last report: the whole item, done.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !m_server.progressTable().isEmpty() && m_server.progressTable().first().status == u"done"; },
        10'000));
    const LanClientProgress report = m_server.progressTable().first();
    // The many reports of one transfer update a single row instead of adding rows.
    EXPECT_EQ(m_server.progressTable().size(), 1);
    EXPECT_EQ(report.clientId, eager.clientId());
    EXPECT_TRUE(report.clientId.startsWith(u"lab-9-"));
    EXPECT_EQ(report.clientName, u"lab-9");
    EXPECT_EQ(report.itemId, pack.id);
    EXPECT_EQ(report.bytesTotal, pack.bytes);
    EXPECT_EQ(report.bytesDone, pack.bytes);
    const bool heardDownloading = std::any_of(heard.cbegin(), heard.cend(), [&](const LanClientProgress& entry) {
        return entry.status == u"downloading" && entry.bytesDone <= pack.bytes;
    });
    EXPECT_TRUE(heardDownloading);
    // The end of the transfer is told as it comes, before the install's end.
    const auto installing = std::find_if(heard.cbegin(), heard.cend(), [&](const LanClientProgress& entry) {
        return entry.clientId == eager.clientId() && entry.status == u"installing";
    });
    ASSERT_NE(installing, heard.cend()) << "the teacher never heard that the download ended";
    EXPECT_EQ(installing->bytesDone, pack.bytes);
}

TEST_F(LanReceiveTest, APackSignedByAnotherKeyIsRefusedAndNothingOfItIsInstalled)
{
    // The item's length and digest match the forged pack, so the download itself goes through and
    // the refusal comes from the signature at install time.
    const LanItem forged = publishPack(u"forged.zorvapack"_qs, u"forged"_qs, "placeholder", TestKeyPair::generate());
    serve({forged});
    const QString message = failureOf([&] { download(forged); });
    // Checked just for being there; the wording is not pinned down here.
    EXPECT_FALSE(message.isEmpty());
    // The teacher hears that it was not taken, instead of a transfer that seems to go on.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !m_server.progressTable().isEmpty() && m_server.progressTable().first().status == u"failed"; },
        10'000));
    EXPECT_EQ(m_server.progressTable().first().itemId, forged.id);
    EXPECT_TRUE(m_packs.registry().installed().isEmpty());
    EXPECT_FALSE(m_packs.root().has(u"lessons/one.json"_qs));
    // Looks at the folder itself as well as the registry, since a half-unpacked pack could lie on
    // disk without being registered.
    EXPECT_TRUE(QDir(m_packs.root().paths().packs).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // What was refused is gone: the next attempt fetches it afresh instead of resuming onto it.
    EXPECT_FALSE(QFileInfo::exists(m_service.paths().downloadFile(forged.id)));
}

TEST_F(LanReceiveTest, AnUpdateIsTakenOnlyWhenItsSignedReleaseNoteNamesIt)
{
    const QString file = u"ZorvaDoderudaz-1.2.0-Linux.tar.gz"_qs;
    const QByteArray installer = "installer placeholder bytes";
    const SignedNote note = linuxReleaseNote(m_packs.key(), u"1.2.0"_qs, file, installer);
    const LanItem good = update(u"good"_qs, file, installer, note);
    LanItem bare = update(u"bare"_qs, file, installer, {});
    LanItem otherKey =
        update(u"other-key"_qs, file, installer, linuxReleaseNote(TestKeyPair::generate(), u"1.2.0"_qs, file, installer));
    // A name the note does not give, as a rogue teacher would send it.
    LanItem renamed = update(u"renamed"_qs, u"../../../../tmp/EVIL_update.sh"_qs, installer, note);
    // The sender names a digest of its own choosing.
    LanItem lying = update(u"lying"_qs, file, "other bytes", note);
    const QString olderFile = u"ZorvaDoderudaz-1.0.0-Linux.tar.gz"_qs;
    LanItem older =
        update(u"older"_qs, olderFile, installer, linuxReleaseNote(m_packs.key(), u"1.0.0"_qs, olderFile, installer));
    // What is served is not what the note and the list say.
    LanItem swapped = update(u"swapped"_qs, file, installer, note);
    // Overwritten after the item was built, and with the same length, so neither the list nor the
    // byte count gives it away; the digest of the downloaded bytes has to.
    m_dir.write(u"published/swapped"_qs, QByteArray(installer.size(), 'x'));
    serve({good, bare, otherKey, renamed, lying, older, swapped});

    const QList<LanItem> offered = wait(m_service.fetchManifest(QString::fromLatin1(kCode), u"127.0.0.1"_qs, m_port));
    ASSERT_EQ(offered.size(), 7);
    const AppLocalizations& l10n = AppLocalizations::of();
    // Each number is a position in the served list: 1 is `bare` and 5 is `older`. Positions 0 and
    // 6, `good` and `swapped`, pass this stage.
    const QList<QPair<int, QString>> refusals = {{1, l10n.lanUpdateUnsigned()}, {2, l10n.lanUpdateUnsigned()},
                                                 {3, l10n.lanUpdateUnsigned()}, {4, l10n.lanUpdateUnsigned()},
                                                 {5, l10n.lanUpdateNotNewer()}};
    for (const auto& [index, message] : refusals) {
        const LanItem& refused = offered[index];
        SCOPED_TRACE(refused.id.toStdString());
        // What a screen can ask beforehand and what the download then throws must be the same
        // text.
        EXPECT_EQ(m_service.refusalOf(refused), message);
        EXPECT_EQ(failureOf([&] { download(refused); }), message);
        // Refused before a byte was fetched.
        EXPECT_FALSE(QFileInfo::exists(m_service.paths().downloadFile(refused.id)));
    }
    EXPECT_EQ(m_service.refusalOf(offered[0]), std::nullopt);
    EXPECT_EQ(m_service.refusalOf(offered[6]), std::nullopt);

    // The swapped update passes refusalOf(), because list and note agree, and is found out after
    // its bytes have arrived.
    EXPECT_EQ(failureOf([&] { download(offered[6]); }), l10n.lanUpdateDamaged());
    EXPECT_FALSE(QFileInfo::exists(m_service.paths().downloadFile(u"swapped"_qs)));

    const std::optional<LanKeptUpdate> kept = download(offered[0]);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->version, u"1.2.0");
    EXPECT_EQ(kept->file, QDir(m_service.paths().updatesDir()).filePath(file));
    QFile keptFile(kept->file);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), installer);
    // An update is kept as plain data, without the owner's permission to execute it.
    EXPECT_FALSE(keptFile.permissions() & QFileDevice::ExeOwner);
    // Exactly one file: none of the refused updates, nor the damaged one, left anything in the
    // folder.
    EXPECT_EQ(QDir(m_service.paths().updatesDir()).entryList(QDir::Files), QStringList{file});
    EXPECT_FALSE(QFileInfo::exists(m_dir.path(u"tmp/EVIL_update.sh"_qs)));

    // A backslash separates folders here even on Linux, so the first name is cut down to c.exe.
    // The others leave an empty last part, ".." or ".", and fall back to the id, x.zip.
    const QList<QPair<QString, QString>> names = {
        {u"a\\b\\c.exe"_qs, u"c.exe"_qs}, {u"dir/"_qs, u"x.zip"_qs}, {u".."_qs, u"x.zip"_qs}, {u"."_qs, u"x.zip"_qs}};
    for (const auto& [name, bare] : names)
        EXPECT_EQ(QFileInfo(m_service.paths().updateFile(name, u"x.zip"_qs)).fileName(), bare) << name.toStdString();
    // An id with parent steps in it still gives a file directly inside lan-downloads.
    EXPECT_EQ(QFileInfo(m_service.paths().downloadFile(u"../../x"_qs)).absolutePath(),
              QFileInfo(m_service.paths().downloadsDir()).absoluteFilePath());
}

TEST_F(LanReceiveTest, ADownloadStopsAtItsAnnouncedLengthAndWhatWasRefusedIsDeleted)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The list says 4,096 bytes; the file served is 1 MiB and says so.
    LanItem liar = item(u"liar.zorvapack"_qs, LanItemKind::pack, receiveTestBytes(1024 * 1024, 3), std::nullopt);
    // Set before serve(), so the list and the transfer both work with 4,096 bytes while the
    // published file stays at 1 MiB.
    liar.bytes = 4096;
    serve({liar});
    qint64 most = 0;
    const QString said = failureOf([&] {
        download(liar, nullptr, [&most](const LanTransferProgress& progress) { most = std::max(most, progress.bytesDone); });
    });
    EXPECT_EQ(said, fillIn(l10n.lanTooLong(), {{u"bytes", u"4096"_qs}}));
    EXPECT_LE(most, 4096);
    EXPECT_FALSE(QFileInfo::exists(m_service.paths().downloadFile(liar.id)));

    // One that gives no length and runs on: cut at the item's length, and nothing of it kept.
    RogueServer endless("HTTP/1.1 200 OK\r\nconnection: close\r\n\r\n", 64 * 1024 * 1024);
    // Sends the same item to the other server. With no length in the reply's head, counting the
    // received bytes is the one way to notice the excess.
    m_port = endless.port();
    most = 0;
    EXPECT_EQ(failureOf([&] {
                  download(liar, nullptr,
                           [&most](const LanTransferProgress& progress) { most = std::max(most, progress.bytesDone); });
              }),
              fillIn(l10n.lanTooLong(), {{u"bytes", u"4096"_qs}}));
    EXPECT_LE(most, 4096);
    EXPECT_FALSE(QFileInfo::exists(m_service.paths().downloadFile(liar.id)));
    // The server had 64 MiB to give. The bound lies far above 4,096 because bytes waiting in
    // socket buffers count as sent, yet low enough to show that the receiver hung up early.
    EXPECT_LT(endless.sent(), 16 * 1024 * 1024);
}

TEST_F(LanReceiveTest, AListPastItsCapIsRefusedUnreadAndTheWaitAfterWrongCodesIsSaid)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The reply opens a JSON array and goes on with spaces, so it is not malformed at any point
    // before it ends. Its size has to be what stops it, at the 2 MiB cap.
    RogueServer huge("HTTP/1.1 200 OK\r\ncontent-type: application/json\r\nconnection: close\r\n\r\n[",
                     64 * 1024 * 1024);
    EXPECT_EQ(failureOf([&] { wait(m_service.fetchManifest(QString::fromLatin1(kCode), u"127.0.0.1"_qs, huge.port())); }),
              l10n.lanInvalidReply());
    EXPECT_LT(huge.sent(), 16 * 1024 * 1024);

    // More items than a list may hold.
    QList<LanItem> many;
    // The comparison includes the limit itself, so this makes 501 items where 500 are allowed.
    // They share one small file, since the list is refused before any of them is fetched.
    for (int i = 0; i <= LanReceiveService::kManifestItemsLimit; ++i)
        many.append(LanItem{u"p%1"_qs.arg(i), u"p%1"_qs.arg(i), LanItemKind::pack, 1, QString(64, u'e'), std::nullopt,
                            m_dir.write(u"many/p"_qs, "x")});
    serve(many);
    EXPECT_EQ(failureOf([&] { wait(m_service.fetchManifest(QString::fromLatin1(kCode), u"127.0.0.1"_qs, m_port)); }),
              l10n.lanInvalidReply());

    // Wrong codes: the computer then waits, and says how long in words, not as a status.
    serve({publishPack(u"a.zorvapack"_qs, u"a"_qs, "x", m_packs.key())});
    // Each of the free attempts is still answered as a wrong code; the wait begins with the
    // request after them.
    for (int i = 0; i < PairingGuard::kFreeAttempts; ++i)
        EXPECT_EQ(failureOf([&] { wait(m_service.fetchManifest(u"000000"_qs, u"127.0.0.1"_qs, m_port)); }),
                  l10n.lanWrongCode());
    // This is the right code, and it has to wait as well: once the wait is on, a correct guess
    // cannot be told from a wrong one.
    const QString waiting = failureOf([&] { wait(m_service.fetchManifest(QString::fromLatin1(kCode), u"127.0.0.1"_qs, m_port)); });
    EXPECT_EQ(waiting, l10n.lanTooManyCodes(1, arabicDigits(1, !l10n.isEnglish())));
    // 429 is the HTTP status for too many requests; the bare number must not reach the student.
    EXPECT_FALSE(waiting.contains(u"429"_qs));
}

TEST_F(LanReceiveTest, APartialFileThatIsCompleteIsNotFetchedAndOneTooLongIsFetchedAfresh)
{
    const LanItem pack = publishPack(u"p.zorvapack"_qs, u"p"_qs, "placeholder", m_packs.key());
    QFile published(pack.file);
    ASSERT_TRUE(published.open(QIODevice::ReadOnly));
    const QByteArray bytes = published.readAll();

    // Complete: nothing is asked of the (stopped) server.
    m_dir.write(u"support/lan-downloads/p.zorvapack.part"_qs, bytes);
    // No server was started in this test, so success shows that the bytes on disk were enough.
    m_port = 9;
    QList<LanTransferProgress> reports;
    download(pack, &reports);
    // There is no "downloading" report at all, as no byte was missing.
    EXPECT_EQ(reports.first().status, u"installing");
    ASSERT_EQ(m_packs.registry().installed().size(), 1);

    // Longer than the item: thrown away and fetched from the first byte.
    ASSERT_TRUE(wait(m_packs.root().uninstallPack(u"p"_qs)).index() != 2);
    // Eight bytes too many. The pack was uninstalled just before, so the single installed pack at
    // the end comes from this second download.
    m_dir.write(u"support/lan-downloads/p.zorvapack.part"_qs, bytes + "trailing");
    serve({pack});
    reports.clear();
    download(pack, &reports);
    // Starts at 0, not at the length of the old partial file, so nothing of that file was built
    // upon.
    EXPECT_EQ(reports.first(), (LanTransferProgress{0, pack.bytes, u"downloading"_qs}));
    EXPECT_EQ(m_packs.registry().installed().size(), 1);
}

// A receiver that is told the disk has `free` bytes free.
LanReceiveOptions withFreeBytes(LanReceiveOptions options, qint64 free)
{
    // The folder asked about is ignored. The number is read from the lambda's own capture, so the
    // function object must outlive the call; the service holds it in its options.
    options.freeBytes = [free](QString) -> QCoro::Task<std::optional<qint64>> { co_return free; };
    return options;
}

TEST_F(LanReceiveTest, AnItemTheDiskCannotHoldIsRefusedBeforeAByteIsAskedForAndWhatWasHeldIsDeleted)
{
    LanReceiveService student(withFreeBytes({.supportDir = m_dir.path(u"student"_qs), .hostName = u"lab-2"_qs,
                                             .silenceLimit = 5s, .appVersion = u"1.0.0"_qs,
                                             .verificationKey = m_packs.key().publicHex},
                                            qint64(8) << 30));
    // Inside the list's cap, and far past this disk.
    const LanItem huge{u"huge.zorvapack"_qs, u"huge.zorvapack"_qs, LanItemKind::pack, qint64(1) << 40,
                       QString(64, u'e'), std::nullopt, QString()};
    HostileTeacher teacher({huge}, huge.bytes, 8 * 1024 * 1024);
    const QList<LanItem> offered =
        wait(student.fetchManifest(QString::fromLatin1(kCode), u"127.0.0.1"_qs, teacher.port()));
    ASSERT_EQ(offered.size(), 1);
    ASSERT_EQ(offered[0].bytes, qint64(1) << 40);
    // What an earlier attempt left.
    const QString part = m_dir.write(u"student/lan-downloads/huge.zorvapack.part"_qs, QByteArray(1024 * 1024, 'h'));
    // Makes sure the planted file is the very one the service would resume; otherwise its absence
    // at the end would prove nothing.
    ASSERT_EQ(part, student.paths().downloadFile(huge.id));

    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = !l10n.isEnglish();
    // Twice the item less what is held, and a quarter of a gigabyte: 2048.25 GB less 1 MB.
    const QString expected =
        fillIn(l10n.lanNoSpace(), {{u"need", arabic ? u"٢٠٤٨.٢ غيغابايت"_qs : u"2048.2 GB"_qs},
                                   {u"free", arabic ? u"٨.٠ غيغابايت"_qs : u"8.0 GB"_qs}});
    const QString said = failureOf([&] {
        wait(student.downloadAndInstall(QString::fromLatin1(kCode), m_packs.root(), u"127.0.0.1"_qs, offered[0], {},
                                        teacher.port()));
    });
    // Sizes are counted in powers of two: the item is 1,024 GB, so 2,048 + 0.25 GB less the held
    // megabyte is about 2,048.249, shown as 2048.2.
    EXPECT_EQ(said, expected);
    EXPECT_EQ(teacher.fileRequests(), 0);
    EXPECT_FALSE(QFileInfo::exists(part));
    // Hidden entries count too, so a leftover under a dotted name would also be noticed.
    EXPECT_TRUE(QDir(student.paths().downloadsDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(LanReceiveTest, AnItemIsTakenOnlyWithTwiceItsSizeAndAQuarterGigabyteFree)
{
    const LanItem pack = publishPack(u"p.zorvapack"_qs, u"p"_qs, receiveTestBytes(64 * 1024, 5), m_packs.key());
    serve({pack});
    // Nothing is held yet, so the full size counts twice: once for the partial file and once for
    // what it becomes.
    const qint64 need = 2 * pack.bytes + 256 * 1024 * 1024;
    const struct {
        qint64 free;
        bool taken;
    } cases[] = {{need - 1, false}, {need, true}};
    for (const auto& [free, taken] : cases) {
        SCOPED_TRACE(free);
        LanReceiveService student(withFreeBytes({.supportDir = m_dir.path(u"space"_qs), .hostName = u"lab-4"_qs,
                                                 .silenceLimit = 5s, .appVersion = u"1.0.0"_qs,
                                                 .verificationKey = m_packs.key().publicHex},
                                                free));
        const QString said = failureOf([&] {
            wait(student.downloadAndInstall(QString::fromLatin1(kCode), m_packs.root(), u"127.0.0.1"_qs, pack, {},
                                            m_port));
        });
        EXPECT_EQ(said.isEmpty(), taken) << said.toStdString();
        EXPECT_EQ(m_packs.registry().installed().size(), taken ? 1 : 0);
    }
}

TEST_F(LanReceiveTest, AnUpdateLargerThanAnyReleaseNoteCanNameIsRefusedWithItsSizeUnfetched)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool arabic = !l10n.isEnglish();
    const LanItem largest{u"largest"_qs, u"ZorvaDoderudaz-9.0.0-Linux.tar.gz"_qs, LanItemKind::appUpdate,
                          qint64(1) << 31, QString(64, u'e'), LanSystem::linuxOs, QString()};
    LanItem larger = largest;
    larger.id = u"larger"_qs;
    // One byte past 2,147,483,648. That is too little to show in the message, which still says 2.0
    // GB.
    larger.bytes = (qint64(1) << 31) + 1;
    HostileTeacher teacher({largest, larger}, larger.bytes, 1024 * 1024);
    const QList<LanItem> offered =
        wait(m_service.fetchManifest(QString::fromLatin1(kCode), u"127.0.0.1"_qs, teacher.port()));
    ASSERT_EQ(offered.size(), 2);
    // The largest a note can name is refused only for its missing note.
    EXPECT_EQ(m_service.refusalOf(offered[0]), l10n.lanUpdateUnsigned());
    const QString tooLarge =
        fillIn(l10n.lanUpdateTooLarge(), {{u"size", arabic ? u"٢.٠ غيغابايت"_qs : u"2.0 GB"_qs}});
    // This item has no release note either, yet the size is what gets reported, so the size check
    // comes before the signature check.
    EXPECT_EQ(m_service.refusalOf(offered[1]), tooLarge);
    EXPECT_EQ(failureOf([&] {
                  wait(m_service.downloadAndInstall(QString::fromLatin1(kCode), m_packs.root(), u"127.0.0.1"_qs,
                                                    offered[1], {}, teacher.port()));
              }),
              tooLarge);
    // Refused on the announced size alone, with no request for the file.
    EXPECT_EQ(teacher.fileRequests(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_service.paths().downloadFile(larger.id)));
}

TEST_F(LanReceiveTest, ThePartialFileIsDeletedOnceThePackIsInstalledOrTheUpdateKept)
{
    const LanItem pack = publishPack(u"p.zorvapack"_qs, u"p"_qs, receiveTestBytes(256 * 1024, 6), m_packs.key());
    const QString file = u"ZorvaDoderudaz-1.2.0-Linux.tar.gz"_qs;
    const QByteArray installer = receiveTestBytes(128 * 1024, 7);
    const LanItem good = update(u"good"_qs, file, installer, linuxReleaseNote(m_packs.key(), u"1.2.0"_qs, file, installer));
    serve({pack, good});
    // A pack gives no kept update, hence the empty result; the registry shows that it was
    // installed.
    EXPECT_EQ(download(pack), std::nullopt);
    ASSERT_EQ(m_packs.registry().installed().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(m_service.paths().downloadFile(pack.id)));
    const std::optional<LanKeptUpdate> kept = download(good);
    ASSERT_TRUE(kept);
    // The update survives the removal of its partial file with its full length, now in
    // lan-updates.
    EXPECT_EQ(QFileInfo(kept->file).size(), installer.size());
    EXPECT_FALSE(QFileInfo::exists(m_service.paths().downloadFile(good.id)));
    EXPECT_TRUE(QDir(m_service.paths().downloadsDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

} // namespace
