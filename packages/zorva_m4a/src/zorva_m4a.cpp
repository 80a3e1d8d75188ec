/*
 * Turns interleaved PCM into an M4A file in one pass: input runs through the resampler into a
 * queue, leaves it in frames of the encoder's size, and the resulting packets go to the muxer,
 * whose bytes reach the caller's write and seek functions. The exported functions check arguments
 * and call order, then hand over to the handle's methods, which throw on failure; guarded turns
 * those throws into codes and text. A handle goes from created to begun to finished, and two flags
 * enforce that order. The muxer goes back to fill in sizes, so the output must be seekable.
 */
#include "zorva_m4a.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// FFmpeg collects the muxer's small writes in a buffer of this size, so the caller's write
// function runs less often.
constexpr int kIoBuffer = 64 * 1024;

// Thrown by the steps below and caught in guarded, so it does not cross the C interface. The code
// is a ZORVA_M4A_ value; FFmpeg's own error number survives only as words in the text.
struct Failure {
    int code;
    std::string text;
};

[[noreturn]] void failWith(const char* step, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    throw Failure{ZORVA_M4A_FAILED, std::string(step) + ": " + text};
}

// These are packed formats, so convert can pass a single data pointer whatever the channel count.
// AV_SAMPLE_FMT_NONE marks an unknown number, which zorva_m4a_create refuses before a handle
// exists.
AVSampleFormat inputSampleFormat(int format)
{
    switch (format) {
    case ZORVA_M4A_S16: return AV_SAMPLE_FMT_S16;
    case ZORVA_M4A_S32: return AV_SAMPLE_FMT_S32;
    case ZORVA_M4A_F32: return AV_SAMPLE_FMT_FLT;
    default: return AV_SAMPLE_FMT_NONE;
    }
}

int answer(const Failure& failure, char* error, int size)
{
    // snprintf cuts a long text to fit and still ends it with a 0 byte: with a size of 8,
    // "encoding: ..." becomes "encodin".
    if (error && size > 0)
        std::snprintf(error, size_t(size), "%s", failure.text.c_str());
    return failure.code;
}

// Runs one step of the interface: its failures become a code and a sentence.
template <typename Step>
int guarded(char* error, int size, Step step)
{
    // Cleared first, so a successful call leaves an empty text and not that of an earlier failure.
    if (error && size > 0)
        error[0] = 0;
    try {
        step();
        return ZORVA_M4A_OK;
    } catch (const Failure& failure) {
        return answer(failure, error, size);
    } catch (const std::bad_alloc&) {
        return answer({ZORVA_M4A_OUT_OF_MEMORY, "out of memory"}, error, size);
    }
}

} // namespace

// The pointers start out null so that the destructor can clean up after a setUp that stopped
// halfway. FFmpeg's I/O context keeps this object's address, so the object must not move once
// begin has run.
struct zorva_m4a {
    int inputRate = 0;
    int inputChannels = 0;
    int inputFormat = 0;
    int fileRate = 0;
    int fileChannels = 0;
    // A copy of the caller's struct; what opaque points to must outlive the last write or finish
    // call.
    zorva_m4a_io io{};
    AVFormatContext* format = nullptr;
    AVIOContext* avio = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    // Timestamp of the next frame in samples per channel at the file's rate: with 1024-sample
    // frames it runs 0, 1024, 2048.
    int64_t nextPts = 0;
    bool begun = false;
    bool finished = false;

