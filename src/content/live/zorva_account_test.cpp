/*
 * Runs an account session against a scripted gateway server, a clock that moves only when a test
 * advances it, a recorded browser and a sealing key held in memory, and checks what callers, the
 * log and the sealed file end up with. A session is made from the fixture's shared services, and
 * most tests load it from a file or sign it in before asking for tokens. Failures are turned into
 * an Ending, so success and each kind of error can sit in one table. Call counts grow for the
 * whole test, so looped cases compare differences and drop their session before the next one
 * starts.
 */
#include "content/live/zorva_account.h"

#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/zorva_session_fixture.h"
#include "utils/crypto.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <variant>

namespace zorva::zorva_account_test {
namespace {

using test::wait;
using Fault = test::LiveGatewayServer::Fault;
using namespace std::chrono_literals;

const QString kCollect = QStringLiteral("eduAuthCollect");
const QString kRefresh = QStringLiteral("eduAuthRefresh");

// What a task ended with: its value, or the type and text of what it threw.
struct Ending {
    // Set only when the task returned. An empty kind therefore means success, and several tests
    // compare kind with "" for that.
    std::optional<QString> value;
    QString kind;
    QString message;
};

// Waits for the task and turns the expected exceptions into a type name and text. The task is
// taken by value, so a stored one must be moved in. An exception that is not listed, such as
// ZorvaFormatError, leaves this function and fails the test: the session is expected to turn that
// one into LiveUnavailable.
template <typename Task>
Ending endingOf(Task task)
{
    Ending ending;
    try {
        auto value = wait(std::move(task));
        // Tokens keep their text so that tests can compare them. Other results, such as an account
        // or a list of methods, cannot be stored in value and leave only a mark that the task
        // succeeded.
        if constexpr (std::is_same_v<decltype(value), QString>)
            ending.value = value;
        else
            ending.value = QStringLiteral("<value>");
    } catch (const ZorvaSignedOut&) {
        ending.kind = QStringLiteral("ZorvaSignedOut");
    } catch (const ZorvaSignInCancelled&) {
        ending.kind = QStringLiteral("ZorvaSignInCancelled");
    } catch (const ZorvaSignInExpired&) {
        ending.kind = QStringLiteral("ZorvaSignInExpired");
    } catch (const ZorvaSignInNoBrowser&) {
        ending.kind = QStringLiteral("ZorvaSignInNoBrowser");
    } catch (const LiveNoService& e) {
        ending.kind = QStringLiteral("LiveNoService");
        ending.message = e.message();
    } catch (const LiveOffline& e) {
        ending.kind = QStringLiteral("LiveOffline");
        ending.message = e.message();
    } catch (const LiveUnavailable& e) {
        ending.kind = QStringLiteral("LiveUnavailable");
        ending.message = e.message();
    } catch (const LiveRefused& e) {
        ending.kind = QStringLiteral("LiveRefused");
        // For a refusal the message holds the gateway's status, such as "PERMISSION_DENIED", and
        // not its readable text.
        ending.message = e.status();
    } catch (const DataProtectionException& e) {
        ending.kind = QStringLiteral("DataProtectionException");
        ending.message = e.message();
    }
    return ending;
}

// May be called after the attempt has ended, and more than once, since the attempt keeps its
// result. The session owns the attempt, so call this before the session is reset.
Ending outcomeOf(ZorvaSignIn* attempt)
{
    return endingOf(attempt->outcome());
}

// The defaults make a valid account. A case replaces one argument, so that argument alone can be
// the reason for a refusal.
Json accountJson(const char* uid = "u1", const char* name = "N", const char* email = "e@x.test",
                 const char* method = "google.com")
{
    return Json{{"uid", uid}, {"name", name}, {"email", email}, {"method", method}};
}

// --- records ---

TEST(ZorvaAccountTest, ReadsAndWritesTheFourKeysInOrder)
{
    // An empty name is accepted, unlike an empty uid, and label() then falls back to the e-mail.
    const ZorvaAccount account = ZorvaAccount::fromJson(accountJson("u1", "", "e@x.test", "apple.com"));
    EXPECT_EQ(account, (ZorvaAccount{"u1", "", "e@x.test", ZorvaSignInMethod::apple}));
    EXPECT_EQ(account.label(), "e@x.test");
    EXPECT_EQ(ZorvaAccount({"u1", "Amina", "e@x.test", ZorvaSignInMethod::google}).label(), "Amina");
    // Compared as text and not as Json, so that the order of the keys counts too.
    EXPECT_EQ(jsonText(account.toJson()), R"({"uid":"u1","name":"","email":"e@x.test","method":"apple.com"})");

    const ZorvaSavedSession saved{account, "rt-1"};
    EXPECT_EQ(jsonText(saved.toJson()),
              R"({"account":{"uid":"u1","name":"","email":"e@x.test","method":"apple.com"},"refreshToken":"rt-1"})");
    EXPECT_EQ(ZorvaSavedSession::fromJson(saved.toJson()), saved);
}

TEST(ZorvaAccountTest, RefusesEveryOtherShape)
{
    struct Case {
        const char* what;
        Json value;
    };
    // Both documents start from a valid account and get a single flaw: one key taken out, or one
    // value of the wrong type.
    Json noName = accountJson();
    noName.erase("name");
    Json numberEmail = accountJson();
    numberEmail["email"] = 7;
    const std::vector<Case> accounts = {
        {"not an object", Json::array({accountJson()})},
        {"null", Json()},
        {"empty uid", accountJson("")},
        {"unknown method", accountJson("u1", "N", "e", "facebook.com")},
        {"method of another case", accountJson("u1", "N", "e", "Google.com")},
        {"a key missing", noName},
        {"a key not text", numberEmail},
    };
    for (const Case& c : accounts) {
        try {
            ZorvaAccount::fromJson(c.value);
            // Reached only when the bad document was accepted. It records the failure without
            // stopping, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": read";
        } catch (const ZorvaFormatError& error) {
            EXPECT_EQ(error.message(), "not a Zorva account") << c.what;
        }
    }

    struct SavedCase {
        const char* what;
        Json value;
        const char* message;
    };
    // Flaws of the session itself give its own message. In the last row the session's shape is
    // right and the account is bad, and the account's error comes through unchanged.
    const std::vector<SavedCase> saved = {
        {"not an object", Json("x"), "not a saved session"},
        {"no account", Json{{"refreshToken", "rt"}}, "not a saved session"},
        {"no refresh token", Json{{"account", accountJson()}}, "not a saved session"},
        {"empty refresh token", Json{{"account", accountJson()}, {"refreshToken", ""}}, "not a saved session"},
        {"refresh token not text", Json{{"account", accountJson()}, {"refreshToken", 5}}, "not a saved session"},
        {"bad account", Json{{"account", accountJson("")}, {"refreshToken", "rt"}}, "not a Zorva account"},
    };
    for (const SavedCase& c : saved) {
        try {
            ZorvaSavedSession::fromJson(c.value);
            ADD_FAILURE() << c.what << ": read";
        } catch (const ZorvaFormatError& error) {
            EXPECT_EQ(error.message(), c.message) << c.what;
        }
    }
    EXPECT_EQ(signInMethodFromId("apple.com"), ZorvaSignInMethod::apple);
    EXPECT_EQ(signInMethodFromId("APPLE.COM"), std::nullopt);
}

// --- the session ---

class ZorvaSessionTest : public ::testing::Test, public test::ZorvaSessionWorld {
protected:
    // The session goes first and the event loop is drained after it, while the server, clock and
    // services of the base class still exist. Calls left running can then finish against live
    // objects.
    ~ZorvaSessionTest() override
    {
        session.reset();
        test::drain();
    }

