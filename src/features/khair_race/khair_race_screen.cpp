/*
 * Shows the race page for the signed-in account and runs what the user starts there. A change of
 * account reaches onSession, which drops the old list and starts load; load fills m_list or
 * m_refusal, and rebuild derives the page anew from that state. Creating, joining and answering an
 * invitation pass through guarded, which lets one run at a time, and openGroup reloads the list
 * once the group page is left. The coroutines can outlast the widget, so they check a QPointer to
 * it after waiting. KhairLinkHost holds a linked code back until a profile is active, then opens
 * the page with it.
 */
#include "features/khair_race/khair_race_screen.h"

#include "base/async.h"
#include "content/live/challenge_service.h"
#include "content/live/khair_invitations.h"
#include "content/live/zorva_accounts.h"
#include "features/challenge/online/challenge_online_helpers.h"
#include "features/challenge/online/rovez_setup.h"
#include "features/content_status/content_ui.h"
#include "features/khair_race/khair_components.h"
#include "features/khair_race/khair_group_screen.h"
#include "features/khair_race/khair_labels.h"
#include "features/account/zorva_sign_in.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "platform/app_shell.h"
#include "profiles/profile_manager.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QTimer>

namespace zorva {

namespace {

// Empty both without a session and without an account, so onSession can compare the result with
// m_uid and see a sign-out as a change like any other.
std::optional<QString> khairRaceUidOf(const ZorvaAccountSession* session)
{
    if (!session)
        return std::nullopt;
    const std::optional<ZorvaAccount> account = session->account();
    return account ? std::optional<QString>(account->uid) : std::nullopt;
}

// A scrolling column of reading width, padded `padding`.
QWidget* khairScrollingColumn(QVBoxLayout** column, int padding)
{
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(12);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the viewport; otherwise it would keep its own size and
    // the texts would not wrap to the window.
    scroll->setWidgetResizable(true);
    scroll->setWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, inner));
    *column = layout;
    return scroll;
}

QWidget* khairCentredBusy()
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->addStretch();
    layout->addWidget(new ZorvaProgressRing(), 0, Qt::AlignHCenter);
    layout->addStretch();
    return holder;
}

} // namespace

// The code is only stored here. It stays in m_joinWaiting until load brings a list that is ready,
// since a join needs a signed-in account with a profile. Without a session there is no service,
// and the page stays on its busy ring.
KhairRaceScreen::KhairRaceScreen(ZorvaAccountSession* session, std::optional<QString> code,
                                 KhairInvitations& invitations, QWidget* parent)
    : QWidget(parent), m_session(session), m_invitations(invitations), m_joinWaiting(std::move(code))
{
    setObjectName(QStringLiteral("khairRaceScreen"));
    if (session)
        m_service = std::make_unique<KhairService>(*session);
    m_slot = content_ui::pageWithBar(this, AppLocalizations::of().featKhairRaceTitle());
    // Gives the slot a body at once, before the session has answered.
    rebuild();
    if (!m_session)
        return;
    connect(m_session, &Observable::changed, this, &KhairRaceScreen::onSession);
    QPointer<KhairRaceScreen> self(this);
    QPointer<ZorvaAccountSession> held = m_session;
    // The pointers are passed as arguments, not captured: arguments are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    fireAndForget(
        [](QPointer<KhairRaceScreen> self, QPointer<ZorvaAccountSession> held) -> QCoro::Task<> {
            if (held && !held->loaded())
                co_await held->load();
            // Called even when the session was loaded before, because then no change signal need
            // come to start the first load.
            if (self)
                self->onSession();
        }(self, held),
        QStringLiteral("khair: session"));
}

KhairRaceScreen::~KhairRaceScreen() = default;

