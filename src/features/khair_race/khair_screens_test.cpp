// The race screens over the loopback gateway's khair model, in Arabic and in
// English: making a group, joining by a typed or linked code, invitations, a
// group's board and its actions, and the link host. Pictures go to the test's
// output folder for a look.
#include "features/khair_race/khair_components.h"
#include "features/khair_race/khair_group_screen.h"
#include "features/khair_race/khair_labels.h"
#include "features/khair_race/khair_race_screen.h"

#include "content/live/khair_invitations.h"
#include "features/challenge/online/rovez_setup.h"
#include "features/quran_topics/quran_study_screen_test.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_icons.h"
#include "platform/app_shell.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/contrast.h"
#include "support/dialogs.h"
#include "support/fake_host.h"
#include "support/khair_world.h"
#include "support/sign_in_card_check.h"
#include "support/temp_dir.h"
#include "utils/arabic_digits.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QIcon>
#include <QLineEdit>
#include <QTest>

namespace zorva {
namespace khair_screens_test {

using test::KhairWorld;

// Keeps the notices in order of arrival, so a test reads the newest with `shown.last()` and proves
// silence by comparing sizes. Hiding is a no-op, so a notice stays on record after a screen takes
// it down.
class KhairNoticeRecorder : public NoticeHost {
public:
    void hideCurrentNotice() override {}
    void showNotice(const QString& text) override { shown.append(text); }
    QStringList shown;
};

// Each TEST_P on this fixture runs once in Arabic and once in English, so expected texts come from
// `t()`, `n()` or a choice on `arabic()`. The navigator comes from the base fixture; the accounts,
// the server model and the clock come from `w`.
class KhairScreensTest : public test::QuranStudyScreenFixture {
protected:
    std::unique_ptr<KhairWorld> w;
    std::unique_ptr<KhairInvitations> invitations;
    KhairNoticeRecorder notices;

    void SetUp() override
    {
        test::QuranStudyScreenFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so its failure has
        // to be checked here before the world is built.
        if (HasFatalFailure())
            return;
        w = std::make_unique<KhairWorld>();
        w->signInBoth();
        invitations = std::make_unique<KhairInvitations>(w->world.clock);
        // The locator answers with the same recorder for any widget, so notices from screens and
        // from dialogs land in one list. It captures the fixture, which is why TearDown replaces
        // it.
        NoticeHost::setLocator([this](const QWidget*) { return &notices; });
    }
    void TearDown() override
    {
        NoticeHost::setLocator({});
        // The order matters: the screens go first, since they were built on the sessions in `w`
        // and on `invitations`, then `invitations`, which was built on the world's clock, and the
        // world last.
        navigator.reset();
        test::drain();
        invitations.reset();
        w.reset();
        test::QuranStudyScreenFixture::TearDown();
    }
    const AppLocalizations& t() const { return AppLocalizations::of(); }
    QString n(qint64 value) const { return arabicDigits(QString::number(value), arabic()); }