    ~zorva_m4a()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        if (fifo)
            av_audio_fifo_free(fifo);
        swr_free(&resampler);
        avcodec_free_context(&encoder);
        if (format)
            avformat_free_context(format);
        if (avio) {
            // FFmpeg may have replaced the buffer that begin allocated, so the current pointer is
            // taken from the context, and before the context itself is freed.
            av_freep(&avio->buffer);
            avio_context_free(&avio);
        }
    }

    static int writePacket(void* opaque, uint8_t* data, int size)
    {
        auto* self = static_cast<zorva_m4a*>(opaque);
        // A short count is a failure too: 4096 answered for 8192 bytes becomes AVERROR(EIO).
        return self->io.write(self->io.opaque, data, size) == size ? size : AVERROR(EIO);
    }

    static int64_t seekPacket(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<zorva_m4a*>(opaque);
        // AVSEEK_SIZE asks for the size and moves nothing. AVSEEK_FORCE is masked out so that the
        // caller sees a plain SEEK_ value.
        const int64_t at = (whence & AVSEEK_SIZE)
                               ? self->io.seek(self->io.opaque, 0, ZORVA_M4A_SEEK_SIZE)
                               : self->io.seek(self->io.opaque, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(EIO) : at;
    }

    // The encoder is opened before the resampler and the queue are made, because they take their
    // sample format, layout and frame size from it. A throw leaves what was made so far to the
    // destructor.
    void setUp(int bitRate)
    {
        // FFmpeg's own notes (rate control figures, queue warnings) are no log lines of ours.
        av_log_set_level(AV_LOG_ERROR);
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac)
            throw Failure{ZORVA_M4A_FAILED, "no AAC encoder"};
        encoder = avcodec_alloc_context3(aac);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!encoder || !packet || !frame)
            throw std::bad_alloc();
        encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder->sample_rate = fileRate;
        av_channel_layout_default(&encoder->ch_layout, fileChannels);
        encoder->bit_rate = bitRate;
        encoder->profile = FF_PROFILE_AAC_LOW;
        // One tick is one sample, which lets nextPts be a plain sample count.
        encoder->time_base = AVRational{1, fileRate};

        if (int code = avformat_alloc_output_context2(&format, nullptr, "ipod", nullptr); code < 0 || !format)
            failWith("the M4A muxer", code);
        // MP4 keeps the codec's configuration once in the file's index, not in the packets, and
        // the encoder has to know this before avcodec_open2.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int code = avcodec_open2(encoder, aac, nullptr); code < 0)
            failWith("the AAC encoder", code);

        stream = avformat_new_stream(format, nullptr);
        if (!stream)
            throw std::bad_alloc();
        stream->time_base = encoder->time_base;
        // Copied only after the encoder is open, since opening it fills in the configuration bytes
        // the muxer needs.
        if (int code = avcodec_parameters_from_context(stream->codecpar, encoder); code < 0)
            failWith("the stream parameters", code);

        AVChannelLayout inputLayout;
        av_channel_layout_default(&inputLayout, inputChannels);
        const int code = swr_alloc_set_opts2(&resampler, &encoder->ch_layout, encoder->sample_fmt, encoder->sample_rate,
                                             &inputLayout, inputSampleFormat(inputFormat), inputRate, 0, nullptr);
        av_channel_layout_uninit(&inputLayout);
        if (code < 0 || !resampler)
            failWith("the resampler", code);
        // A mono microphone sounds in both channels as loud as it was, not 3 dB under.
        if (inputChannels == 1 && fileChannels == 2) {
            // One gain per output channel for the single input: a sample of 0.5 gives 0.5 left and
            // 0.5 right. The matrix has to be set before swr_init.
            const double both[] = {1.0, 1.0};
            if (int set = swr_set_matrix(resampler, both, 1); set < 0)
                failWith("the resampler", set);
        }
        if (int opened = swr_init(resampler); opened < 0)
            failWith("the resampler", opened);
        // Room for four encoder frames to start with; av_audio_fifo_write enlarges the queue when
        // a big input needs more.
        fifo = av_audio_fifo_alloc(encoder->sample_fmt, fileChannels, encoder->frame_size * 4);
        if (!fifo)
            throw std::bad_alloc();
    }

    void begin()
    {
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
        if (!buffer)
            throw std::bad_alloc();
        avio = avio_alloc_context(buffer, kIoBuffer, 1, this, nullptr, &zorva_m4a::writePacket, &zorva_m4a::seekPacket);
        if (!avio) {
            // No context took the buffer over, so the destructor could not find it.
            av_free(buffer);
            throw std::bad_alloc();
        }
        format->pb = avio;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // The muxer may choose another stream->time_base here, which is why drainPackets rescales
        // each packet's timestamps.
        if (int written = avformat_write_header(format, nullptr); written < 0)
            failWith("the M4A header", written);
        begun = true;
    }

    // Converts interleaved input frames into the queue of the encoder's samples.
    void convert(const uint8_t* data, int frames)
    {
        // An upper bound that counts samples still held in the resampler: 441 frames from 44,100
        // to 48,000 Hz make about 480, plus the held ones.
        const int room = swr_get_out_samples(resampler, frames);
        if (room <= 0)
            return;
        uint8_t** planes = nullptr;
        if (int code = av_samples_alloc_array_and_samples(&planes, nullptr, fileChannels, room, encoder->sample_fmt, 0);
            code < 0)
            failWith("the sample buffer", code);
        const uint8_t* in[] = {data};
        // A null input tells the resampler to give up its held samples; finish relies on this.
        const int converted = swr_convert(resampler, planes, room, data ? in : nullptr, frames);
        // The outcome is kept in a flag so that the buffers below are freed before anything
        // throws.
        const bool queued = converted <= 0 || av_audio_fifo_write(fifo, reinterpret_cast<void**>(planes), converted) >= converted;
        // The channels share one block that starts at planes[0], so this frees the samples and the
        // next line the pointer array.
        av_freep(&planes[0]);
        av_freep(&planes);
        if (!queued)
            throw std::bad_alloc();
        if (converted < 0)
            failWith("resampling", converted);
    }

    // One frame sent can yield no packet or several, so this reads until the encoder wants more
    // input (EAGAIN) or, after the closing null frame, has ended (EOF).
    void drainPackets()
    {
        for (;;) {
            const int code = avcodec_receive_packet(encoder, packet);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return;
            if (code < 0)
                failWith("encoding", code);
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (written < 0)
                failWith("writing", written);
        }
    }

    // Encodes whole encoder frames from the queue; with `all`, also a short last one.
    void encodeQueued(bool all)
    {
        // With 1024-sample frames, 2500 queued samples give two frames and leave 452 for the next
        // call; with `all` those 452 go out as well. Only the stream's last frame may be short, so
        // `all` belongs to finish.
        const int size = encoder->frame_size;
        while (av_audio_fifo_size(fifo) >= size || (all && av_audio_fifo_size(fifo) > 0)) {
            const int count = std::min(size, av_audio_fifo_size(fifo));
            // The encoder may still hold a reference to the last frame's samples, so each round
            // gets a new buffer. Count, format and layout must be set before av_frame_get_buffer,
            // which sizes the buffer by them.
            av_frame_unref(frame);
            frame->nb_samples = count;
            frame->format = encoder->sample_fmt;
            frame->sample_rate = encoder->sample_rate;
            if (int code = av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout); code < 0)
                failWith("the frame", code);
            if (int code = av_frame_get_buffer(frame, 0); code < 0)
                failWith("the frame", code);
            if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->data), count) < count)
                failWith("the sample queue", AVERROR_BUG);
            frame->pts = nextPts;
            nextPts += count;
            if (int code = avcodec_send_frame(encoder, frame); code < 0)
                failWith("encoding", code);
            // Emptying the encoder after each frame keeps it ready to accept the next one.
            drainPackets();
        }
    }

    void finish()
    {
        // What the resampler holds back, then the encoder's delay.
        convert(nullptr, 0);
        encodeQueued(true);
        // A null frame marks the end of the stream and makes the encoder release its delayed
        // packets, which must be written before the trailer.
        if (int code = avcodec_send_frame(encoder, nullptr); code < 0)
            failWith("encoding", code);
        drainPackets();
        if (int code = av_write_trailer(format); code < 0)
            failWith("the M4A index", code);
        // avio_flush returns nothing, so a failed write of the last buffered bytes shows only in
        // avio->error.
        avio_flush(avio);
        if (avio->error < 0)
            failWith("writing", avio->error);
        finished = true;
    }
};

