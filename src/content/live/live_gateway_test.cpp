/*
 * Checks how one cloud-function call ends: in its result object or in a typed failure.
 * LiveGateway::read is first given status and body pairs directly; the later tests send calls over
 * loopback connections, mostly to a LiveGatewayServer. Outcomes are usually flattened to one text
 * by gatewayTestOutcome, and LiveRefused is caught where its status or details matter. A fault
 * queued with failNext hits the next call of the named function, so it must be queued before that
 * call is made. Tests of the time limit build gateways with short limits, and the closing tests
 * run the server's account functions and sign-in page.
 */
#include "content/live/live_gateway.h"

#include "support/http_test_server.h"
#include "support/live_gateway_server.h"
#include "support/wait.h"

#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::LiveGatewayServer;
using GatewayTestAnswer = LiveGatewayServer::Answer;
using GatewayTestCall = LiveGatewayServer::Call;
using GatewayTestFault = LiveGatewayServer::Fault;

// What a call ended in, as one comparable text: "result: <json>" or the
// failure's text form. Anything that is not one of the three failures escapes.
std::string gatewayTestOutcome(QCoro::Task<Json> task)
{
    // toString is virtual, so the text starts with the actual kind although the base class is
    // caught: a call out of time reads "LiveOffline: eduEcho: timed out", and one without an
    // address would start with "LiveNoService".
    try {
        return "result: " + jsonText(test::wait(std::move(task))).toStdString();
    } catch (const LiveGatewayException& failure) {
        return failure.toString().toStdString();
    }
}

