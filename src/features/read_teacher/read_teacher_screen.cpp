/*
 * Runs one profile's entry into reading to a teacher as a single screen whose body follows the
 * account session: loading, sign-in or door. A session change goes through onSession, which after
 * a sign-out closes what lies above, and then through rebuild, which replaces the body only when
 * its kind or account differs. The door's callbacks and the history button start coroutines that
 * share one opening flag, work out the student and push a page built by the injected route makers.
 * Because these coroutines suspend, they hold the screen weakly and check it before using its
 * members again.
 */
#include "features/read_teacher/read_teacher_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "content/live/read_teacher_service.h"
#include "content/live/zorva_account.h"
#include "content/live/zorva_accounts.h"
#include "features/content_status/content_ui.h"
#include "features/read_teacher/read_call_screen.h"
#include "features/read_teacher/read_history_screen.h"
#include "features/read_teacher/read_teacher_door.h"
#include "features/read_teacher/read_teacher_gate.h"
#include "features/read_teacher/read_teachers_screen.h"
#include "features/read_teacher/read_teacher_texts.h"
#include "features/read_teacher/student_details_window.h"
#include "features/account/zorva_sign_in.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_tool_data.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/notice_host.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDebug>
#include <QScopeGuard>

#include <utility>

namespace zorva {

namespace {

constexpr double kEntryMaintenanceWidth = 440;

// A null session, or one already loaded, ends the task at once.
QCoro::Task<> entryLoadSession(QPointer<ZorvaAccountSession> session)
{
    if (session && !session->loaded())
        co_await session->load();
}

// The closed track's window: its title and why it is closed, with "OK".
QCoro::Task<> entryShowMaintenance(QWidget* context, ReadTrack track, bool desktopOff)
{
    ZorvaDialogOptions options;
    options.maxWidth = kEntryMaintenanceWidth;
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString title = ReadTrackLook::title(track, l10n);
    // The flag only picks the wording; the caller has already decided that the track is closed.
    const QString text = desktopOff ? l10n.readErrorDesktopPaused() : l10n.readErrorMaintenance();
    options.semanticLabel = title;
    // Title and text are copied into the builder, so it does not lean on this coroutine's locals.
    ZorvaDialog* dialog = ZorvaDialog::open(
        context,
        [title, text](ZorvaDialog& owner) -> QWidget* {
            const AppLocalizations& texts = AppLocalizations::of();
            const ZorvaScheme scheme = ZorvaScheme::of(*owner.surface());
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("readMaintenanceWindow"));
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(24, 24, 24, 20);
            column->setSpacing(12);
            column->addWidget(tintedIcon(QStringLiteral("lock_clock"), scheme.hint, 40), 0, Qt::AlignHCenter);
            auto* heading = new ZorvaText(title, tintedTextStyle(scheme, ZorvaTextRole::TitleLarge, std::nullopt, true));
            heading->setObjectName(QStringLiteral("readMaintenanceTitle"));
            heading->setAlignment(Qt::AlignHCenter);
            column->addWidget(heading);
            auto* body = new ZorvaText(text, scheme.text(ZorvaTextRole::BodyMedium));
            body->setObjectName(QStringLiteral("readMaintenanceText"));
            body->setAlignment(Qt::AlignHCenter);
            column->addWidget(body);
            auto* ok = new ZorvaButton(ZorvaButton::Kind::Filled, texts.readEntryOk());
            ok->setObjectName(QStringLiteral("readMaintenanceOk"));
            QPointer<ZorvaDialog> self(&owner);
            QObject::connect(ok, &QAbstractButton::clicked, content, [self] {
                if (self)
                    self->done(true);
            });
            column->addWidget(ok, 0, Qt::AlignHCenter);
            owner.setInitialFocus(ok);
            return content;
        },
        options);
    // Without a dialog there is nothing to wait for, and the caller carries on as if the window
    // had been closed.
    if (!dialog)
        co_return;
    // The answer is dropped, so closing with OK and closing in another way end the wait alike.
    QCoro::Task<std::optional<QVariant>> closing = dialog->result();
    co_await std::move(closing);
}

} // namespace

