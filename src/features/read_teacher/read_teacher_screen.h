#pragma once
// The way into read to a teacher for one profile: the sign-in card while the
// profile has no online account, else the service door (the account bar, the
// service's notice, one card per reading track, the teachers' tile and the
// donation card). A track opens the teachers list, after asking the student's
// details once; the teachers' tile opens the teacher gate; the history button
// opens the past sessions. When the account is signed out elsewhere, whatever
// lies above this screen is closed and the user is told why.

#include "content/live/read_teacher_models.h"
#include "content/live/read_teacher_service.h"
#include "features/read_teacher/read_teacher_store.h"
#include "profiles/profile_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class Clock;
class ProfileToolData;
class ReadTeacherService;
class ZorvaAccountSession;
class ZorvaBodySlot;

// Pushes the entry screen for the active profile ("read-teacher") and completes
// when it closes; nothing without an active profile or a navigator.
QCoro::Task<> openReadTeacher(QWidget* context);

// What the entry screen hands the teachers list when a student picks an open track.
struct ReadTeachersRequest {
    std::shared_ptr<ReadTeacherService> service;
    ReadTeacherStore store;
    ReadTrack track = ReadTrack::quran;
    ReadStudent student;
    std::optional<QString> notice;
    Clock* clock = nullptr;
};

// The pages the entry screen pushes. Each maker answers a new page (owned by the
// navigator once pushed), or null for none. `standard()` gives the app's screens.
struct ReadTeacherRoutes {
    std::function<QWidget*(const ReadTeachersRequest& request)> teachers;
    // The teacher gate, for the suggested identity.
    std::function<QWidget*(std::shared_ptr<ReadTeacherService> service, ReadStudent suggested)> gate;
    // The past sessions of the student, in the student's view.
    std::function<QWidget*(std::shared_ptr<ReadTeacherService> service, ReadGender gender)> history;
    // What the screen's service is made with (where documents may go, and over
    // which clients); a root may hand other options down (openReadTeacher).
    ReadTeacherService::Options service;

    static ReadTeacherRoutes standard();
};

class ReadTeacherScreen : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, signIn, door };

    // `session` is the profile's account session (none: the sign-in card, inert).
    ReadTeacherScreen(ProfileModel profile, ZorvaAccountSession* session, ProfileToolData& profiles, Clock& clock,
                      ReadTeacherRoutes routes = ReadTeacherRoutes::standard(), QWidget* parent = nullptr);
    ~ReadTeacherScreen() override;

    Body body() const { return m_body; }
    bool signedIn() const { return m_signedIn; }
    const std::shared_ptr<ReadTeacherService>& service() const { return m_service; }
    const ReadTeacherStore& store() const { return m_store; }
    // The door shown now (null unless signed in).
    QWidget* door() const;

    // The stored student, else one named after the account (when that name is
    // valid) or "New user", of the profile's gender.
    QCoro::Task<ReadStudent> suggestedStudent() const;
    // What a track card does: the maintenance window for a closed track; for an
    // open one the student's details (asked once), then the teachers list.
    QCoro::Task<> openTrack(ReadTrack track, ReadConfig config);
    // The teacher gate, for the suggested identity.
    QCoro::Task<> openTeacherSide();
    QCoro::Task<> openHistory();

signals:
    void bodyChanged();

private:
    void onSession();
    void rebuild();
    void rebuildBar();
    void closeAbove();
    QCoro::Task<> pushAndWait(QWidget* page, QString route);
    // One page at a time from the door: the page `make` gives for the suggested
    // student, pushed as `route`.
    using SuggestedPage = std::function<QWidget*(const ReadStudent& suggested)>;
    QCoro::Task<> openForSuggested(QString route, SuggestedPage make);

    ProfileModel m_profile;
    QPointer<ZorvaAccountSession> m_session;
    Clock& m_clock;
    ReadTeacherRoutes m_routes;
    std::shared_ptr<ReadTeacherService> m_service;
    ReadTeacherStore m_store;
    Body m_body = Body::loading;
    bool m_signedIn = false;
    // A page or window opened from here is on its way: a second tap opens nothing.
    bool m_opening = false;
    std::optional<QString> m_doorUid;
    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_slot = nullptr;
};

} // namespace zorva
