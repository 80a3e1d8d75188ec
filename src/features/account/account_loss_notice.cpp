/*
 * Queues the profiles whose session was lost and shows a notice for each in turn over the window.
 * start() fills the queue from the losses already recorded and then from the sessionLost signal.
 * enqueue() begins the chain when no notice is up, and a closed notice calls showNext() for the
 * following one. The chain rests when the queue is empty or the window is gone.
 */
#include "features/account/account_loss_notice.h"

#include "base/async.h"
#include "content/live/zorva_accounts.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_model.h"
#include "widgets/zorva_notice.h"

namespace zorva {

AccountLossNotice::AccountLossNotice(ZorvaAccounts& accounts, const ProfileManager& profiles, QWidget* window,
                                     QObject* parent)
    : QObject(parent), m_accounts(accounts), m_profiles(profiles), m_window(window)
{
}

void AccountLossNotice::start()
{
    // A second run would connect the signal again and tell each later loss twice.
    if (m_started)
        return;
    m_started = true;
    for (const QString& profileId : m_accounts.lostSessions())
        enqueue(profileId);
    connect(&m_accounts, &ZorvaAccounts::sessionLost, this, &AccountLossNotice::enqueue);
}

QString AccountLossNotice::messageOf(const QString& profileId, const ProfileManager& profiles,
                                     const AppLocalizations& l10n)
{
    // A profile that is no longer in the list is named by its id.
    QString name = profileId;
    for (const ProfileModel& profile : profiles.profiles()) {
        if (profile.id == profileId)
            name = ProfileDisplayName::displayName(profile, l10n);
    }
    return l10n.profileLossProfile() + QLatin1Char(' ') + name + QChar(QChar::LineSeparator) +
           l10n.zorvaAccountLost();
}

void AccountLossNotice::enqueue(const QString& profileId)
{
    // While a notice is up the id only waits here; the coroutine in showNext() takes it when that
    // notice closes.
    m_pending.append(profileId);
    if (!m_showing)
        showNext();
}

void AccountLossNotice::showNext()
{
    // With the window gone the ids stay queued and nothing is shown.
    if (m_pending.isEmpty() || !m_window) {
        m_showing = false;
        return;
    }
    m_showing = true;
    const AppLocalizations& l10n = AppLocalizations::of();
    // The text is built when its turn comes, so a profile renamed while it waited is told by its
    // new name.
    const QString message = messageOf(m_pending.takeFirst(), m_profiles, l10n);
    // The lambda captures nothing: a coroutine keeps its parameters in its own frame but not the
    // captures, and this lambda object is gone once showNext() returns.
    auto telling = [](QPointer<AccountLossNotice> self, QPointer<QWidget> window, QString title,
                      QString text) -> QCoro::Task<> {
        QCoro::Task<void> shown = showZorvaNotice(window, std::move(title), std::move(text));
        co_await std::move(shown);
        if (self)
            self->showNext();
    };
    fireAndForget(telling(this, m_window, l10n.zorvaAccountLostTitle(), message), QStringLiteral("account loss notice"));
}

} // namespace zorva
