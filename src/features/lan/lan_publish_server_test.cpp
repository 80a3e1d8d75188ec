#include "features/lan/lan_publish_server.h"

#include "support/fake_clock.h"
#include "support/lan_http_probe.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorva;
using namespace zorva::test;
using namespace std::chrono_literals;

namespace {

QByteArray serverTestBytes(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(static_cast<char>((i * 7 + 3) % 251));
    return bytes;
}

QString serverTestSha(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class LanPublishServerTest : public ::testing::Test {
protected:
    static constexpr const char* kCode = "012345";

    void SetUp() override
    {
        m_file = serverTestBytes(1000);
        LanItem pack{QStringLiteral("lesson.zorvapack"), QStringLiteral("lesson.zorvapack"), LanItemKind::pack, 1000,
                     serverTestSha(m_file), std::nullopt, m_dir.write(QStringLiteral("lesson.zorvapack"), m_file)};
        LanItem windows{QStringLiteral("setup.msi"), QStringLiteral("setup.msi"), LanItemKind::appUpdate, 4, {},
                        LanSystem::windows, m_dir.write(QStringLiteral("setup.msi"), "abcd")};
        LanItem mac{QStringLiteral("setup.pkg"), QStringLiteral("setup.pkg"), LanItemKind::appUpdate, 3, {},
                    LanSystem::macos, m_dir.write(QStringLiteral("setup.pkg"), "xyz")};
        m_items = {pack, windows, mac};
        m_server = std::make_unique<LanPublishServer>(
            m_clock, LanServerOptions{.address = QHostAddress(QStringLiteral("127.0.0.1")), .port = 0,
                                      .idleLimit = 400ms, .requestBytesLimit = 6000});
        wait(m_server->start(m_items, QString::fromLatin1(kCode)));
        m_port = *m_server->port();
    }

    static QString withCode(const QString& path, const QString& code = QString::fromLatin1(kCode))
    {
        return path + (path.contains(u'?') ? u'&' : u'?') + QStringLiteral("code=") + code;
    }

    Json get(const QString& path, Json headers = Json::object())
    {
        return lanProbe(m_port, {{QStringLiteral("GET"), path, std::move(headers)}}).at(0);
    }

    TempDir m_dir;
    FakeClock m_clock;
    QByteArray m_file;
    QList<LanItem> m_items;
    std::unique_ptr<LanPublishServer> m_server;
    quint16 m_port = 0;
};

TEST_F(LanPublishServerTest, EveryRouteWantsTheExactCodeAndUnknownRoutesAreNotFound)
{
    struct Case {
        QString method;
        QString path;
        int status;
        const char* body;
    };
    const QList<Case> cases = {
        {u"GET"_qs, u"/manifest"_qs, 403, "wrong pairing code"},
        {u"GET"_qs, u"/manifest?code=12345"_qs, 403, "wrong pairing code"},
        {u"GET"_qs, u"/manifest?code=%20012345"_qs, 403, "wrong pairing code"},
        {u"GET"_qs, u"/manifest?code=012346"_qs, 403, "wrong pairing code"},
        {u"GET"_qs, u"/files/lesson.zorvapack?code=999999"_qs, 403, "wrong pairing code"},
        {u"POST"_qs, u"/progress"_qs, 403, "wrong pairing code"},
        {u"GET"_qs, u"/nowhere?code=999999"_qs, 404, "Route not found"},
        {u"GET"_qs, u"/progress?code=012345"_qs, 404, "Route not found"},
        {u"GET"_qs, u"/files/?code=012345"_qs, 404, "Route not found"},
        {u"GET"_qs, u"/files/missing?code=012345"_qs, 404, "unknown item"},
        {u"GET"_qs, u"/manifest?code=012345"_qs, 200, nullptr},
    };
    QList<LanProbeRequest> requests;
    for (const Case& c : cases)
        requests.append({c.method, c.path, Json::object(), c.method == u"POST" ? std::optional<QString>(u"{}"_qs)
                                                                                 : std::nullopt,
                         // Spread over addresses so that no lockout joins in.
                         QStringLiteral("127.0.0.%1").arg(10 + requests.size())});
    const Json answers = lanProbe(m_port, requests);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path.toStdString());
        EXPECT_EQ(answers[i]["status"], cases[i].status);
        if (cases[i].body) {
            EXPECT_EQ(answers[i]["text"], cases[i].body);
        }
    }
}

TEST_F(LanPublishServerTest, ManifestListsPacksAndTheAskedSystemsUpdates)
{
    const auto ids = [](const Json& answer) {
        QStringList out;
        for (const Json& item : parseJson(QByteArray::fromStdString(answer["text"].get<std::string>())))
            out << fromStd(item["id"].get<std::string>());
        return out;
    };
    const Json plain = get(withCode(u"/manifest"_qs));
    EXPECT_EQ(plain["status"], 200);
    EXPECT_EQ(plain["headers"]["content-type"], "application/json; charset=utf-8");
    EXPECT_EQ(ids(plain), (QStringList{u"lesson.zorvapack"_qs, u"setup.msi"_qs}));
    EXPECT_EQ(ids(get(withCode(u"/manifest?system=macos"_qs))), (QStringList{u"lesson.zorvapack"_qs, u"setup.pkg"_qs}));
    EXPECT_EQ(ids(get(withCode(u"/manifest?system=linux"_qs))), QStringList{u"lesson.zorvapack"_qs});
    const Json unknown = get(withCode(u"/manifest?system=solaris"_qs));
    EXPECT_EQ(unknown["status"], 400);
    EXPECT_EQ(unknown["text"], "unknown system");

    // The wire form: key order, and "system" only on updates.
    const Json listed = parseJson(QByteArray::fromStdString(plain["text"].get<std::string>()));
    EXPECT_EQ(jsonText(listed[0]), QStringLiteral(R"({"id":"lesson.zorvapack","name":"lesson.zorvapack","kind":"pack",)"
                                                  R"("bytes":1000,"sha256":"%1"})")
                                       .arg(serverTestSha(m_file)));
    EXPECT_EQ(fromStd(listed[1]["system"].get<std::string>()), u"windows");
}

