#include "quran/render/band_painting.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace mushafcore {

namespace {

// What the owner of one picture and its band threads share while it is painted.
struct Batch {
    struct Request {
        const std::function<void()>* work = nullptr;
        bool done = false;
        std::exception_ptr error;
    };
    std::mutex lock;
    std::condition_variable ownerWake; // a request came, or the last band ended
    std::condition_variable bandWake;  // a request was carried out
    std::deque<Request*> requests;
    int bandsLeft = 0;
    std::exception_ptr failure;
};

thread_local bool t_bandThread = false;
thread_local bool t_owning = false; // this thread waits for the bands of a picture
thread_local Batch* t_batch = nullptr; // while this thread paints a band
thread_local bool t_ownBand = false;   // while the owner paints a band of its own

// Threads that wait for bands to paint, each with a queue of its own. They live
// as long as the process: a thread's font engines die with it, and the engines'
// caches are what makes the next page's bands quick. They are never joined, so
// nothing of theirs runs at exit after the application is gone.
class BandThreads {
public:
    static BandThreads& instance()
    {
        static BandThreads* threads = new BandThreads;
        return *threads;
    }

    // `followed`: a band of this thread's is about to come (the job warms it).
    void run(size_t thread, std::function<void()> job, bool followed = false)
    {
        Worker* worker = nullptr;
        {
            const std::lock_guard lock(m_lock);
            while (m_workers.size() <= thread) {
                auto made = std::make_unique<Worker>();
                Worker* raw = made.get();
                m_workers.push_back(std::move(made));
                std::thread([raw] { raw->serve(); }).detach();
            }
            worker = m_workers[thread].get();
        }
        {
            const std::lock_guard lock(worker->lock);
            worker->jobs.push_back(Job{std::move(job), followed});
            worker->queued.fetch_add(1, std::memory_order_release);
        }
        worker->ready.notify_one();
    }

private:
    struct Job {
        std::function<void()> work;
        bool followed = false;
    };

    struct Worker {
        std::mutex lock;
        std::condition_variable ready;
        std::deque<Job> jobs;
        std::atomic<int> queued{0};

        void serve()
        {
            t_bandThread = true;
            bool followed = false;
            for (;;) {
                if (followed)
                    awaitNext();
                Job job;
                {
                    std::unique_lock held(lock);
                    ready.wait(held, [this] { return !jobs.empty(); });
                    job = std::move(jobs.front());
                    jobs.pop_front();
                    queued.fetch_sub(1, std::memory_order_relaxed);
                }
                job.work();
                followed = job.followed;
            }
        }

        // A thread asleep on a condition takes a millisecond or more to wake on a
        // virtual machine's idle core, as long as a band takes: while the caller
        // lays out the page it warmed for, the thread stays on its core, giving
        // it up to any other thread that wants it.
        void awaitNext() const
        {
            constexpr auto kLongest = std::chrono::milliseconds(5);
            const auto until = std::chrono::steady_clock::now() + kLongest;
            while (queued.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        }
    };

