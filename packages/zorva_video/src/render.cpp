/*
 * Renders a job to an MP4 file, one output frame at a time. For each frame, render takes the
 * background or a still base, has the layers composed over it, converts the result into the
 * encoder's picture, and sends the sound due by the end of that frame before the picture itself.
 * AudioTrack plays the clips one after another, resampled to 48 kHz stereo, and Mp4Writer encodes
 * and interleaves both streams. All output goes to a partial file beside the target, which takes
 * the target's name after the trailer is written and the data is synced. Until then the
 * OutputIdentity names the partial file, so that removeOwnOutput can delete it after a failure or
 * a cancel.
 */
#include "render.h"

#include "compositor.h"
#include "media_input.h"
#include "stripe_pool.h"
#include "video_failure.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>

namespace zorva::video {

namespace {

// The factor 48 in AudioTrack::fill is this rate per millisecond, so the two have to change
// together.
constexpr int32_t kSoundRate = 48'000;

// A new, empty file beside the output that no other job uses; from here on it is
// this render's to delete, whatever fails next.
OutputIdentity createPartial(const std::string& output)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The same folder as the output, so the later rename stays within one file system.
        std::string path = output + ".rendering-";
        // The size of the array counts its closing zero, hence the minus one.
        for (int i = 0; i < 6; ++i)
            path += kLetters[random() % (sizeof(kLetters) - 1)];
        // The mode before the user's umask, as any file the writer had made.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // O_EXCL refuses a name that exists, so another job's file is never opened; a taken
            // name just costs one of the hundred tries.
            if (errno == EEXIST)
                continue;
            throw EncoderFailure("creating the video file");
        }
        struct stat info {};
        // Device and inode are taken from the open descriptor, not from the path, so they belong
        // to the file made here even if the name changes hands.
        const bool known = ::fstat(fd, &info) == 0;
        ::close(fd);
        // Without its identity the file could not be recognised later, so it is removed at once.
        if (!known) {
            ::unlink(path.c_str());
            throw EncoderFailure("creating the video file");
        }
        return OutputIdentity{true, std::move(path), info.st_dev, info.st_ino};
    }
    throw EncoderFailure("creating the video file");
}

// The finished file on the disk, then under the output's name in one step.
void publishPartial(const OutputIdentity& partial, const std::string& output)
{
    // Synced before the rename, so that after a crash the output's name does not stand for a file
    // whose data never reached the disk. The writer's own handle is closed by now, hence the new
    // descriptor.
    const int fd = ::open(partial.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw EncoderFailure("finishing the video file");
    }
    ::close(fd);
    // Replaces an earlier file of that name in one step; a reader finds the old file or the new
    // one, not half of either.
    if (std::rename(partial.path.c_str(), output.c_str()) != 0)
        throw EncoderFailure("finishing the video file");
}

// The MP4 file with its H.264 and AAC encoders. Sound arrives in chunks of any length
// and leaves in the AAC encoder's frames.
class Mp4Writer {
public:
    // Creates the partial file, opens both encoders and writes the header. The streams must exist
    // before the header, because it describes them.
    Mp4Writer(const JobSpec& spec, const std::atomic<bool>& cancel, const std::string& preset, OutputIdentity& made)
        : m_cancel(cancel)
    {
        // Handed to the caller before anything else can fail, so that a throw further down still
        // leaves the file known for removal.
        made = createPartial(spec.output);
        if (avformat_alloc_output_context2(&m_output, nullptr, "mp4", made.path.c_str()) < 0 || !m_output)
            throw EncoderFailure("creating the video file");
        if (avio_open(&m_output->pb, made.path.c_str(), AVIO_FLAG_WRITE) < 0)
            throw EncoderFailure("creating the video file");
        openVideo(spec, preset);
        openAudio(spec);
        if (avformat_write_header(m_output, nullptr) < 0)
            throw EncoderFailure("starting the video file");
        m_packet = av_packet_alloc();
        if (!m_packet)
            throw EncoderFailure("starting the video file");
    }

