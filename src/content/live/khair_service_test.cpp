// The race-group client against the loopback gateway's khair model: the request
// as it is sent, the refusal each failure becomes, the token rule, the code
// reader; and the invitations watcher's 30-minute rule and shared checks.
#include "content/live/khair_invitations.h"
#include "content/live/khair_service.h"

#include "support/khair_world.h"
#include "support/log_capture.h"
#include "support/scoped_time_zone.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using Fault = test::LiveGatewayServer::Fault;

// Turns the thrown KhairException into a comparable value; nullopt means the step succeeded, and
// its result is dropped. An exception of another kind leaves through the task, so a test never
// mistakes it for a refusal. The task is a by-value parameter, so the coroutine owns it until it
// ends.
template <typename T>
QCoro::Task<std::optional<KhairRefusal>> khairRefusalOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const KhairException& error) {
        co_return error.refusal();
    }
    co_return std::nullopt;
}

// Builds an error answer that LiveGateway::read takes as a refusal, which needs a text status and
// a message key. The reason "full" adds ,"details":{"reason":"full"} after the message; a null
// reason leaves the details out. Both texts are pasted in unescaped, so pass plain words.
Fault khairRefusalFault(int http, const char* status, const char* reason)
{
    const QByteArray details = reason ? QByteArray(R"(,"details":{"reason":")") + reason + "\"}" : QByteArray();
    return Fault::raw(http, QByteArray(R"({"error":{"status":")") + status + R"(","message":"no")" + details + "}}");
}

// Both accounts are signed in before each test. calls() lists the eduContest traffic alone, so
// token renewals through eduAuthRefresh do not disturb the counts.
class KhairServiceTest : public ::testing::Test {
protected:
    test::KhairWorld w;
    void SetUp() override { w.signInBoth(); }
    QList<test::LiveGatewayServer::Call> calls() const { return w.world.server.calls(u"eduContest"_qs); }
};

TEST_F(KhairServiceTest, TheRequestCarriesTheLocalDayThenTheArgumentsThenOpAndStep)
{
    // Stays in force for the whole test: every expected text below starts with the Riyadh day, not
    // the UTC one.
    test::ScopedTimeZone riyadh("Asia/Riyadh");
    // 22:30 UTC is already the next day in Riyadh.
    w.world.clock.setNow(QDateTime(QDate(2026, 3, 1), QTime(22, 30), Qt::UTC));
    KhairService service(*w.amina, &w.world.clock);
    EXPECT_EQ(wait(khairRefusalOf(service.joinByCode(u"ABC234"_qs))), KhairRefusal::code);
    ASSERT_EQ(calls().size(), 1);
    // Comparing text instead of parsed JSON pins the order of the keys too. Riyadh is three hours
    // ahead, so 22:30 on 1 March is 01:30 on 2 March. The period is sent although the caller gave
    // none.
    EXPECT_EQ(jsonText(calls()[0].data),
              uR"({"today":"2026-03-02","code":"ABC234","period":"week","op":"khair","step":"joinByCode"})"_qs);
    EXPECT_TRUE(calls()[0].bearer.has_value());
    // An argument named like op or step gives way to the step's own.
    EXPECT_EQ(jsonText(service.request(u"list"_qs, parseJson(R"({"step": "x", "q": "a", "op": "y"})"))),
              uR"({"today":"2026-03-02","q":"a","op":"khair","step":"list"})"_qs);

    // The items are passed with quiz first and expected with pages first, so the order sent does
    // not depend on how the caller wrote them.
    wait(service.share(w.khair.addGroup(test::KhairWorld::kAmina, u"Family"_qs).id,
                       {KhairItem::quiz, KhairItem::pages}, true, KhairPeriod::month));
    EXPECT_EQ(jsonText(calls().last().data),
              uR"({"today":"2026-03-02","groupId":"g1","items":["pages","quiz"],"paused":true,"period":"month","op":"khair","step":"share"})"_qs);
}

TEST_F(KhairServiceTest, EachFailureBecomesItsRefusal)
{
    KhairService service(*w.amina, &w.world.clock);
    struct Case {
        const char* name;
        Fault fault;
        KhairRefusal refusal;
    };
    // A known reason decides before the status does. A reason the client does not accept from the
    // server falls back to the status: "failed" with NOT_FOUND gives gone, while "offline" with
    // FAILED_PRECONDITION and "whatever" with PERMISSION_DENIED give failed.
    const Case cases[] = {
        {"a reason naming a refusal", khairRefusalFault(400, "FAILED_PRECONDITION", "full"), KhairRefusal::full},
        {"camel-case reason", khairRefusalFault(403, "PERMISSION_DENIED", "notOwner"), KhairRefusal::notOwner},
        {"no reason, not found", khairRefusalFault(404, "NOT_FOUND", nullptr), KhairRefusal::gone},
        {"no reason, exhausted", khairRefusalFault(429, "RESOURCE_EXHAUSTED", nullptr), KhairRefusal::limit},
        {"the server cannot say offline", khairRefusalFault(400, "FAILED_PRECONDITION", "offline"),
         KhairRefusal::failed},
        {"nor failed", khairRefusalFault(404, "NOT_FOUND", "failed"), KhairRefusal::gone},
        {"an unknown reason", khairRefusalFault(403, "PERMISSION_DENIED", "whatever"), KhairRefusal::failed},
        {"a server fault", Fault::internal(), KhairRefusal::failed},
        {"no connection", Fault::cut(), KhairRefusal::offline},
    };
    for (const Case& c : cases) {
        w.world.server.failNext(u"eduContest"_qs, c.fault);
        EXPECT_EQ(wait(khairRefusalOf(service.list())), c.refusal) << c.name;
    }
    // Answers that do not hold what the step promises.
    w.world.server.failNext(u"eduContest"_qs, Fault::raw(200, R"({"result":{"nothing":1}})"));
    // The result is an object, so the gateway accepts the answer and the refusal comes from the
    // service's own reading. The same empty content means a wrong code to preview, but a plain
    // failure to group.
    EXPECT_EQ(wait(khairRefusalOf(service.preview(u"ABC234"_qs))), KhairRefusal::code);
    w.world.server.failNext(u"eduContest"_qs, Fault::raw(200, R"({"result":{"nothing":1}})"));
    EXPECT_EQ(wait(khairRefusalOf(service.group(u"g1"_qs, KhairPeriod::week))), KhairRefusal::failed);
    w.world.server.failNext(u"eduContest"_qs, Fault::raw(200, R"({"result":{"code":""}})"));
    // An empty code counts as no code at all, although the key is there and holds text.
    EXPECT_EQ(wait(khairRefusalOf(service.code(u"g1"_qs))), KhairRefusal::failed);
    // Declining reads nothing of the answer, a group in it included.
    w.world.server.failNext(u"eduContest"_qs, Fault::raw(200, R"({"result":{"group":{"id":"g9"}}})"));
    EXPECT_EQ(wait(service.respond(u"g9"_qs, false)), std::nullopt);
    EXPECT_EQ(KhairException(KhairRefusal::noAccount).toString(), u"KhairException(noAccount)"_qs);
}

TEST_F(KhairServiceTest, PendingIsAPositiveWholeNumberOrZero)
{
    KhairService service(*w.amina, &w.world.clock);
    // A value that is not a number above zero counts as none, the text "3" included. A fraction is
    // cut, not rounded: 2.7 gives 2.
    const std::pair<const char*, int> cases[] = {
        {R"({"pending":-1})", 0}, {R"({"pending":0})", 0}, {R"({})", 0},
        {R"({"pending":"3"})", 0}, {R"({"pending":2.7})", 2}, {R"({"pending":4})", 4},
    };
    for (const auto& [result, count] : cases) {
        w.world.server.failNext(u"eduContest"_qs,
                                Fault::raw(200, QByteArray(R"({"result":)") + result + "}"));
        EXPECT_EQ(wait(service.pending()), count) << result;
    }
}

TEST_F(KhairServiceTest, ASecondUnauthenticatedRefusalSignsTheSessionOut)
{
    KhairService service(*w.amina, &w.world.clock);
    const Fault unauthenticated = khairRefusalFault(401, "UNAUTHENTICATED", nullptr);
    // Whatever renewals the first call needs are over before the count is taken, so the one added
    // below belongs to the refused call.
    wait(service.list());
    const int renewals = w.world.server.callCount(u"eduAuthRefresh"_qs);
    w.world.server.failNext(u"eduContest"_qs, unauthenticated);
    EXPECT_EQ(wait(service.list()).ready, true) << "one renewal, then the call succeeds";
    EXPECT_EQ(w.world.server.callCount(u"eduAuthRefresh"_qs), renewals + 1);

    // Two faults cover the call and its repeat after the renewal. The second refusal ends the
    // session; with a single fault, as above, the repeat would succeed.
    w.world.server.failNext(u"eduContest"_qs, unauthenticated, 2);
    EXPECT_THROW(wait(service.list()), ZorvaSignedOut);
    EXPECT_FALSE(w.amina->signedIn());
    EXPECT_EQ(service.uid(), std::nullopt);
    const int sent = int(calls().size());
    EXPECT_THROW(wait(service.list()), ZorvaSignedOut) << "signed out: not even a call";
    EXPECT_EQ(calls().size(), sent);
}

TEST(KhairCodeTest, CodesAreReadFromTypedTextAndLinks)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"  abc234 ", u"ABC234"_qs},
        {"https://zorvaeducation.app/k/abc234", u"ABC234"_qs},
        {"zorvaeducation://khair/XYZ789/", std::nullopt},
        {"ABC23", std::nullopt},
        {"ABC2345", std::nullopt},
        {"ABCO34", std::nullopt},
        {"ABC034", std::nullopt},
        {"ABCI34", std::nullopt},
        {"ABC134", std::nullopt},
        {"ABL234", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(KhairService::codeIn(QString::fromUtf8(text)), code) << text;
    EXPECT_EQ(KhairService::inviteLink(u"ABC234"_qs), u"https://zorvaeducation.app/k/ABC234"_qs);
    EXPECT_EQ(KhairService::codeIn(KhairService::inviteLink(u"HJK789"_qs)), u"HJK789"_qs);
}