    // Makes a new race screen the navigator's home, with the fixture's shared `invitations`. It
    // returns without waiting for the first load, so callers wait on `body()` before they look at
    // anything.
    KhairRaceScreen* open(ZorvaAccountSession* session, std::optional<QString> code = std::nullopt)
    {
        auto* screen = new KhairRaceScreen(session, std::move(code), *invitations);
        navigator->setHome(screen, u"khair-race"_qs);
        navigator->show();
        return screen;
    }
    // Waits up to ten seconds for a visible widget of that type and name, and returns null when
    // none appears. If several match, the last one in `findChildren` order wins.
    template <typename T>
    T* find(const QString& name) const
    {
        T* found = nullptr;
        (void)QTest::qWaitFor([&] {
            // Cleared at each poll, because a screen may rebuild its body between two polls and
            // leave the earlier pointer dangling.
            found = nullptr;
            QWidget* top = navigator->top();
            // An open dialog takes over the search, so a widget of the same name on the screen
            // behind it is not picked up.
            if (ZorvaDialog* dialog = test::topDialog(navigator.get()))
                top = dialog;
            for (T* candidate : top->findChildren<T*>(name))
                if (candidate->isVisible())
                    found = candidate;
            return found != nullptr;
        }, 10000);
        return found;
    }
    // Waits for the button to appear and then to become enabled, since a screen may hold its
    // buttons back while a request runs. A failed assertion here ends only this helper; the
    // calling test goes on.
    void click(const QString& name)
    {
        QAbstractButton* button = find<QAbstractButton>(name);
        ASSERT_TRUE(button) << name.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isEnabled(); }, 10000)) << name.toStdString();
        button->click();
    }
    void type(const QString& text)
    {
        QLineEdit* field = find<QLineEdit>(u"khairTextField"_qs);
        ASSERT_TRUE(field);
        // Replaces the whole content, so a second call in the same dialog starts afresh rather
        // than adding to the first text.
        field->setText(text);
    }
    KhairGroupScreen* groupOnTop()
    {
        // The wait needs both a group screen on top and its group loaded, so that callers can read
        // `group()->` straight away.
        KhairGroupScreen* group = nullptr;
        (void)QTest::qWaitFor([&] { return (group = qobject_cast<KhairGroupScreen*>(navigator->top())) && group->group(); },
                        10000);
        return group;
    }
    // The texts of that name shown once the screen has settled (a rebuilt body shows on the next turn).
    QStringList texts(QWidget* root, const QString& name) const
    {
        // Returns the visible texts in `findChildren` order. Expecting an empty list costs the
        // full two seconds, because the wait only ends early once something is found.
        QStringList found;
        const auto collect = [&] {
            found.clear();
            for (ZorvaText* text : root->findChildren<ZorvaText*>(name))
                if (text->isVisible())
                    found.append(text->text());
            return !found.isEmpty();
        };
        if (!QTest::qWaitFor(collect, 2000))
            collect();
        return found;
    }
    // Counts how often the server model has recorded a step. Tests take the count before an action
    // and compare afterwards, which shows whether a request was made at all.
    int steps(const QString& step) const { return int(w->khair.steps().count(step)); }
    // The short wait gives the widget time to paint before its whole window is grabbed. The
    // language is part of the file name, so the second run does not overwrite the pictures of the
    // first.
    void picture(QWidget* widget, const QString& name)
    {
        QTest::qWait(50);
        const QImage image = widget->window()->grab().toImage();
        EXPECT_TRUE(::test::showsContent(image)) << name.toStdString();
        image.save(QDir::temp().filePath(u"khair-"_qs + name + u"-"_qs + language() + u".png"_qs));
    }
};

TEST_P(KhairScreensTest, TheSignInCardAsksTheServiceForItsMethodsAndRetries)
{
    // This session belongs to the test and not to `w`, whose two accounts are already signed in by
    // SetUp.
    test::TempDir folder;
    auto signedOut = std::make_unique<ZorvaAccountSession>(u"p-out"_qs, folder.path(), w->world.services);
    test::wait(signedOut->load());
    test::prepareSignInCard(w->world.server);
    KhairRaceScreen* race = open(signedOut.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return race->body() == KhairRaceScreen::Body::signIn; }, 10000));
    test::checkSignInCard(
        race, w->world.server, w->world.browserOpens, khairRefusalText(t(), KhairRefusal::account),
        [this](const QString& name) { test::QuranStudyScreenFixture::picture(name); }, u"khair_card"_qs);
    // The screen was built on `signedOut`, a local that is gone by the time TearDown runs, so the
    // navigator and its screens are destroyed here while the session still exists.
    navigator.reset();
    test::drain();
}

