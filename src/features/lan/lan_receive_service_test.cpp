#include "features/lan/lan_receive_service.h"

#include "features/lan/lan_publish_server.h"
#include "l10n/app_localizations.h"
#include "support/fake_clock.h"
#include "support/signed_pack_root.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorva;
using namespace zorva::test;
using namespace std::chrono_literals;

namespace {

QByteArray receiveTestBytes(int count, int seed)
{
    QByteArray bytes(count, Qt::Uninitialized);
    quint32 state = 2463534242u + quint32(seed);
    for (int i = 0; i < count; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<char>(state);
    }
    return bytes;
}

QString receiveTestSha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class LanReceiveTest : public ::testing::Test {
protected:
    static constexpr const char* kCode = "480213";

    LanReceiveTest()
        : m_server(m_clock, {.address = QHostAddress(QStringLiteral("127.0.0.1")), .port = 0}),
          m_service(LanReceiveOptions{.supportDir = m_dir.path(u"support"_qs), .hostName = u"lab-7"_qs,
                                      .silenceLimit = 5s, .appVersion = u"1.0.0"_qs})
    {
    }

    // A pack signed with `key`, published under its file name.
    LanItem publishPack(const QString& name, const QString& packId, const QByteArray& content, const TestKeyPair& key)
    {
        const QList<TestPackFile> files = {{u"lessons/one.json"_qs, content}};
        const QByteArray pack =
            signedPack(key, manifestJson(packId, u"1.0.0"_qs, {u"lessons"_qs}, files), files);
        return item(name, LanItemKind::pack, pack, std::nullopt);
    }

    LanItem item(const QString& name, LanItemKind kind, const QByteArray& bytes, std::optional<LanSystem> system)
    {
        const QString file = m_dir.write(u"published/"_qs + LanItem::slugFor(name), bytes);
        return LanItem{LanItem::slugFor(name), name, kind, bytes.size(), receiveTestSha(bytes), system, file};
    }

    void serve(const QList<LanItem>& items)
    {
        if (m_server.isListening())
            m_server.stopNow();
        wait(m_server.start(items, QString::fromLatin1(kCode)));
        m_port = *m_server.port();
    }

    QString download(const LanItem& offered, QList<LanTransferProgress>* reports = nullptr,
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

    QString failureOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const LanReceiveException& error) {
            return error.message();
        }
        return QString();
    }

    TempDir m_dir;
    FakeClock m_clock;
    SignedPackRoot m_packs;
    LanPublishServer m_server;
    LanReceiveService m_service;
    quint16 m_port = 0;
};

TEST_F(LanReceiveTest, ManifestOffersPacksAndThisSystemsUpdatesAndNamesEachFailure)
{
    const LanItem pack = publishPack(u"a.zorvapack"_qs, u"a"_qs, "x", m_packs.key());
    serve({item(u"setup.msi"_qs, LanItemKind::appUpdate, "w", LanSystem::windows), pack,
           item(u"setup.pkg"_qs, LanItemKind::appUpdate, "m", LanSystem::macos)});
    const QList<LanItem> offered = wait(m_service.fetchManifest(QString::fromLatin1(kCode), u"127.0.0.1"_qs, m_port));
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].id, u"a.zorvapack");
    EXPECT_EQ(offered[0].sha256, pack.sha256);
    EXPECT_TRUE(offered[0].file.isEmpty());
    EXPECT_EQ(offered[1].system, LanSystem::macos);

    const AppLocalizations& l10n = AppLocalizations::of();
    EXPECT_EQ(failureOf([&] { wait(m_service.fetchManifest(u"480214"_qs, u"127.0.0.1"_qs, m_port)); }),
              l10n.lanWrongCode());
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    const quint16 nobody = closed.serverPort();
    closed.close();
    EXPECT_EQ(failureOf([&] { wait(m_service.fetchManifest(QString::fromLatin1(kCode), u"127.0.0.1"_qs, nobody)); }),
              l10n.lanUnreachable());
}

TEST_F(LanReceiveTest, ResumesAfterTheServerStopsMidTransferAndInstallsThePack)
{
    const QByteArray content = receiveTestBytes(12 * 1024 * 1024, 1);
    const LanItem pack = publishPack(u"Big Lesson.zorvapack"_qs, u"big"_qs, content, m_packs.key());
    serve({pack});

    QList<LanTransferProgress> first;
    const QString message = failureOf([&] {
        download(pack, &first, [this](const LanTransferProgress& progress) {
            if (progress.bytesDone > 2 * 1024 * 1024 && m_server.isListening())
                m_server.stopNow();
        });
    });
    EXPECT_EQ(message, AppLocalizations::of().lanDropped());
    const qint64 held = QFileInfo(m_service.paths().downloadFile(pack.id)).size();
    ASSERT_GT(held, 0);
    ASSERT_LT(held, pack.bytes);
    EXPECT_TRUE(m_packs.registry().installed().isEmpty());

    serve({pack});
    QList<LanTransferProgress> second;
    EXPECT_EQ(download(pack, &second), QString());
    // The second attempt counted on from what the partial file held.
    ASSERT_GE(second.size(), 3);
    EXPECT_EQ(second.first(), (LanTransferProgress{held, pack.bytes, u"downloading"_qs}));
    EXPECT_EQ(second[second.size() - 2], (LanTransferProgress{pack.bytes, pack.bytes, u"installing"_qs}));
    EXPECT_EQ(second.last(), (LanTransferProgress{pack.bytes, pack.bytes, u"done"_qs}));
    ASSERT_EQ(m_packs.registry().installed().size(), 1);
    EXPECT_EQ(wait(m_packs.root().read(u"lessons/one.json"_qs)), content);
}

