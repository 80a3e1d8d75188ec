#pragma once
// What the two programs of the read-to-a-teacher flow share: the teacher's program
// holds the loopback gateway with the eduTasmee model (the only server of the flow,
// on 127.0.0.1); the student's program reaches it at the address the teacher's
// program writes down, and signs in through the gateway's own sign-in page, which a
// plain HTTP GET visits in place of a browser. Each side tells the other what a
// person would read off the other screen through small files in
// $ZORVA_FLOW_PEER_DIR, written aside and renamed so that nothing is read half
// written; a side that ends (well or not) leaves "gone-<side>", so the other stops
// waiting at once instead of running into its limits.
//
// The voice engines listen on two loopback addresses with one port: the student's
// on 127.0.0.1, the teacher's on 127.0.0.2.

#include "content/live/zorva_account.h"
#include "content/live/zorva_accounts.h"
#include "flows/flow_support.h"
#include "flows/other_account.h"
#include "profiles/profile_manager.h"
#include "support/http_test_server.h"
#include "support/live_gateway_server.h"
#include "support/tasmee_functions.h"
#include "widgets/handed_down.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSslCertificate>
#include <QUdpSocket>
#include <QUrl>

#include <memory>
#include <optional>

namespace teacher95_pair {

inline const QString kStudentUid = QStringLiteral("flow-read-amina");
inline const QString kTeacherUid = QStringLiteral("flow-read-bilal");
inline const QString kStudentHost = QStringLiteral("127.0.0.1");
inline const QString kTeacherHost = QStringLiteral("127.0.0.2");
// A person waits long for the other side; a sanitized build beside a full test run is slow.
constexpr int kPeerWaitMs = 240000;

inline QString peerPath(const QString& name)
{
    return QDir(qEnvironmentVariable("ZORVA_FLOW_PEER_DIR")).filePath(name);
}

inline bool tell(const QString& name, const QByteArray& bytes = QByteArray("1"))
{
    const QString target = peerPath(name);
    QFile part(target + QStringLiteral(".part"));
    if (!part.open(QIODevice::WriteOnly) || part.write(bytes) != bytes.size())
        return false;
    part.close();
    QFile::remove(target);
    return QFile::rename(target + QStringLiteral(".part"), target);
}

// What the other side wrote under `name`, once it is there; nothing when the other
// side has gone (`other` is "student" or "teacher") or the wait ran out.
inline std::optional<QByteArray> await(const QString& name, const QString& other, int timeoutMs = kPeerWaitMs)
{
    const QString path = peerPath(name);
    const QString gone = peerPath(QStringLiteral("gone-") + other);
    flow::waitFor([&] { return QFile::exists(path) || QFile::exists(gone); }, timeoutMs);
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

inline bool peerDirGiven()
{
    const bool given = !qEnvironmentVariable("ZORVA_FLOW_PEER_DIR").isEmpty()
                       && QDir(qEnvironmentVariable("ZORVA_FLOW_PEER_DIR")).exists();
    flow::check(given, QStringLiteral("the two programs share a folder to tell each other what they see"));
    return given;
}

// A port free for voice and control (port + 1) on both loopback addresses.
inline int freeVoicePort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress(kStudentHost), 0))
            return 0;
        const quint16 port = probe.localPort();
        if (port >= 65534)
            continue;
        bool free = true;
        for (const QString& host : {kStudentHost, kTeacherHost})
            for (quint16 p : {port, quint16(port + 1)}) {
                if (host == kStudentHost && p == port)
                    continue;
                QUdpSocket other;
                free = free && other.bind(QHostAddress(host), p);
            }
        if (free)
            return port;
    }
    return 0;
}

// Whether this program plays a sound on the flow's sound server, once it does
// within the limit: a stream of this process among the server's playing streams.
inline bool soundPlaysFromHere(int timeoutMs = 15000)
{
    const QByteArray mark = "application.process.id = \"" + QByteArray::number(QCoreApplication::applicationPid()) + "\"";
    return flow::waitFor([&] {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
        if (!pactl.waitForFinished(5000))
            return false;
        return pactl.readAllStandardOutput().contains(mark);
    }, timeoutMs);
}

// --- the teacher's program: the gateway

inline zorva::test::LiveGatewayServer* gateway()
{
    static zorva::test::LiveGatewayServer server;
    return &server;
}

inline zorva::test::TasmeeFunctions* tasmee()
{
    static zorva::test::TasmeeFunctions model(*gateway());
    return &model;
}

// Where the teacher's program keeps the documents an application sends: an https
// server on 127.0.0.1 under the name "localhost", its certificate told to the
// student's program, which trusts it for its uploads alone.
inline zorva::test::TestCertificate* storageCertificate()
{
    static zorva::test::TestCertificate certificate = zorva::test::TestCertificate::generate();
    return &certificate;
}

inline zorva::test::HttpTestServer* storage()
{
    static zorva::test::HttpTestServer server(*storageCertificate());
    return &server;
}

// --- both programs: the app's own account session on the gateway

// The active profile's session of this program, pointed at the gateway of `base`,
// its browser `openBrowser`; null (with a failed check) when there is none.
inline zorva::ZorvaAccountSession* sessionAt(const QUrl& base, std::function<QCoro::Task<bool>(QString)> openBrowser)
{
    auto* accounts = zorva::handedDown<zorva::ZorvaAccounts*>(flow::mainWindow()).value_or(nullptr);
    flow::check(accounts != nullptr, QStringLiteral("the root hands down the account sessions"));
    if (!accounts)
        return nullptr;
    zorva::ZorvaSessionServices services = accounts->services();
    services.functionsAddress = base;
    services.signInPage = base;
    services.clients = [] { return zorva::test::directClient(); };
    services.openBrowser = std::move(openBrowser);
    accounts->setServices(services);
    const auto profile = zorva::ProfileManager::instance().activeProfile();
    zorva::ZorvaAccountSession* session = profile ? &accounts->of(profile->id) : nullptr;
    flow::check(session && flow::waitFor([&] { return session->loaded(); }),
                QStringLiteral("the session has read its file"));
    return session;
}

// The student's browser: it visits the sign-in page, which signs in whoever the
// gateway was told visits it.
inline QCoro::Task<bool> visitSignInPage(QString address)
{
    static QNetworkAccessManager* browser = zorva::test::directClient().release();
    QNetworkReply* reply = browser->get(QNetworkRequest(QUrl(address)));
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    co_return true;
}

// The teacher's browser: the page completes at once, in this program.
inline QCoro::Task<bool> completeSignInHere(QString address)
{
    return flow::signInAtOnce(gateway(), std::move(address), kTeacherUid);
}

// Signs the session in with Google when it is not, and waits for the account.
inline bool signInWithGoogle(zorva::ZorvaAccountSession& session, const QString& uid)
{
    if (!session.signedIn())
        session.signIn(zorva::ZorvaSignInMethod::google, flow::lang());
    const bool in = flow::waitFor([&] { return session.signedIn(); });
    flow::check(in && session.account() && session.account()->uid == uid,
                QStringLiteral("the program is signed in as ") + uid);
    return in;
}

} // namespace teacher95_pair