TEST_P(KhairScreensTest, AGroupIsMadeAndAnotherPersonJoinsByATypedCode)
{
    KhairRaceScreen* race = open(w->amina.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return race->body() == KhairRaceScreen::Body::list; }, 10000));
    EXPECT_EQ(texts(race, u"khairNoGroups"_qs), QStringList{t().khairNoGroups()});
    EXPECT_EQ(texts(race, u"khairAyahPhrase"_qs).size(), 1) << "the verse from the packaged text";
    if (QWidget* phrase = find<QWidget>(u"khairAyahPhrase"_qs)) {
        // The verse reads on the header's tint as the large text it is (3:1), measured on the window.
        QWidget* shown = phrase->window();
        const QImage picture = shown->grab().toImage();
        // Widget geometry is in logical pixels but the grabbed image is in device pixels, so both
        // position and size are scaled. At a ratio of 2, a phrase at (10, 20) is read from (20,
        // 40).
        const QRect at(phrase->mapTo(shown, QPoint(0, 0)) * picture.devicePixelRatio(),
                       phrase->size() * picture.devicePixelRatio());
        // One pixel is taken off each side, so that colours from just outside the phrase do not
        // enter the measurement.
        const ::test::DrawnInk drawn = ::test::drawnInk(picture, at.adjusted(1, 1, -1, -1));
        EXPECT_GE(drawn.ratio, 3.0) << drawn.ink.name().toStdString() << " on " << drawn.ground.name().toStdString();
    }
    picture(race, u"empty"_qs);

    click(u"khairNewGroup"_qs);
    QAbstractButton* create = find<QAbstractButton>(u"khairTextDone"_qs);
    ASSERT_TRUE(create);
    type(u"   "_qs);
    EXPECT_FALSE(create->isEnabled()) << "blanks only";
    QLineEdit* field = find<QLineEdit>(u"khairTextField"_qs);
    EXPECT_EQ(field->maxLength(), 40);
    // The blanks at both ends must be gone from the name that is shown and from the one the model
    // stores.
    type(u"  Our family "_qs);
    create->click();
    KhairGroupScreen* made = groupOnTop();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->group()->name, u"Our family"_qs);
    ASSERT_NE(w->khair.groupByName(u"Our family"_qs), nullptr);
    // The code is read from the model, as if Amina had passed it on, and used below for Bilal's
    // join.
    const QString code = w->khair.groupByName(u"Our family"_qs)->code;
    navigator->pop();
    // Going back makes the list load again. Waiting for the end of loading as well as for the one
    // group keeps the count line from being read halfway through a rebuild.
    ASSERT_TRUE(QTest::qWaitFor([&] { return race->list() && race->list()->groups.size() == 1 && !race->loading(); }, 10000));
    EXPECT_EQ(texts(race, u"khairGroupCount"_qs),
              QStringList{fillIn(t().khairCountLineOwner(), {{u"count", n(1)}, {u"max", n(15)}})});

    // Bilal, on his own computer, types the code in small letters with blanks around it.
    navigator.reset();
    // A fresh navigator stands for the second computer. Amina's screens are already destroyed, so
    // a search by name can only find Bilal's widgets.
    navigator = std::make_unique<ZorvaNavigator>();
    navigator->resize(900, 760);
    KhairRaceScreen* other = open(w->bilal.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->body() == KhairRaceScreen::Body::list; }, 10000));
    // Taken before the malformed code is typed, so that the check after the notice can show that
    // no preview was asked for.
    const int previews = steps(u"preview"_qs);
    click(u"khairJoinWithCode"_qs);
    type(u"ABCO23"_qs);
    click(u"khairTextDone"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.shown.isEmpty(); }, 10000));
    EXPECT_EQ(notices.shown.last(), t().khairRefusedCode());
    EXPECT_EQ(steps(u"preview"_qs), previews) << "a malformed code never reaches the server";

    click(u"khairJoinWithCode"_qs);
    type(u"  "_qs + code.toLower() + u" "_qs);
    click(u"khairTextDone"_qs);
    ZorvaText* line = find<ZorvaText>(u"khairJoinLine"_qs);
    ASSERT_TRUE(line);
    // The preview counts one member, the owner, because looking at a group does not join it; the
    // count becomes two only after the confirmation.
    EXPECT_EQ(line->text(), fillIn(t().khairJoinPreview(), {{u"name", u"Our family"_qs}, {u"owner", u"Amina"_qs},
                                                            {u"count", n(1)}}));
    EXPECT_EQ(find<QAbstractButton>(u"khairJoinConfirm"_qs)->text(), t().khairJoin());
    picture(other, u"join"_qs);
    click(u"khairJoinConfirm"_qs);
    KhairGroupScreen* joined = groupOnTop();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->group()->members.size(), 2);
    EXPECT_EQ(steps(u"joinByCode"_qs), 1);

    // Joining again: the preview says member, the group opens without a join.
    navigator->pop();
    const int joins = steps(u"joinByCode"_qs);
    // The second join starts only when the list holds the group and the screen is neither busy nor
    // loading, so it does not overlap with the work that follows the first one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->list() && other->list()->groups.size() == 1 && !other->busy(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !other->loading(); }, 10000));
    // A full link is accepted in place of a bare code. The task is kept and waited for only at the
    // end: waiting here would block on a dialog that nobody has answered yet.
    QCoro::Task<> again = other->join(u"https://zorvaeducation.app/k/"_qs + code.toLower());
    EXPECT_EQ(find<QAbstractButton>(u"khairJoinConfirm"_qs)->text(), t().khairOpenGroup());
    click(u"khairJoinConfirm"_qs);
    EXPECT_TRUE(groupOnTop());
    // Still the earlier count, so confirming as a member opened the group without a second
    // `joinByCode`.
    EXPECT_EQ(steps(u"joinByCode"_qs), joins);
    navigator->pop();
    test::wait(std::move(again));
}

