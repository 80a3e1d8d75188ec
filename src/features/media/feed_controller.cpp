/*
 * Runs one feed load at a time, stores its result and tells observers when the load starts and
 * when it ends.
 */
#include "features/media/feed_controller.h"

namespace zorva {

FeedControllerBase::FeedControllerBase(FeedName name, FeedClient& client, QObject* parent)
    : Observable(parent), m_name(name), m_client(client)
{
}

FeedControllerBase::~FeedControllerBase()
{
    *m_alive = false;
}

QCoro::Task<> FeedControllerBase::load()
{
    if (m_loading || m_disposed)
        co_return;
    m_loading = true;
    notifyChanged();
    const std::shared_ptr<bool> alive = m_alive;
    FeedClient& client = m_client;
    QCoro::Task<FeedLoad> loading = client.load(m_name);
    FeedLoad result = co_await std::move(loading);
    // The shared flag is tested first: once it is false the controller is gone and m_disposed must
    // not be read.
    if (!*alive || m_disposed)
        co_return;
    m_last = std::move(result);
    ++m_generation;
    // Runs before the notification, so observers find items that match the new generation.
    readItems();
    m_loading = false;
    notifyChanged();
}

void FeedControllerBase::dispose()
{
    m_disposed = true;
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

} // namespace zorva