TEST(LiveGatewayRead, ClassifiesAnswers)
{
    struct Case {
        int status;
        QByteArray body;
        QString outcome;
        // Compared in every case, not in refusals alone. Whatever is no refusal, or is one without
        // usable details, must leave the empty object.
        Json details = Json::object(); // of a refusal
    };
    // With a code other than 200 the status text decides, not the HTTP code: PERMISSION_DENIED
    // under HTTP 500 is still a refusal. A 403 whose status is the number 7 fails the text check,
    // falls through to the last throw in read and ends as "eduF: HTTP 403". Details given as an
    // array are replaced by an empty object in the LiveRefused constructor.
    const std::vector<Case> cases{
        {200, R"({"result":{"a":1,"b":[true]}})", R"(result: {"a":1,"b":[true]})"},
        {200, R"({"result":{}})", "result: {}"},
        // Only 200 carries a result; an error beside it changes nothing.
        {200, R"({"result":{"x":1},"error":{"status":"INTERNAL","message":"m"}})", R"(result: {"x":1})"},
        {200, R"({"result":null})", "LiveUnavailable: eduF: no result"},
        {200, R"({"result":[1,2]})", "LiveUnavailable: eduF: no result"},
        {200, R"({"result":"text"})", "LiveUnavailable: eduF: no result"},
        {200, R"({"data":{}})", "LiveUnavailable: eduF: no result"},
        {201, R"({"result":{}})", "LiveUnavailable: eduF: HTTP 201"},
        {200, R"([{"result":{}}])", "LiveUnavailable: eduF: HTTP 200, not an object"},
        {200, R"("result")", "LiveUnavailable: eduF: HTTP 200, not an object"},
        {502, "<html><body>Bad Gateway</body></html>", "LiveUnavailable: eduF: HTTP 502, not JSON"},
        {500, "", "LiveUnavailable: eduF: HTTP 500, not JSON"},
        {200, R"({"result":{}} trailing)", "LiveUnavailable: eduF: HTTP 200, not JSON"},
        // Server-side faults are unavailability, not refusals.
        {500, R"({"error":{"status":"INTERNAL","message":"boom"}})", "LiveUnavailable: eduF: INTERNAL boom"},
        {503, R"({"error":{"status":"UNAVAILABLE","message":"later"}})", "LiveUnavailable: eduF: UNAVAILABLE later"},
        {500, R"({"error":{"status":"UNKNOWN","message":"?"}})", "LiveUnavailable: eduF: UNKNOWN ?"},
        {504, R"({"error":{"status":"DEADLINE_EXCEEDED","message":"slow"}})",
         "LiveUnavailable: eduF: DEADLINE_EXCEEDED slow"},
        {500, R"({"error":{"status":"PERMISSION_DENIED","message":"not yours"}})",
         "LiveRefused(PERMISSION_DENIED): eduF: not yours"},
        {401, R"({"error":{"status":"UNAUTHENTICATED","message":"sign in"}})",
         "LiveRefused(UNAUTHENTICATED): eduF: sign in"},
        // The message in its text form: null, numbers and objects as JSON text.
        {400, R"({"error":{"status":"INVALID_ARGUMENT","message":null}})", "LiveRefused(INVALID_ARGUMENT): eduF: null"},
        {400, R"({"error":{"status":"OUT_OF_RANGE","message":42}})", "LiveRefused(OUT_OF_RANGE): eduF: 42"},
        {400, R"({"error":{"status":"FAILED_PRECONDITION","message":{"k":"v"}}})",
         R"(LiveRefused(FAILED_PRECONDITION): eduF: {"k":"v"})"},
        {409, R"({"error":{"status":"ABORTED","message":"full","details":{"reason":"full","seats":[1,2]}}})",
         "LiveRefused(ABORTED): eduF: full", Json{{"reason", "full"}, {"seats", {1, 2}}}},
        {429, R"({"error":{"status":"RESOURCE_EXHAUSTED","message":"m","details":["not","an","object"]}})",
         "LiveRefused(RESOURCE_EXHAUSTED): eduF: m"},
        // No refusal without a text status and a message key.
        {403, R"({"error":{"status":7,"message":"x"}})", "LiveUnavailable: eduF: HTTP 403"},
        {403, R"({"error":{"status":"PERMISSION_DENIED"}})", "LiveUnavailable: eduF: HTTP 403"},
        {403, R"({"error":"PERMISSION_DENIED"})", "LiveUnavailable: eduF: HTTP 403"},
        {404, R"({})", "LiveUnavailable: eduF: HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        QString outcome;
        Json details = Json::object();
        // The handler for LiveRefused must stand before the one for its base class, which would
        // otherwise take the refusal and leave the details uncollected.
        try {
            outcome = QStringLiteral("result: ") + jsonText(LiveGateway::read(QStringLiteral("eduF"), c.status,
                                                                               QString::fromUtf8(c.body)));
        } catch (const LiveRefused& refused) {
            outcome = refused.toString();
            details = refused.details();
        } catch (const LiveGatewayException& failure) {
            outcome = failure.toString();
        }
        EXPECT_EQ(outcome.toStdString(), c.outcome.toStdString()) << "HTTP " << c.status;
        EXPECT_EQ(details, c.details);
    }
}

TEST(LiveGatewayRead, OnlyTheExactStatusIsUnauthenticated)
{
    EXPECT_TRUE(LiveRefused(QStringLiteral("UNAUTHENTICATED"), Json::object(), QString()).unauthenticated());
    EXPECT_FALSE(LiveRefused(QStringLiteral("PERMISSION_DENIED"), Json::object(), QString()).unauthenticated());
    // The comparison is case-sensitive, so a lower-case spelling stays an ordinary refusal.
    EXPECT_FALSE(LiveRefused(QStringLiteral("unauthenticated"), Json::object(), QString()).unauthenticated());
}

// Both set or both none; a set one is an https base with the root path.
TEST(LiveGatewayAddresses, AreHttpsBasesWithTheRootPathOrNone)
{
    // The addresses are settings of the build, so the test has to hold for a build with them and
    // for one without. One address set without the other fails in both.
    const bool set = LiveGateway::isSet(LiveGateway::defaultAddress());
    EXPECT_EQ(LiveGateway::isSet(LiveGateway::signInPage()), set);
    if (!set) {
        // isSet is false for an invalid address as well as an empty one, so emptiness is checked
        // by itself.
        EXPECT_TRUE(LiveGateway::defaultAddress().isEmpty());
        EXPECT_TRUE(LiveGateway::signInPage().isEmpty());
        return;
    }
    for (const QUrl& address : {LiveGateway::defaultAddress(), LiveGateway::signInPage()}) {
        EXPECT_EQ(address.scheme(), QStringLiteral("https")) << address.toString().toStdString();
        EXPECT_EQ(address.path(), QStringLiteral("/"));
    }
    // A call resolves the function's name against the base, which replaces everything after the
    // last slash of the path. With "/" the name becomes /eduProfile; a base ending in /a would
    // lose the a.
    EXPECT_EQ(LiveGateway::defaultAddress().resolved(QUrl(QStringLiteral("eduProfile"))).path(),
              QStringLiteral("/eduProfile"));
}

// With no address a call fails as offline, by its own kind, before any client is
// made; a set address is asked as before.
TEST(LiveGatewayAddresses, NoAddressSendsNothing)
{
    LiveGatewayServer server;
    int clientsMade = 0;
    // Counts the clients made and hands on the server's own. It captures by reference, so the
    // counter and the server must outlive both gateways.
    const LiveGateway::ClientFactory counting = [&] {
        ++clientsMade;
        return server.clients()();
    };
    {
        const LiveGateway gateway(QUrl(), 5s, counting);
        bool noService = false;
        // LiveNoService is also a LiveOffline, so it is caught by its own type here; a handler for
        // the base would not tell it from a network failure.
        try {
            wait(gateway.call(QStringLiteral("eduAuthProviders")));
        } catch (const LiveNoService&) {
            noService = true;
        }
        EXPECT_TRUE(noService);
    }
    // The address is checked before the client factory is called, so no client exists and nothing
    // can have been sent.
    EXPECT_EQ(clientsMade, 0);
    EXPECT_EQ(server.calls().size(), 0);
    const LiveGateway gateway(server.base(), 5s, counting);
    // rfind with position 0 looks at the start of the text alone, so 0 means that the call ended
    // in some result, whatever it holds.
    EXPECT_EQ(gatewayTestOutcome(gateway.call(QStringLiteral("eduAuthProviders"))).rfind("result: ", 0), 0u);
    EXPECT_EQ(clientsMade, 1);
    EXPECT_EQ(server.callCount(QStringLiteral("eduAuthProviders")), 1);
}

class LiveGatewayTest : public ::testing::Test {
protected:
    LiveGatewayServer server;
    // Built from the server's address and clients, so the server must be declared above it:
    // members are initialised in the order of declaration. The 20 s limit is far longer than these
    // answers take; tests about time build gateways with 300 ms.
    LiveGateway gateway{server.base(), 20s, server.clients()};

    void SetUp() override
    {
        // Answers what it was sent, and the uid of the bearer when it names one.
        server.addFunction(QStringLiteral("eduEcho"), [](const GatewayTestCall& call, std::optional<QString> uid) {
            Json result{{"data", call.data}};
            if (uid)
                result["uid"] = toStd(*uid);
            return GatewayTestAnswer::result(result);
        });
    }
    // Runs while the server and the gateway still exist, because TearDown comes before the
    // fixture's members are destroyed.
    void TearDown() override { test::settle(); }

    std::string echo(const LiveGateway& through, Json data = Json::object())
    {
        return gatewayTestOutcome(through.call(QStringLiteral("eduEcho"), std::move(data)));
    }
    std::string echo() { return echo(gateway); }
};

TEST_F(LiveGatewayTest, PostsTheCallableEnvelopeWithTheBearerOnlyWhenGiven)
{
    // The Arabic text shows that characters outside ASCII come through the request and the answer
    // unchanged.
    const Json data{{"op", "start"}, {"text", "نص"}};
    EXPECT_EQ(gatewayTestOutcome(gateway.call(QStringLiteral("eduEcho"), data)),
              R"(result: {"data":{"op":"start","text":"نص"}})");
    // The server never issued the token "x", so the echo names no uid. The header is sent all the
    // same: the gateway does not judge tokens.
    EXPECT_EQ(gatewayTestOutcome(gateway.call(QStringLiteral("eduEcho"), Json::object(), QStringLiteral("x"))),
              R"(result: {"data":{}})");

    // In order of arrival: the first call went without a token, the second with one. Without a
    // token the header is absent altogether, not an empty bearer.
    const QList<GatewayTestCall> calls = server.calls(QStringLiteral("eduEcho"));
    ASSERT_EQ(calls.size(), 2);
    const test::HttpRequest& plain = calls[0].request;
    EXPECT_EQ(plain.method, "POST");
    EXPECT_EQ(plain.path, "/eduEcho");
    EXPECT_EQ(plain.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(plain.body, jsonBytes(Json{{"data", data}}));
    EXPECT_FALSE(plain.headers.contains("authorization"));
    EXPECT_FALSE(calls[0].bearer.has_value());

    EXPECT_EQ(calls[1].request.header("authorization"), "Bearer x");
    EXPECT_EQ(calls[1].request.body, R"({"data":{}})");
}

TEST_F(LiveGatewayTest, ClassifiesStatusesOverTheWire)
{
    server.addFunction(QStringLiteral("eduEmpty"), [](const GatewayTestCall&, std::optional<QString>) {
        return GatewayTestAnswer::result(Json::object());
    });
    server.addFunction(QStringLiteral("eduSignedOut"), [](const GatewayTestCall&, std::optional<QString>) {
        return GatewayTestAnswer::error(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("token expired"));
    });
    server.addFunction(QStringLiteral("eduFull"), [](const GatewayTestCall&, std::optional<QString>) {
        return GatewayTestAnswer::error(QStringLiteral("RESOURCE_EXHAUSTED"), QStringLiteral("room full"), Json{{"seats", 4}});
    });
    EXPECT_EQ(gatewayTestOutcome(gateway.call(QStringLiteral("eduEmpty"))), "result: {}");

    server.failNext(QStringLiteral("eduEcho"), GatewayTestFault::internal());
    EXPECT_EQ(echo(), "LiveUnavailable: eduEcho: INTERNAL boom");
    server.failNext(QStringLiteral("eduEcho"), GatewayTestFault::permissionDenied());
    EXPECT_EQ(echo(), "LiveRefused(PERMISSION_DENIED): eduEcho: not allowed");
    server.failNext(QStringLiteral("eduEcho"), GatewayTestFault::htmlBadGateway());
    EXPECT_EQ(echo(), "LiveUnavailable: eduEcho: HTTP 502, not JSON");
    // The status is a number here, so the body names no refusal and the call ends as unavailable,
    // with the HTTP code as its only detail.
    server.failNext(QStringLiteral("eduEcho"), GatewayTestFault::raw(403, R"({"error":{"status":403,"message":"no"}})"));
    EXPECT_EQ(echo(), "LiveUnavailable: eduEcho: HTTP 403");
    // The fault was used up: the function answers again.
    EXPECT_EQ(echo(), R"(result: {"data":{}})");

    // 401 and 429 carry no challenge header or retry hint, yet stay ordinary answers.
    try {
        // A call that returns instead of throwing reaches the next line and fails the test there;
        // otherwise the checks in the handler would be skipped unnoticed.
        test::wait(gateway.call(QStringLiteral("eduSignedOut")));
        ADD_FAILURE() << "the refusal did not arrive";
    } catch (const LiveRefused& refused) {
        EXPECT_TRUE(refused.unauthenticated());
        EXPECT_EQ(refused.message(), QStringLiteral("eduSignedOut: token expired"));
    }
    try {
        test::wait(gateway.call(QStringLiteral("eduFull")));
        ADD_FAILURE() << "the refusal did not arrive";
    } catch (const LiveRefused& refused) {
        EXPECT_EQ(refused.status(), QStringLiteral("RESOURCE_EXHAUSTED"));
        EXPECT_EQ(refused.details(), (Json{{"seats", 4}}));
    }
    // A function the server does not have is answered with an error object that has a status and a
    // message, so it arrives as a refusal and not as unavailable.
    EXPECT_EQ(gatewayTestOutcome(gateway.call(QStringLiteral("eduMissing"))),
              "LiveRefused(NOT_FOUND): eduMissing: no such function");
}

TEST_F(LiveGatewayTest, ARedirectIsReadAsTheAnswerNotFollowed)
{
    // The call and its bearer token go to the function's own address, nowhere else.
    server.http().route("/eduMoved", [this](const test::HttpRequest&) {
        // A 307 keeps the method and the body when followed, so a client that followed it would
        // post the call again to eduEcho and show up in the count below.
        test::HttpResponse moved = test::HttpResponse::text(307, "moved");
        moved.headers.append({"Location", server.base().resolved(QUrl(QStringLiteral("eduEcho"))).toEncoded()});
        return moved;
    });
    // The redirect's body "moved" is read like that of any other answer and fails as JSON, which
    // is why the outcome names HTTP 307.
    EXPECT_EQ(gatewayTestOutcome(gateway.call(QStringLiteral("eduMoved"), Json::object(), QStringLiteral("token"))),
              "LiveUnavailable: eduMoved: HTTP 307, not JSON");
    EXPECT_EQ(server.callCount(QStringLiteral("eduEcho")), 0);
}

TEST_F(LiveGatewayTest, AcceptsAnAnswerOfExactlyTheCap)
{
    // The two caps also take the two ways of decoding: 1000 bytes are read on the caller's thread,
    // while 262144 are above the 65536 at which a worker takes over.
    for (const qint64 cap : {qint64(1000), LiveGateway::kDefaultAnswerCap}) {
        SCOPED_TRACE(cap);
        server.failNext(QStringLiteral("eduEcho"), GatewayTestFault::oversized(cap));
        const Json result = test::wait(gateway.call(QStringLiteral("eduEcho"), Json::object(), std::nullopt, cap));
        // Encoding the result in its envelope again gives the size of the body, which proves that
        // the accepted answer really was as long as the cap.
        EXPECT_EQ(jsonBytes(Json{{"result", result}}).size(), cap);

        // One byte more is refused, because the gateway gives up when the collected size is
        // greater than the cap, not when it is equal.
        server.failNext(QStringLiteral("eduEcho"), GatewayTestFault::oversized(cap + 1));
        EXPECT_EQ(gatewayTestOutcome(gateway.call(QStringLiteral("eduEcho"), Json::object(), std::nullopt, cap)),
                  "LiveUnavailable: answer too large");
    }
    // The default cap is the one used when none is given.
    server.failNext(QStringLiteral("eduEcho"), GatewayTestFault::oversized(LiveGateway::kDefaultAnswerCap + 1));
    // This call names no cap, so 262144 + 1 bytes are too many only if the default applies.
    EXPECT_EQ(echo(), "LiveUnavailable: answer too large");
}

// Answers every request with a head announcing 16 MiB and then trickles the
// body out a piece every 10 ms (about ten seconds in all), counting what went
// out before the client hung up.
struct GatewayTestTrickle {
    static constexpr qint64 kTotal = 16 << 20;
    // 16384 bytes, so the whole body would take 1024 pieces.
    static constexpr qint64 kPiece = 16 << 10;
    QTcpServer listener;
    // The listener owns the socket and may delete it; the guarded pointer then turns null, and the
    // timer checks for that before it writes.
    QPointer<QTcpSocket> peer;
    QTimer pacer;
    // Bytes handed to the socket, which may be more than the client has taken in.
    qint64 sent = 0;

    GatewayTestTrickle()
    {
        // Port 0 lets the system choose a free port; base() asks the listener which one it got.
        EXPECT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&listener, &QTcpServer::newConnection, &listener, [this] {
            peer = listener.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [this] {
                peer->readAll();
                // One request can arrive in several reads. The head must go out once, so later
                // reads are dropped when the timer runs or pieces were already sent.
                if (pacer.isActive() || sent > 0)
                    return;
                peer->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                            + QByteArray::number(kTotal) + "\r\n\r\n");
                pacer.start(10);
            });
            // When the client hangs up the timer stops, so the count stays at what had gone out by
            // then.
            QObject::connect(peer, &QTcpSocket::disconnected, &pacer, &QTimer::stop);
        });
        QObject::connect(&pacer, &QTimer::timeout, &pacer, [this] {
            // The timer can fire before the hang-up has been noticed, so each round checks the
            // connection again. It also stops after the full length, which keeps the body as long
            // as the head announced.
            if (!peer || peer->state() != QAbstractSocket::ConnectedState || sent >= kTotal) {
                pacer.stop();
                return;
            }
            peer->write(QByteArray(kPiece, ' '));
            sent += kPiece;
        });
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(listener.serverPort())); }
};

