#pragma once
// The first-run welcome: three pages in one application dialog that only
// finishing closes. The language page chooses the interface language; the
// greeting says what the program is; the last page asks the user to accept the
// terms of use and the privacy policy and to sign the profile in to an online
// account or continue as a guest. Finishing stores the accepted terms version.

#include "features/account/zorva_account_bar.h"
#include "features/account/zorva_sign_in.h"
#include "profiles/profile_model.h"
#include "utils/queued_once.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QPointer>

class QAbstractButton;
class QCheckBox;
class QPushButton;

namespace zorva {

class AppSettings;
class ProfileManager;
class ZorvaAccounts;
class ZorvaText;

class WelcomeWindow : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 520;
    static constexpr int kPadding = 28;
    static constexpr int kLogoHeight = 132;
    static constexpr int kFadeMs = 250;

    enum class Step { Language, Greeting, SignIn };

    // Without accounts (none handed down) the sign-in methods show, inert.
    WelcomeWindow(AppSettings& settings, ProfileManager& manager, ZorvaAccounts* accounts, ProfileModel profile,
                  QWidget* parent = nullptr);

    Step step() const { return m_step; }
    bool agreed() const { return m_agreed; }

    // Parts of the page shown now (null on other pages).
    QList<QAbstractButton*> languageCards() const { return m_cards; }
    QPushButton* continueButton() const { return m_continue; }
    QCheckBox* agreementBox() const { return m_agreement; }
    QAbstractButton* termsButton() const { return m_terms; }
    QAbstractButton* privacyButton() const { return m_privacy; }
    QPushButton* guestButton() const { return m_guest; }
    QList<QAbstractButton*> methodButtons() const;
    // The sign-in page's account part and what it shows now.
    ZorvaAccountSwitch* accountSwitch() const { return m_switch; }
    ZorvaSignInChoices* signInChoices() const { return m_choices; }
    ZorvaAccountBar* accountBar() const { return m_bar; }
    ZorvaText* titleText() const { return m_title; }
    // The last announcement made to accessibility (a language choice).
    QString lastAnnouncement() const { return m_announcement; }

    QCoro::Task<> chooseLanguage(QString code);
    QCoro::Task<> confirmLanguage();
    void goTo(Step step);
    void setAgreed(bool agreed);
    QCoro::Task<> finish();
    // A sign-in made here: the profile takes the account's name while it has the
    // default first-profile name, and the welcome ends.
    QCoro::Task<> signedIn(ZorvaAccount account);

protected:
    void restyle() override;

private:
    void scheduleBuild();
    void build();
    QWidget* buildLanguagePage();
    QWidget* buildGreeting();
    QWidget* buildSignIn();
    QWidget* logo();

    AppSettings& m_settings;
    ProfileManager& m_manager;
    QPointer<ZorvaAccountSession> m_session;
    ProfileModel m_profile;
    Step m_step;
    bool m_agreed = false;
    bool m_finishing = false;
    QueuedOnce m_rebuild{this, [this] { build(); }};
    QWidget* m_page = nullptr;
    QString m_announcement;

    QList<QAbstractButton*> m_cards;
    // On the sign-in page these follow the session, so they may go at any time.
    QPointer<QPushButton> m_continue;
    QCheckBox* m_agreement = nullptr;
    QAbstractButton* m_terms = nullptr;
    QAbstractButton* m_privacy = nullptr;
    QPointer<QPushButton> m_guest;
    ZorvaAccountSwitch* m_switch = nullptr;
    QPointer<ZorvaSignInChoices> m_choices;
    QPointer<ZorvaAccountBar> m_bar;
    ZorvaText* m_title = nullptr;
};

// Opens the welcome for the active profile and ends when it is finished; without
// an active profile it ends at once and shows nothing.
QCoro::Task<void> showWelcome(QWidget* context, AppSettings& settings, ProfileManager& manager);

// The root chain's link that shows the welcome when it is due, after the first
// frame, and then asks for notification permission.
class WelcomeGate : public QWidget {
    Q_OBJECT
public:
    // `askNotifications` asks the host for permission when the user has not decided yet.
    WelcomeGate(AppSettings& settings, ProfileManager& manager, std::function<QCoro::Task<>()> askNotifications,
                QWidget* parent = nullptr);

    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    // Decided once, when the gate was made.
    bool welcomeDue() const { return m_due; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> run();

    AppSettings& m_settings;
    ProfileManager& m_manager;
    std::function<QCoro::Task<>()> m_askNotifications;
    QWidget* m_child = nullptr;
    bool m_due;
    bool m_started = false;
};

} // namespace zorva