TEST_F(LanPublishServerTest, FilesAnswerRangesConditionsAndHead)
{
    const QString path = withCode(u"/files/lesson.zorvapack"_qs);
    const Json whole = get(path);
    EXPECT_EQ(whole["status"], 200);
    EXPECT_EQ(whole["length"], 1000);
    EXPECT_EQ(fromStd(whole["sha256"]), serverTestSha(m_file));
    EXPECT_EQ(whole["headers"]["accept-ranges"], "bytes");
    EXPECT_EQ(whole["headers"]["content-length"], "1000");
    const std::string modified = whole["headers"]["last-modified"];
    EXPECT_EQ(QLocale::c()
                  .toDateTime(fromStd(modified), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
                  .date(),
              QFileInfo(m_items[0].file).lastModified().toUTC().date());

    struct Case {
        const char* range;
        int status;
        qint64 from;
        qint64 length;
        const char* contentRange;
    };
    const QList<Case> cases = {
        {"bytes=100-", 206, 100, 900, "bytes 100-999/1000"},
        {"bytes=100-199", 206, 100, 100, "bytes 100-199/1000"},
        {"bytes=990-5000", 206, 990, 10, "bytes 990-999/1000"},
        {"bytes=-300", 206, 700, 300, "bytes 700-999/1000"},
        {"bytes=-5000", 206, 0, 1000, "bytes 0-999/1000"},
        {"bytes=1000-", 416, 0, 0, nullptr},
        {"bytes=500-100", 200, 0, 1000, nullptr},
        {"bytes=-", 200, 0, 1000, nullptr},
        {"items=0-10", 200, 0, 1000, nullptr},
    };
    QList<LanProbeRequest> requests;
    for (const Case& c : cases)
        requests.append({u"GET"_qs, path, {{"Range", c.range}}});
    const Json answers = lanProbe(m_port, requests);
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.range);
        const Json& answer = answers[i];
        EXPECT_EQ(answer["status"], c.status);
        EXPECT_EQ(answer["length"], c.length);
        if (c.status != 416) {
            EXPECT_EQ(fromStd(answer["sha256"]), serverTestSha(m_file.mid(c.from, c.length)));
            EXPECT_EQ(answer["headers"].contains("content-range"), c.contentRange != nullptr);
        }
        if (c.contentRange) {
            EXPECT_EQ(answer["headers"]["content-range"], c.contentRange);
        }
    }

    EXPECT_EQ(get(path, {{"If-Modified-Since", modified}})["status"], 304);
    EXPECT_EQ(get(path, {{"If-Modified-Since", "Sat, 01 Jan 2000 00:00:00 GMT"}})["status"], 200);

    const Json head = lanProbe(m_port, {{u"HEAD"_qs, path, {{"Range", "bytes=100-"}}}}).at(0);
    EXPECT_EQ(head["status"], 206);
    EXPECT_EQ(head["headers"]["content-length"], "900");
    EXPECT_EQ(head["headers"]["content-range"], "bytes 100-999/1000");
    EXPECT_EQ(head["length"], 0);

    ASSERT_TRUE(QFile::remove(m_items[0].file));
    const Json gone = get(path);
    EXPECT_EQ(gone["status"], 404);
    EXPECT_EQ(gone["text"], "unknown item");
}

QString serverTestReport(const QString& client, const char* item, qint64 done, const QString& name = u"Lab 3"_qs)
{
    return QString::fromUtf8(jsonBytes({{"clientId", toStd(client)}, {"clientName", toStd(name)}, {"itemId", item},
                                        {"bytesDone", done}, {"bytesTotal", 1000}, {"status", "downloading"}}));
}

TEST_F(LanPublishServerTest, ProgressReportsKeepOneEntryPerClientAndItem)
{
    QSignalSpy snapshots(m_server.get(), &LanPublishServer::progress);
    const QString path = withCode(u"/progress"_qs);
    const Json answers =
        lanProbe(m_port, {{u"POST"_qs, path, {}, serverTestReport(u"pc-1"_qs, "lesson.zorvapack", 10)},
                          {u"POST"_qs, path, {}, serverTestReport(u"pc-1"_qs, "lesson.zorvapack", 20)},
                          {u"POST"_qs, path, {}, serverTestReport(u"pc-1"_qs, "setup.msi", 5)},
                          {u"POST"_qs, path, {}, u"{\"clientId\":\"pc-2\"}"_qs},
                          {u"POST"_qs, path, {}, u"[1,2]"_qs},
                          {u"POST"_qs, path, {}, u"not json"_qs},
                          // Only a published item has receivers, and every string has a cap.
                          {u"POST"_qs, path, {}, serverTestReport(u"pc-1"_qs, "nothing.zorvapack", 5)},
                          {u"POST"_qs, path, {}, serverTestReport(u"pc-1"_qs, "setup.msi", 5, QString(256, u'n'))},
                          {u"POST"_qs, path, {}, serverTestReport(QString(301, u'c'), "setup.msi", 5)},
                          {u"POST"_qs, path, {}, serverTestReport(u"pc-1"_qs, "setup.msi", 5, QString(4100, u'n'))}});
    EXPECT_EQ(answers[0]["status"], 200);
    EXPECT_EQ(answers[0]["length"], 0);
    EXPECT_EQ(answers[3]["status"], 400);
    EXPECT_EQ(answers[4]["status"], 400);
    EXPECT_EQ(answers[5]["status"], 500);
    EXPECT_EQ(answers[5]["text"], "Internal Server Error");
    EXPECT_EQ(answers[6]["status"], 400);
    EXPECT_EQ(answers[6]["text"], "unknown item");
    EXPECT_EQ(answers[7]["status"], 400);
    EXPECT_EQ(answers[8]["status"], 400);
    EXPECT_EQ(answers[9]["status"], 413);

    ASSERT_EQ(m_server->progressTable().size(), 2);
    EXPECT_EQ(m_server->progressTable()[0].itemId, u"lesson.zorvapack");
    EXPECT_EQ(m_server->progressTable()[0].bytesDone, 20);
    EXPECT_EQ(m_server->progressTable()[1].itemId, u"setup.msi");
    EXPECT_EQ(m_server->progressTable()[1].clientName, u"Lab 3");
    ASSERT_EQ(snapshots.size(), 3);
    EXPECT_EQ(snapshots.last().at(0).value<QList<LanClientProgress>>().size(), 2);

    wait(m_server->stop());
    EXPECT_TRUE(m_server->progressTable().isEmpty());
    EXPECT_TRUE(snapshots.last().at(0).value<QList<LanClientProgress>>().isEmpty());
}