namespace {

[[noreturn]] void badArgument(const char* what) { throw Failure{ZORVA_M4A_BAD_ARGUMENT, what}; }

} // namespace

extern "C" {

int zorva_m4a_create(int input_rate, int input_channels, int input_format, int file_rate, int file_channels,
                     int bit_rate, zorva_m4a** out, char* error, int error_size)
{
    return guarded(error, error_size, [&] {
        if (!out)
            badArgument("no place for the handle");
        *out = nullptr;
        if (input_rate <= 0 || input_channels <= 0 || file_rate <= 0 || file_channels <= 0 || bit_rate <= 0)
            badArgument("an audio format without rate, channels or bit rate");
        if (inputSampleFormat(input_format) == AV_SAMPLE_FMT_NONE)
            badArgument("an unknown sample format");
        auto* handle = new zorva_m4a;
        handle->inputRate = input_rate;
        handle->inputChannels = input_channels;
        handle->inputFormat = input_format;
        handle->fileRate = file_rate;
        handle->fileChannels = file_channels;
        try {
            handle->setUp(bit_rate);
        } catch (...) {
            // The destructor frees whatever setUp had made; *out stays null because it is set only
            // after success.
            delete handle;
            throw;
        }
        *out = handle;
    });
}

int zorva_m4a_begin(zorva_m4a* handle, const zorva_m4a_io* io, char* error, int error_size)
{
    return guarded(error, error_size, [&] {
        if (!handle || !io || !io->write || !io->seek || handle->begun)
            badArgument("a handle that cannot begin");
        // Copied before begin runs, since writing the header can already call these functions.
        handle->io = *io;
        handle->begin();
    });
}

int zorva_m4a_write(zorva_m4a* handle, const void* data, int frames, char* error, int error_size)
{
    return guarded(error, error_size, [&] {
        if (!handle || !handle->begun || handle->finished || frames < 0 || (frames > 0 && !data))
            badArgument("samples the handle cannot take");
        // Has to return before convert, where a null pointer with 0 frames would flush the
        // resampler in mid-stream.
        if (frames == 0)
            return;
        handle->convert(static_cast<const uint8_t*>(data), frames);
        handle->encodeQueued(false);
    });
}

int zorva_m4a_finish(zorva_m4a* handle, char* error, int error_size)
{
    return guarded(error, error_size, [&] {
        if (!handle || !handle->begun || handle->finished)
            badArgument("a handle that cannot finish");
        handle->finish();
    });
}

// Writes nothing: a handle destroyed before finish leaves a file without its index.
void zorva_m4a_destroy(zorva_m4a* handle) { delete handle; }

} // extern "C"