TEST_F(LiveGatewayTest, ALargeAnswerIsReadLikeASmallOne)
{
    // Large answers are decoded away from the caller's thread; what they end in,
    // failures and their kinds included, must not depend on their size.
    for (const int padding : {0, 200000}) {
        SCOPED_TRACE(padding);
        // With 200000 characters each body passes the 65536 bytes above which it is decoded on a
        // worker; with none it is decoded in place. The expected texts are built from the same
        // padding, so both rounds must end alike.
        const std::string pad(std::size_t(padding), 'p');
        struct Case {
            int status;
            QByteArray body;
            std::string outcome;
        };
        const std::vector<Case> cases{
            {200, jsonBytes(Json{{"result", Json{{"a", 1}, {"pad", pad}}}}),
             "result: " + jsonText(Json{{"a", 1}, {"pad", pad}}).toStdString()},
            {403,
             jsonBytes(Json{{"error", Json{{"status", "PERMISSION_DENIED"},
                                           {"message", "no"},
                                           {"details", Json{{"pad", pad}}}}}}),
             "LiveRefused(PERMISSION_DENIED): eduEcho: no"},
            {500, jsonBytes(Json{{"error", Json{{"status", "INTERNAL"}, {"message", "boom"}, {"pad", pad}}}}),
             "LiveUnavailable: eduEcho: INTERNAL boom"},
            {502, "<html>" + QByteArray::fromStdString(pad) + "</html>",
             "LiveUnavailable: eduEcho: HTTP 502, not JSON"},
        };
        for (const Case& item : cases) {
            SCOPED_TRACE(item.status);
            server.failNext(QStringLiteral("eduEcho"), GatewayTestFault::raw(item.status, item.body));
            // A cap of 1048576 bytes keeps the size limit out of the matter: the kind of decoding
            // is the one thing that changes between the rounds.
            const auto outcome = gatewayTestOutcome(
                gateway.call(QStringLiteral("eduEcho"), Json::object(), std::nullopt, 1 << 20));
            EXPECT_EQ(outcome, item.outcome);
        }
        const Json expired{{"status", "UNAUTHENTICATED"}, {"message", "expired"}, {"details", Json{{"pad", pad}}}};
        server.failNext(QStringLiteral("eduEcho"), GatewayTestFault::raw(401, jsonBytes(Json{{"error", expired}})));
        // A failure thrown on the worker must reach the caller as a LiveRefused with its status
        // and details whole. The padding travels in the details and is compared in full, so
        // details lost or cut on the way would show.
        try {
            test::wait(gateway.call(QStringLiteral("eduEcho"), Json::object(), std::nullopt, 1 << 20));
            ADD_FAILURE() << "the refusal did not arrive";
        } catch (const LiveRefused& refused) {
            EXPECT_TRUE(refused.unauthenticated());
            EXPECT_EQ(refused.details().value("pad", std::string()), pad);
        }
    }
}