    QString folder() const { return dir.path("p1.assets"); }
    QString file() const { return folder() + "/zorva_account.bin"; }

    // Every session made here shares the one services object, so a test can swap an address or a
    // sealing function and reach a session it has already made. The new session has read nothing
    // until load() is awaited.
    std::unique_ptr<ZorvaAccountSession> makeSession()
    {
        return std::make_unique<ZorvaAccountSession>("p1", folder(), services);
    }

    // A saved session on disk, sealed as the session writes it.
    void writeSaved(const ZorvaSavedSession& saved)
    {
        dir.write("p1.assets/zorva_account.bin", protection.seal(jsonBytes(saved.toJson())));
    }

    // Signed in from the file with a refresh token that the server knows.
    void signedInFromFile()
    {
        // The token must come from the server before it is written to the file, or the later
        // refresh would be refused.
        refreshToken = server.issueRefreshToken("uid-amina");
        writeSaved({amina(), refreshToken});
        session = makeSession();
        wait(session->load());
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(session->signedIn());
    }

    // Gives empty bytes when the file cannot be opened, so a deleted file never compares equal to
    // sealed content.
    QByteArray fileBytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    test::TempDir dir;
    std::unique_ptr<ZorvaAccountSession> session;
    // The token that signedInFromFile last issued and wrote. Renewals do not update it.
    QString refreshToken;
};

// Checks both sides of the 300 s limit. With 3600 s of life, 3299.999 s later 300.001 s remain and
// the token is served; at 3300 s exactly 300 s remain and it is renewed. A life of 3599.9 s counts
// as 3599 s, so 3299 s later exactly 300 s remain and it is renewed, although the unrounded life
// would leave 300.9 s.
TEST_F(ZorvaSessionTest, HeldTokenServesWhileMoreThan300SecondsRemain)
{
    struct Case {
        double expiresIn;
        std::chrono::milliseconds later;
        bool renews;
    };
    const std::vector<Case> cases = {
        {3600, 3299'999ms, false},
        {3600, 3300'000ms, true}, // exactly 300 s left
        {3599.9, 3298'999ms, false},
        {3599.9, 3299'000ms, true}, // the fraction was dropped: 3599 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expiresIn << " s, " << c.later.count() << " ms later");
        // Must be set before the first idToken() call, since the life is part of the answer to
        // that call.
        server.setExpiresIn(c.expiresIn);
        signedInFromFile();
        const int before = server.callCount(kRefresh);
        const QString first = wait(session->idToken());
        // The first request costs one renewal in every case, because a session loaded from its
        // file holds no id token yet.
        EXPECT_EQ(server.callCount(kRefresh), before + 1);
        EXPECT_EQ(server.uidOfIdToken(first), "uid-amina");
        clock.advance(c.later);
        const QString second = wait(session->idToken());
        EXPECT_EQ(server.callCount(kRefresh), before + (c.renews ? 2 : 1));
        // A renewal must hand out a different token, and a held one must come back unchanged.
        EXPECT_EQ(second == first, !c.renews);
        session.reset();
    }
    const QList<test::LiveGatewayServer::Call> calls = server.calls(kRefresh);
    ASSERT_FALSE(calls.isEmpty());
    // The refresh call proves itself with the refresh token in its data and carries no bearer
    // token.
    EXPECT_EQ(calls.first().bearer, std::nullopt);
    // The last call is the second renewal of the last case, which sends the refresh token kept
    // from the first answer. It equals the issued one because this server hands the same token
    // back.
    EXPECT_EQ(calls.last().data, (Json{{"refreshToken", refreshToken}}));
}

TEST_F(ZorvaSessionTest, ConcurrentCallersShareOneRenewal)
{
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "answered");
        signedInFromFile();
        const int before = server.callCount(kRefresh);
        if (failing)
            server.failNext(kRefresh, Fault::internal());
        // Tasks start running when they are created, not when they are awaited. All eleven calls
        // are therefore under way before the first one is waited for below.
        std::vector<QCoro::Task<QString>> callers;
        for (int i = 0; i < 10; ++i)
            callers.push_back(session->idToken());
        // Asking for a new token while the renewal runs joins it.
        callers.push_back(session->renewIdToken());
        std::vector<Ending> endings;
        for (QCoro::Task<QString>& caller : callers)
            endings.push_back(endingOf(std::move(caller)));
        // Eleven callers, one request, whether it succeeds or fails.
        EXPECT_EQ(server.callCount(kRefresh), before + 1);
        for (const Ending& ending : endings) {
            if (failing) {
                // The one scripted failure reaches every caller that joined, not just the one
                // whose call started the renewal.
                EXPECT_EQ(ending.kind, "LiveUnavailable");
            } else {
                ASSERT_TRUE(ending.value);
                EXPECT_EQ(*ending.value, *endings.front().value);
                EXPECT_EQ(server.uidOfIdToken(*ending.value), "uid-amina");
            }
        }
        // A server fault says nothing about the refresh token, so the profile stays signed in.
        EXPECT_TRUE(session->signedIn());
        // Forgotten once it ended: a failed renewal is tried again by the next caller.
        if (failing) {
            // The fault was scripted for one call only, so this second request succeeds and shows
            // that the failed renewal was not kept as the answer.
            EXPECT_TRUE(endingOf(session->idToken()).value);
            EXPECT_EQ(server.callCount(kRefresh), before + 2);
        } else {
            // Uses renewIdToken() because idToken() would serve the token just received without a
            // call.
            EXPECT_TRUE(endingOf(session->renewIdToken()).value);
            EXPECT_EQ(server.callCount(kRefresh), before + 2);
        }
        session.reset();
    }
}

TEST_F(ZorvaSessionTest, RefreshFailuresSignOutOnlyWhenTheTokenIsRefused)
{
    // Lacks expiresIn. This and the next two bodies each spoil only the life of the token, while
    // the last one has a sound session and an empty uid, so the message tells which part was
    // refused.
    const QByteArray badShape = R"({"result":{"account":{"uid":"uid-amina","name":"","email":"","method":"google.com"},)"
                                R"("session":{"idToken":"t","refreshToken":"r"}}})";
    // 1e300 is a valid JSON number but far beyond any date that an expiry could hold, so it must
    // be refused before it is used in date arithmetic.
    const QByteArray hugeLife = R"({"result":{"account":{"uid":"uid-amina","name":"","email":"","method":"google.com"},)"
                                R"("session":{"idToken":"t","refreshToken":"r","expiresIn":1e300}}})";
    const QByteArray negativeLife = R"({"result":{"account":{"uid":"uid-amina","name":"","email":"","method":"google.com"},)"
                                    R"("session":{"idToken":"t","refreshToken":"r","expiresIn":-1}}})";
    const QByteArray badAccount = R"({"result":{"account":{"uid":"","name":"","email":"","method":"google.com"},)"
                                  R"("session":{"idToken":"t","refreshToken":"r","expiresIn":60}}})";
    struct Case {
        const char* what;
        std::optional<Fault> fault; // none: the refresh token is revoked
        const char* kind;
        // A null pointer means the text is not compared, while "" demands an empty one.
        const char* message;
        bool staysSignedIn;
    };
    // Only a revoked token and PERMISSION_DENIED end the session. A malformed answer, any other
    // refusal or a lost connection may pass, so the account and its file must survive them.
    const std::vector<Case> cases = {
        {"revoked", std::nullopt, "ZorvaSignedOut", "", false},
        {"permission denied", Fault::permissionDenied(), "ZorvaSignedOut", "", false},
        {"malformed answer", Fault::raw(200, badShape), "LiveUnavailable", "eduAuthRefresh: not a session", true},
        {"endless life", Fault::raw(200, hugeLife), "LiveUnavailable", "eduAuthRefresh: not a session", true},
        {"negative life", Fault::raw(200, negativeLife), "LiveUnavailable", "eduAuthRefresh: not a session", true},
        {"bad account", Fault::raw(200, badAccount), "LiveUnavailable", "eduAuthRefresh: not a Zorva account", true},
        {"other refusal", Fault::raw(400, R"({"error":{"status":"INVALID_ARGUMENT","message":"no"}})"),
         "LiveRefused", "INVALID_ARGUMENT", true},
        {"too many", Fault::raw(429, R"({"error":{"status":"RESOURCE_EXHAUSTED","message":"no"}})"), "LiveRefused",
         "RESOURCE_EXHAUSTED", true},
        {"cut", Fault::cut(), "LiveOffline", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        signedInFromFile();
        const QByteArray before = fileBytes();
        if (c.fault)
            server.failNext(kRefresh, *c.fault);
        else
            server.revokeRefreshToken(refreshToken);
        // Created after the load, whose own notification would otherwise be counted.
        QSignalSpy changed(session.get(), &Observable::changed);
        const Ending ending = endingOf(session->idToken());
        EXPECT_EQ(ending.kind, c.kind);
        if (c.message) {
            EXPECT_EQ(ending.message, c.message);
        }
        EXPECT_EQ(session->signedIn(), c.staysSignedIn);
        EXPECT_EQ(QFile::exists(file()), c.staysSignedIn);
        if (c.staysSignedIn) {
            // Equal bytes show that the file was not written again, as sealing the same content
            // anew would give other bytes.
            EXPECT_EQ(fileBytes(), before);
            EXPECT_EQ(changed.count(), 0);
            EXPECT_EQ(session->account(), amina());
        } else {
            // Signing out through a refused refresh notifies exactly once.
            EXPECT_EQ(changed.count(), 1);
            EXPECT_EQ(session->account(), std::nullopt);
            // Once forgotten, the session goes on reporting signed out instead of repeating the
            // first failure.
            EXPECT_EQ(endingOf(session->idToken()).kind, "ZorvaSignedOut");
        }
        session.reset();
    }
}

TEST_F(ZorvaSessionTest, AFailedWriteKeepsThePreviousState)
{
    signedInFromFile();
    const QByteArray before = fileBytes();
    // No sealing key any more: the answer cannot be kept.
    services->seal = [](const QByteArray&) -> QByteArray {
        // The refresh itself succeeds on the server and only keeping its answer fails, which puts
        // the failure between the network call and the file.
        throw DataProtectionException(QStringLiteral("the Keychain key is not loaded"));
    };
    QSignalSpy changed(session.get(), &Observable::changed);
    const Ending ending = endingOf(session->idToken());
    // The sealing error reaches the caller as it is and is not turned into a gateway failure.
    EXPECT_EQ(ending.kind, "DataProtectionException");
    // The file is written before the answer is kept in memory. A failed write therefore leaves the
    // old account and refresh token in use and notifies nobody.
    EXPECT_TRUE(session->signedIn());
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(changed.count(), 0);
    // The token was not kept either: the next request renews again.
    services->seal = [this](const QByteArray& plain) { return protection.seal(plain); };
    EXPECT_TRUE(endingOf(session->idToken()).value);
    // One renewal whose answer could not be kept, and one after sealing worked again. Had the
    // first id token been held, the count would be 1.
    EXPECT_EQ(server.callCount(kRefresh), 2);
}

TEST_F(ZorvaSessionTest, TheSealedFileKeepsTheAccountAndRefreshTokenOnly)
{
    session = makeSession();
    wait(session->load());
    ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::google, "ar");
    // The page is finished before the first poll, so a single poll is enough to collect the
    // account.
    server.completeSignIn(handleOf(QUrl(opened.last())), "uid-amina");
    ASSERT_TRUE(poll(attempt));
    ASSERT_EQ(outcomeOf(attempt).kind, "");
    const QString idToken = wait(session->idToken());
    // The sign-in answer already brought an id token with enough life left, so asking for one
    // costs no refresh.
    EXPECT_EQ(server.callCount(kRefresh), 0);

    const QByteArray bytes = fileBytes();
    const Json plain = parseJson(protection.open(bytes));
    ASSERT_TRUE(plain.contains("refreshToken"));
    const QByteArray saved = QByteArray::fromStdString(plain["refreshToken"].get<std::string>());
    EXPECT_EQ(jsonText(plain["account"]), jsonText(amina().toJson()));
    // Exactly the account and the refresh token. An extra key would mean that more than these is
    // written to disk.
    EXPECT_EQ(plain.size(), 2u);
    // The refresh token must be in the file only in sealed form. The id token must be neither in
    // the sealed bytes nor in what they open to.
    EXPECT_FALSE(bytes.contains(saved));
    EXPECT_FALSE(bytes.contains(idToken.toUtf8()));
    EXPECT_FALSE(protection.open(bytes).contains(idToken.toUtf8()));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &status), 0);
    // Read and write for the owner and nothing for others. The mask removes the file type bits
    // that st_mode also carries.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Writing must leave no temporary file beside the real one.
    EXPECT_EQ(test::filesUnder(folder()), QStringList{"zorva_account.bin"});

    // A fresh session (the next run) reads it and renews the token it never saw.
    auto next = makeSession();
    QSignalSpy changed(next.get(), &Observable::changed);
    EXPECT_FALSE(next->loaded());
    wait(next->load());
    // The second load returns at once without reading again, so there is still only one
    // notification below.
    wait(next->load());
    EXPECT_TRUE(next->loaded());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(next->account(), amina());
    const QString renewed = wait(next->idToken());
    // The id token of the earlier session was never written, so this session has to renew, using
    // the refresh token it found in the file.
    EXPECT_EQ(server.callCount(kRefresh), 1);
    EXPECT_EQ(server.calls(kRefresh).first().data, (Json{{"refreshToken", toStd(QString::fromUtf8(saved))}}));
    EXPECT_EQ(server.uidOfIdToken(renewed), "uid-amina");
}

TEST_F(ZorvaSessionTest, AnUnreadableFileIsForgottenButOneSealedWaitsForTheKey)
{
    // Seals with another key, which gives a well-formed blob that this protection cannot open.
    test::LoadedProtection otherMachine(test::kZorvaOtherMachineKey);
    // Before the start-up step has fetched the key.
    test::FakeHost silentHost;
    AppShell silentShell(silentHost.appEnd());
    const DataProtection notLoaded(silentShell);
    // Valid content, so in the first two cases only the sealing is wrong.
    const QByteArray good = jsonBytes(ZorvaSavedSession{amina(), "rt"}.toJson());
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* error;
    };
    // Each group of cases gets one step further through the reading: the seal, the JSON, the saved
    // session, the account. In the row with an empty account object and an empty refresh token the
    // saved session's own message wins, so the refresh token is checked before the account.
    const std::vector<Case> cases = {
        {"sealed on another machine", otherMachine.seal(good), "DataProtectionException: the sealed blob does not open"},
        {"not sealed", good, "DataProtectionException: not a sealed blob"},
        {"garbage", "hello", "DataProtectionException: not a sealed blob"},
        {"sealed, not JSON", protection.seal("{\"account\":"), "not a JSON document"},
        {"sealed, not UTF-8", protection.seal("\"\xff\xfe\""), "not a JSON document"},
        {"sealed, not a saved session", protection.seal(R"({"account":{},"refreshToken":""})"), "not a saved session"},
        {"sealed, not an account",
         protection.seal(R"({"account":{"uid":"","name":"","email":"","method":"google.com"},"refreshToken":"rt"})"),
         "not a Zorva account"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("p1.assets/zorva_account.bin", c.bytes);
        test::LogCapture log;
        session = makeSession();
        QSignalSpy changed(session.get(), &Observable::changed);
        // A damaged file does not make load() throw. It counts as loaded and signed out.
        wait(session->load());
        EXPECT_TRUE(session->loaded());
        EXPECT_FALSE(session->signedIn());
        EXPECT_FALSE(QFile::exists(file()));
        // Notified although the session was signed out before as well, because loading has
        // finished.
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(log.linesStartingWith("zorva account"),
                  QStringList{QStringLiteral("zorva account unreadable, forgotten: ") + c.error});
        EXPECT_EQ(endingOf(session->idToken()).kind, "ZorvaSignedOut");
        session.reset();
    }
    // With no refresh token there is nothing to renew with, so idToken() fails before any request
    // is sent.
    EXPECT_EQ(server.callCount(kRefresh), 0);

    // With the key store closed this run (no key, or none in time), the session
    // stays sealed on disk and the run starts signed out; the next run with the
    // key is signed in again.
    const QByteArray sealed = protection.seal(good);
    dir.write("p1.assets/zorva_account.bin", sealed);
    // A key that is not loaded says nothing about the file, so this failure must not be handled
    // like the damaged files above: deleting here would sign the user out for good.
    services->unseal = [&notLoaded](const QByteArray& bytes) {
        return notLoaded.unprotect(bytes, KeySealing::kAccountPurpose);
    };
    {
        test::LogCapture log;
        session = makeSession();
        wait(session->load());
        EXPECT_FALSE(session->signedIn());
        // The sealed bytes must stay exactly as they were, for a later run that has the key.
        EXPECT_EQ(dir.read("p1.assets/zorva_account.bin"), sealed);
        EXPECT_EQ(log.linesStartingWith("zorva account"),
                  QStringList{QStringLiteral("zorva account kept sealed: the key store is not open")});
        session.reset();
    }
    // Replaces the function that refers to the local notLoaded, and stands for the next run, in
    // which the key is there.
    services->unseal = [this](const QByteArray& bytes) { return protection.open(bytes); };
    session = makeSession();
    wait(session->load());
    EXPECT_EQ(session->account(), amina());
    session.reset();
}

TEST_F(ZorvaSessionTest, MethodsKeepTheKnownIdsInOrder)
{
    struct Case {
        QStringList offered;
        std::optional<Fault> fault;
        QList<ZorvaSignInMethod> expected; // empty: "no method"
    };
    // The answer's order wins over the enum's: apple.com before google.com gives apple first.
    // Unknown ids and ids in another case are dropped. If nothing is left, or the list is absent
    // or not an array, the call fails instead of returning an empty list.
    const std::vector<Case> cases = {
        {{"apple.com", "facebook.com"}, {}, {ZorvaSignInMethod::apple}},
        {{"apple.com", "x", "google.com"}, {}, {ZorvaSignInMethod::apple, ZorvaSignInMethod::google}},
        {{"facebook.com", "Google.com"}, {}, {}},
        {{}, {}, {}},
        {{"google.com"}, Fault::raw(200, R"({"result":{"methods":"google.com"}})"), {}},
        {{"google.com"}, Fault::raw(200, R"({"result":{}})"), {}},
    };
    session = makeSession();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.join(",").toStdString());
        server.setMethods(c.offered);
        if (c.fault)
            server.failNext("eduAuthProviders", *c.fault);
        if (c.expected.isEmpty()) {
            const Ending ending = endingOf(session->methods());
            EXPECT_EQ(ending.kind, "LiveUnavailable");
            EXPECT_EQ(ending.message, "eduAuthProviders: no method");
        } else {
            EXPECT_EQ(wait(session->methods()), c.expected);
        }
    }
    const test::LiveGatewayServer::Call call = server.calls("eduAuthProviders").first();
    EXPECT_EQ(call.data, Json::object());
    EXPECT_EQ(call.bearer, std::nullopt);
    server.failNext("eduAuthProviders", Fault::cut());
    // A lost connection keeps its own kind, so callers can tell it from a service that offers no
    // usable method.
    EXPECT_EQ(endingOf(session->methods()).kind, "LiveOffline");
}

