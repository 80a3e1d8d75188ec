/*
 * Builds the dialog that links a profile to an account, and opens it. ZorvaAccountSwitch calls the
 * builder given here at the start and at each change of phase, and gets back the view to show: a
 * progress ring, the sign-in choices, or the account bar with a continue button. The parts of
 * these views are held in QPointers, which turn null when the switch deletes a view, so restyle()
 * tests them before use. The dialog returns no answer; what came of it is read from the session.
 */
#include "features/account/profile_sign_in.h"

#include "base_ui/zorva_dialog.h"
#include "content/live/zorva_accounts.h"
#include "l10n/app_localizations.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QDebug>
#include <QPushButton>

namespace zorva {

namespace {

// Closes the dialog that shows `widget`, without a result.
void closeSignInDialog(QWidget* widget)
{
    // A widget that stands in no dialog has nothing to close, and the call does nothing.
    if (ZorvaDialog* dialog = ZorvaDialog::of(widget))
        dialog->dismiss();
}

} // namespace

ProfileSignInDialog::ProfileSignInDialog(ZorvaAccounts* accounts, const ProfileModel& profile, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_profile(profile),
      m_title(new ZorvaText(QString(), {}, this)),
      m_text(new ZorvaText(QString(), {}, this))
{
    setObjectName(QStringLiteral("profileSignIn"));
    if (accounts) {
        // When of() throws, m_session stays null. The switch then shows the signed-out view and
        // keeps it, as it has no session to follow.
        try {
            m_session = &accounts->of(profile.id);
        } catch (const std::exception& error) {
            // The profiles have not loaded: nothing to sign in to yet.
            qDebug().noquote() << QStringLiteral("profiles: no account session for the sign-in dialog: ") +
                                      QString::fromUtf8(error.what());
        }
    }
    auto* icon = new ZorvaIconView(QStringLiteral("cloud_sync"), 48, this);
    icon->setColorRole(QPalette::Highlight);
    m_title->setObjectName(QStringLiteral("signInTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_text->setAlignment(Qt::AlignHCenter);

    // The switch calls this builder from its own constructor, before m_switch is assigned, so the
    // builder must not use m_switch.
    m_switch = new ZorvaAccountSwitch(m_session, [this](ZorvaAccountSwitch::Phase phase) -> QWidget* {
        // Looked up at each call instead of captured, because later phases are built long after
        // the constructor has returned.
        const AppLocalizations& l10n = AppLocalizations::of();
        switch (phase) {
        case ZorvaAccountSwitch::Phase::Loading:
            return ZorvaAccountSwitch::loadingView();
        case ZorvaAccountSwitch::Phase::SignedOut: {
            auto* noAccount =
                new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.profileSignInNoAccount(), QStringLiteral("computer"));
            noAccount->setObjectName(QStringLiteral("noAccount"));
            connect(noAccount, &QPushButton::clicked, this, [this] { closeSignInDialog(this); });
            // Kept so that restyle() can renew the text while this view is up.
            m_noAccount = noAccount;
            // A sign-in made here has done what the dialog is for.
            m_choices = new ZorvaSignInChoices(m_session, {ZorvaSignInMethod::google, ZorvaSignInMethod::apple}, true,
                                               noAccount, [this](const ZorvaAccount&) { closeSignInDialog(this); });
            return m_choices;
        }
        case ZorvaAccountSwitch::Phase::SignedIn: {
            // Made without a parent: the switch adds it to its layout, which makes the switch its
            // owner.
            auto* holder = new QWidget;
            auto* column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(12);
            m_bar = new ZorvaAccountBar(m_session, holder);
            column->addWidget(m_bar);
            auto* next = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.profileSignInContinue(), QString(), holder);
            next->setObjectName(QStringLiteral("continue"));
            connect(next, &QPushButton::clicked, this, [this] { closeSignInDialog(this); });
            m_continue = next;
            column->addWidget(next);
            return holder;
        }
        }
        // Reached only by a value outside the three phases; the switch takes null as no view.
        return nullptr;
    }, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(12);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addWidget(m_text);
    column->addSpacing(4);
    column->addWidget(m_switch);
    // The title and the text were created empty and get their words here, so this comes after both
    // exist.
    restyle();
}

// Sets words as well as styles, so one call brings the open dialog up to date.
void ProfileSignInDialog::restyle()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle title = scheme.text(ZorvaTextRole::TitleLarge);
    m_title->setTextStyle(title);
    // The translated title holds the placeholder {name}, which is replaced by the display name of
    // the profile copy taken when the dialog was made.
    m_title->setText(l10n.profileSignInTitle().replace(u"{name}"_qs,
                                                       ProfileDisplayName::displayName(m_profile, l10n)));
    ZorvaTextStyle body = scheme.text(ZorvaTextRole::BodyMedium);
    body.color = scheme.hint;
    m_text->setTextStyle(body);
    m_text->setText(l10n.profileSignInText());
    if (m_noAccount)
        m_noAccount->setText(l10n.profileSignInNoAccount());
    if (m_continue)
        m_continue->setText(l10n.profileSignInContinue());
}

QCoro::Task<void> showProfileSignIn(QWidget* context, ProfileModel profile)
{
    // When no accounts were handed down this is null, and the dialog opens without a session
    // instead of failing.
    ZorvaAccounts* accounts = handedDown<ZorvaAccounts*>(context).value_or(nullptr);
    co_await showProfileSignIn(context, accounts, std::move(profile));
}

QCoro::Task<void> showProfileSignIn(QWidget* context, ZorvaAccounts* accounts, ProfileModel profile)
{
    ZorvaDialogOptions options;
    options.maxWidth = ProfileSignInDialog::kMaxWidth;
    // A click outside does not close it, but Escape leaves it as "No account"
    // does, in every phase: a failed sign-in must not keep the user in.
    options.barrierDismissible = false;
    options.escapeDismissible = true;
    // The accounts may go before the builder runs. data() is then null, which the dialog takes as
    // having no accounts.
    QPointer<ZorvaAccounts> guarded(accounts);
    ZorvaDialog::Builder builder = [guarded, profile](ZorvaDialog&) {
        return new ProfileSignInDialog(guarded.data(), profile);
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    // The result is dropped, since a sign-in, the continue button, "No account" and Escape all
    // just close the dialog.
    co_await std::move(shown);
}

} // namespace zorva