TEST_P(KhairScreensTest, InvitationsAreDeclinedOrAcceptedAndTheDotCountFollows)
{
    // References into the model last only until the next group is added.
    const QString familyId = w->khair.addGroup(KhairWorld::kAmina, u"Family"_qs).id;
    // The group is looked up again by its id for each change, and only the id is carried past the
    // next `addGroup`.
    w->khair.group(familyId)->invited.append(KhairWorld::kBilal);
    const QString friendsId = w->khair.addGroup(KhairWorld::kAmina, u"Friends"_qs).id;
    w->khair.group(friendsId)->invited.append(KhairWorld::kBilal);
    KhairRaceScreen* race = open(w->bilal.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return race->body() == KhairRaceScreen::Body::list; }, 10000));
    EXPECT_EQ(invitations->pendingFor(KhairWorld::kBilal), 2) << "the list's count reaches the dots";
    // The invitations appear in the order the groups were added, so the first line is about
    // "Family".
    EXPECT_EQ(texts(race, u"khairInviteLine"_qs).first(),
              fillIn(t().khairInviteLine(), {{u"name", u"Amina"_qs}, {u"group", u"Family"_qs}}));
    picture(race, u"invitations"_qs);

    // The button's name ends in the group's id, which picks one invitation out of several that
    // look alike.
    click(u"khairDecline_"_qs + familyId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return race->list() && race->list()->invites.size() == 1 && !race->busy(); }, 10000));
    // Declining one of the two lowers the count at once, without the screen being opened again.
    EXPECT_EQ(invitations->pendingFor(KhairWorld::kBilal), 1);
    // Accepting leads straight into the group, with no confirmation step between.
    click(u"khairAccept_"_qs + friendsId);
    KhairGroupScreen* group = groupOnTop();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->group()->id, friendsId);
}