TEST_F(LiveGatewayTest, StopsReadingAnOversizedAnswerAtOnce)
{
    GatewayTestTrickle trickle;
    // Time enough to take the whole answer: only reading it short shows in what was sent.
    const LiveGateway patient(trickle.base(), 60s, [] { return test::directClient(); });
    // Sixteen pieces make 262144 bytes, exactly the default cap and still allowed. The first byte
    // of the seventeenth goes over it and ends the call, long before the 1024 pieces are out.
    EXPECT_EQ(gatewayTestOutcome(patient.call(QStringLiteral("eduEndless"))),
              "LiveUnavailable: answer too large");
    ASSERT_TRUE(trickle.peer);
    // The call is over as soon as the gateway aborts, but the server's socket learns of it later,
    // so the count is read after the disconnect. The state is asked first: if the socket has
    // already disconnected, the signal will not come again. The socket is passed as a parameter
    // because the coroutine keeps its parameters, whereas captures live in the lambda object.
    test::wait([](QTcpSocket* peer) -> QCoro::Task<> {
        if (peer->state() != QAbstractSocket::UnconnectedState)
            co_await qCoro(peer, &QTcpSocket::disconnected);
    }(trickle.peer), 10000);
    EXPECT_LT(trickle.sent, GatewayTestTrickle::kTotal);
}