void KhairRaceScreen::onSession()
{
    const std::optional<QString> uid = khairRaceUidOf(m_session);
    // m_uid starts empty, so a signed-out session counts as no change: nothing is loaded, and
    // rebuild alone brings up the sign-in card. A signal that leaves the uid as it was only
    // redraws.
    if (uid != m_uid) {
        m_uid = uid;
        // Cleared before the new load, so that the groups of one account don't show under another.
        m_list.reset();
        m_refusal.reset();
        if (uid)
            fireAndForget(load(), QStringLiteral("khair: list"));
    }
    rebuild();
}

// Starts a load without waiting for it. While one is already running, load returns at once and no
// second request goes out.
void KhairRaceScreen::reload()
{
    fireAndForget(load(), QStringLiteral("khair: list"));
}

QCoro::Task<> KhairRaceScreen::load()
{
    if (m_loading || !m_service)
        co_return;
    QPointer<KhairRaceScreen> self(this);
    m_loading = true;
    // With the refusal gone, a retry from the problem page shows the progress ring again. If a
    // list is already there, it stays visible under a thin bar.
    m_refusal.reset();
    rebuild();
    try {
        KhairList list = co_await m_service->list();
        // The screen may have been closed during the request, so no member may be touched before
        // this check.
        if (!self)
            co_return;
        m_list = std::move(list);
        // Passes the pending invitations on to the shared object under the uid of the account, so
        // they are known outside this screen too.
        if (const std::optional<QString> uid = m_service->uid())
            m_invitations.set(*uid, m_list->pending);
        // A list that isn't ready leaves the code waiting: once the profile is set up, the reload
        // comes through here again and the join goes on.
        if (m_joinWaiting && m_list->ready) {
            const QString code = *m_joinWaiting;
            // Cleared before the join starts, so later reloads don't ask about the same code
            // again.
            m_joinWaiting.reset();
            // The zero timer starts the join from the event loop, after load has reset m_loading
            // and redrawn. With the screen as its context, the timer is dropped if the screen is
            // destroyed first.
            QTimer::singleShot(0, this, [this, code] { fireAndForget(join(code), QStringLiteral("khair: join")); });
        }
    } catch (const KhairException& refused) {
        // An earlier list is kept, so rebuild turns the refusal into a problem page only when
        // nothing has been loaded yet.
        if (self)
            m_refusal = refused.refusal();
    } catch (const ZorvaSignedOut&) {
    }
    if (!self)
        co_return;
    m_loading = false;
    rebuild();
}

// The result is also empty when the account is signed out or the screen is gone, so callers just
// stop on an empty one. A refusal has been shown by then and needs no second message.
template <typename T>
QCoro::Task<std::optional<T>> KhairRaceScreen::guarded(std::function<QCoro::Task<T>()> action)
{
    if (m_busy)
        co_return std::nullopt;
    QPointer<KhairRaceScreen> self(this);
    m_busy = true;
    // Redraws with m_busy set, which disables the buttons and group rows and shows the thin bar.
    rebuild();
    std::optional<T> result;
    try {
        // `action` lives in this coroutine's frame until the end. That matters when the action is
        // itself a coroutine lambda, as in respond: its captures must stay alive while it runs.
        QCoro::Task<T> running = action();
        result = co_await std::move(running);
    } catch (const KhairException& refused) {
        if (self)
            showKhairRefusal(this, refused.refusal());
    } catch (const ZorvaSignedOut&) {
    }
    // Checked after the catch blocks, since each way out of the wait leads here, and m_busy may be
    // reset only on a living screen.
    if (!self)
        co_return std::nullopt;
    m_busy = false;
    rebuild();
    co_return result;
}