ReadTeacherRoutes ReadTeacherRoutes::standard()
{
    ReadTeacherRoutes routes;
    routes.teachers = [](const ReadTeachersRequest& request) -> QWidget* {
        // A null answer makes pushAndWait open nothing. The clock has to be checked here because
        // it is dereferenced below.
        if (!request.service || !request.clock)
            return nullptr;
        ReadTeachersOptions options;
        // The list gets its follow-up pages as functions, so the call screen and the history it
        // leads to are chosen here.
        options.openCall = [](QWidget* context, std::shared_ptr<ReadTeacherService> service, ReadRequest call) {
            return openReadCallScreen(context, std::move(service), std::move(call), false);
        };
        options.history = [](std::shared_ptr<ReadTeacherService> service, ReadGender gender) -> QWidget* {
            return service ? new ReadHistoryScreen(std::move(service), gender, false) : nullptr;
        };
        return new ReadTeachersScreen(request.service, request.store, request.track, request.student, request.notice,
                                      *request.clock, std::move(options));
    };
    routes.gate = [](std::shared_ptr<ReadTeacherService> service, ReadStudent suggested) -> QWidget* {
        if (!service)
            return nullptr;
        // The desk opens the teacher's own call screen and history by itself.
        return new TeacherGateScreen(std::move(service), std::move(suggested));
    };
    routes.history = [](std::shared_ptr<ReadTeacherService> service, ReadGender gender) -> QWidget* {
        return service ? new ReadHistoryScreen(std::move(service), gender, false) : nullptr;
    };
    // The service options keep their defaults at this point; openReadTeacher may still replace
    // them.
    return routes;
}

QCoro::Task<> openReadTeacher(QWidget* context)
{
    ProfileManager& profiles = ProfileManager::instance();
    // Profiles that are not loaded yet count as no active profile, so the call then ends without
    // opening anything.
    const std::optional<ProfileModel> active = profiles.isLoaded() ? profiles.activeProfile() : std::nullopt;
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!active || !navigator)
        co_return;
    // Accounts are optional: without them the session stays null and the screen settles on the
    // sign-in card.
    ZorvaAccounts* accounts = handedDown<ZorvaAccounts*>(context).value_or(nullptr);
    ZorvaAccountSession* session = accounts ? &accounts->of(active->id) : nullptr;
    Clock* clock = handedDown<Clock*>(context).value_or(&Clock::system());
    ReadTeacherRoutes routes = ReadTeacherRoutes::standard();
    // Handed-down options must be in place before the screen is built, because its constructor
    // makes the service from them once.
    if (std::optional<ReadTeacherService::Options> options = handedDown<ReadTeacherService::Options>(context))
        routes.service = std::move(*options);
    // The profile is copied into the screen, which therefore stays with it even if another profile
    // becomes active later.
    auto* screen = new ReadTeacherScreen(*active, session, profiles, *clock, std::move(routes));
    QCoro::Task<> pushed = navigator->pushAndWait(screen, QStringLiteral("read-teacher"));
    co_await std::move(pushed);
}

// The profile argument is moved into m_profile and m_store then reads the id from that member, so
// m_profile must stay declared before m_store. The clock is kept by reference and has to outlive
// the screen.
ReadTeacherScreen::ReadTeacherScreen(ProfileModel profile, ZorvaAccountSession* session, ProfileToolData& profiles,
                                     Clock& clock, ReadTeacherRoutes routes, QWidget* parent)
    : QWidget(parent),
      m_profile(std::move(profile)),
      m_session(session),
      m_clock(clock),
      m_routes(std::move(routes)),
      m_store(profiles, m_profile.id)
{
    setObjectName(QStringLiteral("readTeacherScreen"));
    // Made before the first rebuild because the door receives it; without a session it stays null.
    if (m_session)
        m_service = std::make_shared<ReadTeacherService>(*m_session, m_routes.service);
    const content_ui::PageFrame frame = content_ui::pageFrame(this);
    m_bar = frame.bar;
    m_slot = frame.body;
    // Needed before rebuild, whose bar reads it, and before the first session change, which
    // onSession compares with it.
    m_signedIn = m_session && m_session->account().has_value();
    if (m_session) {
        // The loading body is left only through onSession, so the connection is made before the
        // load is started.
        connect(m_session, &Observable::changed, this, &ReadTeacherScreen::onSession);
        if (!m_session->loaded())
            fireAndForget(entryLoadSession(m_session), QStringLiteral("[read-teacher] session"));
    }
    // m_body already says loading at this point, but the slot is still empty, and that is what
    // lets the first call build a body.
    rebuild();
}

ReadTeacherScreen::~ReadTeacherScreen()
{
    // QObject would cut this connection only in its own destructor, after the members of this
    // class are gone; doing it here keeps a late change from reaching them.
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
}

QWidget* ReadTeacherScreen::door() const
{
    // rebuild sets the kind and the slot together, so the kind tells whether the slot's widget is
    // a door.
    return m_body == Body::door ? m_slot->body() : nullptr;
}

