// The race in good deeds as two people meet it, against a loopback gateway with
// the khair model: this app's user signs in from the home tile, makes a group and
// shows its code; a second person (a client of their own, on their own account)
// joins with the code in small letters and makes a group of their own, whose link
// this user opens through the desktop (xdg-open starts the program, which hands
// the link to this running copy). Both see the board; a member's preview opens
// the group without a join; the owner removes the other, who then leaves his own
// group. In Arabic, then English.

#include "flows/flow_support.h"
#include "flows/other_account.h"

#include "app/home/home_shell.h"
#include "app/home/service_card.h"
#include "base_ui/zorva_dialog.h"
#include "content/live/khair_service.h"
#include "content/live/zorva_accounts.h"
#include "features/khair_race/khair_group_screen.h"
#include "features/khair_race/khair_race_screen.h"
#include "profiles/profile_manager.h"
#include "support/khair_functions.h"
#include "support/live_gateway_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/zorva_session_fixture.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QUrlQuery>

namespace khair93_flow {

using namespace zorva;

namespace {

const QString kReaderUid = u"flow-khair-reader"_qs;
const QString kOtherUid = u"flow-khair-other"_qs;

zorva::test::LiveGatewayServer* gatewayServer()
{
    static zorva::test::LiveGatewayServer server;
    return &server;
}

zorva::test::KhairFunctions* khairModel()
{
    static zorva::test::KhairFunctions model(*gatewayServer());
    return &model;
}

QCoro::Task<bool> openKhairSignInPage(QString address)
{
    return flow::signInAtOnce(gatewayServer(), std::move(address), kReaderUid);
}

// The other person, on an account of their own.
struct OtherPerson {
    flow::OtherAccount account{*gatewayServer(), ZorvaAccount{kOtherUid, u"Bilal"_qs, u"bilal@example.com"_qs,
                                                              ZorvaSignInMethod::google}};
    std::unique_ptr<KhairService> service = std::make_unique<KhairService>(*account.session);
};

QAbstractButton* dialogButton(const QString& name)
{
    QAbstractButton* found = nullptr;
    flow::waitFor([&] {
        ZorvaDialog* dialog = flow::topDialog();
        return dialog && (found = flow::shownButton(dialog, name)) != nullptr;
    });
    return found;
}

void typeInDialog(const QString& text)
{
    QLineEdit* field = nullptr;
    flow::waitFor([&] {
        ZorvaDialog* dialog = flow::topDialog();
        return dialog && (field = dialog->findChild<QLineEdit*>(u"khairTextField"_qs)) != nullptr;
    });
    flow::check(field != nullptr, u"the dialog's text field"_qs);
    if (field)
        field->setText(text);
}

// The link through the desktop: the desktop entry names the built zorva_host, which
// xdg-open starts with the link; it finds this copy running and hands the link over.
bool openThroughDesktop(const QString& link)
{
    // The build tree's program: <build>/host beside this <build>/tests/ui_flow.
    const QString program = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u"../../host/zorva_host"_qs);
    QProcess setup;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"ZORVA_HOST_PROGRAM"_qs, program);
    setup.setProcessEnvironment(environment);
    setup.start(u"bash"_qs, {QString::fromUtf8(ZORVA_FLOW_SOURCE_DIR) + u"/scripts/setup-desktop-entry.sh"_qs});
    if (!setup.waitForFinished(30000) || setup.exitCode() != 0) {
        flow::say(u"the desktop entry was not made: "_qs + QString::fromUtf8(setup.readAllStandardError()));
        return false;
    }
    flow::say(u"xdg-open "_qs + link);
    return QProcess::startDetached(u"xdg-open"_qs, {link});
}

