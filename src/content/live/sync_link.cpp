/*
 * Gives profile sync a callback that asks account sync what it left undelivered for a profile; the
 * answer is an empty list once account sync is gone.
 */
#include "content/live/sync_link.h"

#include "content/live/account_sync.h"
#include "content/live/profile_sync.h"

#include <QPointer>

namespace zorva {

namespace {

QCoro::Task<QStringList> syncLinkLeftUnsent(QPointer<AccountSync> accountSync, QString profileId)
{
    if (!accountSync)
        co_return QStringList();
    co_return co_await accountSync->leftUndelivered(std::move(profileId));
}

} // namespace

void linkSyncs(ProfileSync& profileSync, AccountSync& accountSync)
{
    // The coroutine keeps its own copy of the pointer, so it does not lean on this lambda's
    // captures while suspended.
    profileSync.setLeftUnsent([accountSync = QPointer<AccountSync>(&accountSync)](QString profileId) {
        return syncLinkLeftUnsent(accountSync, std::move(profileId));
    });
}

} // namespace zorva
