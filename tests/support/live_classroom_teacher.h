#pragma once
// A teacher's computer for tests: a teacher profile in a folder of its own with
// a roster, and its live classroom listening on 127.0.0.1 on a free port.

#include "features/classroom/classroom_store.h"
#include "features/classroom/device_identity.h"
#include "features/classroom/live/live_classroom_client.h"
#include "features/classroom/live/live_classroom_service.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QHostAddress>

#include <memory>
#include <utility>
#include <vector>

namespace zorva::test {

// The message a classroom call failed with; empty when it did not fail.
template <typename T>
QString classroomLanFailure(QCoro::Task<T> task)
{
    try {
        wait(std::move(task));
    } catch (const ClassroomLanException& error) {
        return error.message();
    }
    return {};
}

class LiveClassroomTeacher {
public:
    // Each pair is a roster student's id and name.
    LiveClassroomTeacher(Clock& clock, const std::vector<std::pair<QString, QString>>& roster)
        : m_store(m_dir.path(), clock), m_profiles(clock), m_key(DeviceIdentity::generate())
    {
        wait(m_profiles.load(&m_store));
        const ProfileModel teacher =
            wait(m_profiles.createProfile(QStringLiteral("Ustadh"), ProfileRole::Teacher, ProfileGender::Male));
        wait(m_profiles.switchActiveProfile(teacher.id));
        const ClassroomStore classroom(m_profiles);
        for (const auto& [id, name] : roster)
            wait(classroom.saveStudent(RosterStudent{id, name, {}, {}, 0}));
        m_service = std::make_unique<LiveClassroomService>(
            m_profiles, clock, LanServerOptions{.address = QHostAddress(QStringLiteral("127.0.0.1")), .port = 0},
            [key = m_key]() -> QCoro::Task<DeviceIdentity> { co_return key; });
        wait(m_service->start());
    }

    ~LiveClassroomTeacher()
    {
        m_service->stop();
        drain();
    }

    LiveClassroomService& service() const { return *m_service; }
    ProfileManager& profiles() { return m_profiles; }
    quint16 port() const { return m_service->port().value_or(0); }
    QString code() const { return m_service->code().value_or(QString()); }

private:
    TempDir m_dir;
    ProfileStore m_store;
    ProfileManager m_profiles;
    DeviceIdentity m_key;
    std::unique_ptr<LiveClassroomService> m_service;
};

} // namespace zorva::test
