#ifndef ZORVA_VIDEO_H
#define ZORVA_VIDEO_H
/*
 * zorva_video: renders an ayah video. The caller writes a job file (first line
 * "zorva-video 1") and the layer pictures it names, starts a job on it and polls the
 * job until its state leaves running; each job renders on a thread of its own into an
 * MP4 file (H.264 High, BT.709, AAC 48 kHz stereo).
 *
 * A job handle is owned by the caller and freed by zorva_video_release, which must be
 * the last call on it. Every other call may come from any thread while the job exists.
 * No call throws or aborts for a null handle.
 */

#include <stdint.h>

#if defined(ZORVA_VIDEO_BUILDING)
#define ZORVA_VIDEO_API __attribute__((visibility("default")))
#else
#define ZORVA_VIDEO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Job states. */
#define ZORVA_VIDEO_RUNNING 0
#define ZORVA_VIDEO_DONE 1
#define ZORVA_VIDEO_FAILED 2
#define ZORVA_VIDEO_CANCELLED 3

/* What zorva_video_probe found out about a clip: 40 bytes, little-endian, natural
 * alignment. */
typedef struct zorva_video_probe_record {
    int32_t ok;           /* 1 when the clip was opened and examined */
    int32_t has_pictures; /* 1 with a picture track of at least 1 x 1 */
    int32_t has_sound;    /* 1 with a sound track */
    int32_t width;        /* displayed size, after rotation; 0 without pictures */
    int32_t height;
    int32_t reserved;     /* zero */
    int64_t duration_ms;  /* 0 when the clip gives no valid duration */
    double luma;          /* mean brightness 0..1 of the first picture's centre, -1 unmeasured */
} zorva_video_probe_record;

typedef struct zorva_video_job zorva_video_job;

/* Always 1. */
ZORVA_VIDEO_API int32_t zorva_video_supported(void);
/* Fills *record (zeroed first, luma -1) and returns its ok field; 0 for a null record
 * or path. Blocks while the clip is read: call it off the UI thread. */
ZORVA_VIDEO_API int32_t zorva_video_probe(const char* path, zorva_video_probe_record* record);
/* Starts rendering the job file at path (UTF-8). Never null: a job that cannot start
 * is returned already failed. */
ZORVA_VIDEO_API zorva_video_job* zorva_video_start(const char* job_path);
/* Fraction of frames written, 0..1; 0 for a null handle. */
ZORVA_VIDEO_API double zorva_video_progress(zorva_video_job* job);
/* One of the states above; ZORVA_VIDEO_FAILED for a null handle. */
ZORVA_VIDEO_API int32_t zorva_video_state(zorva_video_job* job);
/* The failure's English text while the state is failed, else "". Valid until the
 * job is released. */
ZORVA_VIDEO_API const char* zorva_video_error(zorva_video_job* job);
/* Asks the render to stop; it ends cancelled within about one frame. */
ZORVA_VIDEO_API void zorva_video_cancel(zorva_video_job* job);
/* Frees the handle at once. A running render is cancelled and finishes on its own
 * thread, which then deletes the partial output; the caller never waits for it. */
ZORVA_VIDEO_API void zorva_video_release(zorva_video_job* job);

#ifdef __cplusplus
}
#endif

#endif