    ~Mp4Writer()
    {
        av_frame_free(&m_picture);
        av_frame_free(&m_sound);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_video);
        avcodec_free_context(&m_audio);
        if (m_output) {
            // Closing a file that finish has already closed does nothing, so this serves both a
            // finished and an abandoned render.
            avio_closep(&m_output->pb);
            avformat_free_context(m_output);
        }
    }

    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    // Queues count left and right pairs and encodes as many whole encoder frames as the queue
    // holds. At 30 pictures a second and 1024 pairs to an encoder frame, the first 1600 pairs send
    // one frame and leave 576; the next call has 2176, sends two and leaves 128.
    void appendSound(const int16_t* pairs, int64_t count)
    {
        waitFor();
        m_soundQueue.insert(m_soundQueue.end(), pairs, pairs + count * 2);
        while (static_cast<int64_t>(m_soundQueue.size() / 2) - m_soundTaken >= m_audio->frame_size)
            encodeSoundFrame(m_audio->frame_size);
        // Drop what went out in whole frames in one step rather than per frame.
        if (m_soundTaken > 0) {
            m_soundQueue.erase(m_soundQueue.begin(), m_soundQueue.begin() + m_soundTaken * 2);
            m_soundTaken = 0;
        }
    }

    // The encoder's own picture, writable, for the frame to be converted straight into.
    AVFrame& nextPicture()
    {
        waitFor();
        // The encoder may still hold the buffer of the picture sent last. In that case the frame
        // gets a new buffer, so a picture waiting to be encoded is not painted over.
        if (av_frame_make_writable(m_picture) < 0)
            throw EncoderFailure("a video buffer");
        return *m_picture;
    }

    // Sends what was drawn into nextPicture's frame. The index is the timestamp, since the
    // encoder's time base is one picture, so it must rise from call to call.
    void appendPicture(int64_t index)
    {
        m_picture->pts = index;
        if (avcodec_send_frame(m_video, m_picture) < 0)
            throw EncoderFailure("writing the video");
        writePackets(m_video, m_videoStream, "writing the video");
    }

    // Sends the rest of the sound, empties both encoders and completes the file. Nothing can be
    // appended afterwards.
    void finish()
    {
        // Less than one encoder frame, as appendSound has sent all the whole ones: 576 left of
        // 1024 means 448 pairs of silence where padding is needed.
        const int64_t rest = static_cast<int64_t>(m_soundQueue.size() / 2) - m_soundTaken;
        if (rest > 0) {
            // An encoder that cannot take a short last frame gets it padded with silence.
            if (!(m_audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) &&
                !(m_audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
                m_soundQueue.resize(m_soundQueue.size() + (m_audio->frame_size - rest) * 2, 0);
            encodeSoundFrame(std::min<int64_t>(m_audio->frame_size, static_cast<int64_t>(m_soundQueue.size() / 2) -
                                                                       m_soundTaken));
        }
        // A null frame marks the end of input; after it the encoders give out the pictures and
        // sound they still hold.
        if (avcodec_send_frame(m_video, nullptr) < 0 || avcodec_send_frame(m_audio, nullptr) < 0)
            throw EncoderFailure("finishing the video file");
        writePackets(m_video, m_videoStream, "finishing the video file");
        writePackets(m_audio, m_audioStream, "finishing the video file");
        // Closing writes out what is still buffered, so its result counts as much as the
        // trailer's.
        if (av_write_trailer(m_output) < 0 || avio_closep(&m_output->pb) < 0)
            throw EncoderFailure("finishing the video file");
    }

private:
    // Opens the H.264 encoder, adds its stream and prepares the one picture that is reused for
    // every frame.
    void openVideo(const JobSpec& spec, const std::string& preset)
    {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        m_video = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!m_video)
            throw EncoderFailure("the H.264 encoder");
        m_video->width = spec.width;
        m_video->height = spec.height;
        m_video->time_base = AVRational{1, spec.fps};
        m_video->framerate = AVRational{spec.fps, 1};
        // The layout that bgraToNv12 fills in render: one plane of brightness and one of
        // interleaved colour.
        m_video->pix_fmt = AV_PIX_FMT_NV12;
        m_video->bit_rate = spec.videoBitrate;
        // The colours are tagged BT.709 with limited range, here and on the picture below, so that
        // a player reads them back the same way.
        m_video->color_primaries = AVCOL_PRI_BT709;
        m_video->color_trc = AVCOL_TRC_BT709;
        m_video->colorspace = AVCOL_SPC_BT709;
        m_video->color_range = AVCOL_RANGE_MPEG;
        // MP4 keeps the codec's setup data in the file's header rather than in the packets, and
        // the encoder has to know that before it opens.
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // Options private to the encoder, which have to be set before it is opened.
        av_opt_set(m_video->priv_data, "preset", preset.c_str(), 0);
        av_opt_set(m_video->priv_data, "profile", "high", 0);
        m_videoStream = avformat_new_stream(m_output, nullptr);
        if (!m_videoStream || avcodec_open2(m_video, codec, nullptr) < 0 ||
            avcodec_parameters_from_context(m_videoStream->codecpar, m_video) < 0)
            throw EncoderFailure("the H.264 encoder");
        m_videoStream->time_base = m_video->time_base;
        m_videoStream->avg_frame_rate = m_video->framerate;
        m_picture = av_frame_alloc();
        if (!m_picture)
            throw EncoderFailure("a video buffer");
        m_picture->format = AV_PIX_FMT_NV12;
        m_picture->width = spec.width;
        m_picture->height = spec.height;
        m_picture->color_primaries = AVCOL_PRI_BT709;
        m_picture->color_trc = AVCOL_TRC_BT709;
        m_picture->colorspace = AVCOL_SPC_BT709;
        m_picture->color_range = AVCOL_RANGE_MPEG;
        // Format and size must be set first, as they decide how much is allocated.
        if (av_frame_get_buffer(m_picture, 0) < 0)
            throw EncoderFailure("a video buffer");
    }

    void openAudio(const JobSpec& spec)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        m_audio = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!m_audio)
            throw EncoderFailure("the AAC encoder");
        // Planar floats: encodeSoundFrame writes left and right into separate planes.
        m_audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m_audio->sample_rate = kSoundRate;
        m_audio->bit_rate = spec.audioBitrate;
        m_audio->time_base = AVRational{1, kSoundRate};
        const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (av_channel_layout_copy(&m_audio->ch_layout, &stereo) < 0)
            throw EncoderFailure("the AAC encoder");
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER)
            m_audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        m_audioStream = avformat_new_stream(m_output, nullptr);
        if (!m_audioStream || avcodec_open2(m_audio, codec, nullptr) < 0 ||
            avcodec_parameters_from_context(m_audioStream->codecpar, m_audio) < 0)
            throw EncoderFailure("the AAC encoder");
        m_audioStream->time_base = m_audio->time_base;
        m_sound = av_frame_alloc();
        if (!m_sound)
            throw EncoderFailure("audio format");
        m_sound->format = AV_SAMPLE_FMT_FLTP;
        m_sound->sample_rate = kSoundRate;
        // The encoder states its frame size once it is open. One without a fixed size reports 0,
        // and 1024 is then used both for the buffer and for cutting up the queue.
        m_sound->nb_samples = m_audio->frame_size > 0 ? m_audio->frame_size : 1024;
        if (m_audio->frame_size <= 0)
            m_audio->frame_size = m_sound->nb_samples;
        if (av_channel_layout_copy(&m_sound->ch_layout, &stereo) < 0 || av_frame_get_buffer(m_sound, 0) < 0)
            throw EncoderFailure("audio format");
    }

    // The encoders take data at once; what is left of waiting is the cancel check.
    void waitFor() const
    {
        // Reached from appendSound and nextPicture, so a cancel is also noticed in the middle of a
        // frame.
        if (m_cancel.load())
            throw Cancelled();
    }

    // Encodes the next pairs of the queue. There must be that many left in it, and no more than
    // the sound frame was allocated for.
    void encodeSoundFrame(int64_t pairs)
    {
        if (av_frame_make_writable(m_sound) < 0)
            throw EncoderFailure("an audio buffer");
        // Shorter than the buffer for a last frame that is sent unpadded.
        m_sound->nb_samples = static_cast<int>(pairs);
        auto* left = reinterpret_cast<float*>(m_sound->data[0]);
        auto* right = reinterpret_cast<float*>(m_sound->data[1]);
        const int16_t* in = m_soundQueue.data() + m_soundTaken * 2;
        for (int64_t k = 0; k < pairs; ++k) {
            // Brings the samples into -1..1: 16384 becomes 0.5 and -32768 becomes -1.
            left[k] = static_cast<float>(in[2 * k]) / 32768.0f;
            right[k] = static_cast<float>(in[2 * k + 1]) / 32768.0f;
        }
        // Counted in pairs, because the audio time base is one sample at 48 kHz.
        m_sound->pts = m_soundSent;
        m_soundSent += pairs;
        m_soundTaken += pairs;
        if (avcodec_send_frame(m_audio, m_sound) < 0)
            throw EncoderFailure("writing the audio");
        writePackets(m_audio, m_audioStream, "writing the audio");
    }

    // Takes every packet the encoder has ready. There may be none, as encoders hold input back, or
    // several, above all while they are being emptied.
    void writePackets(AVCodecContext* encoder, AVStream* stream, const char* failure)
    {
        for (;;) {
            const int got = avcodec_receive_packet(encoder, m_packet);
            // The first means that more input is needed, the second that the encoder is empty
            // after its end mark. Both are a normal end here.
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            if (got < 0)
                throw EncoderFailure(failure);
            // The muxer may choose another time base when the header is written. From 1/30 to
            // 1/15360, for example, timestamp 2 becomes 1024.
            av_packet_rescale_ts(m_packet, encoder->time_base, stream->time_base);
            m_packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet empty, so it can be filled again
            // without a release.
            if (av_interleaved_write_frame(m_output, m_packet) < 0)
                throw EncoderFailure("writing the video file");
        }
    }

    // Owned by the caller and read during the whole render, so it has to outlive the writer.
    const std::atomic<bool>& m_cancel;
    AVFormatContext* m_output = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    AVFrame* m_picture = nullptr;
    AVFrame* m_sound = nullptr;
    AVPacket* m_packet = nullptr;
    // Interleaved 16-bit left and right values, two entries to a pair.
    std::vector<int16_t> m_soundQueue;
    // Pairs at the front of the queue that are already encoded but not yet erased.
    int64_t m_soundTaken = 0;
    // Pairs encoded since the start, which is also the timestamp of the next sound frame.
    int64_t m_soundSent = 0;
};

} // namespace