TEST_F(LanPublishServerTest, AFloodOfReceiversIsCappedAndTheServerKeepsAnswering)
{
    const QString path = withCode(u"/progress"_qs);
    QList<LanProbeRequest> flood;
    for (int i = 0; i < 250; ++i)
        flood.append({u"POST"_qs, path, {}, serverTestReport(u"pc-%1"_qs.arg(i), "lesson.zorvapack", i)});
    flood.append({u"GET"_qs, withCode(u"/manifest"_qs)});
    const Json answers = lanProbe(m_port, flood);
    int taken = 0;
    for (int i = 0; i < 250; ++i) {
        const int status = answers[i]["status"];
        EXPECT_TRUE(status == 200 || status == 503) << i << ": " << status;
        taken += status == 200;
    }
    EXPECT_EQ(taken, LanPublishServer::kMaxReceivers);
    EXPECT_EQ(answers[200]["text"], "too many receivers");
    EXPECT_EQ(m_server->progressTable().size(), LanPublishServer::kMaxReceivers);
    // The other receivers and the teacher's list go on being served at once.
    EXPECT_EQ(answers[250]["status"], 200);
    EXPECT_LT(answers[250]["seconds"].get<double>(), 1.0);

    // A known receiver still reports; a new one waits until one has been silent a minute.
    const Json known = lanProbe(m_port, {{u"POST"_qs, path, {}, serverTestReport(u"pc-7"_qs, "setup.msi", 1)}});
    EXPECT_EQ(known[0]["status"], 200);
    m_clock.advance(std::chrono::milliseconds(LanPublishServer::kReceiverSilenceMs));
    const Json late = lanProbe(m_port, {{u"POST"_qs, path, {}, serverTestReport(u"pc-late"_qs, "setup.msi", 1)}});
    EXPECT_EQ(late[0]["status"], 200);
    QSet<QString> receivers;
    for (const LanClientProgress& entry : m_server->progressTable())
        receivers.insert(entry.clientId);
    EXPECT_EQ(receivers.size(), LanPublishServer::kMaxReceivers);
    EXPECT_TRUE(receivers.contains(u"pc-late"_qs));
    const bool firstGone = std::none_of(m_server->progressTable().cbegin(), m_server->progressTable().cend(),
                                        [](const LanClientProgress& entry) { return entry.clientId == u"pc-0"; });
    EXPECT_TRUE(firstGone);
}

// What the server sees of a receiver stands until the receiver reports: an address
// that read the list, the bytes of a file it fetched. Those notes are capped like
// the reports, and a report from the address takes their place.
TEST_F(LanPublishServerTest, AddressesThatReadTheListOrFetchAFileAreNotedUpToTheCap)
{
    QList<LanProbeRequest> visits;
    for (int i = 1; i <= 250; ++i) {
        const QString from = u"127.0.9.%1"_qs.arg(i);
        visits.append({u"GET"_qs, withCode(u"/manifest"_qs), {}, std::nullopt, from});
        if (i == 1 || i == 250)
            visits.append({u"GET"_qs, withCode(u"/files/lesson.zorvapack"_qs), {}, std::nullopt, from});
    }
    const Json answers = lanProbe(m_port, visits);
    EXPECT_EQ(answers[0]["status"], 200);
    EXPECT_EQ(answers[1]["status"], 200);
    EXPECT_EQ(answers[1]["length"], 1000);
    EXPECT_EQ(answers[answers.size() - 1]["status"], 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server->progressTable().first().bytesDone == 1000; }, 10'000));
    const QList<LanClientProgress> table = m_server->progressTable();
    ASSERT_EQ(table.size(), LanPublishServer::kMaxReceivers);
    EXPECT_EQ(table[0].peer, u"127.0.9.1");
    EXPECT_EQ(table[0].clientName, u"127.0.9.1");
    EXPECT_EQ(table[0].itemId, u"lesson.zorvapack");
    EXPECT_EQ(table[0].bytesTotal, 1000);
    // All of the file went: the server's note says so, for its receiver to say what came of it.
    EXPECT_EQ(table[0].status, u"sent");
    EXPECT_EQ(table[1].itemId, QString());
    EXPECT_EQ(table[1].status, u"connected");
    EXPECT_FALSE(std::any_of(table.cbegin(), table.cend(),
                             [](const LanClientProgress& entry) { return entry.peer == u"127.0.9.250"; }));

    // The first address's receiver reports: its line is the report's, under its name.
    const Json report = lanProbe(m_port, {{u"POST"_qs, withCode(u"/progress"_qs), {},
                                           serverTestReport(u"pc-1"_qs, "lesson.zorvapack", 1000), u"127.0.9.1"_qs}});
    EXPECT_EQ(report[0]["status"], 200);
    ASSERT_EQ(m_server->progressTable().size(), LanPublishServer::kMaxReceivers);
    EXPECT_EQ(m_server->progressTable()[0].clientId, u"pc-1");
    EXPECT_EQ(m_server->progressTable()[0].clientName, u"Lab 3");
}