// --- browser sign-in ---

// A copy that names no account service (either address missing) asks the service
// nothing and opens no page: the methods and a sign-in end at once as such.
TEST_F(ZorvaSessionTest, WithNoServiceNothingIsAskedAndNoPageOpens)
{
    // Kept so that the service can be put back at the end of the test.
    const QUrl functions = services->functionsAddress;
    const QUrl page = services->signInPage;
    struct Case {
        const char* name;
        QUrl functions;
        QUrl page;
    };
    session = makeSession();
    wait(session->load());
    // Either address missing is enough. The session was made before the addresses change, so this
    // also shows that they are read at each call.
    for (const Case& c : {Case{"none", QUrl(), QUrl()}, Case{"no functions", QUrl(), page},
                          Case{"no page", functions, QUrl()}}) {
        SCOPED_TRACE(c.name);
        services->functionsAddress = c.functions;
        services->signInPage = c.page;
        EXPECT_FALSE(session->hasService());
        EXPECT_EQ(endingOf(session->methods()).kind, "LiveNoService");
        // Still returns an attempt rather than null. The failure is found in its outcome.
        ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::google, "en");
        EXPECT_EQ(endingOf(attempt->outcome()).kind, "LiveNoService");
    }
    EXPECT_TRUE(opened.isEmpty()) << "a page opened with no service";
    EXPECT_TRUE(server.calls().isEmpty()) << "a copy with no service sent a request";
    services->functionsAddress = functions;
    services->signInPage = page;
    EXPECT_TRUE(session->hasService());
    // With the addresses back, the same session works again without being made anew.
    EXPECT_EQ(wait(session->methods()).size(), 2);
}

