// The C interface: a job handle per render, each render on a thread of its own.

#include "zorva_video.h"

#include "job_file.h"
#include "media_input.h"
#include "render.h"
#include "video_failure.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using namespace zorva::video;

struct VideoJobState {
    std::string jobPath;
    std::atomic<bool> cancelRequested{false};
    std::atomic<int32_t> state{ZORVA_VIDEO_RUNNING};
    std::atomic<double> progress{0.0};
    std::mutex errorLock;
    std::string error;
};

// The text goes in before the state is published, so whoever sees "failed" finds it.
void failVideoJob(VideoJobState& job, const std::string& message)
{
    {
        std::lock_guard guard(job.errorLock);
        job.error = message;
    }
    job.state.store(ZORVA_VIDEO_FAILED);
}

void runVideoJob(const std::shared_ptr<VideoJobState>& job)
{
    OutputIdentity made;
    // The partial file goes before the final state is published: a caller that sees
    // failed or cancelled never finds it still there.
    const auto cleanUp = [&] { removeOwnOutput(made); };
    try {
        const JobSpec spec = readJob(job->jobPath);
        render(spec, RenderControl{job->cancelRequested, job->progress}, RenderTuning{}, made);
        job->state.store(ZORVA_VIDEO_DONE);
    } catch (const Cancelled&) {
        cleanUp();
        job->state.store(ZORVA_VIDEO_CANCELLED);
    } catch (const Failure& failure) {
        cleanUp();
        failVideoJob(*job, failure.what());
    } catch (const std::exception& other) {
        cleanUp();
        failVideoJob(*job, std::string("unexpected: ") + other.what());
    } catch (...) {
        cleanUp();
        failVideoJob(*job, "unexpected: an unknown error");
    }
}

// The render threads. A render still under way when the program ends is cancelled
// and waited for as the library goes (at exit or when it is unloaded): left running,
// it would go on using the encoder's libraries while the process tears them down,
// and its partial file would stay behind. A render that does not end within the
// bound (stuck reading a file that never comes) is let go.
class RenderThreads {
public:
    static RenderThreads& instance()
    {
        static RenderThreads threads;
        return threads;
    }

    void start(const std::shared_ptr<VideoJobState>& job)
    {
        std::lock_guard guard(m_state->lock);
        m_state->forgetAfterFork();
        m_state->joinEnded();
        Render& render = m_state->renders.emplace_back();
        render.job = job;
        // The thread is made last: if it cannot be made, the entry goes again.
        try {
            render.thread = std::thread([state = m_state, job, ended = &render.ended] {
                runVideoJob(job);
                std::lock_guard held(state->lock);
                *ended = true;
                state->ended.notify_all();
            });
        } catch (...) {
            m_state->renders.pop_back();
            throw;
        }
    }

    ~RenderThreads()
    {
        State& state = *m_state;
        std::unique_lock held(state.lock);
        state.forgetAfterFork();
        for (Render& render : state.renders)
            render.job->cancelRequested.store(true);
        state.ended.wait_for(held, std::chrono::seconds(10), [&state] {
            for (const Render& render : state.renders) {
                if (!render.ended)
                    return false;
            }
            return true;
        });
        for (Render& render : state.renders) {
            if (render.ended || !render.thread.joinable())
                continue;
            // What it shares with the registry outlives the registry.
            render.thread.detach();
        }
        state.joinEnded();
    }

private:
    struct Render {
        std::shared_ptr<VideoJobState> job;
        std::thread thread;
        bool ended = false;
    };

    struct State {
        std::mutex lock;
        std::condition_variable ended;
        std::list<Render> renders; // entries stay where they are while their threads run
        pid_t process = ::getpid();

        // A forked child has none of its parent's threads: there is nothing to wait for.
        void forgetAfterFork()
        {
            if (process == ::getpid())
                return;
            for (Render& render : renders)
                render.thread.detach();
            renders.clear();
            process = ::getpid();
        }

        // Under the lock. A thread that has said it ended has only to return.
        void joinEnded()
        {
            for (auto it = renders.begin(); it != renders.end();) {
                if (it->ended) {
                    it->thread.join();
                    it = renders.erase(it);
                } else {
                    ++it;
                }
            }
        }
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace

// The handle shares the job with its render thread; whichever lets go last frees it,
// so releasing never waits for the encoder.
struct zorva_video_job {
    std::shared_ptr<VideoJobState> job;
};

extern "C" {

int32_t zorva_video_supported(void) { return 1; }

int32_t zorva_video_probe(const char* path, zorva_video_probe_record* record) { return probeClip(path, record); }

zorva_video_job* zorva_video_start(const char* job_path)
{
    auto* handle = new zorva_video_job{std::make_shared<VideoJobState>()};
    try {
        handle->job->jobPath = job_path ? job_path : "";
        widen(handle->job->jobPath);
        RenderThreads::instance().start(handle->job);
    } catch (const std::exception& failure) {
        failVideoJob(*handle->job, failure.what());
    }
    return handle;
}

double zorva_video_progress(zorva_video_job* job) { return job ? job->job->progress.load() : 0.0; }

int32_t zorva_video_state(zorva_video_job* job) { return job ? job->job->state.load() : ZORVA_VIDEO_FAILED; }

const char* zorva_video_error(zorva_video_job* job)
{
    if (!job || job->job->state.load() != ZORVA_VIDEO_FAILED)
        return "";
    std::lock_guard guard(job->job->errorLock);
    return job->job->error.c_str();
}

void zorva_video_cancel(zorva_video_job* job)
{
    if (job)
        job->job->cancelRequested.store(true);
}

void zorva_video_release(zorva_video_job* job)
{
    if (!job)
        return;
    job->job->cancelRequested.store(true);
    delete job;
}

} // extern "C"