TEST_P(KhairScreensTest, TheBoardRanksMembersAndTheOwnerRemovesOne)
{
    // The reference can be held through the whole set-up because no second group is added in this
    // test.
    test::KhairFunctions::Group& group = w->khair.addGroup(KhairWorld::kAmina, u"Family"_qs);
    group.members[0].stats = parseJson(R"({"pages": 40, "time": 100})");
    group.members.append({KhairWorld::kBilal, {u"pages"_qs, u"time"_qs}, false, parseJson(R"({"pages": 55, "time": 161})")});
    w->khair.addPerson({u"uid-chadia"_qs, u"k-chadia"_qs, u"Chadia"_qs, QString()});
    // Chadia has the most pages but has paused sharing, so she tests that a paused member's number
    // neither shows nor ranks. She has no handle either, which the invited row is checked for.
    group.members.append({u"uid-chadia"_qs, {u"pages"_qs}, true, parseJson(R"({"pages": 90})")});
    group.invited.append(u"uid-chadia"_qs);
    const QString id = group.id;
    KhairService service(*w->amina, &w->world.clock);
    auto* screen = new KhairGroupScreen(service, id, u"Family"_qs);
    // A plain page lies beneath the group screen, so the depth is 2 while the group is open and 1
    // once it has closed itself.
    navigator->setHome(new QWidget, u"/"_qs);
    navigator->push(screen, u"khair-group"_qs);
    navigator->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->group().has_value() && !screen->loading(); }, 10000));
    // Bilal's 55 comes before Amina's 40, and Chadia is last in spite of her 90, with the paused
    // text in place of a value.
    EXPECT_EQ(texts(screen, u"khairBoardValue"_qs),
              (QStringList{arabic() ? u"٥٥ صفحة"_qs : u"55 pages"_qs, arabic() ? u"٤٠ صفحة"_qs : u"40 pages"_qs,
                           t().khairSharingPaused()}));
    // The gap is to the member just ahead of the viewer: 55 - 40 = 15 pages.
    EXPECT_EQ(texts(screen, u"khairEncouragementText"_qs),
              QStringList{fillIn(t().khairAheadOfYou(),
                                 {{u"name", u"Bilal"_qs}, {u"gap", arabic() ? u"١٥ صفحة"_qs : u"15 pages"_qs}})});
    // A paused member still counts as a member, hence three.
    EXPECT_EQ(texts(screen, u"khairMembersHeading"_qs),
              QStringList{fillIn(t().khairMembersHeading(), {{u"count", n(3)}, {u"max", n(15)}})});
    EXPECT_EQ(texts(screen, u"khairInvitedHandle"_qs), QStringList{}) << "no handle line without a handle";
    picture(screen, u"board"_qs);

    // Ranking by reading time is worked out here; the period goes to the server.
    const int gets = steps(u"get"_qs);
    screen->setItem(KhairItem::time);
    // The gap is 161 - 100 = 61 seconds and reads as 2 minutes, so a started minute counts as a
    // whole one.
    EXPECT_EQ(texts(screen, u"khairEncouragementText"_qs),
              QStringList{fillIn(t().khairAheadOfYou(),
                                 {{u"name", u"Bilal"_qs}, {u"gap", arabic() ? u"دقيقتان"_qs : u"2 minutes"_qs}})});
    screen->setPeriod(KhairPeriod::week);
    // Neither the change of item nor the choice of week has asked the server. Month below brings
    // the total to exactly `gets + 1`.
    EXPECT_EQ(steps(u"get"_qs), gets);
    screen->setPeriod(KhairPeriod::month);
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps(u"get"_qs) == gets + 1 && !screen->loading(); }, 10000));
    EXPECT_EQ(w->world.server.calls(u"eduContest"_qs).last().data.value("period", ""), "month");

    click(u"khairRemove_"_qs + KhairWorld::kBilal);
    click(u"khairConfirm"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->group() && screen->group()->members.size() == 2 && !screen->busy(); }, 10000));
    // Looked up directly because `find` would wait its full ten seconds for a card that is meant
    // to be absent.
    EXPECT_EQ((screen->findChild<QWidget*>(u"khairMemberCard_"_qs + KhairWorld::kBilal)), nullptr);

    // Deleted elsewhere: the next load closes the screen with its notice.
    w->khair.deleteGroup(id);
    test::wait(screen->load());
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 1; }, 10000));
    EXPECT_EQ(notices.shown.last(), t().khairRefusedGone());
}

TEST_P(KhairScreensTest, LeavingClosesOnlyWhenTheServerAccepts)
{
    test::KhairFunctions::Group& group = w->khair.addGroup(KhairWorld::kAmina, u"Family"_qs);
    // Only the identity is given; the member's other fields keep their defaults, as this test
    // looks at membership alone.
    group.members.append({KhairWorld::kBilal});
    KhairService service(*w->bilal, &w->world.clock);
    auto* screen = new KhairGroupScreen(service, group.id, u"Family"_qs);
    navigator->setHome(new QWidget, u"/"_qs);
    navigator->push(screen, u"khair-group"_qs);
    navigator->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->group().has_value(); }, 10000));
    EXPECT_EQ((screen->findChild<QWidget*>(u"khairRemove_"_qs + KhairWorld::kAmina)), nullptr) << "not the owner";

    // Only the next call is cut, so the first attempt to leave fails and the second, below, gets
    // through.
    w->world.server.failNext(u"eduContest"_qs, test::LiveGatewayServer::Fault::cut());
    // `leave()` waits for the confirmation dialog, so the task is started, the dialog answered,
    // and only then is the task waited for.
    QCoro::Task<> refused = screen->leave();
    click(u"khairConfirm"_qs);
    test::wait(std::move(refused));
    // Still two pages deep: after a refusal the group screen stays open and the reason is told.
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_EQ(notices.shown.last(), t().khairRefusedOffline());

    QCoro::Task<> left = screen->leave();
    click(u"khairConfirm"_qs);
    test::wait(std::move(left));
    EXPECT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 1; }, 10000));
    EXPECT_EQ(w->khair.group(group.id)->members.size(), 1);
}