TEST_F(LiveGatewayTest, BrokenExchangesAreOffline)
{
    server.failNext(QStringLiteral("eduEcho"), GatewayTestFault::cut());
    // The words after the function's name come from the network layer, so the prefix alone is
    // compared.
    const std::string cut = echo();
    EXPECT_TRUE(cut.starts_with("LiveOffline: eduEcho: ")) << cut;

    // Accepted, never answered: the call ends with its own time limit.
    server.failNext(QStringLiteral("eduEcho"), GatewayTestFault::slowFirstByte(60000));
    // The answer is held back for 60 s and the limit is 300 ms, so the gateway's own clock ends
    // the call. That outcome has a fixed text, and it is compared whole.
    const LiveGateway impatient(server.base(), 300ms, server.clients());
    EXPECT_EQ(echo(impatient), "LiveOffline: eduEcho: timed out");

    // Must come last, since after this nothing answers at the server's address any more. A
    // connection that cannot be made counts as offline, just like one that is cut.
    server.stop();
    const std::string refused = echo();
    EXPECT_TRUE(refused.starts_with("LiveOffline: eduEcho: ")) << refused;
}

TEST_F(LiveGatewayTest, TheTimeLimitCoversTheConnection)
{
    // A listener whose accept queue is full drops new connection attempts, so the
    // gateway's connection never completes.
    QTcpServer listener;
    listener.setListenBacklogSize(0);
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    // Without accepting, finished connections stay in the system's queue and use up its places.
    listener.pauseAccepting();
    std::vector<std::unique_ptr<QTcpSocket>> queued;
    bool full = false;
    // How many connections fit in the queue depends on the system, so up to eight are tried. The
    // first that is not connected within 300 ms shows that the queue is full.
    for (int i = 0; i < 8 && !full; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, listener.serverPort());
        full = !socket->waitForConnected(300);
        // The sockets are kept to the end of the test, since closing them could free places in the
        // queue and let the gateway connect after all.
        queued.push_back(std::move(socket));
    }
    if (!full)
        GTEST_SKIP() << "this system completes loopback connections past a full accept queue";

    const QUrl base(QStringLiteral("http://127.0.0.1:%1/").arg(listener.serverPort()));
    // The gateway starts its clock before it posts, so the 300 ms run while the connection is
    // still being made and the call ends as timed out without ever being connected.
    const LiveGateway impatient(base, 300ms, [] { return test::directClient(); });
    EXPECT_EQ(echo(impatient), "LiveOffline: eduEcho: timed out");
}