// Goes to the server twice: a preview to show what the code leads to, then the join itself after
// the user has agreed.
QCoro::Task<> KhairRaceScreen::join(QString text)
{
    QPointer<KhairRaceScreen> self(this);
    const std::optional<QString> code = KhairService::codeIn(text);
    if (!code) {
        // Text without a code is refused on the spot, with no request sent.
        showKhairRefusal(this, KhairRefusal::code);
        co_return;
    }
    KhairService* service = m_service.get();
    const QString wanted = *code;
    std::function<QCoro::Task<KhairPreview>()> previewing = [service, wanted] { return service->preview(wanted); };
    QCoro::Task<std::optional<KhairPreview>> previewed = guarded(std::move(previewing));
    const std::optional<KhairPreview> preview = co_await std::move(previewed);
    if (!preview || !self)
        co_return;
    const bool yes = co_await confirmKhairJoin(this, *preview);
    if (!yes || !self)
        co_return;
    // Someone who already belongs to the group needs no join; the preview has the id and name to
    // open it with.
    if (preview->status == KhairPreviewStatus::member) {
        co_await openGroup(preview->groupId, preview->name);
        co_return;
    }
    // The preview has released m_busy, so the page isn't busy while the question is open. The join
    // takes the flag afresh and gives nothing if another action holds it by then.
    std::function<QCoro::Task<KhairGroup>()> joining = [service, wanted] { return service->joinByCode(wanted); };
    QCoro::Task<std::optional<KhairGroup>> joined = guarded(std::move(joining));
    const std::optional<KhairGroup> group = co_await std::move(joined);
    if (group && self)
        co_await openGroup(group->id, group->name);
}

QCoro::Task<> KhairRaceScreen::create()
{
    QPointer<KhairRaceScreen> self(this);
    // Empty when no name was given; nothing has reached the server at that point.
    const std::optional<QString> name = co_await askKhairGroupName(this);
    if (!name || !self)
        co_return;
    KhairService* service = m_service.get();
    const QString chosen = *name;
    std::function<QCoro::Task<KhairGroup>()> creating = [service, chosen] { return service->create(chosen); };
    QCoro::Task<std::optional<KhairGroup>> created = guarded(std::move(creating));
    const std::optional<KhairGroup> group = co_await std::move(created);
    if (group && self)
        co_await openGroup(group->id, group->name);
}

QCoro::Task<> KhairRaceScreen::askCode()
{
    QPointer<KhairRaceScreen> self(this);
    const std::optional<QString> text = co_await askKhairCode(this);
    // The text goes on as typed, since join finds the code in it and refuses if there is none.
    if (text && self)
        co_await join(*text);
}

// The invitation is taken by value: a reload can replace m_list, and the row it came from is
// rebuilt while the answer is under way.
QCoro::Task<> KhairRaceScreen::respond(KhairInvite invite, bool accept)
{
    QPointer<KhairRaceScreen> self(this);
    KhairService* service = m_service.get();
    // The answer brings no result of its own, so the wrapper returns true. An empty optional then
    // means that it failed, for a decline as well as for an accept.
    std::function<QCoro::Task<bool>()> answering = [service, invite, accept]() -> QCoro::Task<bool> {
        co_await service->respond(invite.groupId, accept);
        co_return true;
    };
    QCoro::Task<std::optional<bool>> answered = guarded(std::move(answering));
    const std::optional<bool> done = co_await std::move(answered);
    if (!done || !self)
        co_return;
    // No reload is needed after accepting, because openGroup does one on the way back; declining
    // opens nothing and must do it itself.
    if (accept)
        co_await openGroup(invite.groupId, invite.groupName);
    else
        reload();
}

QCoro::Task<> KhairRaceScreen::openGroup(QString id, QString name)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator || !m_service)
        co_return;
    QPointer<KhairRaceScreen> self(this);
    // Resumes when the group page is left. The list is fetched again then, because the group may
    // have changed in the meantime.
    co_await navigator->pushAndWait(new KhairGroupScreen(*m_service, id, name), QStringLiteral("khair-group"));
    if (self)
        reload();
}