TEST_F(ZorvaSessionTest, SignInOpensTheHandleAndCollectsWithTheSecret)
{
    test::LogCapture log;
    session = makeSession();
    wait(session->load());
    QSignalSpy changed(session.get(), &Observable::changed);
    ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::apple, "en");
    EXPECT_EQ(session->runningSignIn(), attempt);
    // The page is already open when signIn() returns, without any turn of the event loop.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QUrl(opened.first()), attempt->pageAddress());
    const QUrl page = attempt->pageAddress();
    EXPECT_EQ(page.adjusted(QUrl::RemoveQuery), server.signInPage());
    const QString handle = handleOf(page);
    // A SHA-256 hash in lower-case hex: 32 bytes, 64 characters.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(handle).hasMatch()) << handle.toStdString();
    EXPECT_EQ(page.query(), "method=apple.com&handle=" + handle + "&lang=en");

    // The page is not finished yet, so this poll gets a waiting answer and the attempt must go on.
    ASSERT_TRUE(poll(attempt));
    EXPECT_FALSE(attempt->finished());
    server.completeSignIn(handle, "uid-amina");
    ASSERT_TRUE(poll(attempt));
    ASSERT_TRUE(attempt->finished());
    EXPECT_EQ(attempt->account(), amina());
    EXPECT_EQ(wait(attempt->outcome()), amina());
    EXPECT_TRUE(session->signedIn());
    // The load came before the spy, so the one notification is the sign-in's.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(QFile::exists(file()));

    const QList<test::LiveGatewayServer::Call> polls = server.calls(kCollect);
    ASSERT_EQ(polls.size(), 2);
    const QString secret = fromStd(polls.first().data.value("secret", std::string()));
    EXPECT_EQ(polls.first().data.size(), 1u);
    // Every poll of an attempt repeats the same secret.
    EXPECT_EQ(polls.last().data, polls.first().data);
    EXPECT_EQ(polls.first().bearer, std::nullopt);
    // 43 characters are what 32 bytes take in URL-safe base64 without padding.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{43}$").match(secret).hasMatch()) << secret.toStdString();
    // The hash is taken over the secret's text, not over the bytes it encodes. The server has to
    // hash the same text to match a poll with its page.
    EXPECT_EQ(QString::fromLatin1(crypto::sha256(secret.toUtf8()).toHex()), handle);
    // The page address shows only the hash and the poll sends only the secret, so neither one
    // alone gives away both.
    EXPECT_FALSE(opened.first().contains(secret));
    EXPECT_FALSE(polls.first().request.body.contains(handle.toUtf8()));

    // Nothing secret reaches the log.
    const QString idToken = wait(session->idToken());
    // Read back from the sealed file, since the session has no accessor for it.
    const QString refresh =
        fromStd(parseJson(protection.open(fileBytes())).at("refreshToken").get<std::string>());
    for (const QString& line : log.lines()) {
        for (const QString& secretText : {secret, handle, idToken, refresh})
            EXPECT_FALSE(line.contains(secretText)) << line.toStdString();
    }
    // Ending again is ignored.
    attempt->cancel();
    // Cancelling after the end leaves the result as it was and adds no failure.
    EXPECT_EQ(attempt->account(), amina());
    EXPECT_EQ(attempt->failure(), nullptr);
}