// Deletes the partial file if the path still leads to it. After a finished render the identity is
// empty and nothing happens.
void removeOwnOutput(const OutputIdentity& identity)
{
    if (!identity.known)
        return;
    struct stat info {};
    // lstat does not follow a symbolic link, so a link put in this place is compared as itself and
    // not as its target.
    if (::lstat(identity.path.c_str(), &info) != 0)
        return;
    // Another file that has come to bear the same name differs in device or inode and is left
    // alone.
    if (info.st_dev == identity.device && info.st_ino == identity.inode)
        ::unlink(identity.path.c_str());
}

// Rounded up, so a part of a frame at the end gets a whole one: 1001 ms at 30 fps are 31 frames,
// 1000 ms are 30.
int64_t frameCount(const JobSpec& spec) { return (static_cast<int64_t>(spec.fps) * spec.durationMs + 999) / 1000; }

// Pairs due from the start up to the end of this frame. Counting from the start keeps rounding
// from adding up: at 27 fps the totals are 1777, 3555 and 5333, so single frames get 1777 or 1778.
int64_t soundTargetAfter(int64_t frame, int32_t fps) { return (frame + 1) * kSoundRate / fps; }

AudioTrack::AudioTrack(std::vector<AudioSpec> clips) : m_clips(std::move(clips)) {}