void KhairRaceScreen::rebuild()
{
    // The first test that holds decides, so the order matters: the session must be known before
    // the sign-in state means anything, and m_list may be read only once it is there. For example,
    // signed in with no list gives the problem page if there is a refusal, else loading.
    Body body = Body::list;
    if (!m_session || !m_session->loaded())
        body = Body::loading;
    else if (!m_session->signedIn())
        body = Body::signIn;
    else if (!m_list)
        body = m_refusal ? Body::problem : Body::loading;
    else if (!m_list->ready)
        body = Body::setup;
    // Leaves the card in place when it is already showing, since a new body would cut off a
    // sign-in in progress. m_signIn becomes null by itself when the card is deleted.
    if (body == Body::signIn && m_body == body && m_signIn) {
        emit stateChanged();
        return;
    }
    m_body = body;
    const AppLocalizations& t = AppLocalizations::of();
    // The bare ring is for a session not yet known. When only the list is on its way, the page
    // below shows the header and intro with a ring beneath them.
    if (body == Body::loading && (!m_session || !m_session->loaded())) {
        m_slot->setBody(khairCentredBusy());
        emit stateChanged();
        return;
    }
    QVBoxLayout* column = nullptr;
    QWidget* page = khairScrollingColumn(&column, khair_style::kPagePadding);
    column->addWidget(new KhairAyahHeader);
    ZorvaText* intro = content_ui::text(t.khairIntro(), ZorvaTextRole::BodyMedium);
    intro->setAlignment(Qt::AlignHCenter);
    column->addWidget(intro);
    switch (body) {
    case Body::signIn:
        m_signIn = new ZorvaSignInCard(m_session, khairRefusalText(t, KhairRefusal::account));
        column->addWidget(m_signIn, 0, Qt::AlignHCenter);
        break;
    case Body::loading: column->addWidget(new ZorvaProgressRing(), 0, Qt::AlignHCenter); break;
    // The refusal can be read here because this body is chosen only while m_refusal is set.
    case Body::problem: column->addWidget(new KhairProblem(*m_refusal, [this] { reload(); })); break;
    case Body::setup:
        column->addWidget(content_ui::text(t.khairRefusedSetup(), ZorvaTextRole::BodyMedium));
        column->addWidget(khairButton(t.khairSetUpAccount(), QStringLiteral("person"), true,
                                      [this] { fireAndForget(setUpProfile(), QStringLiteral("khair: profile")); },
                                      QStringLiteral("khairSetUp")));
        break;
    case Body::list: column->addWidget(listBody()); break;
    }
    // Takes up the spare height, so that a short page stays at the top.
    column->addStretch(1);
    m_slot->setBody(page);
    // Sent on each way out of rebuild, even if the body is the same, so that listeners also learn
    // of changes in busy and loading.
    emit stateChanged();
}

QCoro::Task<> KhairRaceScreen::setUpProfile()
{
    if (!m_session)
        co_return;
    QPointer<KhairRaceScreen> self(this);
    // Made at the first use and kept for later ones.
    if (!m_profiles)
        m_profiles = std::make_shared<ChallengeService>(*m_session);
    // Held by this task too, so that the dialog keeps its service if the screen goes first.
    const std::shared_ptr<ChallengeService> profiles = m_profiles;
    const QString language = AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
    RovezIdentity identity;
    try {
        QCoro::Task<RovezIdentity> asking = profiles->rovezMe(language);
        identity = co_await std::move(asking);
    } catch (const ChallengeException& refused) {
        // Without the identity there is nothing to set up from: say why, open nothing.
        if (self)
            showChallengeRefusal(this, refused.refusal());
        co_return;
    } catch (const ZorvaSignedOut&) {
        co_return;
    }
    if (!self)
        co_return;
    // Checked before the dialog, so that a banned user isn't led through a setup.
    if (identity.banned) {
        showKhairRefusal(this, KhairRefusal::banned);
        co_return;
    }
    std::optional<RovezIdentity> ready;
    if (identity.ready) {
        // Set up meanwhile (in the challenge, say): the list now lets the user in.
        ready = identity;
    } else {
        QCoro::Task<std::optional<RovezIdentity>> showing = showRovezSetup(this, identity, *profiles);
        ready = co_await std::move(showing);
    }
    // Empty when the dialog ended without a profile; the setup page then stays. Otherwise the
    // reload finds the list ready and also takes up a code still waiting in m_joinWaiting.
    if (self && ready)
        reload();
}

