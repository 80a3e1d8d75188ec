#pragma once
// The door to the family challenge: playing on this computer, playing online,
// joining a classroom game as a student, and the online rankings. Opened from
// the home screen's feature list for the active profile.

#include "profiles/profile_model.h"

#include "features/challenge/classroom/classroom_game_student_screen.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

namespace zorva {

class ProfileToolData;

class ChallengeScreen : public QWidget {
    Q_OBJECT
public:
    using Opener = std::function<QCoro::Task<>(QWidget* context)>;
    struct Doors {
        Opener local;
        Opener online;
        Opener classroom;
        Opener board;
    };

    ChallengeScreen(ProfileModel profile, Doors doors, QWidget* parent = nullptr);
    const ProfileModel& profile() const { return m_profile; }

private:
    ProfileModel m_profile;
    Doors m_doors;
};

// The doors of this build: the hot-seat game with the packaged banks, the online
// rooms and their rankings, and the student's seat in the teacher's classroom game.
ChallengeScreen::Doors challengeDoors();

// The student's side of the teacher's classroom game, for the active profile of
// `profiles`, whose roster id came with the teacher's assignment file.
// Without that file yet, `bring` (when given) offers to import it or to fetch it
// over the network.
QCoro::Task<> openClassroomGameAsStudent(QWidget* context, ProfileToolData& profiles, QString name,
                                         ClassroomGameStudentScreen::BringWork bring = {});

// Nothing opens without an active profile; completes when the challenge screen closes.
QCoro::Task<> openChallenge(QWidget* context);

} // namespace zorva
