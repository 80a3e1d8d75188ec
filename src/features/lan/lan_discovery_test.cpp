#include "features/lan/lan_discovery.h"

#include "support/fake_clock.h"
#include "support/lan_publisher.h"
#include "support/wait.h"

#include "utils/json.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace zorva;
using namespace zorva::test;
using namespace std::chrono_literals;

namespace {

// A computer that only takes connections on `address` and answers nothing.
std::unique_ptr<QTcpServer> takingConnections(const char* address)
{
    auto server = std::make_unique<QTcpServer>();
    EXPECT_TRUE(server->listen(QHostAddress(QString::fromLatin1(address)), 0)) << address;
    return server;
}

// Multicast is only ever sent inside a network namespace made for the test, where
// loopback is the one interface: the outer test makes it and runs the inner one
// there, so no datagram can reach a real network.
constexpr const char* kInnerTest = "LanDiscoveryNamespace.DISABLED_ListsAnnouncersAndPrunesThoseThatStop";

QString discoveryNamespaceProblem()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {u"-rn"_qs, u"sh"_qs, u"-c"_qs,
                                            u"ip link set lo up && ip route add 239.0.0.0/8 dev lo src 127.0.0.1"_qs});
    if (!probe.waitForFinished(20'000))
        return u"unshare did not finish"_qs;
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
    return {};
}

TEST(LanDiscovery, RunsInANetworkNamespaceOfItsOwn)
{
    const QString problem = discoveryNamespaceProblem();
    if (!problem.isEmpty())
        GTEST_SKIP() << "unprivileged user and network namespaces are not available here (" << problem.toStdString()
                     << "); the multicast discovery test cannot run without sending to a real network";
    QProcess inner;
    inner.setProcessChannelMode(QProcess::MergedChannels);
    // The run inside the namespace is one test of its own, whatever shard of the suite this process is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_STATUS_FILE"));
    inner.setProcessEnvironment(environment);
    inner.start(QStringLiteral("unshare"),
                {u"-rn"_qs, u"sh"_qs, u"-c"_qs,
                 u"ip link set lo up && ip route add 239.0.0.0/8 dev lo src 127.0.0.1 && exec \"$@\""_qs, u"sh"_qs,
                 QCoreApplication::applicationFilePath(), u"--gtest_also_run_disabled_tests"_qs,
                 u"--gtest_filter="_qs + QString::fromLatin1(kInnerTest)});
    ASSERT_TRUE(inner.waitForFinished(120'000));
    const QString output = QString::fromLocal8Bit(inner.readAll());
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test."_qs)) << output.toStdString();
}

TEST(LanDiscoveryNamespace, DISABLED_ListsAnnouncersAndPrunesThoseThatStop)
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces)
        ASSERT_TRUE(interface.flags().testFlag(QNetworkInterface::IsLoopBack))
            << "not inside a namespace of loopback alone: " << interface.name().toStdString();

    FakeClock clock;
    LanDiscoveryOptions options;
    LanListener listener(clock, options);
    ASSERT_NO_THROW(listener.start());
    QSignalSpy lists(&listener, &LanListener::devices);

    // Only a computer whose announced port answers as a publishing server is listed.
    const std::unique_ptr<LanPublishServer> teacherServer = publishingOn(clock, "0.0.0.0", 47611);
    const std::unique_ptr<LanPublishServer> secondServer = publishingOn(clock, "0.0.0.0", 47700);
    LanAnnouncer teacher(options);
    teacher.start(u"teacher-pc"_qs);
    ASSERT_TRUE(lists.wait(10'000));
    QList<DiscoveredDevice> heard = lists.last().at(0).value<QList<DiscoveredDevice>>();
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].name, u"teacher-pc");
    EXPECT_EQ(heard[0].address, u"127.0.0.1");
    EXPECT_EQ(heard[0].port, 47611);

    // Malformed announcements are dropped; the same computer on a second port is a second entry.
    QUdpSocket raw;
    raw.writeDatagram(R"({"name":"x","port":"47611"})", options.group, options.port);
    raw.writeDatagram("not json", options.group, options.port);
    LanAnnouncer second(options);
    second.start(u"teacher-pc"_qs, 47700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.currentDevices().size() == 2; }, 10'000));
    EXPECT_EQ(listener.currentDevices()[1].port, 47700);

    // The first stops; the second keeps announcing while time passes.
    teacher.stop();
    settle();
    clock.advanceAndSettle(5s);
    const QDateTime afterPause = clock.now();
    // The second's next announcement: heard again, which changes no list.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<DiscoveredDevice> now = listener.currentDevices();
            return std::any_of(now.cbegin(), now.cend(), [&](const DiscoveredDevice& device) {
                return device.port == 47700 && device.seen >= afterPause;
            });
        },
        10'000));
    clock.advanceAndSettle(4s);
    heard = listener.currentDevices();
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].port, 47700);

    second.stop();
    settle();
    clock.advanceAndSettle(9s);
    EXPECT_TRUE(listener.currentDevices().isEmpty());
    EXPECT_TRUE(lists.last().at(0).value<QList<DiscoveredDevice>>().isEmpty());
}