TEST(LiveGatewayTls, TrustsOnlyTheCertificateItWasGiven)
{
    const test::TestCertificate certificate = test::TestCertificate::generate();
    LiveGatewayServer server(certificate);
    server.addFunction(QStringLiteral("eduEcho"), [](const GatewayTestCall& call, std::optional<QString>) {
        return GatewayTestAnswer::result(Json{{"data", call.data}});
    });
    ASSERT_EQ(server.base().scheme(), QStringLiteral("https"));

    // The server's own clients trust the certificate made for this test, so the same call that
    // fails below succeeds here.
    const LiveGateway trusting(server.base(), 20s, server.clients());
    EXPECT_EQ(gatewayTestOutcome(trusting.call(QStringLiteral("eduEcho"), Json{{"n", 1}})),
              R"(result: {"data":{"n":1}})");

    // This client was not given the certificate, so the TLS handshake fails. No HTTP head arrives,
    // and the gateway reports that as offline, not as a refusal.
    const LiveGateway stranger(server.base(), 20s, [] { return test::directClient(); });
    const std::string refused = gatewayTestOutcome(stranger.call(QStringLiteral("eduEcho")));
    EXPECT_TRUE(refused.starts_with("LiveOffline: eduEcho: ")) << refused;
    // Still the one call of the trusting gateway: the other broke off before its request could
    // reach the function.
    EXPECT_EQ(server.callCount(QStringLiteral("eduEcho")), 1);
    // This test has no fixture whose TearDown would do it.
    test::settle();
}

