// The C interface: a job handle per render, each render on a thread of its own.

#include "zorva_video.h"

#include "job_file.h"
#include "media_input.h"
#include "render.h"
#include "video_failure.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
        std::thread(runVideoJob, handle->job).detach();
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