void ReadTeacherScreen::onSession()
{
    // Only the step from signed in to signed out closes pages. A load that finds no account, or a
    // new sign-in, leaves whatever lies above alone.
    const bool was = m_signedIn;
    m_signedIn = m_session && m_session->account().has_value();
    if (was && !m_signedIn)
        closeAbove();
    rebuild();
}

// Dialogs are dismissed first, then the routes above this screen are popped. The notice appears
// only if something was closed, so a sign-out made on the door itself stays silent.
void ReadTeacherScreen::closeAbove()
{
    bool closed = false;
    for (ZorvaDialog* dialog : ZorvaDialog::openOver(window())) {
        dialog->dismiss();
        closed = true;
    }
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this)) {
        // With the routes home, entry and list, one pop brings this screen back to the top. The
        // size check keeps the last route even if this screen is not in the stack, and a refused
        // pop must leave the loop or it would not end.
        while (navigator->top() && navigator->top() != this && navigator->routeNames().size() > 1) {
            if (!navigator->pop())
                break;
            closed = true;
        }
    }
    if (!closed)
        return;
    if (NoticeHost* host = NoticeHost::of(this)) {
        host->hideCurrentNotice();
        host->showNotice(AppLocalizations::of().readEntrySignedOutElsewhere());
    }
}

// rebuild calls this only when the body or the account changes. Signing in or out does change the
// body, so the history button comes and goes with the account.
void ReadTeacherScreen::rebuildBar()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    QList<QWidget*> actions;
    if (m_signedIn) {
        QAbstractButton* history =
            content_ui::barIconButton(QStringLiteral("history"), l10n.readEntryHistory(), QStringLiteral("readHistory"));
        connect(history, &QAbstractButton::clicked, this,
                [this] { fireAndForget(openHistory(), QStringLiteral("[read-teacher] history")); });
        actions.append(history);
    }
    m_bar->setBody(content_ui::pageBar(this, l10n.readEntryTitle(), actions));
}

void ReadTeacherScreen::rebuild()
{
    // A missing session counts as loaded; otherwise the screen would stay on the loading body with
    // nothing to end it.
    const bool loaded = !m_session || m_session->loaded();
    const std::optional<ZorvaAccount> account = m_session ? m_session->account() : std::nullopt;
    const Body body = !loaded ? Body::loading : (account ? Body::door : Body::signIn);
    // The uid is compared as well as the kind: going from one account straight to another keeps
    // the kind at door, yet the door must be built anew for the new account.
    const std::optional<QString> uid = account ? std::optional<QString>(account->uid) : std::nullopt;
    // The same body for the same account stays as it is: a sign-in running in the
    // card, or the door's loaded configuration, survive the session's other notices.
    if (body == m_body && uid == m_doorUid && m_slot->body())
        return;
    // Both keys are stored before the new widgets are made, so a session notice arriving
    // afterwards is compared with the current body.
    m_body = body;
    m_doorUid = uid;
    rebuildBar();
    if (body == Body::loading) {
        m_slot->setBody(zorvaLoadingBody());
    } else if (body == Body::signIn) {
        m_slot->setBody(zorvaSignInPage(m_session, std::nullopt, QStringLiteral("readSignIn")));
    } else {
        // The door's callbacks hold the screen weakly and do nothing once it is gone.
        QPointer<ReadTeacherScreen> self(this);
        m_slot->setBody(new ReadTeacherDoor(
            m_session, m_service,
            [self](ReadTrack track, const ReadConfig& config) {
                if (self)
                    fireAndForget(self->openTrack(track, config), QStringLiteral("[read-teacher] track"));
            },
            [self] {
                if (self)
                    fireAndForget(self->openTeacherSide(), QStringLiteral("[read-teacher] teacher side"));
            }));
    }
    // Sent only when the body was really replaced. The first one comes from inside the
    // constructor, before a caller can have connected.
    emit bodyChanged();
}

// A stored student wins outright. Otherwise the gender comes from the profile and the name from
// the account after cleaning: "  Zaid   Thabit " becomes "Zaid Thabit", while "Z" is not valid and
// gives way to the new-user text. Nothing is saved here.
QCoro::Task<ReadStudent> ReadTeacherScreen::suggestedStudent() const
{
    QCoro::Task<std::optional<ReadStudent>> reading = m_store.student();
    const std::optional<ReadStudent> stored = co_await std::move(reading);
    if (stored)
        co_return *stored;
    ReadStudent suggested;
    suggested.gender = m_profile.gender == ProfileGender::Female ? ReadGender::female : ReadGender::male;
    const std::optional<ZorvaAccount> account = m_session ? m_session->account() : std::nullopt;
    const QString name = account ? ReadTeacherStore::cleanName(account->name) : QString();
    suggested.name = ReadTeacherStore::isValidName(name) ? name : AppLocalizations::of().readEntryNewUser();
    co_return suggested;
}