    std::mutex m_lock;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

void paintBand(QImage& image, int top, int rows, const std::function<void(QPainter&)>& paint)
{
    const qreal ratio = image.devicePixelRatio();
    // The band's rows of the image, not a copy: each thread writes only its own.
    QImage band(image.bits() + qsizetype(top) * image.bytesPerLine(), image.width(), rows, image.bytesPerLine(),
                image.format());
    band.setDevicePixelRatio(ratio);
    QPainter painter(&band);
    painter.translate(0, -top / ratio);
    painter.setClipRect(QRectF(0, top / ratio, image.width() / ratio, rows / ratio));
    paint(painter);
}

std::atomic<int> g_bandCount{0};

} // namespace

void BandPainting::setBandCount(int bands) { g_bandCount = std::clamp(bands, 0, kMaxBands); }

int BandPainting::bandCount()
{
    if (const int set = g_bandCount)
        return set;
    // A core is left to the caller, which lays the page out while the band
    // threads make their engines: a band thread that shares its core waits for
    // the layout to end before it can begin. Two cores still take two bands: a
    // new page at 1200 x 1700 painted in 10 ms there against 12 ms on the
    // caller alone, the layout's turns included.
    const int cores = QThread::idealThreadCount();
    return cores < 2 ? 1 : cores == 2 ? 2 : std::min(cores - 1, kMaxBands);
}

bool BandPainting::onBandThread() { return t_bandThread; }

void BandPainting::warm(int bands, const std::function<void()>& work)
{
    for (int band = 0; band < std::min(bands, kMaxBands); ++band)
        BandThreads::instance().run(size_t(band), work, true);
}

bool BandPainting::inBand() { return t_batch != nullptr || t_ownBand; }

bool BandPainting::mergeChanges(QImage& image, int top, const QImage& before, const QImage& after)
{
    if (image.depth() != 32 || before.format() != image.format() || after.format() != image.format()
        || before.width() != image.width() || after.size() != before.size() || top < 0
        || top + before.height() > image.height())
        return false;
    const int width = image.width();
    const auto row = [](const QImage& picture, int y) { return reinterpret_cast<const quint32*>(picture.constScanLine(y)); };
    bool apart = true;
    for (int y = 0; y < before.height() && apart; ++y) {
        const quint32* now = row(image, top + y);
        const quint32* was = row(before, y);
        const quint32* over = row(after, y);
        for (int x = 0; x < width; ++x)
            apart &= now[x] == was[x] || over[x] == was[x];
    }
    if (!apart)
        return false;
    uchar* const bits = image.bits();
    for (int y = 0; y < before.height(); ++y) {
        auto* now = reinterpret_cast<quint32*>(bits + qsizetype(top + y) * image.bytesPerLine());
        const quint32* was = row(before, y);
        const quint32* over = row(after, y);
        for (int x = 0; x < width; ++x)
            now[x] = now[x] == was[x] ? over[x] : now[x];
    }
    return true;
}

void BandPainting::paintWithEdges(QImage& image, const std::vector<int>& asked,
                                  const std::function<void(QPainter&)>& paint, const std::function<void()>& meanwhile,
                                  bool callerPaintsOne)
{
    if (image.isNull())
        return;
    const int height = image.height();
    // Edges out of order or outside the image make no empty or overlapping band.
    std::vector<int> edges{0};
    const size_t most = size_t(kMaxBands) + (callerPaintsOne ? 1 : 0);
    for (const int edge : asked)
        if (edge > edges.back() && edge < height && edges.size() < most)
            edges.push_back(edge);
    edges.push_back(height);
    const int bands = int(edges.size()) - 1;
    if (bands == 1 || t_owning || t_batch) {
        // One band, or a picture asked for while this thread's bands wait for it
        // (their threads are taken): painted here.
        {
            QPainter painter(&image);
            paint(painter);
        }
        if (meanwhile)
            meanwhile();
        return;
    }
    // bits() detaches here, once, before any thread writes.
    image.bits();
    t_owning = true;
    // The caller's own band is the one of fewest rows: it paints `meanwhile` first.
    int own = -1;
    if (callerPaintsOne) {
        own = 0;
        for (int band = 1; band < bands; ++band)
            if (edges[size_t(band) + 1] - edges[size_t(band)] < edges[size_t(own) + 1] - edges[size_t(own)])
                own = band;
    }
    Batch batch;
    batch.bandsLeft = bands - (own >= 0 ? 1 : 0);
    for (int band = 0; band < bands; ++band) {
        if (band == own)
            continue;
        const int top = edges[size_t(band)];
        const int rows = edges[size_t(band) + 1] - top;
        const size_t thread = size_t(own >= 0 && band > own ? band - 1 : band);
        BandThreads::instance().run(thread, [&batch, &image, &paint, top, rows] {
            t_batch = &batch;
            std::exception_ptr error;
            try {
                paintBand(image, top, rows, paint);
            } catch (...) {
                error = std::current_exception();
            }
            t_batch = nullptr;
            const std::lock_guard lock(batch.lock);
            if (error && !batch.failure)
                batch.failure = error;
            --batch.bandsLeft;
            batch.ownerWake.notify_one();
        });
    }
    // The bands hold this frame's objects: a failure here waits for them too.
    // The caller's band draws through the caller's own font engines, and what
    // it would hand over it does itself; meanwhile the others wait for it.
    std::exception_ptr ownFailure;
    try {
        if (meanwhile)
            meanwhile();
        if (own >= 0) {
            t_ownBand = true;
            paintBand(image, edges[size_t(own)], edges[size_t(own) + 1] - edges[size_t(own)], paint);
        }
    } catch (...) {
        ownFailure = std::current_exception();
    }
    t_ownBand = false;
    // The owner carries out what the bands hand over until the last band ends.
    std::unique_lock lock(batch.lock);
    for (;;) {
        batch.ownerWake.wait(lock, [&batch] { return !batch.requests.empty() || batch.bandsLeft == 0; });
        if (batch.requests.empty())
            break;
        Batch::Request* request = batch.requests.front();
        batch.requests.pop_front();
        lock.unlock();
        try {
            (*request->work)();
        } catch (...) {
            request->error = std::current_exception();
        }
        lock.lock();
        request->done = true;
        batch.bandWake.notify_all();
    }
    t_owning = false;
    if (batch.failure)
        std::rethrow_exception(batch.failure);
    if (ownFailure)
        std::rethrow_exception(ownFailure);
}

void BandPainting::onOwner(const std::function<void()>& work)
{
    Batch* batch = t_batch;
    if (!batch) {
        work();
        return;
    }
    Batch::Request request;
    request.work = &work;
    std::unique_lock lock(batch->lock);
    batch->requests.push_back(&request);
    batch->ownerWake.notify_one();
    batch->bandWake.wait(lock, [&request] { return request.done; });
    lock.unlock();
    if (request.error)
        std::rethrow_exception(request.error);
}

} // namespace mushafcore
