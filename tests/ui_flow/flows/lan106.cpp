// Sharing over the local network with two programs, a teacher's and a student's, each
// with a home folder of its own, run side by side by scripts/ui-flow.sh inside a
// network namespace that has loopback alone (so announcements and transfers never
// leave this machine). In each of two rounds the teacher publishes a pack and shows
// the pairing code; the student finds the teacher's computer, types the code read off
// the teacher's screen, downloads the pack with its progress and has it installed.
// The first round is a teacher in Arabic and a student in English, the second the
// other way round.
//
// What a person reads off the other screen goes through files in the folder
// $ZORVA_FLOW_PEER_DIR: "code-<round>" (the teacher's code) and "done-<round>" (the
// student has installed the pack). The packs are signed with the flows' own key:
// the student's receive screen installs through a content root over the program's
// own folders and registry that trusts that key, since no test can sign for the
// build's key.

#include "flows/flow_peer.h"
#include "flows/flow_support.h"

#include "app/home/home_corner_buttons.h"
#include "app/school/school_hub.h"
#include "base/async.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/pack_signature.h"
#include "features/lan/lan_publish_screen.h"
#include "features/lan/lan_receive_screen.h"
#include "support/pack_builder.h"
#include "support/wait.h"
#include "utils/build_info.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <cstring>