AudioTrack::~AudioTrack()
{
    closeClip();
}

// The decoder refers to the file and has to go before it. Closing when nothing is open is
// harmless, which openNext and the destructor use.
void AudioTrack::closeClip()
{
    swr_free(&m_converter);
    av_frame_free(&m_frame);
    m_decoder.reset();
    m_file.reset();
}

// Ends the clip that is playing, even in the middle, and opens the next one.
void AudioTrack::openNext()
{
    // Moved on before anything can fail, so a clip is tried once.
    const AudioSpec& clip = m_clips[m_next++];
    closeClip();
    // Left-over samples have the old clip's rate and channel count and cannot be mixed with the
    // new ones.
    m_samples.clear();
    m_position = 0.0;
    // Stays silent until the new clip is fully open.
    m_idle = true;
    m_file = std::make_unique<MediaFile>(clip.path, "the recitation");
    const int stream = m_file->firstStream(AVMEDIA_TYPE_AUDIO);
    if (stream < 0)
        throw Failure("the recitation has no sound");
    const AVCodecParameters* format = m_file->format()->streams[stream]->codecpar;
    if (!format)
        throw Failure("reading the recitation's format");
    m_sourceRate = format->sample_rate;
    m_channels = format->ch_layout.nb_channels;
    // The rate sets the step through the samples and the channel count divides their number in
    // fill, so both are checked before use.
    if (m_sourceRate < 4'000 || m_sourceRate > 384'000 || m_channels < 1 || m_channels > 16)
        throw Failure("the recitation's format is not one a render can use");
    m_decoder = std::make_unique<StreamDecoder>(*m_file, stream, "the recitation");
    m_frame = av_frame_alloc();
    if (!m_frame)
        throw Failure("reading the recitation");
    m_idle = false;
}