TEST_F(LanPublishServerTest, WrongCodesLockTheirAddressLongerEachTime)
{
    const LanProbeRequest wrong{u"GET"_qs, u"/manifest?code=000000"_qs};
    const LanProbeRequest right{u"GET"_qs, withCode(u"/manifest"_qs)};
    LanProbeRequest otherAddress = right;
    otherAddress.from = u"127.0.0.2"_qs;

    QList<LanProbeRequest> burst(PairingGuard::kFreeAttempts + 1, wrong);
    burst << right << otherAddress;
    const Json first = lanProbe(m_port, burst);
    for (int i = 0; i < PairingGuard::kFreeAttempts; ++i)
        EXPECT_EQ(first[i]["status"], 403) << i;
    // The sixth guess is not even checked, and the right code waits too; the wait is said.
    for (int i = PairingGuard::kFreeAttempts; i <= PairingGuard::kFreeAttempts + 1; ++i) {
        EXPECT_EQ(first[i]["status"], 429) << i;
        EXPECT_EQ(first[i]["headers"]["retry-after"], "30") << i;
    }
    EXPECT_EQ(m_server->guard().wrongCount(), PairingGuard::kFreeAttempts);
    EXPECT_EQ(first[PairingGuard::kFreeAttempts + 2]["status"], 200);

    m_clock.advance(29s);
    EXPECT_EQ(lanProbe(m_port, {right})[0]["status"], 429);
    m_clock.advance(1s);
    // The wait is over, but the next wrong code waits twice as long.
    const Json second = lanProbe(m_port, {wrong, right});
    EXPECT_EQ(second[0]["status"], 403);
    EXPECT_EQ(second[1]["status"], 429);
    m_clock.advance(59s);
    EXPECT_EQ(lanProbe(m_port, {right})[0]["status"], 429);
    m_clock.advance(1s);
    EXPECT_EQ(lanProbe(m_port, {right})[0]["status"], 200);
    // A right code forgave the address: it has its free attempts again.
    EXPECT_EQ(lanProbe(m_port, {wrong, right})[1]["status"], 200);
}

TEST_F(LanPublishServerTest, WrongCodesFromManyAddressesSlowEveryAddressNotYetPaired)
{
    QSignalSpy told(m_server.get(), &LanPublishServer::pairingSlowed);
    // A student who paired before the guessing started.
    LanProbeRequest paired{u"GET"_qs, withCode(u"/manifest"_qs), {}, std::nullopt, u"127.0.1.1"_qs};
    ASSERT_EQ(lanProbe(m_port, {paired})[0]["status"], 200);

    // Six wrong codes from each of 200 addresses, in turn.
    QList<LanProbeRequest> guesses;
    for (int round = 0; round < 6; ++round)
        for (int address = 0; address < 200; ++address)
            guesses.append({u"GET"_qs, u"/manifest?code=%1"_qs.arg(100000 + round * 1000 + address), {}, std::nullopt,
                            u"127.0.2.%1"_qs.arg(address + 1)});
    guesses.append(paired);
    LanProbeRequest newcomer{u"GET"_qs, withCode(u"/manifest"_qs), {}, std::nullopt, u"127.0.3.1"_qs};
    guesses.append(newcomer);
    const Json answers = lanProbe(m_port, guesses);

    int checked = 0;
    int refused = 0;
    for (int i = 0; i < 1200; ++i) {
        checked += answers[i]["status"] == 403;
        refused += answers[i]["status"] == 429;
    }
    // The clock stands still: each address's first code is checked at once, then
    // only one guess from an address with a wrong code on record.
    EXPECT_EQ(checked, 200 + 1);
    EXPECT_EQ(refused, 1200 - checked);
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(m_server->guard().wrongCount(), checked);
    // The paired student goes on at once, and so does a computer that never
    // paired: its first code is checked without a turn.
    EXPECT_EQ(answers[1200]["status"], 200);
    EXPECT_LT(answers[1200]["seconds"].get<double>(), 1.0);
    EXPECT_EQ(answers[1201]["status"], 200);
    EXPECT_LT(answers[1201]["seconds"].get<double>(), 1.0);
    m_clock.advance(std::chrono::milliseconds(PairingGuard::kServerStepMs));
    // A new address's first guess, then, with a wrong code on record, the turn
    // all such addresses share; the next waits.
    const LanProbeRequest guess{u"GET"_qs, u"/manifest?code=999999"_qs, {}, std::nullopt, u"127.0.4.1"_qs};
    const Json paced = lanProbe(m_port, {guess, guess, guess});
    EXPECT_EQ(paced[0]["status"], 403);
    EXPECT_EQ(paced[1]["status"], 403);
    EXPECT_EQ(paced[2]["status"], 429);
    EXPECT_EQ(told.size(), 1);
}