TEST_F(ZorvaSessionTest, PageLanguageIsEnglishOnlyForEn)
{
    session = makeSession();
    for (const auto& [code, lang] : std::vector<std::pair<QString, QString>>{
             {"en", "en"}, {"ar", "ar"}, {"fr", "ar"}, {"", "ar"}, {"EN", "ar"}, {"en-GB", "ar"}}) {
        // Each round cancels the attempt of the round before, so the attempts need no clean-up of
        // their own.
        ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::google, code);
        const QUrlQuery query(attempt->pageAddress());
        EXPECT_EQ(query.queryItemValue("lang"), lang) << code.toStdString();
        EXPECT_EQ(query.queryItemValue("method"), "google.com");
    }
    // Each attempt has its own secret.
    QSet<QString> handles;
    for (const QString& address : opened)
        handles.insert(handleOf(QUrl(address)));
    // The set drops equal handles, so the sizes match only if no two of the opened pages share
    // one.
    EXPECT_EQ(handles.size(), opened.size());
}

TEST_F(ZorvaSessionTest, OfflinePollsGiveUpAfterFiveInARow)
{
    struct Case {
        const char* script; // c: a cut poll, w: waiting, d: the page has finished
        const char* kind;   // empty: signed in
        int polls;
    };
    // Five cut polls in a row end the attempt, and any answer in between starts the count again.
    // In "ccccwccccd" four cuts, a waiting answer and four more cuts never reach five, so the
    // tenth poll signs in; with a fifth cut in its place the attempt fails.
    const std::vector<Case> cases = {
        {"ccccd", "", 5},
        {"ccccc", "LiveOffline", 5},
        {"ccccwccccd", "", 10},
        {"ccccwccccc", "LiveOffline", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        session = makeSession();
        const int before = server.callCount(kCollect);
        ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::google, "ar");
        for (const char* step = c.script; *step; ++step) {
            // Together with the check after the loop, this pins the end to the last step of the
            // script and not to an earlier one.
            ASSERT_FALSE(attempt->finished()) << "before step " << (step - c.script);
            if (*step == 'c')
                server.failNext(kCollect, Fault::cut());
            else if (*step == 'd')
                server.completeSignIn(handleOf(attempt->pageAddress()), "uid-amina");
            ASSERT_TRUE(poll(attempt));
        }
        ASSERT_TRUE(attempt->finished());
        EXPECT_EQ(outcomeOf(attempt).kind, c.kind);
        EXPECT_EQ(server.callCount(kCollect) - before, c.polls);
        // A case that signs in leaves its file behind for the next one. No session here is loaded,
        // so signedIn() speaks for its own attempt alone.
        EXPECT_EQ(session->signedIn(), QString(c.kind).isEmpty());
        // Nothing more is asked once it has ended.
        clock.advanceAndSettle(10s);
        // Ten seconds are room for five more polls, and none may be sent.
        EXPECT_EQ(server.callCount(kCollect) - before, c.polls);
        session.reset();
        test::drain();
    }
}