// Adds one decoded frame to m_samples as interleaved 16-bit values at the clip's own rate, or sets
// m_idle when the clip has ended.
void AudioTrack::readMore()
{
    for (;;) {
        if (!m_decoder->next(m_frame, "the recitation could not be decoded")) {
            m_idle = true;
            return;
        }
        const int frames = m_frame->nb_samples;
        // Frames without samples are skipped. A channel count that changes within the clip is
        // refused, because m_samples is indexed with a single one.
        if (frames < 1 || m_frame->ch_layout.nb_channels != m_channels) {
            av_frame_unref(m_frame);
            if (frames < 1)
                continue;
            throw Failure("reading the recitation");
        }
        const std::size_t at = m_samples.size();
        m_samples.resize(at + static_cast<std::size_t>(frames) * static_cast<std::size_t>(m_channels));
        int16_t* out = m_samples.data() + at;
        // Already the stored layout, so the bytes are copied as they are.
        if (m_frame->format == AV_SAMPLE_FMT_S16) {
            std::memcpy(out, m_frame->data[0], static_cast<std::size_t>(frames) * m_channels * sizeof(int16_t));
        } else {
            // Only the sample format changes: the clip keeps its own rate and channels.
            if (!m_converter) {
                // Made from the first frame that needs it and kept for the rest of the clip. Input
                // and output rates are equal, so each frame must give as many samples as it had,
                // which is checked below.
                if (swr_alloc_set_opts2(&m_converter, &m_frame->ch_layout, AV_SAMPLE_FMT_S16, m_sourceRate,
                                        &m_frame->ch_layout, static_cast<AVSampleFormat>(m_frame->format),
                                        m_sourceRate, 0, nullptr) < 0 ||
                    swr_init(m_converter) < 0)
                    throw Failure("reading the recitation");
            }
            auto* target = reinterpret_cast<uint8_t*>(out);
            const int converted = swr_convert(m_converter, &target, frames,
                                              const_cast<const uint8_t**>(m_frame->extended_data), frames);
            if (converted != frames)
                throw Failure("reading the recitation");
        }
        av_frame_unref(m_frame);
        return;
    }
}

// Writes count pairs from output sample first on, with silence before, between and after clips.
// The calls must follow on from each other, because the place in the clip is carried along in
// m_position and not worked out from first.
void AudioTrack::fill(int64_t first, int64_t count, int16_t* out)
{
    for (int64_t k = 0; k < count; ++k) {
        const int64_t s = first + k;
        // Looks at the next clip alone, so the clips have to be in order of their start. If
        // several are due at once, each is opened in turn and the last one plays.
        while (m_next < m_clips.size() && s >= m_clips[m_next].startMs * 48)
            openNext();
        int16_t* pair = out + 2 * k;
        if (m_idle) {
            pair[0] = pair[1] = 0;
            continue;
        }
        const auto lo = static_cast<int64_t>(std::floor(m_position));
        // Mixing needs source frames lo and lo + 1, so decoding goes on until the second is there
        // or the clip ends. If it ends with lo still present, that pair is written below and
        // silence follows.
        while (!m_idle && static_cast<int64_t>(m_samples.size()) <= m_channels * (lo + 1))
            readMore();
        const int64_t frames = static_cast<int64_t>(m_samples.size()) / m_channels;
        if (lo >= frames) {
            m_idle = true;
            pair[0] = pair[1] = 0;
            continue;
        }
        // At the end of the clip the last frame stands in for the missing neighbour.
        const int64_t hi = std::min(frames - 1, lo + 1);
        // Share of the later frame. At 44,100 Hz the second pair lies at 0.91875, so it takes
        // about 8 percent of frame 0 and 92 percent of frame 1.
        const double f = m_position - static_cast<double>(lo);
        for (int side = 0; side < 2; ++side) {
            // A mono clip goes to both sides; of more than two channels the first two are used.
            const int channel = m_channels == 1 ? 0 : side;
            const double value = m_samples[static_cast<std::size_t>(lo * m_channels + channel)] * (1.0 - f) +
                                 m_samples[static_cast<std::size_t>(hi * m_channels + channel)] * f;
            pair[side] = static_cast<int16_t>(std::clamp<long>(std::lround(value), -32768, 32767));
        }
        // Step in source frames for each output pair: 0.5 at 24,000 Hz, 1 at 48,000 Hz.
        m_position += static_cast<double>(m_sourceRate) / kSoundRate;
        const auto whole = static_cast<int64_t>(std::floor(m_position));
        if (whole > 8'192) {
            m_samples.erase(m_samples.begin(), m_samples.begin() + whole * m_channels);
            m_position -= static_cast<double>(whole);
        }
    }
}