// The built-in account functions, as the account session and sign-in reach them.
TEST_F(LiveGatewayTest, AccountFunctionsRefreshCollectAndNameTheBearer)
{
    server.addAccount({QStringLiteral("u1"), QStringLiteral("Name One"), QStringLiteral("one@example.test")});
    // A fraction, to show that the lifetime arrives as the number it was and is not cut to whole
    // seconds.
    server.setExpiresIn(3599.5);
    const QString refresh = server.issueRefreshToken(QStringLiteral("u1"));

    // The same refresh token is used twice: it stays valid after a renewal and comes back
    // unchanged, while each renewal brings a new id token.
    const Json first = test::wait(gateway.call(QStringLiteral("eduAuthRefresh"), Json{{"refreshToken", toStd(refresh)}}));
    const Json second = test::wait(gateway.call(QStringLiteral("eduAuthRefresh"), Json{{"refreshToken", toStd(refresh)}}));
    EXPECT_EQ(first["account"], (Json{{"uid", "u1"}, {"name", "Name One"}, {"email", "one@example.test"},
                                      {"method", "google.com"}}));
    EXPECT_EQ(first["session"]["refreshToken"], toStd(refresh));
    EXPECT_EQ(first["session"]["expiresIn"], 3599.5);
    const QString idToken = fromStd(first["session"]["idToken"].get<std::string>());
    EXPECT_NE(first["session"]["idToken"], second["session"]["idToken"]);

    // A valid id token reaches a function as its uid; an unknown or expired one as nothing.
    EXPECT_EQ(gatewayTestOutcome(gateway.call(QStringLiteral("eduEcho"), Json::object(), idToken)),
              R"(result: {"data":{},"uid":"u1"})");
    EXPECT_EQ(gatewayTestOutcome(gateway.call(QStringLiteral("eduEcho"), Json::object(), QStringLiteral("forged"))),
              R"(result: {"data":{}})");
    // The id token that named u1 a moment ago now names nobody. The call still succeeds, because
    // it is for the function to decide whether it needs an account.
    server.expireIdTokens();
    EXPECT_EQ(gatewayTestOutcome(gateway.call(QStringLiteral("eduEcho"), Json::object(), idToken)),
              R"(result: {"data":{}})");

    server.revokeRefreshToken(refresh);
    // Revoking ends the refresh token itself, so the renewal is refused as unauthenticated instead
    // of bringing a session without an account.
    try {
        test::wait(gateway.call(QStringLiteral("eduAuthRefresh"), Json{{"refreshToken", toStd(refresh)}}));
        ADD_FAILURE() << "a revoked refresh token was accepted";
    } catch (const LiveRefused& refused) {
        EXPECT_TRUE(refused.unauthenticated());
    }

    // Browser sign-in: the handle is the SHA-256 of the secret that collects it.
    const QString handle = QStringLiteral("88d4266fd4e6338d13b845fcf289579d209c897823b9217da3e161936f031589");
    const auto collect = [this](const char* secret) {
        return gatewayTestOutcome(gateway.call(QStringLiteral("eduAuthCollect"), Json{{"secret", secret}}));
    };
    EXPECT_EQ(collect("abcd"), R"(result: {"waiting":true})");
    server.completeSignIn(handle, QStringLiteral("u1"));
    // A secret that does not match the handle gets the same waiting answer as a sign-in not yet
    // finished. It does not use the sign-in up either: the right secret still collects it on the
    // next line.
    EXPECT_EQ(collect("abce"), R"(result: {"waiting":true})");
    const std::string signedIn = collect("abcd");
    // The session holds freshly made tokens, so the account part is looked for instead of
    // comparing the whole text.
    EXPECT_TRUE(signedIn.find(R"("account":{"uid":"u1")") != std::string::npos) << signedIn;
    // A finished sign-in can be collected once. Asking again gives the waiting answer, not the
    // same session.
    EXPECT_EQ(collect("abcd"), R"(result: {"waiting":true})");
    server.expireSignIn(handle);
    EXPECT_EQ(collect("abcd"), R"(result: {"expired":true})");
    EXPECT_EQ(gatewayTestOutcome(gateway.call(QStringLiteral("eduAuthProviders"))),
              R"(result: {"methods":["google.com","apple.com"]})");
}

