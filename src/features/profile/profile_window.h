#pragma once
// The profile window: the active profile's name and gender, its contest badges,
// its headline counts and its full reading statistics, with export and delete.
// It always shows the active profile: when another becomes active, or when sync
// replaces the active profile's data, it reads everything again.

#include "features/profile/profile_picker.h"
#include "features/profile/profile_stats.h"
#include "utils/queued_once.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>

#include <optional>

class QLineEdit;
class QPushButton;

namespace zorva {

class Clock;
class ProfileAvatar;
class QuranStatsSection;
class ZorvaSegmented;
class ZorvaStatStrip;
class ZorvaText;
struct QuranStatsRecord;

class ContestStore;

class ProfileWindow : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 640;
    static constexpr int kPadding = 24;
    static constexpr int kAvatarRadius = 28;
    static constexpr int kAvatarPicture = 48;
    static constexpr int kHeadingAbove = 24;
    static constexpr int kHeadingBelow = 8;
    static constexpr int kBannerAbove = 24;
    static constexpr int kActionsAbove = 24;
    static constexpr int kActionGap = 8;
    static constexpr int kMaxNameLength = kMaxProfileNameLength;
    // Pages of one whole mushaf, for "Mushafs read".
    static constexpr int kMushafPages = 604;

    ProfileWindow(ProfileManager& manager, const Clock& clock, ProfileFileDialogs dialogs, QWidget* parent = nullptr);

    std::optional<QString> followedProfile() const { return m_followed; }
    QLineEdit* nameField() const { return m_name; }
    QPushButton* saveButton() const { return m_save; }
    ZorvaSegmented* genderSelector() const { return m_gender; }
    ZorvaText* displayName() const { return m_displayName; }
    ZorvaStatStrip* countsStrip() const { return m_strip; }
    QuranStatsSection* statsSection() const { return m_section; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* exportButton() const { return m_export; }
    // How many times the window followed a profile (read everything).
    int follows() const { return m_follows; }

    // Renames the profile to the trimmed field, when that is a new, non-empty name.
    QCoro::Task<> saveName();
    // The contest badges the root's contest store remembers for the active profile.
    void setContestStore(ContestStore* store);

protected:
    void restyle() override;

private:
    void onProfiles();
    void scheduleBuild();
    void build();
    void follow();
    void readCounts();
    void readReading();
    void refreshSaveButton();
    void showCounts();
    std::optional<ProfileModel> followedModel() const;

    ProfileManager& m_manager;
    const Clock& m_clock;
    ProfileFileDialogs m_dialogs;
    std::optional<QString> m_followed;
    int m_followedRevision = 0;
    int m_follows = 0;
    ContestStore* m_contestStore = nullptr;
    // Bumped at each follow and retry: a late answer for an earlier one is dropped.
    int m_countsRead = 0;
    int m_readingRead = 0;
    std::optional<ProfileCounts> m_counts;
    std::optional<qint64> m_totalPages;
    bool m_saving = false;
    QueuedOnce m_rebuild{this, [this] { build(); }};

    ProfileAvatar* m_avatar;
    ZorvaText* m_yourProfile;
    ZorvaText* m_displayName;
    QWidget* m_body;
    QLineEdit* m_name = nullptr;
    QPushButton* m_save = nullptr;
    ZorvaSegmented* m_gender = nullptr;
    ZorvaStatStrip* m_strip = nullptr;
    QWidget* m_stripHolder = nullptr;
    QuranStatsSection* m_section = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_export = nullptr;
};

// Shows the profile window over the window that shows `context`; ends when it closes.
QCoro::Task<void> openProfileWindow(QWidget* context);
QCoro::Task<void> openProfileWindow(QWidget* context, ProfileManager& manager, const Clock& clock,
                                    ProfileFileDialogs dialogs);

} // namespace zorva