// Runs the whole job on the calling thread, with the pool sharing out the work on pixels. If it
// throws, output still names the partial file for the caller to remove.
void render(const JobSpec& spec, const RenderControl& control, const RenderTuning& tuning, OutputIdentity& output)
{
    // Declared first so that it is destroyed last, since the background keeps a reference to it.
    StripePool pool(tuning.workers);
    const std::size_t pixels = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height);
    std::vector<uint8_t> frame(pixels * 4);
    std::optional<BackgroundVideo> background;
    if (!spec.background.empty())
        background.emplace(spec.background, spec.loopFadeMs, spec.width, spec.height, pool);
    const Compositor compositor(spec.layers, spec.width, spec.height);
    AudioTrack sound(spec.audio);

    // Created after the background is open, so a clip that cannot be read fails before there is a
    // file on the disk. Sound clips are opened later, when they fall due.
    Mp4Writer writer(spec, control.cancel, tuning.x264Preset, output);

    const int64_t frames = frameCount(spec);
    // Without a clip, every frame starts from opaque black and the layers that never
    // change over it, drawn once here.
    std::vector<uint8_t> still;
    // Stays 0 with a background clip, because every layer then has to be drawn anew on each
    // picture.
    std::size_t firstMoving = 0;
    if (!background) {
        still.resize(pixels * 4);
        for (std::size_t p = 0; p < pixels; ++p) {
            uint8_t* pixel = still.data() + p * 4;
            pixel[0] = pixel[1] = pixel[2] = 0;
            pixel[3] = 255;
        }
        // Given the time of the last frame, 0 when there are none. The index it returns is passed
        // to compose, so that the layers already in the still are not drawn a second time.
        firstMoving = compositor.drawSteady(frames > 0 ? (frames - 1) * 1000 / spec.fps : 0, still.data(), pool);
    }
    int64_t written = 0;
    std::vector<int16_t> chunk;
    for (int64_t i = 0; i < frames; ++i) {
        if (control.cancel.load())
            throw Cancelled();
        // Worked out from the index each time, so rounding does not build up: at 30 fps the times
        // are 0, 33, 66 and 100 ms.
        const int64_t timeMs = i * 1000 / spec.fps;
        if (background)
            background->pictureAt(timeMs, frame.data());
        else
            std::memcpy(frame.data(), still.data(), still.size());
        compositor.compose(timeMs, frame.data(), pool, firstMoving);
        // Fetched anew for each frame, since its planes and line sizes may differ from the last
        // one's.
        AVFrame& picture = writer.nextPicture();
        bgraToNv12(frame.data(), spec.width, spec.height, picture.data[0], picture.linesize[0], picture.data[1],
                   picture.linesize[1], pool);
        const int64_t target = soundTargetAfter(i, spec.fps);
        // 1600 pairs for each frame at 30 fps. The sound goes in before the picture it belongs to.
        const int64_t n = target - written;
        if (n > 0) {
            chunk.resize(static_cast<std::size_t>(n) * 2);
            sound.fill(written, n, chunk.data());
            writer.appendSound(chunk.data(), n);
        }
        written = target;
        writer.appendPicture(i);
        // Reaches 1 with the last picture, before the file is finished and renamed.
        control.progress.store(static_cast<double>(i + 1) / static_cast<double>(frames));
    }
    writer.finish();
    // Must follow finish, which writes the trailer and closes the file.
    publishPartial(output, spec.output);
    // Under the output's name now: nothing of this render is left to clean up.
    output = OutputIdentity{};
}

} // namespace zorva::video
