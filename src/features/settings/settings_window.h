#pragma once
// The settings window: the profile and its account, the appearance (palette,
// language, font), the prayer place and the menu-bar clock, the notification
// centre, the legal documents, the version with the update check, and the maker's
// credit. It keeps no data of its own beyond the update check in progress: each
// control reads a long-lived object and writes through it, and the window builds
// itself again whenever one of them changes, so a change shows at once here and
// everywhere else. A write that fails tells the user in the window's notice.

#include "features/account/zorva_account_bar.h"
#include "theme/zorva_palette.h"
#include "utils/queued_once.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class QAbstractButton;

namespace zorva {

class AppSettings;
class AppUpdates;
class PrayerSettings;
class ProfileManager;
class ZorvaAccounts;
class ZorvaScrollArea;
class ZorvaSegmented;
class ZorvaSwitch;
class ZorvaProgressRing;
class ZorvaText;
enum class UpdateCheck;

class SettingsWindow : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 640;
    static constexpr int kPadding = 24;
    static constexpr int kSectionGap = 20;
    static constexpr int kHeadingGap = 8;
    static constexpr int kCardRadius = 16;
    static constexpr int kRowPaddingH = 16;
    static constexpr int kRowPaddingV = 12;
    static constexpr int kRowIcon = 24;
    static constexpr int kSwatchSize = 44;
    static constexpr int kSwatchWidth = 64;
    static constexpr int kAvatarRadius = 24;
    static constexpr int kLogoSize = 72;

    // What the rows open, each given the settings window as its context.
    struct Links {
        using Opener = std::function<QCoro::Task<void>(QWidget* context)>;
        // The prayer settings dialog.
        Opener prayerSettings;
        // The notification center's page.
        Opener notificationCenter;
        // The update window, over the offered release.
        Opener appUpdate;
    };

    // `profiles` may be null: the account card is then left out. Without
    // `accounts` the card says the profile has no account. `runningVersion` is
    // "version+build"; only the version is shown.
    SettingsWindow(AppSettings& settings, ProfileManager* profiles, ZorvaAccounts* accounts, PrayerSettings& prayer,
                   AppUpdates& updates, QString runningVersion, Links links, QWidget* parent = nullptr);

    // Parts, for tests; each is remade on every build.
    QList<QAbstractButton*> swatches() const { return m_swatches; }
    ZorvaSegmented* languageSelector() const { return m_language; }
    // Null while the interface is not Arabic.
    ZorvaSegmented* fontSelector() const { return m_font; }
    ZorvaSwitch* clockSwitch() const { return m_clock; }
    QAbstractButton* placeRow() const { return m_placeRow; }
    QAbstractButton* notificationRow() const { return m_notificationRow; }
    QAbstractButton* termsRow() const { return m_termsRow; }
    QAbstractButton* privacyRow() const { return m_privacyRow; }
    QAbstractButton* profileButton() const { return m_profileButton; }
    // The account line follows the profile's account session: "Sign in" while no
    // account is signed in, the account bar while one is (null otherwise).
    QAbstractButton* signInButton() const { return m_signInButton; }
    ZorvaAccountBar* accountBar() const { return m_accountBar; }
    ZorvaAccountSwitch* accountSwitch() const { return m_accountSwitch; }
    QAbstractButton* checkUpdatesButton() const { return m_checkButton; }
    // Present only while a newer release is offered.
    QAbstractButton* updateNowButton() const { return m_updateNow; }
    // Null while there is no outcome to tell.
    ZorvaText* updateOutcome() const { return m_outcome; }
    bool isCheckingForUpdates() const { return m_checking; }
    ZorvaText* titleText() const { return m_title; }
    ZorvaText* placeSubtitle() const { return m_placeSubtitle; }
    ZorvaText* versionText() const { return m_version; }
    ZorvaText* profileName() const { return m_profileName; }
    // How many times the body was built.
    int builds() const { return m_builds; }

protected:
    void restyle() override;

private:
    void scheduleBuild();
    void build();
    QWidget* buildAccountCard();
    QWidget* buildSection(const QString& title, const QList<QWidget*>& rows);
    QWidget* buildThemeRow();
    QWidget* buildCredit();
    void open(QCoro::Task<void> task, const QString& what);
    // A settings write: a failure is told in the window's notice.
    void write(QCoro::Task<void> task, const QString& what);
    QCoro::Task<void> checkForUpdates();
    QString outcomeText() const;

    AppSettings& m_settings;
    QPointer<ProfileManager> m_profiles;
    QPointer<ZorvaAccounts> m_accounts;
    PrayerSettings& m_prayer;
    AppUpdates& m_updates;
    QString m_runningVersion;
    Links m_links;
    // The update check started here, and what the last one found.
    bool m_checking = false;
    std::optional<UpdateCheck> m_lastCheck;
    ZorvaText* m_title;
    QWidget* m_bodyHolder;
    ZorvaScrollArea* m_scroll = nullptr;
    QueuedOnce m_rebuild{this, [this] { build(); }};
    int m_builds = 0;

    QList<QAbstractButton*> m_swatches;
    ZorvaSegmented* m_language = nullptr;
    ZorvaSegmented* m_font = nullptr;
    ZorvaSwitch* m_clock = nullptr;
    QAbstractButton* m_placeRow = nullptr;
    QAbstractButton* m_notificationRow = nullptr;
    QAbstractButton* m_termsRow = nullptr;
    QAbstractButton* m_privacyRow = nullptr;
    QAbstractButton* m_profileButton = nullptr;
    QPointer<QAbstractButton> m_signInButton;
    QPointer<ZorvaAccountBar> m_accountBar;
    QPointer<ZorvaAccountSwitch> m_accountSwitch;
    QAbstractButton* m_checkButton = nullptr;
    QAbstractButton* m_updateNow = nullptr;
    ZorvaText* m_outcome = nullptr;
    ZorvaText* m_placeSubtitle = nullptr;
    ZorvaText* m_version = nullptr;
    ZorvaText* m_profileName = nullptr;
};

// Opens the settings window over the window that shows `context` (once: a second
// request while it is open does nothing), over the process-wide settings and
// update service; ends when it closes. The notification center's row closes the
// window and opens its page from `context`.
QCoro::Task<void> openSettings(QWidget* context);

// The label of a palette in the interface language.
QString paletteLabel(ZorvaPalette palette);

} // namespace zorva