TEST_F(ZorvaSessionTest, AttemptsExpire)
{
    struct Case {
        const char* what;
        std::vector<std::chrono::milliseconds> polls; // times after the page opened
        int calls;
        bool serverExpires = false;
    };
    // The deadline is checked before a poll is sent. At 600 s nothing is asked, so only the polls
    // at 2 s and 598 s count. A poll at 599.999 s still goes out, and the next one, 2 s later,
    // finds the time used up. In the last row the server's own answer ends the attempt at the
    // first poll.
    const std::vector<Case> cases = {
        {"a poll at 600 s", {2s, 598s, 600s}, 2},
        {"a poll just before", {2s, 599'999ms, 601'999ms}, 2},
        {"the server says so", {2s}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session = makeSession();
        const int before = server.callCount(kCollect);
        // The clock stands still during signIn(), so this is also the moment the page opens.
        const QDateTime openedAt = clock.now();
        ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::google, "ar");
        if (c.serverExpires)
            server.expireSignIn(handleOf(attempt->pageAddress()));
        for (std::chrono::milliseconds at : c.polls) {
            ASSERT_FALSE(attempt->finished());
            // Turns a time since the opening into a step from now: after the poll at 2 s, the one
            // at 598 s needs a step of 596 s.
            ASSERT_TRUE(poll(attempt, std::chrono::milliseconds(clock.now().msecsTo(openedAt.addMSecs(at.count())))));
        }
        ASSERT_TRUE(attempt->finished());
        EXPECT_EQ(outcomeOf(attempt).kind, "ZorvaSignInExpired");
        EXPECT_EQ(server.callCount(kCollect) - before, c.calls);
        EXPECT_FALSE(session->signedIn());
        session.reset();
        test::drain();
    }
}

