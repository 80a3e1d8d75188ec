/*
 * Checks the publishing service with its server on the loopback address and a fake clock in place
 * of the four hours. One test takes a session through editing, starting, a receiver's report and
 * the automatic stop; the other starts on a port that is already held. Both take their options
 * from one helper, whose default port 0 lets the system choose a free port to listen on.
 */
#include "features/lan/lan_publish_service.h"

#include "support/fake_clock.h"
#include "support/lan_http_probe.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace zorva;
using namespace zorva::test;
using namespace std::chrono_literals;

namespace {

// The announcement goes to a loopback port here, never to a multicast group.
LanPublishOptions publishServiceOptions(quint16 port = 0)
{
    LanPublishOptions options;
    options.server.address = QHostAddress(QStringLiteral("127.0.0.1"));
    options.server.port = port;
    options.discovery.group = QHostAddress(QStringLiteral("127.0.0.1"));
    options.discovery.port = 9;
    options.hostName = u"teacher-pc"_qs;
    return options;
}

LanItem publishServiceItem(const TempDir& dir, const QString& name, const QByteArray& bytes)
{
    return wait(LanItem::fromFile(dir.write(name, bytes), LanItemKind::pack, std::nullopt));
}

TEST(LanPublishService, ItemsChangeOnlyWhileIdleAndTheSessionEndsByItself)
{
    TempDir dir;
    FakeClock clock;
    LanPublishService service(clock, publishServiceOptions());
    QSignalSpy changes(&service, &Observable::changed);

    // With no items start() returns before the server listens, and throws nothing.
    wait(service.start());
    EXPECT_FALSE(service.isRunning());

    // Two Arabic names of one length and extension share a slug: the second replaces the first.
    service.addItem(publishServiceItem(dir, u"درس.zorvapack"_qs, "one"));
    service.addItem(publishServiceItem(dir, u"b.zorvapack"_qs, "two"));
    // The list goes from [first, b] to [b, third]: the replacement lands at the end, not in the
    // old place.
    service.addItem(publishServiceItem(dir, u"كتب.zorvapack"_qs, "three"));
    ASSERT_EQ(service.items().size(), 2);
    EXPECT_EQ(service.items()[0].name, u"b.zorvapack");
    EXPECT_EQ(service.items()[1].name, u"كتب.zorvapack");

    wait(service.start());
    ASSERT_TRUE(service.isRunning());
    const QString firstCode = service.code().value();
    EXPECT_EQ(service.stopsAt(), clock.now().addSecs(4 * 3600));
    // Counted after the start, so that only a notification from the two refused edits below could
    // raise it.
    const int before = changes.size();
    service.addItem(publishServiceItem(dir, u"c.zorvapack"_qs, "four"));
    service.removeItem(u"b.zorvapack"_qs);
    EXPECT_EQ(service.items().size(), 2);
    EXPECT_EQ(changes.size(), before);

    // A receiver's report shows among the clients.
    const QString report = QString::fromUtf8(jsonBytes({{"clientId", "lab-1"}, {"clientName", "Lab 1"},
                                                        {"itemId", "b.zorvapack"}, {"bytesDone", 1},
                                                        {"bytesTotal", 3}, {"status", "downloading"}}));
    // The report takes the whole path: HTTP request, the server's progress signal, then the
    // service's client list.
    lanProbe(*service.port(), {{u"POST"_qs, u"/progress?code="_qs + firstCode, {}, report}});
    ASSERT_EQ(service.clients().size(), 1);
    EXPECT_EQ(service.clients()[0].clientName, u"Lab 1");

    // The two steps bracket the limit: still running at 3:59:59, stopped at 4:00:00.
    clock.advanceAndSettle(4h - 1s);
    EXPECT_TRUE(service.isRunning());
    clock.advanceAndSettle(1s);
    EXPECT_FALSE(service.isRunning());
    EXPECT_FALSE(service.code().has_value());
    EXPECT_FALSE(service.stopsAt().has_value());
    EXPECT_TRUE(service.clients().isEmpty());
    EXPECT_FALSE(service.isAnnounced());
    // Stopping keeps the items, and the second start below depends on that.
    EXPECT_EQ(service.items().size(), 2);

    wait(service.start());
    EXPECT_TRUE(service.isRunning());
    EXPECT_EQ(service.code()->size(), 6);
    wait(service.stop());
    EXPECT_FALSE(service.isRunning());
}

TEST(LanPublishService, ATakenPortLeavesTheServiceIdle)
{
    QTcpServer holder;
    // The holder lives to the end of the test, so its port stays taken while the service tries it.
    ASSERT_TRUE(holder.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    TempDir dir;
    FakeClock clock;
    LanPublishService service(clock, publishServiceOptions(holder.serverPort()));
    service.addItem(publishServiceItem(dir, u"a.zorvapack"_qs, "one"));
    // The exception leaves start() before the announcer, the code and the timer are touched, which
    // the checks below confirm.
    EXPECT_THROW(wait(service.start()), LanSocketError);
    EXPECT_FALSE(service.isRunning());
    EXPECT_FALSE(service.code().has_value());
    EXPECT_FALSE(service.isAnnounced());
}

} // namespace