// One guesser keeps to the pace the server allows, from its many addresses,
// while a new student types the right code from a new computer every 10 s:
// each student is let in at once, and the guesser still gets its few turns.
TEST_F(LanPublishServerTest, AGuesserAtItsPaceLeavesNewStudentsIn)
{
    ASSERT_FALSE(lanProbe(m_port, lanWrongCodeGuesses(u"/manifest"_qs, u"999999"_qs, 50, 1, 40)).empty());
    ASSERT_TRUE(m_server->guard().isSlowed());
    m_clock.advance(std::chrono::milliseconds(PairingGuard::kNewcomerStepMs));
    const qint64 before = m_server->guard().wrongCount();
    int guessIndex = 0;
    for (int student = 0; student < 14; ++student) {
        for (int step = 0; step < 5; ++step) {
            // Every two seconds, three of the guesser's addresses try.
            QList<LanProbeRequest> tries;
            for (int i = 0; i < 3; ++i, ++guessIndex)
                tries.append({u"GET"_qs, u"/manifest?code=%1"_qs.arg(200000 + guessIndex), {}, std::nullopt,
                              u"127.0.40.%1"_qs.arg(guessIndex % 41 + 1)});
            if (step == 4)
                tries.append({u"GET"_qs, withCode(u"/manifest"_qs), {}, std::nullopt,
                              u"127.0.41.%1"_qs.arg(student + 1)});
            const Json answers = lanProbe(m_port, tries);
            if (step == 4) {
                EXPECT_EQ(answers[3]["status"], 200) << "student " << student;
                EXPECT_LT(answers[3]["seconds"].get<double>(), 1.0);
            }
            m_clock.advance(2s);
        }
    }
    // 140 s at one shared turn every 6 s.
    const qint64 guessed = m_server->guard().wrongCount() - before;
    EXPECT_GE(guessed, 140 / 6 - 1);
    EXPECT_LE(guessed, 140 / 6 + 4);
}

// A guesser who comes from a new address for every code, with the server
// slowed, beside a new student every 10 s who types the right code on a new
// computer: every student is let in at once, and every guess is counted. Before,
// each guess took the newcomers' turn and no student got in.
TEST_F(LanPublishServerTest, AGuesserFromNewAddressesLeavesNewStudentsIn)
{
    ASSERT_FALSE(lanProbe(m_port, lanWrongCodeGuesses(u"/manifest"_qs, u"999999"_qs, 60, 1, 42)).empty());
    ASSERT_TRUE(m_server->guard().isSlowed());
    int guess = 0;
    for (int student = 0; student < 15; ++student) {
        QList<LanProbeRequest> tries;
        for (int i = 0; i < 5; ++i, ++guess)
            tries.append({u"GET"_qs, u"/manifest?code=%1"_qs.arg(300000 + guess), {}, std::nullopt,
                          u"127.0.43.%1"_qs.arg(guess + 1)});
        tries.append({u"GET"_qs, withCode(u"/manifest"_qs), {}, std::nullopt, u"127.0.44.%1"_qs.arg(student + 1)});
        const Json answers = lanProbe(m_port, tries);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(answers[i]["status"], 403) << "student " << student << ", guess " << i;
        EXPECT_EQ(answers[5]["status"], 200) << "student " << student;
        EXPECT_LT(answers[5]["seconds"].get<double>(), 1.0);
        m_clock.advance(10s);
    }
    EXPECT_EQ(m_server->guard().wrongCount(), 60 + guess);
}

TEST(PairingGuard, RemembersABoundedNumberOfAddressesAndDrainsWithTime)
{
    FakeClock clock;
    PairingGuard guard(clock);
    // Past the addresses whose first code is checked at once.
    constexpr int kGuesses = PairingGuard::kFirstTryBudget + 1000;
    for (int i = 0; i < kGuesses; ++i)
        guard.noteWrong(u"10.0.%1.%2"_qs.arg(i / 250).arg(i % 250));
    EXPECT_LE(guard.addressesTracked(), PairingGuard::kMaxAddresses);
    EXPECT_TRUE(guard.isSlowed());
    EXPECT_GT(guard.waitFor(u"10.9.9.9"_qs), 0);
    // Quiet long enough, the server takes guesses again at their own pace.
    clock.advance(std::chrono::milliseconds(PairingGuard::kLeakMs * kGuesses));
    EXPECT_FALSE(guard.isSlowed());
    EXPECT_EQ(guard.waitFor(u"10.9.9.9"_qs), 0);
}