TEST_F(ZorvaSessionTest, NoBrowserMeansNoPoll)
{
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "the browser fails" : "the browser says no");
        test::LogCapture log;
        browserOpens = false;
        // Runs when the page is about to open, so a throw here stands for a browser call that
        // fails instead of answering no.
        onOpen = [throws](const QString&) {
            if (throws)
                throw std::runtime_error("no browser here");
        };
        session = makeSession();
        ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::google, "ar");
        test::settle();
        ASSERT_TRUE(attempt->finished());
        // A refusal and an exception end the attempt in the same way. They differ only in the log,
        // where the exception's text is kept.
        EXPECT_EQ(outcomeOf(attempt).kind, "ZorvaSignInNoBrowser");
        clock.advanceAndSettle(10s);
        EXPECT_EQ(server.callCount(kCollect), 0);
        EXPECT_EQ(log.linesStartingWith("zorva sign-in"),
                  throws ? QStringList{"zorva sign-in: browser: no browser here"} : QStringList{});
        session.reset();
    }
}

TEST_F(ZorvaSessionTest, ASecondAttemptCancelsTheFirstBeforeItsPageOpens)
{
    session = makeSession();
    ZorvaSignIn* first = session->signIn(ZorvaSignInMethod::google, "ar");
    std::optional<bool> firstEndedAtOpen;
    // Set after the first attempt has opened its page, so it records only the second opening.
    onOpen = [&](const QString&) { firstEndedAtOpen = first->finished(); };
    ZorvaSignIn* second = session->signIn(ZorvaSignInMethod::apple, "ar");
    EXPECT_EQ(firstEndedAtOpen, true);
    EXPECT_EQ(outcomeOf(first).kind, "ZorvaSignInCancelled");
    EXPECT_EQ(session->runningSignIn(), second);

    // The first attempt's page was finished by now too: only the second collects.
    server.completeSignIn(handleOf(first->pageAddress()), "uid-amina");
    ASSERT_TRUE(poll(second));
    EXPECT_FALSE(second->finished());
    // Only one collect call in all: the cancelled attempt stopped polling although its page had
    // been finished.
    ASSERT_EQ(server.callCount(kCollect), 1);
    const QString secret = fromStd(server.calls(kCollect).first().data.value("secret", std::string()));
    // The secret sent belongs to the second page, so the call cannot have come from the first
    // attempt.
    EXPECT_EQ(QString::fromLatin1(crypto::sha256(secret.toUtf8()).toHex()), handleOf(second->pageAddress()));
    EXPECT_FALSE(session->signedIn());
}