TEST_F(KhairServiceTest, OnePersonMakesAGroupAndAnotherJoinsByItsCode)
{
    // Two services on two sessions of the same world: what one changes on the server the other
    // sees in its next answer. The steps below build on each other, so their order matters.
    KhairService amina(*w.amina, &w.world.clock);
    KhairService bilal(*w.bilal, &w.world.clock);
    const KhairGroup made = wait(amina.create(u"  Our family  "_qs));
    EXPECT_EQ(made.name, u"Our family"_qs);
    EXPECT_TRUE(made.isOwner);
    const QString code = wait(amina.code(made.id));
    // Lower-cased to go through the reader as hand-typed text would. The assertion must hold
    // before the value is dereferenced below.
    const std::optional<QString> typed = KhairService::codeIn(code.toLower());
    ASSERT_TRUE(typed);

    const KhairPreview preview = wait(bilal.preview(*typed));
    EXPECT_EQ(preview, (KhairPreview{made.id, u"Our family"_qs, u"Amina"_qs, 1, KhairPreviewStatus::none}));
    const KhairGroup joined = wait(bilal.joinByCode(*typed));
    EXPECT_FALSE(joined.isOwner);
    ASSERT_EQ(joined.members.size(), 2);
    EXPECT_EQ(joined.members[1].uid, test::KhairWorld::kBilal);
    EXPECT_EQ(wait(bilal.preview(*typed)).status, KhairPreviewStatus::member);

    // A member who is not the owner cannot remove anyone. The owner's removal then leaves one
    // member, and to the removed one the group is gone instead of forbidden.
    EXPECT_EQ(wait(khairRefusalOf(bilal.remove(made.id, test::KhairWorld::kAmina, KhairPeriod::week))),
              KhairRefusal::notOwner);
    EXPECT_EQ(wait(amina.remove(made.id, test::KhairWorld::kBilal, KhairPeriod::week)).members.size(), 1);
    EXPECT_EQ(wait(khairRefusalOf(bilal.group(made.id, KhairPeriod::week))), KhairRefusal::gone);

    wait(amina.invite(made.id, u"k-bilal"_qs));
    // An invitation still open blocks a second one to the same person, so the pending count below
    // is 1, not 2.
    EXPECT_EQ(wait(khairRefusalOf(amina.invite(made.id, u"k-bilal"_qs))), KhairRefusal::invited);
    EXPECT_EQ(wait(bilal.pending()), 1);
    const KhairList list = wait(bilal.list());
    ASSERT_EQ(list.invites.size(), 1);
    EXPECT_EQ(list.invites[0].from.name, u"Amina"_qs);
    // Accepting yields the group, hence the dereference; declining yields nullopt, as the failure
    // test above shows.
    EXPECT_EQ(wait(bilal.respond(made.id, true))->members.size(), 2);
    wait(bilal.leave(made.id));
    EXPECT_EQ(wait(amina.group(made.id, KhairPeriod::all)).members.size(), 1);
}