// The best a guesser can do in a four-hour session, from as many addresses as it
// likes, trying every quarter second from new addresses and from those it used.
TEST(PairingGuard, FourHoursOfTheBestGuessingStayUnderTheBound)
{
    FakeClock clock;
    PairingGuard guard(clock);
    constexpr qint64 kSessionMs = 4LL * 3600 * 1000;
    int fresh = 0;
    QStringList used;
    int next = 0;
    for (qint64 at = 0; at < kSessionMs; at += 250) {
        for (int i = 0; i < 8; ++i) {
            const QString address = u"10.%1.%2.%3"_qs.arg(fresh / 65536).arg(fresh / 256 % 256).arg(fresh % 256);
            if (guard.waitFor(address) != 0)
                break;
            guard.noteWrong(address);
            used << address;
            ++fresh;
        }
        for (int i = 0; i < 8 && !used.isEmpty(); ++i) {
            const QString& again = used[next++ % used.size()];
            if (guard.waitFor(again) == 0)
                guard.noteWrong(again);
        }
        clock.advance(250ms);
    }
    // 41 before the server slows, the first code of each of 5,000 new addresses,
    // then one turn every 6 s for addresses with a wrong code on record and one
    // every 10 s for the others, over 14,400 s.
    const qint64 bound = 41 + PairingGuard::kFirstTryBudget + 14'400 / 6 + 14'400 / 10 + 2;
    EXPECT_GT(guard.wrongCount(), PairingGuard::kFirstTryBudget) << "the guesser used every first try";
    EXPECT_LE(guard.wrongCount(), bound);
    // Under 1 % of the million codes.
    EXPECT_LT(guard.wrongCount(), 10'000);
}

TEST_F(LanPublishServerTest, QuietAndOversizedConnectionsAreCut)
{
    const QString oversized = u"POST /progress?code=012345 HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n"_qs +
                              QString(8000, u'x');
    const Json answers = lanProbe(m_port, {{u"STALL"_qs, {}, {}, u"GET /manifest?co"_qs},
                                           {u"STALL"_qs, {}, {}, oversized}});
    EXPECT_TRUE(answers[0]["cut"].get<bool>());
    EXPECT_TRUE(answers[1]["cut"].get<bool>());
    // The server goes on serving.
    EXPECT_EQ(get(withCode(u"/manifest"_qs))["status"], 200);
}

TEST_F(LanPublishServerTest, StartingTwiceOrOnATakenPortFails)
{
    EXPECT_THROW(wait(m_server->start(m_items, u"111111"_qs)), LanServerStateError);
    EXPECT_EQ(get(withCode(u"/manifest"_qs))["status"], 200);

    LanPublishServer second(m_clock, {.address = QHostAddress(QStringLiteral("127.0.0.1")), .port = m_port});
    EXPECT_THROW(wait(second.start(m_items, u"111111"_qs)), LanSocketError);
    EXPECT_FALSE(second.isListening());
    EXPECT_FALSE(second.port().has_value());
}

TEST(PairingCode, SixDigitsEveryDigitDrawn)
{
    QSet<QChar> seen;
    for (int i = 0; i < 200; ++i) {
        const QString code = PairingCode::generate();
        ASSERT_EQ(code.size(), 6);
        for (QChar c : code) {
            ASSERT_TRUE(c.isDigit() && c.unicode() < 128) << code.toStdString();
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 10);
    EXPECT_TRUE(PairingCode::matches(u"012345"_qs, u"012345"_qs));
    EXPECT_FALSE(PairingCode::matches(u"12345"_qs, u"012345"_qs));
    EXPECT_FALSE(PairingCode::matches(u"012344"_qs, u"012345"_qs));
}

// Raw requests over one connection each, all at once, each from its own
// address: what is sent, then whether the peer hangs up. Each report says what
// came back (the answer's status, whether the connection closed after it), or
// that the server cut the connection, or that it was still open when the wait
// ended; and how long that took from the last byte sent.
constexpr const char* kLanEndingProbe = R"PY(
import json, socket, sys, threading, time
spec = json.load(sys.stdin)
out = [None] * len(spec["cases"])
def run(i, c):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(5)
    s.bind((c["from"], 0))
    s.connect((spec["host"], spec["port"]))
    report = {"sent": True}
    try:
        s.sendall(c["send"].encode("latin-1"))
    except OSError:
        report["sent"] = False
    if c.get("hangUp"):
        s.close()
        report["seen"] = "hung up"
        out[i] = report
        return
    started = time.monotonic()
    s.settimeout(spec["waitSeconds"])
    data = b""
    try:
        while True:
            piece = s.recv(65536)
            if not piece:
                break
            data += piece
            end = data.find(b"\r\n\r\n")
            if end >= 0:
                length = 0
                for line in data[:end].split(b"\r\n")[1:]:
                    key, _, value = line.partition(b":")
                    if key.strip().lower() == b"content-length":
                        length = int(value)
                if len(data) >= end + 4 + length:
                    break
        if data:
            report["seen"] = "answer " + data.split(b" ")[1].decode()
            s.settimeout(0.4)
            try:
                report["closedAfter"] = s.recv(1) == b""
            except socket.timeout:
                report["closedAfter"] = False
            except OSError:
                report["closedAfter"] = True
        else:
            report["seen"] = "cut"
    except socket.timeout:
        report["seen"] = "still open"
    except OSError:
        report["seen"] = "cut"
    report["seconds"] = time.monotonic() - started
    s.close()
    out[i] = report
threads = [threading.Thread(target=run, args=(i, c)) for i, c in enumerate(spec["cases"])]
for t in threads:
    t.start()
for t in threads:
    t.join()
print(json.dumps(out))
)PY";

struct LanEnding {
    QString send;
    QString from;
    bool hangUp = false;
};

Json lanEndings(quint16 port, const QList<LanEnding>& endings)
{
    Json spec = {{"host", "127.0.0.1"}, {"port", port}, {"waitSeconds", 3}, {"cases", Json::array()}};
    for (const LanEnding& ending : endings)
        spec["cases"].push_back({{"send", ending.send.toStdString()}, {"from", ending.from.toStdString()},
                                 {"hangUp", ending.hangUp}});
    return wait(lanPythonTask(kLanEndingProbe, QByteArray::fromStdString(spec.dump())), 60'000);
}

// Every way a request with a code can end, once with the right code and once
// with a wrong one. Whatever the ending, the peer sees the same (how much it may
// send, whether the connection is cut or drained and answered, and when) but
// for the answer to the code itself; and every wrong code is counted, so that
// the address locks after its free attempts however its requests end. A code
// used to be told apart by how its chunked body was cut, and went uncounted.
TEST(LanCodeCheck, EveryEndingOfARequestLooksAlikeWhateverTheCodeAndCountsIt)
{
    TempDir dir;
    FakeClock clock;
    const QByteArray pack = serverTestBytes(1000);
    const QList<LanItem> items = {{u"lesson.zorvapack"_qs, u"lesson.zorvapack"_qs, LanItemKind::pack, 1000,
                                   serverTestSha(pack), std::nullopt, dir.write(u"lesson.zorvapack"_qs, pack)}};
    // A body must bring 4 KiB a second: the route's 4 KiB allowance then lasts
    // 1.5 s, a stranger's 16 KiB 4.5 s.
    LanPublishServer server(clock, {.address = QHostAddress(u"127.0.0.1"_qs),
                                    .port = 0,
                                    .idleLimit = 10s,
                                    .headLimit = 500ms,
                                    .minBodyRate = 4096});
    wait(server.start(items, u"012345"_qs));
    QSignalSpy locked(&server, &LanPublishServer::addressLockedOut);

    const QString report = serverTestReport(u"pc-1"_qs, "lesson.zorvapack", 10);
    // "CODE" stands for the code.
    const auto sized = [](qint64 declared) {
        return u"POST /progress?code=CODE HTTP/1.1\r\nHost: x\r\nContent-Length: "_qs + QString::number(declared) +
               u"\r\n\r\n"_qs;
    };
    const QString chunked = u"POST /progress?code=CODE HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"_qs;
    const auto body = [&sized](qint64 declared, int sent) { return sized(declared) + QString(sent, u'x'); };
    struct Ending {
        const char* what;
        QString send;
        bool hangUp;
        // What the right code's request comes to; a wrong code's answer is 403.
        const char* rightSeen;
    };
    const Ending endings[] = {
        {"whole", sized(report.toUtf8().size()) + report, false, "answer 200"},
        {"whole, chunked",
         chunked + QString::number(report.toUtf8().size(), 16) + u"\r\n"_qs + report + u"\r\n0\r\n\r\n"_qs, false,
         "answer 200"},
        {"chunked, one chunk past the route's size that never ends",
         chunked + u"2000\r\n"_qs + QString(5000, u'x'), false, "cut"},
        {"chunked, within the route's size, never ending", chunked + u"1000\r\n"_qs + QString(100, u'x'), false,
         "cut"},
        {"past the route's size, sent whole", body(5000, 5000), false, "answer 413"},
        {"past a stranger's size, sent whole", body(20000, 20000), false, "answer 413"},
        {"past what is ever drained", body(100000, 1000), false, "cut"},
        // Cut at the deadline its declared length gives it.
        {"half-sent", body(3000, 1000), false, "cut"},
        {"cut by the peer after part of the body", body(3000, 100), true, "hung up"},
    };
    QList<LanEnding> sent;
    for (int i = 0; i < int(std::size(endings)); ++i) {
        sent.append({QString(endings[i].send).replace(u"CODE"_qs, u"012345"_qs), u"127.0.60.%1"_qs.arg(i + 1),
                     endings[i].hangUp});
        sent.append({QString(endings[i].send).replace(u"CODE"_qs, u"999999"_qs), u"127.0.61.%1"_qs.arg(i + 1),
                     endings[i].hangUp});
    }
    const Json seen = lanEndings(*server.port(), sent);
    ASSERT_EQ(seen.size(), sent.size()) << seen.dump();
    for (int i = 0; i < int(std::size(endings)); ++i) {
        SCOPED_TRACE(endings[i].what);
        const Json& right = seen[2 * i];
        const Json& wrong = seen[2 * i + 1];
        EXPECT_EQ(right["sent"], wrong["sent"]);
        const std::string rightSeen = right["seen"].get<std::string>();
        EXPECT_EQ(rightSeen, endings[i].rightSeen);
        if (rightSeen.starts_with("answer")) {
            EXPECT_EQ(wrong["seen"], "answer 403");
            EXPECT_EQ(right.value("closedAfter", false), wrong.value("closedAfter", false));
        } else {
            EXPECT_EQ(wrong["seen"], right["seen"]);
        }
        if (right.contains("seconds") && wrong.contains("seconds")) {
            EXPECT_NEAR(right["seconds"].get<double>(), wrong["seconds"].get<double>(), 0.5);
        }
    }
    EXPECT_EQ(server.guard().wrongCount(), qint64(std::size(endings))) << "every wrong code was counted";
    EXPECT_EQ(locked.size(), 0);

    // Wrong codes whose requests never end still lock their address, and the teacher is told.
    QList<LanEnding> guesses;
    for (int i = 0; i < PairingGuard::kFreeAttempts; ++i)
        guesses.append({QString(endings[2].send).replace(u"CODE"_qs, QString::number(100000 + i)), u"127.0.62.1"_qs,
                        false});
    const Json guessed = lanEndings(*server.port(), guesses);
    for (const Json& guess : guessed)
        EXPECT_EQ(guess["seen"], "cut");
    EXPECT_EQ(locked.size(), 1);
    const Json after = lanProbe(*server.port(), {{u"GET"_qs, u"/manifest?code=012345"_qs, {}, std::nullopt,
                                                   u"127.0.62.1"_qs}});
    EXPECT_EQ(after[0]["status"], 429);
    server.stopNow();
}

// Connections opened one after another, each held to the end: a "fetch" sends
// its request, reads the answer and keeps the connection; a "download" reads its
// answer slowly, a piece every few milliseconds; each reports what it read and
// whether the server cut it. Each connection opens `gapMs` after the one before.
constexpr const char* kLanRoomProbe = R"PY(
import json, socket, sys, threading, time
spec = json.load(sys.stdin)
out = [None] * len(spec["connections"])
def read_answer(s):
    data = b""
    while b"\r\n\r\n" not in data:
        piece = s.recv(4096)
        if not piece:
            return None, data
        data += piece
    head, _, rest = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        key, _, value = line.partition(b":")
        if key.strip().lower() == b"content-length":
            length = int(value)
    return (int(head.split(b" ")[1]), length), rest
def run(i, c, until):
    report = {"status": 0, "bodyBytes": 0, "cut": False}
    try:
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.settimeout(10)
        s.bind((c["from"], 0))
        s.connect((spec["host"], spec["port"]))
        s.sendall(c["send"].encode("latin-1"))
        answer, rest = read_answer(s)
        if answer is None:
            report["cut"] = True
        else:
            report["status"], length = answer
            got = len(rest)
            while got < length:
                piece = s.recv(c.get("pieceBytes", 65536))
                if not piece:
                    report["cut"] = True
                    break
                got += len(piece)
                if c.get("pieceGapMs"):
                    time.sleep(c["pieceGapMs"] / 1000.0)
            report["bodyBytes"] = got
            if not report["cut"]:
                s.settimeout(max(0.01, until - time.monotonic()))
                try:
                    report["cut"] = s.recv(1) == b""
                except socket.timeout:
                    pass
        s.close()
    except OSError as error:
        report["cut"] = True
        report["error"] = repr(error)
    out[i] = report
until = time.monotonic() + spec["holdMs"] / 1000.0
threads = []
for i, c in enumerate(spec["connections"]):
    t = threading.Thread(target=run, args=(i, c, until))
    t.start()
    threads.append(t)
    time.sleep(c.get("gapMs", 0) / 1000.0)
for t in threads:
    t.join()
print(json.dumps(out))
)PY";

struct LanRoomConnection {
    QString from;
    QString send;
    int gapMs = 0;
    int pieceBytes = 65536;
    int pieceGapMs = 0;
};

Json lanRoom(quint16 port, const QList<LanRoomConnection>& connections, int holdMs)
{
    Json spec = {{"host", "127.0.0.1"}, {"port", port}, {"holdMs", holdMs}, {"connections", Json::array()}};
    for (const LanRoomConnection& c : connections)
        spec["connections"].push_back({{"from", c.from.toStdString()}, {"send", c.send.toStdString()},
                                       {"gapMs", c.gapMs}, {"pieceBytes", c.pieceBytes},
                                       {"pieceGapMs", c.pieceGapMs}});
    return wait(lanPythonTask(kLanRoomProbe, QByteArray::fromStdString(spec.dump())), 60'000);
}

// A full server makes room for each newcomer. A student's computer holds two
// connections: one that read the list and waits, and a download in progress.
// Strangers from many addresses, one connection each, ask for routes no one
// serves and hold on, while more keep coming. Room is made from the strangers,
// oldest first: the download ends whole and the student's waiting connection
// stays. Before, the server cut the newest connection of the address that held
// the most, the student's download.
TEST(LanRoom, AFullServerCutsStrangersBeforeAStudentsDownload)
{
    TempDir dir;
    FakeClock clock;
    const QByteArray big = serverTestBytes(3 * 1024 * 1024);
    const QList<LanItem> items = {{u"big.zorvapack"_qs, u"big.zorvapack"_qs, LanItemKind::pack, big.size(),
                                   serverTestSha(big), std::nullopt, dir.write(u"big.zorvapack"_qs, big)}};
    constexpr int kRoom = 12;
    LanPublishServer server(clock, {.address = QHostAddress(u"127.0.0.1"_qs), .port = 0, .maxConnections = kRoom});
    wait(server.start(items, u"012345"_qs));

    const auto get = [](const QString& path) { return u"GET %1 HTTP/1.1\r\nHost: x\r\n\r\n"_qs.arg(path); };
    QList<LanRoomConnection> connections;
    connections.append({.from = u"127.0.70.1"_qs, .send = get(u"/manifest?code=012345"_qs), .gapMs = 100});
    // 3 MiB at 16 KiB every 10 ms: about two seconds.
    connections.append({.from = u"127.0.70.1"_qs,
                        .send = get(u"/files/big.zorvapack?code=012345"_qs),
                        .gapMs = 100,
                        .pieceBytes = 16 * 1024,
                        .pieceGapMs = 10});
    constexpr int kStrangers = kRoom - 2 + 30;
    for (int i = 0; i < kStrangers; ++i)
        connections.append({.from = u"127.0.71.%1"_qs.arg(i + 1), .send = get(u"/nowhere"_qs), .gapMs = 40});
    connections.append({.from = u"127.0.72.1"_qs, .send = get(u"/manifest?code=012345"_qs), .gapMs = 0});
    const Json seen = lanRoom(*server.port(), connections, 3500);
    ASSERT_EQ(seen.size(), connections.size()) << seen.dump();

    EXPECT_EQ(seen[0]["status"], 200);
    EXPECT_FALSE(seen[0]["cut"].get<bool>()) << "the student's waiting connection stays while strangers hold any";
    EXPECT_EQ(seen[1]["status"], 200);
    EXPECT_EQ(seen[1]["bodyBytes"], big.size()) << seen[1].dump();
    EXPECT_FALSE(seen[1]["cut"].get<bool>());
    int strangersCut = 0;
    for (int i = 2; i < 2 + kStrangers; ++i)
        strangersCut += seen[i]["cut"].get<bool>();
    EXPECT_EQ(strangersCut, kStrangers - (kRoom - 3)) << "one for each newcomer past the room";
    EXPECT_EQ(seen[2 + kStrangers]["status"], 200) << "a new student is let in";
    server.stopNow();
}

} // namespace