QCoro::Task<> ReadTeacherScreen::pushAndWait(QWidget* page, QString route)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!page)
        co_return;
    if (!navigator) {
        // The page was handed over for the navigator to own, so with no navigator it has to be
        // deleted here or it would leak.
        delete page;
        co_return;
    }
    QCoro::Task<> shown = navigator->pushAndWait(page, std::move(route));
    co_await std::move(shown);
}

QCoro::Task<> ReadTeacherScreen::openTrack(ReadTrack track, ReadConfig config)
{
    QPointer<ReadTeacherScreen> self(this);
    // A refused second tap returns before the guard below exists, so it cannot clear the flag that
    // belongs to the first.
    if (m_opening)
        co_return;
    m_opening = true;
    // Runs on each later exit, which for a pushed page means after it has closed, so the door
    // accepts the next tap only then. The screen may be gone by that time, hence the weak pointer.
    const auto reopen = qScopeGuard([self] {
        if (self)
            self->m_opening = false;
    });
    const bool open = track == ReadTrack::quran ? config.quranOpen : config.mutoonOpen;
    if (!open) {
        QCoro::Task<> window = entryShowMaintenance(this, track, config.desktopOff);
        co_await std::move(window);
        co_return;
    }
    QCoro::Task<std::optional<ReadStudent>> reading = m_store.student();
    std::optional<ReadStudent> student = co_await std::move(reading);
    if (!self)
        co_return;
    // The details are asked only while the store has no student; once saved, later openings skip
    // this block.
    if (!student) {
        QCoro::Task<ReadStudent> suggesting = suggestedStudent();
        const ReadStudent suggested = co_await std::move(suggesting);
        if (!self)
            co_return;
        QCoro::Task<std::optional<ReadStudent>> asking = askStudentDetails(this, suggested);
        student = co_await std::move(asking);
        // A cancelled window gives no student: nothing is saved and no list opens.
        if (!self || !student)
            co_return;
        try {
            QCoro::Task<> saving = m_store.saveStudent(*student);
            co_await std::move(saving);
        } catch (const std::exception& error) {
            // The list still opens with the answer; it is asked again next time.
            qDebug().noquote() << "[read-teacher] student details:" << error.what();
        }
        if (!self)
            co_return;
    }
    if (!m_routes.teachers)
        co_return;
    // The values are positional and must follow the field order of ReadTeachersRequest. The store
    // is copied into the request, while the clock travels as a pointer.
    ReadTeachersRequest request{m_service, m_store, track, *student, config.notice, &m_clock};
    QCoro::Task<> shown = pushAndWait(m_routes.teachers(request), QStringLiteral("read-teacher-list"));
    co_await std::move(shown);
}

// The common path of the gate and the history. It uses the suggested student as it is and, unlike
// openTrack, neither asks for details nor saves them.
QCoro::Task<> ReadTeacherScreen::openForSuggested(QString route, SuggestedPage make)
{
    QPointer<ReadTeacherScreen> self(this);
    if (m_opening || !make)
        co_return;
    m_opening = true;
    const auto reopen = qScopeGuard([self] {
        if (self)
            self->m_opening = false;
    });
    QCoro::Task<ReadStudent> suggesting = suggestedStudent();
    const ReadStudent suggested = co_await std::move(suggesting);
    if (!self)
        co_return;
    // Both callers build make around a raw pointer to this screen, so it may run only after the
    // check above.
    QCoro::Task<> shown = pushAndWait(make(suggested), std::move(route));
    co_await std::move(shown);
}

QCoro::Task<> ReadTeacherScreen::openTeacherSide()
{
    // An empty maker ends here, before the opening flag is taken.
    if (!m_routes.gate)
        co_return;
    SuggestedPage make = [this](const ReadStudent& suggested) { return m_routes.gate(m_service, suggested); };
    QCoro::Task<> opening = openForSuggested(QStringLiteral("read-teacher-desk"), std::move(make));
    co_await std::move(opening);
}

QCoro::Task<> ReadTeacherScreen::openHistory()
{
    if (!m_routes.history)
        co_return;
    // Only the gender of the suggested student reaches the history page; the name is not passed
    // on.
    SuggestedPage make = [this](const ReadStudent& suggested) { return m_routes.history(m_service, suggested.gender); };
    QCoro::Task<> opening = openForSuggested(QStringLiteral("read-teacher-history"), std::move(make));
    co_await std::move(opening);
}

} // namespace zorva
