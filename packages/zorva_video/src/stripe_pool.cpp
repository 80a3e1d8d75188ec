/*
 * Splits an index range into stripes that the pool's threads and the calling thread claim one by
 * one under a shared lock. parallelFor publishes the job and raises the generation to wake the
 * workers, then claims stripes itself. It returns once the last stripe is counted as finished; the
 * fields hold a single job, so calls must not overlap.
 */
#include "stripe_pool.h"

#include <sched.h>

#include <algorithm>

namespace zorva::video {

int StripePool::availableCores()
{
    // The affinity mask, not the machine's core count: a process held to two cores
    // gets two workers.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

StripePool::StripePool(int workers)
{
    if (workers <= 0)
        workers = availableCores();
    // Counts from 1 because the caller works too: 4 workers start 3 threads, 1 starts none.
    for (int i = 1; i < workers; ++i)
        m_threads.emplace_back([this] { workerLoop(); });
}

StripePool::~StripePool()
{
    {
        std::lock_guard guard(m_lock);
        // Set under the lock, so a worker about to sleep cannot miss the wake-up.
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void StripePool::runStripes()
{
    std::unique_lock guard(m_lock);
    // A worker that wakes after the job is over finds no body or no stripe left.
    while (m_body && m_nextStripe < m_stripes) {
        const int32_t stripe = m_nextStripe++;
        const std::function<void(int32_t)>& body = *m_body;
        const int32_t first = stripe * kStripe;
        const int32_t last = std::min(m_count, first + kStripe);
        // The body runs unlocked; its reference stays valid because parallelFor waits for this
        // stripe to be counted.
        guard.unlock();
        for (int32_t i = first; i < last; ++i)
            body(i);
        guard.lock();
        if (++m_finishedStripes == m_stripes)
            m_done.notify_all();
    }
}

void StripePool::workerLoop()
{
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock guard(m_lock);
            m_wake.wait(guard, [&] { return m_stopping || m_generation != seen; });
            if (m_stopping)
                return;
            // A worker that slept through several jobs jumps straight to the latest.
            seen = m_generation;
        }
        runStripes();
    }
}

void StripePool::parallelFor(int32_t count, const std::function<void(int32_t)>& body)
{
    if (count <= 0)
        return;
    // Rounds up: 70 indexes give 101 / 32 = 3 stripes, the last covering 64 to 69.
    const int32_t stripes = (count + kStripe - 1) / kStripe;
    if (m_threads.empty() || stripes == 1) {
        for (int32_t i = 0; i < count; ++i)
            body(i);
        return;
    }
    {
        std::lock_guard guard(m_lock);
        m_body = &body;
        m_count = count;
        m_stripes = stripes;
        m_nextStripe = 0;
        m_finishedStripes = 0;
        ++m_generation;
    }
    m_wake.notify_all();
    runStripes();
    std::unique_lock guard(m_lock);
    m_done.wait(guard, [&] { return m_finishedStripes == m_stripes; });
    m_body = nullptr;
}

} // namespace zorva::video
