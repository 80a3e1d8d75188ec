#pragma once
// The profile sign-in dialog: offers to link a profile to an online account.
// The profile form opens it after creating a profile; the home screen and the
// settings window open it for the active profile.

#include "features/account/zorva_account_bar.h"
#include "features/account/zorva_sign_in.h"
#include "profiles/profile_model.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>
#include <QPointer>

class QPushButton;

namespace zorva {

class ZorvaAccounts;
class ZorvaText;

// Offers to link a profile to an online account: the sign-in choices while the
// profile's account session has no account, the account bar once it has one.
class ProfileSignInDialog : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 520;
    static constexpr int kPadding = 24;

    // Without accounts (none handed down) the choices show, inert.
    ProfileSignInDialog(ZorvaAccounts* accounts, const ProfileModel& profile, QWidget* parent = nullptr);

    ZorvaText* titleText() const { return m_title; }
    ZorvaAccountSwitch* accountSwitch() const { return m_switch; }
    // Parts of the phase shown now (null in other phases).
    ZorvaSignInChoices* choices() const { return m_choices; }
    QPushButton* noAccountButton() const { return m_noAccount; }
    ZorvaAccountBar* accountBar() const { return m_bar; }
    QPushButton* continueButton() const { return m_continue; }

protected:
    void restyle() override;

private:
    ProfileModel m_profile;
    QPointer<ZorvaAccountSession> m_session;
    ZorvaText* m_title;
    ZorvaText* m_text;
    ZorvaAccountSwitch* m_switch;
    QPointer<ZorvaSignInChoices> m_choices;
    QPointer<QPushButton> m_noAccount;
    QPointer<ZorvaAccountBar> m_bar;
    QPointer<QPushButton> m_continue;
};

// Over the accounts handed down to `context`.
QCoro::Task<void> showProfileSignIn(QWidget* context, ProfileModel profile);
QCoro::Task<void> showProfileSignIn(QWidget* context, ZorvaAccounts* accounts, ProfileModel profile);

} // namespace zorva