TEST_F(LanReceiveTest, TransfersReportTheirProgressToTheTeachersComputer)
{
    const QByteArray content = receiveTestBytes(8 * 1024 * 1024, 2);
    const LanItem pack = publishPack(u"p.zorvapack"_qs, u"p"_qs, content, m_packs.key());
    serve({pack});
    LanReceiveService eager(LanReceiveOptions{.supportDir = m_dir.path(u"eager"_qs), .hostName = u"lab-9"_qs,
                                              .silenceLimit = 5s, .heartbeat = 1ms, .appVersion = u"1.0.0"_qs});
    QList<LanClientProgress> heard;
    QObject::connect(&m_server, &LanPublishServer::progress, &m_server,
            [&heard](const QList<LanClientProgress>& snapshot) { heard += snapshot; });
    wait(eager.downloadAndInstall(QString::fromLatin1(kCode), m_packs.root(), u"127.0.0.1"_qs, pack, {}, m_port));
    // After the install the teacher hears one last report: the whole item, done.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !m_server.progressTable().isEmpty() && m_server.progressTable().first().status == u"done"; },
        10'000));
    const LanClientProgress report = m_server.progressTable().first();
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
}

TEST_F(LanReceiveTest, APackSignedByAnotherKeyIsRefusedAndNothingOfItIsInstalled)
{
    const LanItem forged = publishPack(u"forged.zorvapack"_qs, u"forged"_qs, "placeholder", TestKeyPair::generate());
    serve({forged});
    const QString message = failureOf([&] { download(forged); });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(m_packs.registry().installed().isEmpty());
    EXPECT_FALSE(m_packs.root().has(u"lessons/one.json"_qs));
    EXPECT_TRUE(QDir(m_packs.root().paths().packs).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(LanReceiveTest, UpdatesAreKeptUnderTheirBareNameOnlyWhenTheyMatchTheirDigest)
{
    LanItem update = item(u"setup.pkg"_qs, LanItemKind::appUpdate, "installer bytes", LanSystem::macos);
    update.name = u"../../outside/Setup 2.pkg"_qs;
    LanItem damaged = item(u"other.pkg"_qs, LanItemKind::appUpdate, "other bytes", LanSystem::macos);
    damaged.sha256 = receiveTestSha("something else");
    serve({update, damaged});

    const QString kept = download(update);
    EXPECT_EQ(kept, QDir(m_service.paths().updatesDir()).filePath(u"Setup 2.pkg"_qs));
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), "installer bytes");
    EXPECT_FALSE(keptFile.permissions() & QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo::exists(m_dir.path(u"support/outside"_qs)));

    EXPECT_EQ(failureOf([&] { download(damaged); }), AppLocalizations::of().lanUpdateDamaged());
    EXPECT_EQ(QDir(m_service.paths().updatesDir()).entryList(QDir::Files), QStringList{u"Setup 2.pkg"_qs});
    EXPECT_FALSE(QFileInfo::exists(m_service.paths().downloadFile(damaged.id)));

    const QList<QPair<QString, QString>> names = {
        {u"a\\b\\c.exe"_qs, u"c.exe"_qs}, {u"dir/"_qs, u"x.zip"_qs}, {u".."_qs, u"x.zip"_qs}, {u"."_qs, u"x.zip"_qs}};
    for (const auto& [name, bare] : names)
        EXPECT_EQ(QFileInfo(m_service.paths().updateFile(name, u"x.zip"_qs)).fileName(), bare) << name.toStdString();
    EXPECT_EQ(QFileInfo(m_service.paths().downloadFile(u"../../x"_qs)).absolutePath(),
              QFileInfo(m_service.paths().downloadsDir()).absoluteFilePath());
}

TEST_F(LanReceiveTest, APartialFileThatIsCompleteIsNotFetchedAndOneTooLongIsFetchedAfresh)
{
    const LanItem pack = publishPack(u"p.zorvapack"_qs, u"p"_qs, "placeholder", m_packs.key());
    QFile published(pack.file);
    ASSERT_TRUE(published.open(QIODevice::ReadOnly));
    const QByteArray bytes = published.readAll();

    // Complete: nothing is asked of the (stopped) server.
    m_dir.write(u"support/lan-downloads/p.zorvapack.part"_qs, bytes);
    m_port = 9;
    QList<LanTransferProgress> reports;
    download(pack, &reports);
    EXPECT_EQ(reports.first().status, u"installing");
    ASSERT_EQ(m_packs.registry().installed().size(), 1);

    // Longer than the item: thrown away and fetched from the first byte.
    ASSERT_TRUE(wait(m_packs.root().uninstallPack(u"p"_qs)).index() != 2);
    m_dir.write(u"support/lan-downloads/p.zorvapack.part"_qs, bytes + "trailing");
    serve({pack});
    reports.clear();
    download(pack, &reports);
    EXPECT_EQ(reports.first(), (LanTransferProgress{0, pack.bytes, u"downloading"_qs}));
    EXPECT_EQ(m_packs.registry().installed().size(), 1);
}

} // namespace