TEST_P(KhairScreensTest, SomeoneWithoutAProfileIsOfferedTheProfileSetUp)
{
    const QString carim = u"uid-carim"_qs;
    w->world.server.addAccount({carim, u"Carim"_qs, u"carim@example.test"_qs, u"google.com"_qs});
    test::KhairFunctions::Person person{carim, u"k-carim"_qs, u"Carim"_qs, u"carim"_qs};
    // A signed-in account whose profile is not ready gets the set-up body instead of the list.
    person.ready = false;
    w->khair.addPerson(person);
    test::TempDir folder;
    std::unique_ptr<ZorvaAccountSession> session = w->world.signedIn(carim, u"Carim"_qs, folder.path());
    KhairRaceScreen* screen = open(session.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->body() == KhairRaceScreen::Body::setup; }, 10000));
    click(u"khairSetUp"_qs);
    // The button opens the profile's own dialog rather than asking the race again.
    RovezSetupDialog* setup = nullptr;
    // The dialog opens some time after the click, so it is looked up anew at each poll and has to
    // be visible, not merely created.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        ZorvaDialog* dialog = test::topDialog(navigator.get());
        setup = dialog ? dialog->findChild<RovezSetupDialog*>() : nullptr;
        return setup && setup->isVisible();
    }, 10000));
    picture(setup, u"profile-setup"_qs);
    setup->cancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::topDialog(navigator.get()) == nullptr; }, 10000));
    // Cancelling changes nothing: the screen still offers the set-up.
    EXPECT_EQ(screen->body(), KhairRaceScreen::Body::setup);
    navigator.reset();
    test::drain();
}

// "Set up your account" asks the directory first: a suspended identity is told
// so, one set up meanwhile reloads the list, and a refusal while asking is told;
// none of them opens the set-up dialog.
TEST_P(KhairScreensTest, TheSetUpButtonFollowsWhatTheDirectorySays)
{
    enum class Then { suspended, setUpMeanwhile, offline };
    const struct {
        const char* name;
        Then then;
    } cases[] = {{"suspended", Then::suspended}, {"set up meanwhile", Then::setUpMeanwhile}, {"offline", Then::offline}};
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The world is shared by all the cases, so each gets its own identity, such as
        // uid-person-1, and is not affected by the one before.
        const QString uid = u"uid-person-"_qs + QString::number(++serial);
        w->world.server.addAccount({uid, u"Person"_qs, uid + u"@example.test"_qs, u"google.com"_qs});
        test::KhairFunctions::Person person{uid, u"k-"_qs + uid, u"Person"_qs, u"person"_qs};
        person.ready = false;
        w->khair.addPerson(person);
        // The last field marks the profile as suspended and is true in the first case only.
        w->rovez.addProfile({uid, u"k-"_qs + uid, u"Person"_qs, u"person"_qs, QByteArray("\x89PNG-person"),
                             c.then == Then::suspended});
        test::TempDir folder;
        std::unique_ptr<ZorvaAccountSession> session = w->world.signedIn(uid, u"Person"_qs, folder.path());
        KhairRaceScreen* screen = open(session.get());
        // Waits for loading to end as well, so that the counts taken below are not moved by the
        // screen's own first request.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->body() == KhairRaceScreen::Body::setup && !screen->loading(); },
                                    10000));
        test::settle();
        const int lists = steps(u"list"_qs);
        const qsizetype told = notices.shown.size();
        // Changed only after the screen has settled on the set-up body, so the screen learns of it
        // through the button and not through its first load.
        if (c.then == Then::setUpMeanwhile)
            w->khair.person(uid)->ready = true;
        if (c.then == Then::offline)
            w->world.server.failNext(u"eduContest"_qs, test::LiveGatewayServer::Fault::cut());
        QTest::mouseClick(find<QAbstractButton>(u"khairSetUp"_qs), Qt::LeftButton);
        switch (c.then) {
        case Then::suspended:
            ASSERT_TRUE(QTest::qWaitFor([&] { return notices.shown.size() > told; }, 10000));
            EXPECT_EQ(notices.shown.last(), arabic() ? u"حسابك في الديوان موقوف."_qs : u"Your Rovez account is suspended."_qs);
            break;
        case Then::offline:
            ASSERT_TRUE(QTest::qWaitFor([&] { return notices.shown.size() > told; }, 10000));
            // The refusal comes from asking the directory, so it has the room wording and not
            // `khairRefusedOffline`.
            EXPECT_EQ(notices.shown.last(), t().roomRefusedOffline());
            break;
        case Then::setUpMeanwhile:
            ASSERT_TRUE(QTest::qWaitFor([&] { return screen->body() == KhairRaceScreen::Body::list; }, 10000));
            EXPECT_EQ(steps(u"list"_qs), lists + 1) << "the list was asked again";
            EXPECT_EQ(notices.shown.size(), told);
            picture(screen, u"set-up-meanwhile"_qs);
            break;
        }
        test::drain();
        // Checked after pending work has run, so that a dialog opened a moment late would still be
        // seen.
        EXPECT_EQ(test::topDialog(navigator.get()), nullptr) << "no set-up dialog";
        if (c.then != Then::setUpMeanwhile) {
            EXPECT_EQ(screen->body(), KhairRaceScreen::Body::setup);
            picture(screen, QString::fromUtf8(c.name).replace(u' ', u'-'));
        }
        // Assigning a new navigator destroys the old one and its screen while this case's session
        // and folder are still alive; both end with the loop body.
        navigator = std::make_unique<ZorvaNavigator>();
        navigator->resize(900, 760);
        test::drain();
    }
}

