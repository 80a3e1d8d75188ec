/*
 * Turns the manager's reported losses into notices shown strictly one after another. start() feeds
 * the losses already known and then the dataLost signal into enqueue(), which fills a queue;
 * showNext() takes one loss from it, and tell() shows it and calls showNext() again once the
 * notice is done. m_showing is true while that chain runs, so enqueue() starts it only when it is
 * idle.
 */
#include "features/profile/profile_loss_notices.h"

#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_model.h"
#include "base/async.h"
#include "widgets/zorva_notice.h"

namespace zorva {

ProfileLossNotices::ProfileLossNotices(ProfileManager& manager, QWidget* window, QObject* parent)
    : QObject(parent), m_manager(manager), m_window(window)
{
}

void ProfileLossNotices::start()
{
    // A second call would queue the old losses again and connect the signal twice, telling each
    // new loss twice.
    if (m_started)
        return;
    m_started = true;
    for (const ProfileDataLoss& loss : m_manager.losses())
        enqueue(loss);
    connect(&m_manager, &ProfileManager::dataLost, this, &ProfileLossNotices::enqueue);
}

QString ProfileLossNotices::messageOf(const ProfileDataLoss& loss, const ProfileManager& manager,
                                      const AppLocalizations& l10n)
{
    QString message;
    switch (loss.kind) {
    case ProfileDataLoss::Kind::Index:
        message = l10n.profileLossIndex();
        break;
    case ProfileDataLoss::Kind::Data:
        message = l10n.profileLossData();
        break;
    case ProfileDataLoss::Kind::StoredText:
        message = l10n.profileLossText();
        break;
    case ProfileDataLoss::Kind::IndexRebuilt:
        message = l10n.profileLossIndexRebuilt();
        break;
    case ProfileDataLoss::Kind::RolledBack:
        message = l10n.profileLossRolledBack();
        break;
    case ProfileDataLoss::Kind::Sections: {
        message = l10n.profileLossSections();
        const QString separator = QStringLiteral(", ");
        // Section names are the data's own keys: isolated left to right like the paths.
        const auto names = [&separator](const QStringList& sections) {
            // One isolate (U+2066 ... U+2069) goes round the whole joined list, so the separators
            // keep left to right order too.
            return QChar(0x2066) + sections.join(separator) + QChar(0x2069);
        };
        if (!loss.restoredSections.isEmpty())
            message += QChar(QChar::LineSeparator) + l10n.profileLossSectionsRestored() + QLatin1Char(' ') +
                       names(loss.restoredSections);
        if (!loss.droppedSections.isEmpty())
            message += QChar(QChar::LineSeparator) + l10n.profileLossSectionsDropped() + QLatin1Char(' ') +
                       names(loss.droppedSections);
        message += QChar(QChar::LineSeparator) + l10n.profileLossSectionsFile();
        break;
    }
    }
    if (!loss.profileId.isEmpty()) {
        // The id stands in for the name when the manager's list has no such profile.
        QString name = loss.profileId;
        for (const ProfileModel& profile : manager.profiles()) {
            if (profile.id == loss.profileId)
                name = ProfileDisplayName::displayName(profile, l10n);
        }
        message = l10n.profileLossProfile() + QLatin1Char(' ') + name + QChar(QChar::LineSeparator) + message;
    }
    // Paths read left to right in an Arabic text too: each is isolated as such.
    for (const QString& file : loss.files)
        message += QString(QChar(QChar::LineSeparator)) + QChar(0x2066) + file + QChar(0x2069);
    return message;
}

void ProfileLossNotices::enqueue(const ProfileDataLoss& loss)
{
    m_pending.append(loss);
    if (!m_showing)
        showNext();
}

void ProfileLossNotices::showNext()
{
    // The queue is kept when the window is gone; clearing m_showing lets a later enqueue() try
    // again.
    if (m_pending.isEmpty() || !m_window) {
        m_showing = false;
        return;
    }
    // Set before tell() is called: a QCoro task runs at once up to its first suspension, so tell()
    // may already have come back to showNext(), which may have cleared the flag.
    m_showing = true;
    fireAndForget(tell(m_pending.takeFirst()), QStringLiteral("profile loss notice"));
}

// The loss is taken by value, since the queue entry it came from is gone once the coroutine
// suspends.
QCoro::Task<> ProfileLossNotices::tell(ProfileDataLoss loss)
{
    // This object may be destroyed while the notice is open; the guard keeps the resumed coroutine
    // from touching it.
    QPointer<ProfileLossNotices> self(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    QCoro::Task<void> shown = showZorvaNotice(m_window, l10n.profileLossTitle(), messageOf(loss, m_manager, l10n));
    co_await std::move(shown);
    if (self)
        self->showNext();
}

} // namespace zorva