// Announcements sent straight to the listener's port on this machine, from
// several loopback addresses.
class LanDiscoveryFlood : public ::testing::Test {
protected:
    void SetUp() override
    {
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress(QHostAddress::LocalHost), 0));
        m_options.port = probe.localPort();
        probe.close();
        m_options.group = QHostAddress();
    }

    // A socket that sends from `address`.
    std::unique_ptr<QUdpSocket> from(const char* address)
    {
        auto socket = std::make_unique<QUdpSocket>();
        EXPECT_TRUE(socket->bind(QHostAddress(QString::fromLatin1(address)), 0));
        return socket;
    }

    void announce(QUdpSocket& socket, const QByteArray& datagram)
    {
        socket.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), m_options.port);
    }

    static QByteArray announcement(const QString& name, int port)
    {
        return jsonBytes(Json{{"name", toStd(name)}, {"port", port}});
    }

    FakeClock m_clock;
    LanDiscoveryOptions m_options;
};

TEST_F(LanDiscoveryFlood, TwoThousandComputersFromOneAddressTakeAFewPlacesAndTheRestIsHeardAtOnce)
{
    LanListener listener(m_clock, m_options);
    ASSERT_NO_THROW(listener.start());
    QSignalSpy lists(&listener, &LanListener::devices);
    const std::unique_ptr<QUdpSocket> flood = from("127.0.0.2");
    const std::unique_ptr<QUdpSocket> teacher = from("127.0.0.3");
    const std::unique_ptr<QUdpSocket> odd = from("127.0.0.4");
    const std::unique_ptr<LanPublishServer> teacherServer = publishingOn(m_clock, "127.0.0.3");
    // Six of the flood's computers answer as publishing servers; the other 2,000 ports take no connection.
    std::vector<std::unique_ptr<LanPublishServer>> floodServers;
    for (int i = 0; i < 6; ++i)
        floodServers.push_back(publishingOn(m_clock, "127.0.0.2"));

    QElapsedTimer answered;
    for (int round = 0; round < 2; ++round) {
        for (int port = 10000; port < 12000; ++port) {
            announce(*flood, announcement(u"fake-%1"_qs.arg(port), port));
            if (port % 200 == 0)
                QCoreApplication::processEvents();
        }
        // Past their caps: a datagram of 5,000 bytes, a name of 256 characters.
        announce(*odd, announcement(QString(4990, u'x'), 47611));
        announce(*odd, announcement(QString(256, u'n'), 47612));
        answered.start();
        // The teacher's computer is heard at once, whatever came before it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const std::unique_ptr<LanPublishServer>& server : floodServers)
                    announce(*flood, announcement(u"fake-%1"_qs.arg(server->port().value()), server->port().value()));
                announce(*teacher, announcement(u"teacher-pc"_qs, teacherServer->port().value()));
                const QList<DiscoveredDevice> now = listener.currentDevices();
                return std::any_of(now.cbegin(), now.cend(),
                                   [](const DiscoveredDevice& device) { return device.address == u"127.0.0.3"; });
            },
            10'000));
        EXPECT_LT(answered.elapsed(), 1000) << "round " << round;
    }
    const auto countFromFlood = [](const QList<DiscoveredDevice>& list) {
        return std::count_if(list.cbegin(), list.cend(),
                             [](const DiscoveredDevice& device) { return device.address == u"127.0.0.2"; });
    };
    // The flood's address fills its few places with computers that do serve, and no more.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const std::unique_ptr<LanPublishServer>& server : floodServers)
                announce(*flood, announcement(u"fake-%1"_qs.arg(server->port().value()), server->port().value()));
            return countFromFlood(listener.currentDevices()) == LanListener::kMaxPerAddress;
        },
        10'000));
    settle();
    const QList<DiscoveredDevice> heard = listener.currentDevices();
    EXPECT_LE(heard.size(), LanListener::kMaxDevices);
    EXPECT_EQ(countFromFlood(heard), LanListener::kMaxPerAddress);
    for (const DiscoveredDevice& device : heard)
        EXPECT_TRUE(std::any_of(floodServers.cbegin(), floodServers.cend(),
                                [&](const auto& server) { return server->port().value() == device.port; }) ||
                    device.port == teacherServer->port().value())
            << "listed though nobody serves there: " << device.port;
    const bool oddHeard = std::any_of(heard.cbegin(), heard.cend(),
                                      [](const DiscoveredDevice& device) { return device.address == u"127.0.0.4"; });
    EXPECT_FALSE(oddHeard);
    // The list was told only when a computer joined it, not for every datagram.
    EXPECT_EQ(lists.size(), LanListener::kMaxPerAddress + 1);

    // Silent computers are forgotten (once what is still on its way has been read).
    settle();
    m_clock.advanceAndSettle(m_options.forgetAfter + m_options.period + 1s);
    EXPECT_TRUE(listener.currentDevices().isEmpty());
}