namespace lan106_flow {

using namespace zorva;

namespace {

// The flows' signing key (a test key of no value anywhere else).
constexpr const char* kLan106PrivateKey = "6a1f0c3e5b7d9f2e4c6a8b0d2f4e6a8c0b2d4f6e8a0c2e4b6d8f0a2c4e6b8d0f";
constexpr int kLan106PeerWaitMs = 180000;

bool lan106WritePeerFile(const QString& name, const QByteArray& bytes) { return flow_peer::writePeerFile(name, bytes); }

std::optional<QByteArray> lan106ReadPeerFile(const QString& name, int timeoutMs = kLan106PeerWaitMs)
{
    return flow_peer::readPeerFile(name, timeoutMs);
}

struct Lan106Round {
    int number;
    QString teacherLang;
    QString studentLang;
    QString packId;
};

const Lan106Round kLan106Rounds[] = {
    {1, u"ar"_qs, u"en"_qs, u"lan106.first"_qs},
    {2, u"en"_qs, u"ar"_qs, u"lan106.second"_qs},
};

QString lan106ReadBackId(const Lan106Round& round)
{
    return u"library/lan106/"_qs + round.packId + u".json"_qs;
}

// A pack large enough that its transfer is seen under way: placeholder bytes and a
// small file the student reads back once the pack is installed.
QString lan106MakePack(const QString& folder, const Lan106Round& round)
{
    QByteArray filler(24 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(quint32(round.number));
    for (qsizetype i = 0; i < filler.size(); i += 4) {
        const quint32 word = generator.generate();
        std::memcpy(filler.data() + i, &word, 4);
    }
    const QList<test::TestPackFile> files = {
        {lan106ReadBackId(round), QByteArray(R"({"placeholder":"received over the local network"})")},
        {u"library/lan106/"_qs + round.packId + u".bin"_qs, filler},
    };
    test::TestKeyPair key{QString::fromLatin1(kLan106PrivateKey), PackSignature::publicKeyHexFor(QString::fromLatin1(kLan106PrivateKey))};
    const Json manifest = test::manifestJson(round.packId, u"1.0.0"_qs, {u"library"_qs}, files, u"0.0.1"_qs);
    const QString path = QDir(folder).filePath(round.packId + u".zorvapack"_qs);
    QFile out(path);
    const QByteArray bytes = test::signedPack(key, manifest, files);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return path;
}

SchoolHubScreen* lan106OpenHub() { return flow_peer::openSchoolsHub(); }

// --- the teacher

void lan106TeachRound(const Lan106Round& round, const QString& packs)
{
    flow::useLanguage(round.teacherLang);
    const QString suffix = u"-"_qs + round.teacherLang;
    // A round that fails before its code is shown still tells the student, which
    // then fails at once instead of waiting.
    bool told = false;
    const auto tellNothing = qScopeGuard([&] {
        if (!told)
            lan106WritePeerFile(u"code-%1"_qs.arg(round.number), QByteArray());
    });
    const QString pack = lan106MakePack(packs, round);
    flow::check(!pack.isEmpty(), u"the pack to publish is written"_qs);
    SchoolHubScreen* hub = lan106OpenHub();
    if (!hub || pack.isEmpty())
        return;
    flow::click(hub->publishTile()->tapArea(), u"Publish to the students' computers"_qs);
    auto* publish = flow::topPage<LanPublishScreen>();
    flow::check(publish != nullptr, u"the publish screen opens"_qs);
    if (!publish)
        return;
    flow::answerFileDialog(pack);
    flow::click(publish->addPackButton(), u"Add packs"_qs);
    flow::check(flow::waitFor([&] { return publish->service().items().size() == 1 && !publish->isBusy(); }),
                u"the pack is on the list to publish"_qs);
    flow::settle();
    flow::picture(u"teacher-setup"_qs + suffix);
    flow::click(publish->startButton(), u"Start publishing"_qs);
    flow::check(flow::waitFor([&] { return publish->runningView()->isVisible() && publish->service().code().has_value(); }),
                u"publishing runs and shows its code"_qs);
    QString shown = publish->codeText()->text();
    flow::check(shown.remove(u' ').size() == 6, u"the code shown is six digits"_qs);
    const QFontInfo drawn = publish->codeText()->fontInfo();
    flow::check(drawn.pixelSize() >= LanPublishScreen::kCodePixelSize - 1 && drawn.bold(),
                u"the code is drawn in large bold digits"_qs);
    flow::settle();
    flow::picture(u"teacher-code"_qs + suffix);
    // The student reads the code off this screen.
    told = lan106WritePeerFile(u"code-%1"_qs.arg(round.number), publish->service().code().value_or(QString()).toUtf8());
    flow::check(told, u"the code is told to the student"_qs);
    flow::check(lan106ReadPeerFile(u"done-%1"_qs.arg(round.number)) == QByteArray("installed"),
                u"the student has the pack installed"_qs);
    flow::check(flow::waitFor([&] {
                    for (QWidget* tile : publish->findChildren<QWidget*>(u"lanReceiverTile"_qs))
                        if (tile->isVisible())
                            return true;
                    return false;
                }),
                u"the student's computer is listed among the receivers"_qs);
    flow::settle();
    flow::picture(u"teacher-receivers"_qs + suffix);
    flow::click(publish->stopButton(), u"Stop publishing"_qs);
    flow::check(flow::waitFor([&] { return publish->setupView()->isVisible(); }), u"publishing stops"_qs);
    flow::backToHome();
}

void lan106Teacher()
{
    flow::waitForHome();
    if (!flow_peer::onlyLoopback())
        return flow::quitFromTheMenu();
    QTemporaryDir packs;
    for (const Lan106Round& round : kLan106Rounds)
        lan106TeachRound(round, packs.path());
    flow::useLanguage(u"ar"_qs);
    flow::quitFromTheMenu();
}

// --- the student

// Waits for the item's transfer to end installed, and pictures it once while under
// way, as soon as its bar has moved. True when it ended installed after the bar had
// shown more than one value.
bool lan106WatchTransfer(LanReceiveScreen* receive, const QString& suffix)
{
    QSet<int> values;
    bool pictured = false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!receive->findChildren<QWidget*>(u"lanItemDone"_qs).isEmpty())
            return values.size() > 1;
        if (!receive->findChildren<QWidget*>(u"lanItemError"_qs).isEmpty()) {
            flow::picture(u"student-refused"_qs + suffix);
            return false;
        }
        for (QProgressBar* bar : receive->findChildren<QProgressBar*>()) {
            if (!bar->isVisible())
                continue;
            values.insert(bar->value());
            if (!pictured && bar->value() >= 150 && bar->value() < 1000) {
                flow::picture(u"student-downloading"_qs + suffix);
                pictured = true;
            }
        }
    }
    return false;
}

void lan106LearnRound(const Lan106Round& round)
{
    flow::useLanguage(round.studentLang);
    const QString suffix = u"-"_qs + round.studentLang;
    // Whatever happens, the teacher learns how the round ended and stops waiting.
    QByteArray outcome = "failed";
    const auto tellTeacher = qScopeGuard([&] { lan106WritePeerFile(u"done-%1"_qs.arg(round.number), outcome); });
    SchoolHubScreen* hub = lan106OpenHub();
    if (!hub)
        return;
    flow::click(hub->receiveTile()->tapArea(), u"Receive from the teacher's computer"_qs);
    auto* receive = flow::topPage<LanReceiveScreen>();
    flow::check(receive != nullptr, u"the receive screen opens"_qs);
    if (!receive)
        return;
    // The teacher's announcements bring its computer onto the list.
    QList<QAbstractButton*> chips;
    flow::check(flow::waitFor([&] { return !(chips = receive->deviceChips()).isEmpty(); }, 60000),
                u"the teacher's computer is heard"_qs);
    if (chips.isEmpty())
        return;
    flow::settle();
    flow::picture(u"student-found"_qs + suffix);
    flow::click(chips.first(), u"the teacher's computer"_qs);
    flow::check(receive->addressField()->text() == u"127.0.0.1" && !receive->portField()->text().isEmpty(),
                u"its address and port are filled in"_qs);
    const std::optional<QByteArray> code = lan106ReadPeerFile(u"code-%1"_qs.arg(round.number));
    flow::check(code && !code->isEmpty(), u"the teacher's screen shows a code"_qs);
    if (!code || code->isEmpty())
        return;
    receive->codeField()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(receive->codeField(), QString::fromUtf8(*code));
    flow::settle();
    flow::picture(u"student-code"_qs + suffix);
    flow::click(receive->connectButton(), u"Connect"_qs);
    flow::check(flow::waitFor([&] { return receive->offered().size() == 1; }), u"the teacher's pack is offered"_qs);
    flow::settle();
    flow::picture(u"student-offered"_qs + suffix);
    QAbstractButton* download = flow::shownButton(receive, u"lanDownload"_qs);
    flow::check(download != nullptr, u"the pack has a Download button"_qs);
    if (!download)
        return;
    QTest::mouseClick(download, Qt::LeftButton, {}, download->rect().center());
    flow::check(lan106WatchTransfer(receive, suffix), u"the download shows its progress and ends installed"_qs);
    ContentRoot* root = flow::contentRoot();
    flow::check(root && flow::waitFor([&] { return root->registry().packById(round.packId).has_value(); }),
                u"the registry lists the received pack"_qs);
    const std::optional<QByteArray> back = root ? test::wait(root->read(lan106ReadBackId(round))) : std::nullopt;
    const bool readBack = back && back->contains("received over the local network");
    flow::check(readBack, u"the program reads the pack's content"_qs);
    flow::settle();
    flow::picture(u"student-installed"_qs + suffix);
    if (readBack)
        outcome = "installed";
    flow::backToHome();
}

void lan106Student()
{
    flow::waitForHome();
    if (!flow_peer::onlyLoopback())
        return flow::quitFromTheMenu();
    ContentRoot* root = flow::contentRoot();
    if (!root)
        return flow::quitFromTheMenu();
    // The program's own folders and registry, trusting the flows' key; the receive
    // screen finds it before the window's root.
    ContentRoot trusting(root->paths(), root->registry(), PackSignature::publicKeyHexFor(QString::fromLatin1(kLan106PrivateKey)),
                         QString::fromUtf8(buildinfo::packagedAssetsDir()));
    auto* handed = new HandedDown<ContentRoot*>(&trusting, flow::homeNavigator());
    for (const Lan106Round& round : kLan106Rounds)
        lan106LearnRound(round);
    delete handed;
    flow::useLanguage(u"ar"_qs);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("lan106-teacher", lan106Teacher);
ZORVA_UI_FLOW("lan106-student", lan106Student);

} // namespace lan106_flow