TEST_F(LiveGatewayTest, TheSignInPageCanCompleteTheSignInAtOnce)
{
    // Must be set before the page is opened: the visit itself then completes the sign-in, and no
    // completeSignIn is needed as in the test above.
    server.setPageSignsInAs(QStringLiteral("u2"));
    QUrl page = server.signInPage();
    // The handle is the one used above, so the secret "abcd" collects this sign-in too.
    page.setQuery(QStringLiteral("method=apple.com&handle=88d4266fd4e6338d13b845fcf289579d209c897823b9217da3e161936f031589&lang=ar"));
    std::unique_ptr<QNetworkAccessManager> browser = test::directClient();
    // The reply belongs to the network manager and is deleted with it, so the manager has to live
    // until the last check on the reply.
    QNetworkReply* reply = browser->get(QNetworkRequest(page));
    // A reply that has already finished will not signal again, so its state is asked before
    // waiting.
    test::wait([](QNetworkReply* r) -> QCoro::Task<> {
        if (!r->isFinished())
            co_await qCoro(r, &QNetworkReply::finished);
    }(reply));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    ASSERT_EQ(server.pageVisits().size(), 1);
    EXPECT_EQ(server.pageVisits()[0].method, QStringLiteral("apple.com"));
    EXPECT_EQ(server.pageVisits()[0].lang, QStringLiteral("ar"));

    const Json session = test::wait(gateway.call(QStringLiteral("eduAuthCollect"), Json{{"secret", "abcd"}}));
    EXPECT_EQ(session["account"]["uid"], "u2");
    // The refresh token that came out of the browser sign-in has to work for renewals as well, and
    // lead to the same account.
    const QString refresh = fromStd(session["session"]["refreshToken"].get<std::string>());
    const Json renewed = test::wait(gateway.call(QStringLiteral("eduAuthRefresh"), Json{{"refreshToken", toStd(refresh)}}));
    EXPECT_EQ(renewed["account"]["uid"], "u2");
}

} // namespace
} // namespace zorva
