// Both clients of the LAN server say in words what a 429 means: that too many
// wrong codes were tried, and when to try again.

#include "features/classroom/live/live_classroom_client.h"
#include "features/lan/lan_publish_server.h"
#include "l10n/app_localizations.h"
#include "support/fake_clock.h"
#include "support/wait.h"
#include "utils/arabic_digits.h"

#include <QHttpServerResponder>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// One classroom route, so that the classroom client has something to ask.
class LockoutRoutes : public LanRouteSet {
public:
    void mount(LanRouteTable& routes) override
    {
        routes.add(QHttpServerRequest::Method::Get, u"/classroom/roster"_qs,
                   [](const LanRequest&, QHttpServerResponder& responder) { lan_reply::json(responder, "[]"); });
    }
};

QString classroomFailure(quint16 port, const QString& code)
{
    LiveClassroomClient client(u"127.0.0.1"_qs, port, code);
    try {
        test::wait(client.roster());
    } catch (const ClassroomLanException& error) {
        return error.message();
    }
    return QString();
}

TEST(LanLockout, TheClassroomClientSaysWhenToTryAgainRatherThanTheStatus)
{
    test::FakeClock clock;
    LanPublishServer server(clock, {.address = QHostAddress(QStringLiteral("127.0.0.1")), .port = 0});
    LockoutRoutes routes;
    test::wait(server.start({}, u"123456"_qs, &routes));
    const quint16 port = *server.port();
    const AppLocalizations& l10n = AppLocalizations::of();
    EXPECT_EQ(classroomFailure(port, u"123456"_qs), QString());
    for (int i = 0; i < PairingGuard::kFreeAttempts; ++i)
        EXPECT_EQ(classroomFailure(port, u"000000"_qs), l10n.challengeLanWrongCode());
    // Locked for 30 s: "a minute".
    const QString locked = classroomFailure(port, u"123456"_qs);
    EXPECT_EQ(locked, l10n.lanTooManyCodes(1, arabicDigits(1, !l10n.isEnglish())));
    EXPECT_FALSE(locked.contains(u"429"_qs));
    // Each lock after the wait is twice the last, and the wait is told in whole minutes, rounded up.
    clock.advance(std::chrono::seconds(30));
    EXPECT_EQ(classroomFailure(port, u"000000"_qs), l10n.challengeLanWrongCode());
    EXPECT_EQ(classroomFailure(port, u"123456"_qs), l10n.lanTooManyCodes(1, arabicDigits(1, !l10n.isEnglish())));
    clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(classroomFailure(port, u"000000"_qs), l10n.challengeLanWrongCode());
    EXPECT_EQ(classroomFailure(port, u"123456"_qs), l10n.lanTooManyCodes(2, arabicDigits(2, !l10n.isEnglish())));
    clock.advance(std::chrono::seconds(120));
    EXPECT_EQ(classroomFailure(port, u"000000"_qs), l10n.challengeLanWrongCode());
    EXPECT_EQ(classroomFailure(port, u"123456"_qs), l10n.lanTooManyCodes(4, arabicDigits(4, !l10n.isEnglish())));
}

} // namespace
} // namespace zorva