TEST_F(ZorvaSessionTest, ACancelBeforeTheAnswerArrivesNeverSignsIn)
{
    // Counts the answers that reached the client, so the test knows when the late
    // one has been handled.
    int answered = 0;
    // Keeps the original factory, because the replacement below still needs it to make its
    // clients.
    const LiveGateway::ClientFactory direct = services->clients;
    services->clients = [direct, &answered] {
        std::unique_ptr<QNetworkAccessManager> client = direct();
        QObject::connect(client.get(), &QNetworkAccessManager::finished, [&answered] { ++answered; });
        return client;
    };
    session = makeSession();
    QSignalSpy changed(session.get(), &Observable::changed);
    ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::google, "ar");
    server.completeSignIn(handleOf(attempt->pageAddress()), "uid-amina");
    // The server has the call and answers with the session; the user cancels first.
    QObject::connect(&server, &test::LiveGatewayServer::called, attempt, [attempt](const QString& name) {
        if (name == QLatin1String("eduAuthCollect"))
            attempt->cancel();
    });
    ASSERT_TRUE(poll(attempt));
    EXPECT_EQ(server.callCount(kCollect), 1);
    EXPECT_EQ(outcomeOf(attempt).kind, "ZorvaSignInCancelled");
    // Without this wait the checks below could pass merely because the answer had not arrived yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == 1; }, 20000));
    test::settle();
    EXPECT_FALSE(session->signedIn());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ZorvaSessionTest, PollFailuresEndTheAttempt)
{
    // Has an incomplete account and no session. The error names the session, so the account's flaw
    // does not hide the missing session.
    const QByteArray notSession = R"({"result":{"account":{"uid":"u"}}})";
    struct Case {
        const char* what;
        Fault fault;
        const char* kind;
        const char* message;
    };
    // Unlike a cut connection, these answers end the attempt at the first poll and are not counted
    // towards a limit.
    const std::vector<Case> cases = {
        {"answer without a session", Fault::raw(200, notSession), "LiveUnavailable", "eduAuthCollect: not a session"},
        {"server fault", Fault::internal(), "LiveUnavailable", nullptr},
        {"refused", Fault::permissionDenied(), "LiveRefused", "PERMISSION_DENIED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session = makeSession();
        ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::google, "ar");
        // Can be scripted after signIn(), because the first collect call is sent only once the
        // poll interval has passed.
        server.failNext(kCollect, c.fault);
        ASSERT_TRUE(poll(attempt));
        ASSERT_TRUE(attempt->finished());
        const Ending ending = outcomeOf(attempt);
        EXPECT_EQ(ending.kind, c.kind);
        if (c.message) {
            EXPECT_EQ(ending.message, c.message);
        }
        EXPECT_FALSE(session->signedIn());
        session.reset();
        test::drain();
    }
}

TEST_F(ZorvaSessionTest, SignOutCancelsForgetsAndDeletesWithoutACall)
{
    signedInFromFile();
    // Makes the session hold a fresh id token, so the last check can show that signing out dropped
    // it.
    wait(session->idToken());
    ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::google, "ar");
    const int calls = int(server.calls().size());
    QSignalSpy changed(session.get(), &Observable::changed);
    wait(session->signOut());
    EXPECT_EQ(outcomeOf(attempt).kind, "ZorvaSignInCancelled");
    EXPECT_FALSE(session->signedIn());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(changed.count(), 1);
    clock.advanceAndSettle(10s);
    test::drain();
    // Neither the sign-out itself nor the cancelled attempt may send anything.
    EXPECT_EQ(server.calls().size(), calls);
    // The held id token went too.
    EXPECT_EQ(endingOf(session->idToken()).kind, "ZorvaSignedOut");
}

TEST_F(ZorvaSessionTest, ARenewalAnsweredAfterSignOutDoesNotSignBackIn)
{
    signedInFromFile();
    // The request is under way as soon as the task is created, so the sign-out below happens while
    // the renewal is still running.
    QCoro::Task<QString> renewal = session->idToken();
    wait(session->signOut());
    EXPECT_EQ(endingOf(std::move(renewal)).kind, "ZorvaSignedOut");
    // Proves that the refresh was really sent. Otherwise the signed-out result could come from a
    // renewal that never started.
    EXPECT_EQ(server.callCount(kRefresh), 1);
    EXPECT_FALSE(session->signedIn());
    // The late answer holds a valid account and token, and writing it would bring back the file
    // that sign-out had deleted.
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(ZorvaSessionTest, WorkThatEndsAfterDisposalChangesNothing)
{
    signedInFromFile();
    const QByteArray before = fileBytes();
    QSignalSpy changed(session.get(), &Observable::changed);
    QCoro::Task<QString> renewal = session->idToken();
    ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::google, "ar");
    // Unlike signOut(), disposal keeps the file, so the profile is still signed in at the next
    // run. It only stops this object from changing or announcing anything more.
    session->dispose();
    EXPECT_TRUE(session->disposed());
    EXPECT_EQ(outcomeOf(attempt).kind, "ZorvaSignInCancelled");
    EXPECT_EQ(endingOf(std::move(renewal)).kind, "ZorvaSignedOut");
    EXPECT_EQ(server.callCount(kRefresh), 1);
    // Not written again (a new seal would differ in its nonce).
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(changed.count(), 0);
    // A disposed session still returns an attempt, one that has already been cancelled, so callers
    // need no null check.
    ZorvaSignIn* late = session->signIn(ZorvaSignInMethod::google, "ar");
    EXPECT_EQ(outcomeOf(late).kind, "ZorvaSignInCancelled");
    // The one page belongs to the attempt started before the disposal.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ZorvaSessionTest, ASessionMayGoWhileItsCallsRun)
{
    signedInFromFile();
    const QByteArray before = fileBytes();
    // Both answers are held back, so both calls are still running when the session
    // goes, however slowly the machine gets to that point.
    server.failNext(kRefresh, Fault::slowFirstByte(3000));
    server.failNext(kCollect, Fault::slowFirstByte(3000));
    QCoro::Task<QString> renewal = session->idToken();
    ZorvaSignIn* attempt = session->signIn(ZorvaSignInMethod::google, "ar");
    server.completeSignIn(handleOf(attempt->pageAddress()), "uid-amina");
    // Taken while the attempt still exists. The attempt goes with its session, and this task has
    // to report the end after that.
    QCoro::Task<ZorvaAccount> outcome = attempt->outcome();
    // Moves the clock to the first poll, which sends the collect call.
    clock.advanceAndSettle(ZorvaSignIn::kPollInterval);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.callCount(kCollect) == 1; }, 20000));
    session.reset();
    // Callers still waiting get an ordinary signed-out or cancelled ending. They are not left
    // hanging when the session is destroyed.
    EXPECT_EQ(endingOf(std::move(renewal)).kind, "ZorvaSignedOut");
    EXPECT_EQ(endingOf(std::move(outcome)).kind, "ZorvaSignInCancelled");
    test::drain();
    // The late answers must not reach the file once the session that asked for them is gone.
    EXPECT_EQ(fileBytes(), before);
}

} // namespace
} // namespace zorva::zorva_account_test
