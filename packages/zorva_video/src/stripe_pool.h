#pragma once
// Row work of one render spread over the processor cores: stripes of 32 consecutive
// indexes, one work item each, taken by the pool's threads and the caller alike.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zorva::video {

class StripePool {
public:
    static constexpr int32_t kStripe = 32;

    // workers: threads that run stripes, the caller included; 0 means one per core
    // this process may run on.
    explicit StripePool(int workers = 0);
    ~StripePool();
    StripePool(const StripePool&) = delete;
    StripePool& operator=(const StripePool&) = delete;

    // Runs body(i) for every i in [0, count) and returns when all stripes are done;
    // nothing for a count of 0 or below. The body must not throw.
    void parallelFor(int32_t count, const std::function<void(int32_t)>& body);

    int workers() const { return static_cast<int>(m_threads.size()) + 1; }
    static int availableCores();

private:
    void workerLoop();
    void runStripes();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    const std::function<void(int32_t)>* m_body = nullptr;
    int32_t m_count = 0;
    int32_t m_stripes = 0;
    int32_t m_nextStripe = 0;
    int32_t m_finishedStripes = 0;
    uint64_t m_generation = 0;
    bool m_stopping = false;
};

} // namespace zorva::video