TEST_P(KhairScreensTest, TheSharingWindowKeepsTheTicksWhilePaused)
{
    // The window works from the group it is given, so a hand-made one is enough and no server is
    // involved.
    KhairGroup group;
    group.name = u"Family"_qs;
    group.share = {KhairItem::pages, KhairItem::quiz};
    navigator->setHome(new QWidget, u"/"_qs);
    navigator->show();
    QCoro::Task<std::optional<KhairSharing>> asked = askKhairSharing(navigator.get(), group);
    QAbstractButton* pause = find<QAbstractButton>(u"khairPause"_qs);
    ASSERT_TRUE(pause);
    pause->click();
    QCheckBox* pages = find<QCheckBox>(u"khairShare_pages"_qs);
    // Pausing locks the rows but leaves their ticks, and the answer below carries both: the same
    // two items, with `paused` as a separate flag.
    EXPECT_FALSE(pages->isEnabled());
    EXPECT_TRUE(pages->isChecked());
    click(u"khairSharingSave"_qs);
    const std::optional<KhairSharing> answer = test::wait(std::move(asked));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->items, (KhairItemSet{KhairItem::pages, KhairItem::quiz}));
    EXPECT_TRUE(answer->paused);
}

TEST_P(KhairScreensTest, EachSharingRowShowsItsItemsIconAndGreysItWhilePaused)
{
    // Pairs each item with the name of the icon its row must show.
    const std::pair<KhairItem, const char*> icons[] = {
        {KhairItem::khatmahs, "menu_book"},          {KhairItem::khatmah, "auto_stories"},
        {KhairItem::pages, "description"},           {KhairItem::time, "schedule"},
        {KhairItem::streak, "local_fire_department"}, {KhairItem::wird, "task_alt"},
        {KhairItem::adhkar, "wb_twilight"},          {KhairItem::said, "format_quote"},
        {KhairItem::tasbih, "radio_button_checked"}, {KhairItem::quiz, "quiz"},
    };
    KhairGroup group;
    group.name = u"Family"_qs;
    group.share = {KhairItem::pages};
    navigator->setHome(new QWidget, u"/"_qs);
    navigator->show();
    QCoro::Task<std::optional<KhairSharing>> asked = askKhairSharing(navigator.get(), group);
    // Renders the icon at a ratio of 1.0 and in one fixed format, so that two images can be
    // compared pixel by pixel.
    const auto shown = [](QCheckBox* box, QIcon::Mode mode) {
        return box->icon().pixmap(box->iconSize(), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    for (const auto& [item, name] : icons) {
        QCheckBox* box = find<QCheckBox>(u"khairShare_"_qs + toName(item));
        ASSERT_TRUE(box) << name;
        ASSERT_FALSE(box->icon().isNull()) << name;
        // Drawn with the ink of the row's own palette and at the row's own icon width, since any
        // difference in colour or size would break the exact comparison.
        const QImage expected = ZorvaIcons::pixmap(QString::fromUtf8(name), ZorvaScheme(box->palette()).ink,
                                                   box->iconSize().width())
                                    .toImage()
                                    .convertToFormat(QImage::Format_ARGB32);
        // Two null images compare equal, so an empty result is ruled out before the comparison.
        ASSERT_FALSE(expected.isNull()) << name;
        EXPECT_EQ(shown(box, QIcon::Normal), expected) << name;
    }
    picture(navigator.get(), u"sharing"_qs);
    find<QAbstractButton>(u"khairPause"_qs)->click();
    QCheckBox* pages = find<QCheckBox>(u"khairShare_pages"_qs);
    EXPECT_NE(shown(pages, QIcon::Disabled), shown(pages, QIcon::Normal)) << "the paused rows' icons are greyed";
    picture(navigator.get(), u"sharing-paused"_qs);
    click(u"khairSharingSave"_qs);
    EXPECT_TRUE(test::wait(std::move(asked)).has_value());
}

INSTANTIATE_TEST_SUITE_P(Languages, KhairScreensTest, ::testing::Values("ar", "en"));

TEST(KhairLinkHostTest, RaceLinksOpenTheJoinAndOtherLinksAreDropped)
{
    // The first two rows show that case does not matter in the host or the code and that a further
    // path part is ignored. The others yield no code: nothing after the slash, a letter O in the
    // code, and another host.
    const std::pair<const char*, std::optional<QString>> codes[] = {
        {"zorvaeducation://khair/abc234", u"ABC234"_qs},
        {"zorvaeducation://KHAIR/ABC234/more", u"ABC234"_qs},
        {"zorvaeducation://khair/", std::nullopt},
        {"zorvaeducation://khair/ABCO34", std::nullopt},
        {"zorvaeducation://prayer/ABC234", std::nullopt},
    };
    for (const auto& [link, code] : codes)
        EXPECT_EQ(KhairLinkHost::codeOf(QUrl(QString::fromUtf8(link))), code) << link;

    test::FakeClock clock;
    test::TempDir dir;
    ProfileStore store(dir.path(u"profiles"_qs), clock);
    ProfileManager profiles(clock);
    test::FakeHost host;
    AppShell shell(host.appEnd());
    shell.initialize({u"zorvaeducation://khair/abc234"_qs});
    // The link host is a child of this widget and goes with it. The shell and the profiles are
    // declared earlier, so they outlive it.
    QWidget home;
    QStringList opened;
    new KhairLinkHost(&home, shell, profiles, [&](QWidget*, QString code) { opened.append(code); });
    // Lets the event loop turn before checking that nothing opened; a host that did not wait for a
    // profile would be caught here.
    QTest::qWait(20);
    EXPECT_TRUE(opened.isEmpty()) << "no profile yet";
    EXPECT_TRUE(shell.link().has_value()) << "the link waits for one";
    test::wait(profiles.load(&store));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
    EXPECT_EQ(opened, QStringList{u"ABC234"_qs});
    // Once handed on, the link is taken from the shell, so it is not opened a second time.
    EXPECT_FALSE(shell.link().has_value());

    AppShell other(host.appEnd());
    other.initialize({u"zorvaeducation://open"_qs});
    QWidget otherHome;
    new KhairLinkHost(&otherHome, other, profiles, [&](QWidget*, QString code) { opened.append(code); });
    // A link without a race code is still taken from the shell, but the callback is not called:
    // `opened` keeps its single entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !other.link().has_value(); }, 5000));
    EXPECT_EQ(opened.size(), 1);
}

TEST(KhairAvatarTest, TheLetterIsAWholeCharacterOfTheNameOrTheHandle)
{
    EXPECT_EQ(khairAvatarLetter({{}, u"  Amina"_qs, u"a"_qs}), u"A"_qs);
    // A name of blanks counts as missing, so the handle is used, trimmed as well and with its case
    // kept.
    EXPECT_EQ(khairAvatarLetter({{}, u"   "_qs, u" bilal"_qs}), u"b"_qs);
    EXPECT_EQ(khairAvatarLetter({{}, u""_qs, u""_qs}), QString());
    const QString emoji = QString::fromUcs4(U"\U0001F33F");
    // This character takes two UTF-16 units, so cutting the name after one unit would leave half a
    // character.
    EXPECT_EQ(emoji.size(), 2);
    EXPECT_EQ(khairAvatarLetter({{}, emoji + u" Garden"_qs, {}}), emoji);
    EXPECT_EQ(khairAvatarLetter({{}, u"عائشة"_qs, {}}), u"ع"_qs);
}

} // namespace khair_screens_test
} // namespace zorva