// Reads m_list without a check, so it may be called only for Body::list, where rebuild has made
// sure that a list is there and ready.
QWidget* KhairRaceScreen::listBody()
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme(palette());
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(khair_style::kSectionGap);
    if (m_loading || m_busy)
        layout->addWidget(khairThinBar());
    if (!m_list->invites.isEmpty()) {
        QVBoxLayout* rows = nullptr;
        layout->addWidget(khairSection(t.khairInvitationsWaiting(), &rows, QStringLiteral("khairInvitations")));
        for (const KhairInvite& invite : m_list->invites) {
            auto* line = new QHBoxLayout;
            line->setSpacing(12);
            line->addWidget(new KhairAvatar(invite.from, khair_style::kAvatarRace));
            ZorvaText* text = content_ui::text(
                fillIn(t.khairInviteLine(), {{u"name", invite.from.name}, {u"group", invite.groupName}}),
                ZorvaTextRole::BodyMedium);
            text->setObjectName(QStringLiteral("khairInviteLine"));
            line->addWidget(text, 1);
            rows->addLayout(line);
            // The lambda holds its own copy of the invitation, because the loop variable refers
            // into m_list, which the next load replaces.
            ZorvaButton* accept = khairButton(t.khairAccept(), QString(), true,
                                              [this, invite] { fireAndForget(respond(invite, true), QStringLiteral("khair: accept")); },
                                              QStringLiteral("khairAccept_") + invite.groupId);
            ZorvaButton* decline = khairButton(t.khairDecline(), QString(), false,
                                               [this, invite] { fireAndForget(respond(invite, false), QStringLiteral("khair: decline")); },
                                               QStringLiteral("khairDecline_") + invite.groupId);
            // guarded would drop a second action without a word, so the buttons are off while one
            // runs.
            accept->setEnabled(!m_busy);
            decline->setEnabled(!m_busy);
            rows->addWidget(khairButtonPair(accept, decline));
        }
    }
    QVBoxLayout* groups = nullptr;
    layout->addWidget(khairSection(t.khairMyGroups(), &groups, QStringLiteral("khairMyGroups")));
    if (m_list->groups.isEmpty()) {
        ZorvaText* none = content_ui::text(t.khairNoGroups(), ZorvaTextRole::BodyMedium, scheme.hint);
        none->setObjectName(QStringLiteral("khairNoGroups"));
        groups->addWidget(none);
    }
    for (const KhairGroupSummary& summary : m_list->groups) {
        auto* row = new ZorvaInkWell(12);
        row->setObjectName(QStringLiteral("khairGroup_") + summary.id);
        row->setEnabled(!m_busy);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 8, 8, 8);
        line->setSpacing(12);
        auto* icon = new ZorvaIconView(QStringLiteral("groups"), 28);
        icon->setColor(scheme.primary);
        // Lets clicks on the icon reach the row beneath, which is the button; the texts and the
        // chevron do the same.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(icon);
        auto* texts = new QVBoxLayout;
        ZorvaText* name = content_ui::text(summary.name, ZorvaTextRole::TitleSmall);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(name);
        // The upper limit is the common constant and not part of the summary; only the count and
        // the owner's wording differ from group to group.
        const QString count = fillIn(summary.isOwner ? t.khairCountLineOwner() : t.khairCountLine(),
                                     {{u"count", khairNumber(summary.count)}, {u"max", khairNumber(KhairGroup::kDefaultMax)}});
        ZorvaText* countText = content_ui::text(count, ZorvaTextRole::BodySmall, scheme.hint);
        countText->setObjectName(QStringLiteral("khairGroupCount"));
        countText->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(countText);
        line->addLayout(texts, 1);
        auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 22);
        // In Arabic the row runs from right to left, so the arrow has to point the other way.
        chevron->setMirroredInRightToLeft(true);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(chevron);
        // Name and count are separate widgets, so the row joins them into one name for screen
        // readers.
        row->setAccessibleName(summary.name + QStringLiteral(", ") + count);
        // Copied for the click handler, since `summary` refers into m_list and may be gone by the
        // time of the click.
        const QString id = summary.id;
        const QString shownName = summary.name;
        connect(row, &QAbstractButton::clicked, this,
                [this, id, shownName] { fireAndForget(openGroup(id, shownName), QStringLiteral("khair: group")); });
        groups->addWidget(row);
    }
    // Inside the lambda, `this->` is needed because the button's own name, create, hides the
    // method.
    ZorvaButton* create = khairButton(t.khairNewGroup(), QStringLiteral("add"), true,
                                      [this] { fireAndForget(this->create(), QStringLiteral("khair: create")); },
                                      QStringLiteral("khairNewGroup"));
    ZorvaButton* code = khairButton(t.khairJoinWithCode(), QStringLiteral("key"), false,
                                    [this] { fireAndForget(askCode(), QStringLiteral("khair: code")); },
                                    QStringLiteral("khairJoinWithCode"));
    create->setEnabled(!m_busy);
    code->setEnabled(!m_busy);
    groups->addSpacing(8);
    groups->addWidget(khairButtonPair(create, code));
    return holder;
}

