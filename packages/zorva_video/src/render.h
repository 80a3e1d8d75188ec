#pragma once
// One parsed job turned into an MP4 file: H.264 pictures at the job's rate and AAC
// sound at 48 kHz stereo, frame by frame on the job's render thread.

#include "job_file.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFrame;
struct SwrContext;

namespace zorva::video {

class MediaFile;
class StreamDecoder;

// The x264 speed/quality trade for a 1080 × 1920 render at real time on two cores: the
// fastest preset whose stream is still H.264 High (ultrafast drops to Constrained
// Baseline), measured by bench/video_render_bench.
inline constexpr const char* kDefaultX264Preset = "superfast";

struct RenderTuning {
    std::string x264Preset = kDefaultX264Preset;
    int workers = 0; // row workers; 0: one per core the process may use
};

// What the render reads from and reports to its job.
struct RenderControl {
    const std::atomic<bool>& cancel;
    std::atomic<double>& progress;
};

// The file the render writes: a new file of its own beside the output, named
// "<output>.rendering-<six letters>", that takes the output's name only once it is
// complete. A file already at the output path stays until then, and a render that
// fails, is cancelled or is killed never leaves a partial file under that name.
// Cleaning up deletes that very file, never one another job put at the same path.
struct OutputIdentity {
    bool known = false;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
};
void removeOwnOutput(const OutputIdentity& identity);

// Frames in a job: ceil(fps × durationMs / 1000).
int64_t frameCount(const JobSpec& spec);
// Stereo pairs written up to the end of frame i.
int64_t soundTargetAfter(int64_t frame, int32_t fps);

// The recitation clips one after another, decoded and resampled to 48 kHz stereo by
// linear interpolation; a clip cuts off the one before it, silence between.
class AudioTrack {
public:
    explicit AudioTrack(std::vector<AudioSpec> clips);
    ~AudioTrack();
    AudioTrack(const AudioTrack&) = delete;
    AudioTrack& operator=(const AudioTrack&) = delete;

    // `count` stereo pairs for output samples first .. first + count − 1, interleaved.
    void fill(int64_t first, int64_t count, int16_t* out);

private:
    void openNext();
    void readMore();
    void closeClip();

    std::vector<AudioSpec> m_clips;
    std::size_t m_next = 0;
    std::unique_ptr<MediaFile> m_file;
    std::unique_ptr<StreamDecoder> m_decoder;
    AVFrame* m_frame = nullptr;
    SwrContext* m_converter = nullptr;
    bool m_idle = true;
    int32_t m_sourceRate = 0;
    int32_t m_channels = 0;
    std::vector<int16_t> m_samples;
    double m_position = 0.0;
};

// Throws Failure, EncoderFailure or Cancelled; writes the job's progress.
void render(const JobSpec& spec, const RenderControl& control, const RenderTuning& tuning, OutputIdentity& output);

} // namespace zorva::video