// Fifty computers announce from fifty addresses where nobody serves, before
// and while the teacher's computer does: none takes a place, the teacher's
// is the first and only one listed, and more of them do not push it out.
TEST_F(LanDiscoveryFlood, ForgedComputersNeverTakeAPlaceNorComeFirst)
{
    LanListener listener(m_clock, m_options);
    ASSERT_NO_THROW(listener.start());
    std::vector<std::unique_ptr<QUdpSocket>> forged;
    for (int i = 1; i <= 50; ++i)
        forged.push_back(from(QStringLiteral("127.0.1.%1").arg(i).toLatin1().constData()));
    const std::unique_ptr<LanPublishServer> teacherServer = publishingOn(m_clock, "127.0.0.3");
    const std::unique_ptr<QUdpSocket> teacher = from("127.0.0.3");
    const auto forge = [&] {
        for (const std::unique_ptr<QUdpSocket>& socket : forged)
            announce(*socket, announcement(u"teacher-pc"_qs, 47611));
    };
    forge();
    settle();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            forge();
            announce(*teacher, announcement(u"teacher-pc"_qs, teacherServer->port().value()));
            return !listener.currentDevices().isEmpty();
        },
        10'000));
    for (int round = 0; round < 5; ++round) {
        forge();
        QTest::qWait(50);
    }
    const QList<DiscoveredDevice> heard = listener.currentDevices();
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].address, u"127.0.0.3");
    EXPECT_EQ(heard[0].port, teacherServer->port().value());
}

// Computers that take a connection and answer nothing are never listed; a list
// filled by eight addresses of four answering computers each still gives the
// teacher's computer, from an address of its own, a place, and only one.
TEST_F(LanDiscoveryFlood, ComputersThatAnswerNothingAreNeverListedAndTheTeacherFindsAPlace)
{
    LanListener listener(m_clock, m_options);
    ASSERT_NO_THROW(listener.start());
    struct Announcer {
        std::unique_ptr<QUdpSocket> socket;
        QList<quint16> ports;
    };
    std::vector<std::unique_ptr<LanPublishServer>> answering;
    std::vector<std::unique_ptr<QTcpServer>> silent;
    std::vector<Announcer> fillers;
    std::vector<Announcer> forgers;
    for (int a = 1; a <= 8; ++a) {
        const QByteArray filler = QStringLiteral("127.0.2.%1").arg(a).toLatin1();
        const QByteArray forger = QStringLiteral("127.0.3.%1").arg(a).toLatin1();
        Announcer fill{from(filler.constData()), {}};
        Announcer forge{from(forger.constData()), {}};
        for (int i = 0; i < LanListener::kMaxPerAddress; ++i) {
            answering.push_back(publishingOn(m_clock, filler.constData()));
            fill.ports << answering.back()->port().value();
            silent.push_back(takingConnections(forger.constData()));
            forge.ports << silent.back()->serverPort();
        }
        fillers.push_back(std::move(fill));
        forgers.push_back(std::move(forge));
    }
    const auto announceAll = [&](std::vector<Announcer>& group) {
        for (Announcer& announcer : group)
            for (const quint16 port : announcer.ports)
                announce(*announcer.socket, announcement(u"pc-%1"_qs.arg(port), port));
    };
    const auto listedFrom = [&](const QString& prefix) {
        const QList<DiscoveredDevice> now = listener.currentDevices();
        return std::count_if(now.cbegin(), now.cend(),
                             [&](const DiscoveredDevice& device) { return device.address.startsWith(prefix); });
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            announceAll(forgers);
            announceAll(fillers);
            return listener.currentDevices().size() == LanListener::kMaxDevices;
        },
        20'000));
    EXPECT_EQ(listedFrom(u"127.0.2."_qs), LanListener::kMaxDevices);

    const std::unique_ptr<LanPublishServer> teacherServer = publishingOn(m_clock, "127.0.0.3");
    const std::unique_ptr<QUdpSocket> teacher = from("127.0.0.3");
    QElapsedTimer answered;
    answered.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            announceAll(forgers);
            announceAll(fillers);
            announce(*teacher, announcement(u"teacher-pc"_qs, teacherServer->port().value()));
            return listedFrom(u"127.0.0.3"_qs) == 1;
        },
        10'000));
    EXPECT_LT(answered.elapsed(), 3000);
    // Everyone announcing again changes nothing: the place given up stays given.
    for (int round = 0; round < 10; ++round) {
        announceAll(forgers);
        announceAll(fillers);
        QTest::qWait(100);
    }
    settle();
    EXPECT_EQ(listener.currentDevices().size(), LanListener::kMaxDevices);
    EXPECT_EQ(listedFrom(u"127.0.0.3"_qs), 1);
    EXPECT_EQ(listedFrom(u"127.0.3."_qs), 0) << "a computer that answers nothing was listed";
    EXPECT_EQ(listedFrom(u"127.0.2."_qs), LanListener::kMaxDevices - 1);
}

} // namespace