QCoro::Task<> openKhairRace(QWidget* context, std::optional<QString> code)
{
    QCoro::Task<> shown = pushChallengePage(
        context,
        [code](ZorvaAccountSession* session) -> QWidget* {
            // The session comes from pushChallengePage, while the invitations are the shared ones
            // that load updates.
            return new KhairRaceScreen(session, code, KhairInvitations::app());
        },
        QStringLiteral("khair-race"));
    co_await std::move(shown);
}

KhairLinkHost::KhairLinkHost(QWidget* home, AppShell& shell, ProfileManager& profiles, Opener open)
    : QObject(home), m_home(home), m_shell(shell), m_profiles(profiles), m_open(std::move(open))
{
    // Without an opener from the caller, a link opens the race screen itself.
    if (!m_open)
        m_open = [](QWidget* context, QString code) {
            fireAndForget(openKhairRace(context, std::move(code)), QStringLiteral("khair: link"));
        };
    // Link and profile can arrive in either order, so both signals lead to follow, which acts once
    // it has the two.
    connect(&m_shell, &AppShell::linkChanged, this, &KhairLinkHost::follow);
    connect(&m_profiles, &Observable::changed, this, &KhairLinkHost::follow);
    // A link may have been pending before the connections were made, and no signal would tell of
    // it. The timer looks once, after the constructor has finished.
    QTimer::singleShot(0, this, &KhairLinkHost::follow);
}

std::optional<QString> KhairLinkHost::codeOf(const QUrl& link)
{
    if (link.host().toLower() != QLatin1String("khair"))
        return std::nullopt;
    // Returns in the first round, so only the first part of the path counts: "/abc/def" looks for
    // a code in "abc". Empty parts are skipped, and a path without any part gives no code.
    for (const QString& segment : link.path().split(u'/', Qt::SkipEmptyParts))
        return KhairService::codeIn(segment);
    return std::nullopt;
}

void KhairLinkHost::follow()
{
    if (!m_home || !m_shell.link())
        return;
    const std::optional<QString> code = codeOf(*m_shell.link());
    // Also true for a race link without a usable code; it is consumed like a foreign link, so it
    // doesn't stay pending.
    if (!code) {
        m_shell.consumeLink();
        return;
    }
    // The link is left unconsumed here, so the next change of the profiles finds it again.
    if (!m_profiles.isLoaded() || !m_profiles.activeProfile())
        return;
    // Consumed before opening, so that a later signal can't open the same link twice. `code` is a
    // copy and stays valid.
    m_shell.consumeLink();
    m_open(m_home, *code);
}

} // namespace zorva
