#pragma once
// The student's way to fetch assignments from the teacher's computer, or hand
// in work to it, over the local network instead of a USB stick: the address,
// port and code the teacher's live classroom page shows, and, for a profile the
// teacher's file has not named yet, the student's own name on the roster.

#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace zorva {

class LiveClassroomClient;
class ProfileManager;
class ZorvaButton;
class ZorvaText;
struct ClassroomRosterEntry;

// A field for an address, a port or a code: written left to right in either language.
QLineEdit* liveClassroomField(const QString& label, const QString& name, bool numeric, QWidget* parent);
// The place of the lesson this computer last joined, when there is one: a
// student who paired once does not type it again.
void liveClassroomFillIn(QLineEdit* address, QLineEdit* port, QLineEdit* code);
// The port typed beside a teacher's address; none when either cannot be used.
std::optional<quint16> liveClassroomPort(const QString& address, const QString& port);

enum class StudentLanMode { receive, send };

struct StudentLanResult {
    // What happened, in the interface language, for the caller to show.
    QString message;
};

// Shows the dialog over the window; the result after a successful action, none when cancelled.
QCoro::Task<std::optional<StudentLanResult>> showStudentLanDialog(QWidget* context, ProfileManager& profiles,
                                                                  StudentLanMode mode);

class StudentLanDialog : public ZorvaThemedWidget {
    Q_OBJECT
public:
    StudentLanDialog(ProfileManager& profiles, StudentLanMode mode, QWidget* parent = nullptr);
    ~StudentLanDialog() override;

    StudentLanMode mode() const { return m_mode; }
    bool busy() const { return m_busy; }
    // The work store has been read.
    bool isLoaded() const { return m_loaded; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> studentId() const { return m_studentId; }

    QLineEdit* addressField() const { return m_address; }
    QLineEdit* portField() const { return m_port; }
    QLineEdit* codeField() const { return m_code; }
    ZorvaButton* rosterButton() const { return m_rosterButton; }
    QComboBox* rosterChoice() const { return m_rosterChoice; }
    ZorvaButton* actionButton() const { return m_action; }
    ZorvaButton* cancelButton() const { return m_cancel; }

    // Fetches the roster so the student can pick their own name.
    QCoro::Task<> identify();
    // Runs the mode's action; on success the dialog closes with its message.
    QCoro::Task<> run();

signals:
    // The student id known from the work store has been read.
    void ready();
    // A roster fetch or an action ended (with or without success).
    void settled();

protected:
    void restyle() override;

private:
    QCoro::Task<> loadKnownStudentId();
    // None when the address or the port cannot be used.
    std::shared_ptr<LiveClassroomClient> client() const;
    // The client, or none after saying why.
    std::shared_ptr<LiveClassroomClient> clientOrComplain();
    QCoro::Task<QString> receive(std::shared_ptr<LiveClassroomClient> client);
    QCoro::Task<QString> send(std::shared_ptr<LiveClassroomClient> client);
    void refresh();

    ProfileManager& m_profiles;
    StudentLanMode m_mode;
    bool m_busy = false;
    bool m_loaded = false;
    std::optional<QString> m_error;
    std::optional<std::vector<ClassroomRosterEntry>> m_roster;
    std::optional<QString> m_studentId;
    // The known id came from the work store: no roster section at all.
    bool m_knownId = false;

    QLineEdit* m_address = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_code = nullptr;
    QWidget* m_rosterSection = nullptr;
    ZorvaButton* m_rosterButton = nullptr;
    ZorvaText* m_rosterEmpty = nullptr;
    QWidget* m_rosterRow = nullptr;
    QComboBox* m_rosterChoice = nullptr;
    ZorvaText* m_errorText = nullptr;
    ZorvaText* m_hint = nullptr;
    ZorvaButton* m_cancel = nullptr;
    ZorvaButton* m_action = nullptr;
};

} // namespace zorva