class KhairInvitationsTest : public KhairServiceTest {
protected:
    // Counts by step, because all steps of the race groups travel through the one eduContest
    // function.
    int pendingCalls() const
    {
        int count = 0;
        for (const auto& call : calls())
            count += call.data.value("step", "") == "pending";
        return count;
    }
    // Writes the invitation straight into the server's model. No request is sent for it, so the
    // call counts of a test start at zero.
    void inviteBilal()
    {
        w.khair.addGroup(test::KhairWorld::kAmina, u"Family"_qs).invited.append(test::KhairWorld::kBilal);
    }
};

TEST_F(KhairInvitationsTest, ChecksAreSharedAndAskAtMostOnceInThirtyMinutes)
{
    inviteBilal();
    KhairInvitations invitations(w.world.clock);
    QSignalSpy changes(&invitations, &Observable::changed);
    const QString bilal = test::KhairWorld::kBilal;
    EXPECT_EQ(invitations.untilNextCheck(bilal), std::chrono::milliseconds(0));
    // QCoro tasks start running when they are created, so the second check begins while the first
    // is still under way. Both end with one request and one change signal between them.
    QCoro::Task<> first = invitations.check(w.bilal.get());
    QCoro::Task<> second = invitations.check(w.bilal.get());
    wait(std::move(first));
    wait(std::move(second));
    EXPECT_EQ(pendingCalls(), 1);
    EXPECT_EQ(invitations.pendingFor(bilal), 1);
    EXPECT_EQ(changes.size(), 1);

    w.world.clock.advance(std::chrono::minutes(10));
    // Ten of the thirty minutes have passed: nothing is sent and 30 - 10 = 20 remain.
    wait(invitations.check(w.bilal.get()));
    EXPECT_EQ(pendingCalls(), 1);
    EXPECT_EQ(invitations.untilNextCheck(bilal), std::chrono::minutes(20));

    // The same count again: the time moves on, nobody is told.
    w.world.clock.advance(std::chrono::minutes(20));
    // 10 + 20 minutes is exactly the interval, and that is already enough for a new request.
    wait(invitations.check(w.bilal.get()));
    EXPECT_EQ(pendingCalls(), 2);
    EXPECT_EQ(invitations.pendingFor(bilal), 1);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(invitations.untilNextCheck(bilal), std::chrono::minutes(30));

    // An alert needs the khair_race id, an account, and a count above zero for that same account.
    // Each refused case below lacks one of these; setting the count to 0 takes the last one away.
    EXPECT_TRUE(invitations.alertsOn(u"khair_race"_qs, bilal));
    EXPECT_FALSE(invitations.alertsOn(u"zorva_contests"_qs, bilal));
    EXPECT_TRUE(invitations.alertsOnAny({u"quran"_qs, u"khair_race"_qs}, bilal));
    EXPECT_FALSE(invitations.alertsOn(u"khair_race"_qs, test::KhairWorld::kAmina));
    EXPECT_FALSE(invitations.alertsOn(u"khair_race"_qs, std::nullopt));
    invitations.set(bilal, 0);
    EXPECT_FALSE(invitations.alertsOn(u"khair_race"_qs, bilal));
}

