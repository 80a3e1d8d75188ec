#pragma once
// The profile picker and its dialogs: the list of local profiles, where the user
// switches the active one and creates, renames, exports, imports and deletes
// profiles; the profile form (create or rename); the delete confirmation; and
// the sign-in dialog that links a profile to an online account
// (features/account/profile_sign_in.h). All open as application dialogs and
// follow the interface language.

#include "profiles/profile_model.h"
#include "profiles/profile_transfer.h"
#include "utils/queued_once.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace zorva {

class ProfileManager;
class ZorvaChoiceChip;
class ZorvaText;

// The file dialogs of export and import: the system's unless a caller gives others.
struct ProfileFileDialogs {
    // Where to save, suggesting a file name; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* context, const QString& suggestedName)> save;
    // Which file to import; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* context)> open;

    static ProfileFileDialogs system();
};

// What export and import need from a screen that starts them: its file dialogs,
// its notice bar, and whether it is still shown.
ProfileFileUi profileFileUi(QWidget* context, const ProfileFileDialogs& dialogs);

class ProfilePickerDialog : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;
    static constexpr int kPadding = 24;
    static constexpr int kRowGap = 8;
    static constexpr int kAvatarRadius = 22;

    ProfilePickerDialog(ProfileManager& manager, ProfileFileDialogs dialogs, QWidget* parent = nullptr);

    // One row per profile, in the manager's order (remade on every change).
    struct Row {
        QString profileId;
        QAbstractButton* row = nullptr;
        ZorvaText* name = nullptr;
        ZorvaText* role = nullptr;
        QWidget* activeChip = nullptr;
        QAbstractButton* rename = nullptr;
        QAbstractButton* exportButton = nullptr;
        QAbstractButton* deleteButton = nullptr;
    };
    const QList<Row>& rows() const { return m_rows; }
    QPushButton* yourProfileButton() const { return m_yourProfile; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* newProfileButton() const { return m_new; }

protected:
    void restyle() override;

private:
    void scheduleBuild();
    void build();
    QWidget* buildRow(const ProfileModel& profile, bool active, bool canDelete);
    void run(QCoro::Task<void> task, const QString& what);

    ProfileManager& m_manager;
    ProfileFileDialogs m_dialogs;
    ZorvaText* m_title;
    QWidget* m_list;
    QList<Row> m_rows;
    QPushButton* m_yourProfile;
    QPushButton* m_import;
    QPushButton* m_new;
    QueuedOnce m_rebuild{this, [this] { build(); }};
};

// Create mode without a profile, rename mode with one.
class ProfileFormDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 480;
    static constexpr int kPadding = 24;
    static constexpr int kMaxNameLength = kMaxProfileNameLength;

    ProfileFormDialog(ProfileManager& manager, std::optional<ProfileModel> profile, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    ZorvaChoiceChip* studentChip() const { return m_student; }
    ZorvaChoiceChip* teacherChip() const { return m_teacher; }
    ZorvaChoiceChip* maleChip() const { return m_male; }
    ZorvaChoiceChip* femaleChip() const { return m_female; }
    QPushButton* submitButton() const { return m_submit; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Trims the name and, when something is left, creates or renames; a new
    // profile is then offered the sign-in dialog.
    QCoro::Task<> submit();

private:
    ProfileManager& m_manager;
    std::optional<ProfileModel> m_profile;
    QLineEdit* m_name;
    ZorvaChoiceChip* m_student = nullptr;
    ZorvaChoiceChip* m_teacher = nullptr;
    ZorvaChoiceChip* m_male = nullptr;
    ZorvaChoiceChip* m_female = nullptr;
    QPushButton* m_submit;
    QPushButton* m_cancel;
    bool m_submitting = false;
};

QCoro::Task<void> showProfilePicker(QWidget* context);
QCoro::Task<void> showProfilePicker(QWidget* context, ProfileManager& manager, ProfileFileDialogs dialogs);
QCoro::Task<void> showProfileForm(QWidget* context, ProfileManager& manager, std::optional<ProfileModel> profile);
// Asks before deleting; answers whether the profile was deleted.
QCoro::Task<bool> confirmDeleteProfile(QWidget* context, ProfileManager& manager, ProfileModel profile);

} // namespace zorva