void raceIn(const QString& lang, ZorvaAccountSession& session, OtherPerson& other)
{
    const bool arabic = lang == u"ar";
    auto* race = flow::openFromHome<KhairRaceScreen>(u"khair_race"_qs);
    flow::check(race != nullptr, u"the race tile opens its screen (%1)"_qs.arg(lang));
    if (!race)
        return;
    if (!session.signedIn()) {
        flow::check(flow::waitFor([&] { return race->body() == KhairRaceScreen::Body::signIn; }),
                    u"a signed-out user is asked to sign in"_qs);
        flow::settle();
        flow::picture(u"khair-sign-in-"_qs + lang);
        flow::click(flow::shownButton(race, u"google"_qs), u"Continue with Google"_qs);
    }
    flow::check(flow::waitFor([&] { return race->body() == KhairRaceScreen::Body::list && !race->loading(); }),
                u"the race screen lists the groups once signed in"_qs);
    flow::settle();
    flow::picture(u"khair-race-"_qs + lang);

    // A new group, named in its window.
    const QString groupName = arabic ? u"أسرتنا"_qs : u"Our family"_qs;
    flow::click(flow::shownButton(race, u"khairNewGroup"_qs), u"New group"_qs);
    typeInDialog(groupName);
    flow::settle();
    flow::picture(u"khair-name-"_qs + lang);
    flow::click(dialogButton(u"khairTextDone"_qs), u"Create a group"_qs);
    auto* group = flow::topPage<KhairGroupScreen>();
    flow::check(group && flow::waitFor([&] { return group->group().has_value(); }), u"the new group opens"_qs);
    if (!group || !group->group())
        return;
    const QString groupId = group->group()->id;

    // Its code in the invite window.
    flow::click(flow::shownButton(group, u"khairInviteButton"_qs), u"Invite"_qs);
    QAbstractButton* copy = dialogButton(u"khairCopyCode"_qs);
    flow::check(copy != nullptr, u"the invite window shows the group's code"_qs);
    flow::settle();
    flow::picture(u"khair-invite-"_qs + lang);
    QString code;
    if (ZorvaDialog* dialog = flow::topDialog())
        if (auto* shown = dialog->findChild<ZorvaText*>(u"khairCode"_qs))
            code = shown->text();
    flow::check(code.size() == 6, u"the code this user shares: "_qs + code);
    flow::click(dialogButton(u"khairInviteClose"_qs), u"Close"_qs);

    // The other person joins with the code in small letters; both have numbers.
    const std::optional<QString> typed = KhairService::codeIn(u"  "_qs + code.toLower());
    flow::check(typed == code, u"the small-letter code reads as the group's"_qs);
    const KhairGroup joined = zorva::test::wait(other.service->joinByCode(*typed));
    flow::check(joined.members.size() == 2, u"the other person is in the group"_qs);
    if (auto* mine = khairModel()->member(groupId, kReaderUid))
        mine->stats = parseJson(R"({"pages": 40, "time": 1500})");
    if (auto* theirs = khairModel()->member(groupId, kOtherUid))
        theirs->stats = parseJson(R"({"pages": 55, "time": 1200})");
    flow::click(flow::shownButton(group, u"khairRefresh"_qs), u"refresh the group"_qs);
    flow::check(flow::waitFor([&] { return group->group() && group->group()->members.size() == 2 && !group->loading(); }),
                u"this user sees the other member"_qs);
    flow::check(flow::waitFor([&] { return group->findChild<QWidget*>(u"khairEncouragement"_qs) != nullptr; }),
                u"the board encourages the one behind"_qs);
    flow::settle();
    flow::picture(u"khair-board-"_qs + lang);
    const KhairGroup seen = zorva::test::wait(other.service->group(groupId, KhairPeriod::week));
    flow::check(seen.members.size() == 2 && !seen.members[0].stats.isEmpty(),
                u"the other person sees the same standings"_qs);

    // The owner removes the other member.
    flow::click(flow::shownButton(group, u"khairRemove_"_qs + kOtherUid), u"Remove from the group"_qs);
    flow::settle();
    flow::picture(u"khair-remove-"_qs + lang);
    flow::click(dialogButton(u"khairConfirm"_qs), u"confirm the removal"_qs);
    flow::check(flow::waitFor([&] { return group->group() && group->group()->members.size() == 1; }),
                u"the removed member is gone from the group"_qs);
    flow::backToHome();

    // The other person's group, opened by its link through the desktop.
    const KhairGroup theirs = zorva::test::wait(other.service->create(arabic ? u"أصحاب الخير"_qs : u"Friends"_qs));
    const QString theirCode = zorva::test::wait(other.service->code(theirs.id));
    const bool opened = openThroughDesktop(u"zorvaeducation://khair/"_qs + theirCode.toLower());
    flow::check(opened, u"xdg-open took the link"_qs);
    QAbstractButton* confirm = dialogButton(u"khairJoinConfirm"_qs);
    flow::check(confirm != nullptr, u"the link reached the running app and asks to join"_qs);
    flow::settle();
    flow::picture(u"khair-link-join-"_qs + lang);
    flow::click(confirm, u"Join"_qs);
    auto* linked = flow::topPage<KhairGroupScreen>();
    flow::check(linked && flow::waitFor([&] { return linked->group() && linked->group()->id == theirs.id; }),
                u"the linked group opens"_qs);
    flow::backToHome();

    // A member's preview opens the group without a join call.
    const int joins = int(khairModel()->steps().count(u"joinByCode"_qs));
    auto* again = flow::openFromHome<KhairRaceScreen>(u"khair_race"_qs);
    flow::check(again && flow::waitFor([&] { return again->body() == KhairRaceScreen::Body::list && !again->loading(); }),
                u"the race screen again"_qs);
    if (!again)
        return;
    flow::click(flow::shownButton(again, u"khairJoinWithCode"_qs), u"Join with a code"_qs);
    typeInDialog(KhairService::inviteLink(theirCode));
    flow::click(dialogButton(u"khairTextDone"_qs), u"Join"_qs);
    QAbstractButton* openIt = dialogButton(u"khairJoinConfirm"_qs);
    flow::check(openIt != nullptr, u"the preview of a group one is in"_qs);
    flow::settle();
    flow::picture(u"khair-member-preview-"_qs + lang);
    flow::click(openIt, u"Open the group"_qs);
    flow::check(flow::topPage<KhairGroupScreen>() != nullptr, u"the group opens"_qs);
    flow::check(khairModel()->steps().count(u"joinByCode"_qs) == joins, u"without a join call"_qs);

    // This user leaves the other person's group.
    auto* member = flow::topPage<KhairGroupScreen>();
    if (member) {
        flow::check(flow::waitFor([&] { return member->group().has_value(); }), u"the group loaded"_qs);
        flow::click(flow::shownButton(member, u"khairMenu"_qs), u"the group's menu"_qs);
        flow::click(dialogButton(u"khairChoice_1"_qs), u"Leave the group"_qs);
        flow::click(dialogButton(u"khairConfirm"_qs), u"confirm leaving"_qs);
        flow::check(flow::waitFor([&] { return flow::topPage<KhairRaceScreen>() != nullptr; }),
                    u"leaving closes the group"_qs);
        flow::settle();
        flow::picture(u"khair-after-leave-"_qs + lang);
    }
    flow::backToHome();

    // The other person invites this user again: the race screen lists it, and the
    // home card carries the dot until it is answered.
    zorva::test::wait(other.service->invite(theirs.id, u"k-sara"_qs));
    auto* invited = flow::openFromHome<KhairRaceScreen>(u"khair_race"_qs);
    flow::check(invited && flow::waitFor([&] { return invited->list() && invited->list()->invites.size() == 1; }),
                u"the invitation waits on the race screen"_qs);
    flow::settle();
    flow::picture(u"khair-invited-"_qs + lang);
    flow::backToHome();
    QWidget* dot = nullptr;
    flow::check(flow::waitFor([&] {
                    for (ServiceCard* card : flow::home()->serviceCards())
                        for (QWidget* candidate : card->findChildren<QWidget*>(u"khairInvitationDot"_qs))
                            if (!candidate->isHidden())
                                dot = candidate;
                    return dot != nullptr;
                }),
                u"the race's home card carries the invitation dot"_qs);
    flow::picture(u"khair-home-dot-"_qs + lang);
    auto* answer = flow::openFromHome<KhairRaceScreen>(u"khair_race"_qs);
    if (answer) {
        flow::click(flow::shownButton(answer, u"khairDecline_"_qs + theirs.id), u"Decline"_qs);
        flow::check(flow::waitFor([&] { return answer->list() && answer->list()->invites.isEmpty() && !answer->loading(); }),
                    u"declining clears the invitation"_qs);
    }
    flow::backToHome();
    flow::check(flow::waitFor([&] { return !dot || dot->isHidden(); }), u"and the dot"_qs);
}

void khair93()
{
    flow::waitForHome();
    zorva::test::LiveGatewayServer& server = *gatewayServer();
    server.addAccount({kReaderUid, u"Sara"_qs, u"sara@example.com"_qs, u"google.com"_qs});
    server.addAccount({kOtherUid, u"Bilal"_qs, u"bilal@example.com"_qs, u"google.com"_qs});
    khairModel()->addPerson({kReaderUid, u"k-sara"_qs, u"Sara"_qs, u"sara"_qs});
    khairModel()->addPerson({kOtherUid, u"k-bilal"_qs, u"Bilal"_qs, u"bilal"_qs});
    ZorvaAccountSession* session = flow::loopbackSession(server, openKhairSignInPage);
    if (!session)
        return flow::quitFromTheMenu();
    OtherPerson other;
    for (const QString& lang : {u"ar"_qs, u"en"_qs}) {
        flow::useLanguage(lang);
        raceIn(lang, *session, other);
    }
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("khair93", khair93);

} // namespace khair93_flow