TEST_F(KhairInvitationsTest, AFailedCheckWaitsTheFullIntervalAndASignOutClearsTheCount)
{
    inviteBilal();
    KhairInvitations invitations(w.world.clock);
    const QString bilal = test::KhairWorld::kBilal;
    wait(invitations.check(w.bilal.get()));
    ASSERT_EQ(invitations.pendingFor(bilal), 1);

    w.world.clock.advance(std::chrono::minutes(31));
    test::LogCapture log;
    w.world.server.failNext(u"eduContest"_qs, Fault::cut());
    // The check swallows the cut connection: it logs one line, keeps the old count and starts a
    // new thirty minutes, so a failing network is not asked again at once.
    wait(invitations.check(w.bilal.get()));
    EXPECT_EQ(invitations.pendingFor(bilal), 1) << "the old count stays";
    EXPECT_EQ(invitations.untilNextCheck(bilal), std::chrono::minutes(30));
    EXPECT_EQ(log.linesStartingWith(u"khair invitations: "_qs), QStringList{u"khair invitations: not read: offline"_qs});

    w.world.clock.advance(std::chrono::minutes(30));
    // Refuses the call and its repeat after the renewal, which signs the session out. The spy is
    // created after the earlier checks, so the one change it sees is the count falling from 1 to
    // 0.
    w.world.server.failNext(u"eduContest"_qs, khairRefusalFault(401, "UNAUTHENTICATED", nullptr), 2);
    QSignalSpy changes(&invitations, &Observable::changed);
    wait(invitations.check(w.bilal.get()));
    EXPECT_EQ(invitations.pendingFor(bilal), 0);
    EXPECT_EQ(changes.size(), 1);
    const int before = pendingCalls();
    wait(invitations.check(w.bilal.get()));
    EXPECT_EQ(pendingCalls(), before) << "a session without an account is not checked";
}

TEST_F(KhairInvitationsTest, AnAnswerForAnAccountThatLeftIsDropped)
{
    inviteBilal();
    KhairInvitations invitations(w.world.clock);
    // Holding the answer back for 400 ms leaves time to sign out while the check is still waiting
    // for it.
    w.world.server.failNext(u"eduContest"_qs, Fault::slowFirstByte(400));
    QCoro::Task<> check = invitations.check(w.bilal.get());
    // Signs out once the server reports the contest call. Without the name test, the session's
    // other calls, such as a token renewal, would set this off as well.
    QObject::connect(&w.world.server, &test::LiveGatewayServer::called, w.bilal.get(), [&](const QString& name) {
        if (name == u"eduContest")
            QCoro::waitFor(w.bilal->signOut());
    });
    wait(std::move(check));
    EXPECT_EQ(pendingCalls(), 1);
    EXPECT_EQ(invitations.pendingFor(test::KhairWorld::kBilal), 0);
    EXPECT_EQ(invitations.untilNextCheck(test::KhairWorld::kBilal), std::chrono::milliseconds(0))
        << "nothing recorded: the next account's first check runs at once";
}

} // namespace
} // namespace zorva
