// An online challenge room as two people meet it, against a loopback gateway with
// the room server: this app's user signs in, opens the challenge from its home
// tile, goes online, creates a game of five questions; a second person (a client
// of their own, on their own account) joins with the code in small letters; both
// get ready, and the game runs to the standings, the user answering by keys. The
// result closes the room without a leave. In Arabic, then English.

#include "flows/flow_support.h"
#include "flows/other_account.h"

#include "base_ui/zorva_dialog.h"
#include "content/live/challenge_service.h"
#include "content/live/zorva_accounts.h"
#include "features/challenge/challenge_question_card.h"
#include "features/challenge/challenge_screen.h"
#include "features/challenge/online/challenge_online_screen.h"
#include "features/challenge/online/challenge_room_screen.h"
#include "support/challenge_functions.h"
#include "support/live_gateway_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/zorva_session_fixture.h"
#include "utils/clock.h"
#include "widgets/zorva_choice.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QUrlQuery>

namespace rooms92_flow {

using namespace zorva;

namespace {

// The same uid links the gateway account, the room profile and the sign-in page, so all three must
// use this constant.
const QString kReaderUid = u"flow-rooms-reader"_qs;
const QString kOtherUid = u"flow-rooms-other"_qs;

// One server for the whole process, built on the first call. The pointer stays valid until exit,
// so the room model, the sign-in page and both accounts can share it.
zorva::test::LiveGatewayServer* gatewayServer()
{
    static zorva::test::LiveGatewayServer server;
    return &server;
}

zorva::test::ChallengeFunctions* roomModel()
{
    // Evaluating gatewayServer() here completes the server before the model, so at exit the model
    // is destroyed first and does not outlive the server it was given. The lambda hands the model
    // wall-clock time in milliseconds.
    static zorva::test::ChallengeFunctions model(*gatewayServer(), [] { return QDateTime::currentMSecsSinceEpoch(); });
    return &model;
}

// loopbackSession() takes this as a plain function, so the uid is fixed here and not captured. The
// account of that uid has to be on the server before the sign-in button is clicked.
QCoro::Task<bool> openRoomsSignInPage(QString address)
{
    return flow::signInAtOnce(gatewayServer(), std::move(address), kReaderUid);
}

// The other person, on an account of their own.
struct RoomsOtherPerson {
    // Declared before service, which is built from *account.session. Members are built in this
    // order and destroyed in reverse, so the service goes before the session it works on.
    flow::OtherAccount account{*gatewayServer(), ZorvaAccount{kOtherUid, u"Bilal"_qs, u"bilal@example.com"_qs,
                                                              ZorvaSignInMethod::google}};
    std::unique_ptr<ChallengeService> service = std::make_unique<ChallengeService>(*account.session);
};

// Asks for the top dialog afresh on each poll, so a dialog that opens a little later is still
// found. The button is assigned inside the condition; if the wait runs out, the result is null.
QAbstractButton* roomsDialogButton(const QString& name)
{
    QAbstractButton* found = nullptr;
    flow::waitFor([&] {
        ZorvaDialog* dialog = flow::topDialog();
        return dialog && (found = flow::shownButton(dialog, name)) != nullptr;
    });
    return found;
}

// Plays one whole game and ends on home, ready for the next language. The session and the other
// person come from the caller and last across both passes, while the room and its code are new
// each time.
void playIn(const QString& lang, ZorvaAccountSession& session, RoomsOtherPerson& other)
{
    auto* entry = flow::openFromHome<ChallengeScreen>(u"family_contest"_qs);
    flow::check(entry != nullptr, u"the challenge tile opens its screen (%1)"_qs.arg(lang));
    if (!entry)
        return;
    flow::click(flow::shownButton(entry, u"challengeDoorOnline"_qs), u"Play online"_qs);
    auto* online = flow::topPage<ChallengeOnlineScreen>();
    flow::check(online != nullptr, u"the online door opens the online screen"_qs);
    if (!online)
        return;
    // A pass that starts signed in skips this block. After a sign-in in the Arabic pass, the
    // English one goes straight to the menu, and the sign-in picture exists for Arabic alone.
    if (!session.signedIn()) {
        flow::check(flow::waitFor([&] { return online->body() == ChallengeOnlineScreen::Body::signIn; }),
                    u"a signed-out user is asked to sign in"_qs);
        flow::settle();
        flow::picture(u"rooms-sign-in-"_qs + lang);
        flow::click(flow::shownButton(online, u"google"_qs), u"Continue with Google"_qs);
    }
    flow::check(flow::waitFor([&] { return online->body() == ChallengeOnlineScreen::Body::menu; }),
                u"the game menu once signed in with a Rovez identity"_qs);
    flow::settle();
    flow::picture(u"rooms-menu-"_qs + lang);

    // A game of five questions.
    flow::click(flow::shownButton(online, u"onlineCreate"_qs), u"Create a game"_qs);
    // Waiting for the confirm button also waits for the dialog, so topDialog() on the next line
    // has something to return.
    QAbstractButton* confirm = roomsDialogButton(u"settingsConfirm"_qs);
    ZorvaDialog* dialog = flow::topDialog();
    // Stays empty when the dialog or its count row is missing. The size check then reports the
    // failure and the guard below keeps first() off an empty list.
    QList<ZorvaChoiceChip*> counts;
    if (dialog)
        if (QWidget* row = dialog->findChild<QWidget*>(u"settingsCount"_qs))
            counts = row->findChildren<ZorvaChoiceChip*>();
    flow::check(counts.size() == 4, u"four question counts to choose from"_qs);
    // The first chip has to mean five questions, because the loop further down plays exactly
    // rounds 0 to 4 and then expects the standings.
    if (!counts.isEmpty())
        flow::click(counts.first(), u"five questions"_qs);
    flow::settle();
    flow::picture(u"rooms-settings-"_qs + lang);
    flow::click(confirm, u"Create a game"_qs);
    ChallengeRoomScreen* room = nullptr;
    // Needs both the page and its room: the code is read through room() just below. The assignment
    // in the condition keeps the page for the rest of the pass.
    flow::check(flow::waitFor([&] { return (room = flow::topPage<ChallengeRoomScreen>()) && room->room(); }),
                u"the new room's lobby"_qs);
    if (!room)
        return;
    // Kept as a copy, since the other person's ready and answer calls need it as well as the join.
    const QString code = room->room()->code();

    // The other person joins with the code in small letters.
    const std::optional<QString> typed = ChallengeService::codeIn(u" "_qs + code.toLower() + u" "_qs);
    flow::check(typed == code, u"the small-letter code reads as the room's"_qs);
    zorva::test::wait(other.service->join(*typed, {}));
    flow::check(flow::waitFor([&] { return room->room() && room->room()->active().size() == 2; }),
                u"the lobby shows the second player"_qs);
    flow::settle();
    flow::picture(u"rooms-lobby-"_qs + lang);

    // The other person gets ready through the service first, so the user's click is the last one
    // missing and is what starts the game.
    zorva::test::wait(other.service->ready(code, true));
    flow::click(flow::shownButton(room, u"roomReadyButton"_qs), u"I'm ready"_qs);
    flow::check(flow::waitFor([&] { return room->room() && room->room()->status() == ChallengeStatus::playing; }),
                u"the game starts when everyone is ready"_qs);
    for (int round = 0; round < 5; ++round) {
        // The previous round's reveal may still be showing here. Waiting for the round number, no
        // reveal and canAnswer() together keeps the key press below from landing before the new
        // question takes it.
        flow::check(flow::waitFor([&] {
                        return room->room() && room->room()->round() == round && !room->room()->reveal()
                               && room->canAnswer();
                    }),
                    u"question %1 is open"_qs.arg(round + 1));
        if (round == 0) {
            flow::settle();
            flow::picture(u"rooms-play-"_qs + lang);
        }
        // The user presses 1, 2, 3, 4, 1 over the five rounds while the other person sends 1, 2,
        // 3, 0, 1. The remainder keeps both within four choices; neither side looks at which
        // answer is right.
        QTest::keyClick(room, Qt::Key(Qt::Key_1 + round % 4));
        zorva::test::wait(other.service->answer(code, (round + 1) % 4));
        // The reveal is expected only now that both players have answered. The next turn of the
        // loop waits for it to go away again.
        flow::check(flow::waitFor([&] { return room->room() && room->room()->reveal(); }),
                    u"both answered: the answer shows"_qs);
        if (round == 0) {
            flow::settle();
            flow::picture(u"rooms-reveal-"_qs + lang);
        }
    }
    flow::check(flow::waitFor([&] { return room->room() && room->room()->status() == ChallengeStatus::finished; }),
                u"the game ends with the standings"_qs);
    flow::settle();
    flow::picture(u"rooms-result-"_qs + lang);
    // Counted just before closing and compared afterwards. The model is shared by both languages,
    // so a difference is tested and not a total of zero.
    const int leaves = int(roomModel()->steps(u"leave"_qs).size());
    flow::click(flow::shownButton(room, u"pageBack"_qs), u"back from the finished room"_qs);
    // The comparison below comes after the online screen is back, so the room has been closed by
    // then.
    flow::check(flow::waitFor([&] { return flow::topPage<ChallengeOnlineScreen>() != nullptr; }),
                u"back on the online screen"_qs);
    flow::check(roomModel()->steps(u"leave"_qs).size() == leaves, u"a finished room is closed without a leave"_qs);
    flow::backToHome();
}

void rooms92()
{
    flow::waitForHome();
    zorva::test::LiveGatewayServer& server = *gatewayServer();
    // Each person is entered twice under one uid: as an account the gateway can sign in, and as a
    // profile the room model knows. A uid changed in one place alone would separate the two.
    server.addAccount({kReaderUid, u"Sara"_qs, u"sara@example.com"_qs, u"google.com"_qs});
    server.addAccount({kOtherUid, u"Bilal"_qs, u"bilal@example.com"_qs, u"google.com"_qs});
    roomModel()->addProfile({kReaderUid, u"k-sara"_qs, u"Sara"_qs, u"sara"_qs, QByteArray("\x89PNG-sara"), false});
    roomModel()->addProfile({kOtherUid, u"k-bilal"_qs, u"Bilal"_qs, u"bilal"_qs, QByteArray("\x89PNG-bilal"), false});
    // Applies to both games. In round 0 the flow settles and takes a picture while the answer
    // shows, so a much shorter time could let the next question into that picture.
    roomModel()->revealMs = 1500;
    ZorvaAccountSession* session = flow::loopbackSession(server, openRoomsSignInPage);
    if (!session)
        return flow::quitFromTheMenu();
    // One other person serves both languages. As a local made after the session, it is gone before
    // the static server it refers to.
    RoomsOtherPerson other;
    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        playIn(lang, *session, other);
    }
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("rooms92", rooms92);

} // namespace rooms92_flow
