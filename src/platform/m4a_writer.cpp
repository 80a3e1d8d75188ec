#include "platform/m4a_writer.h"

#include "base/atomic_file.h"
#include "base/file_system_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zorva {

namespace {

constexpr int kM4aIoBuffer = 64 * 1024;

QString m4aAvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

AVSampleFormat m4aInputSampleFormat(PcmSampleFormat format)
{
    switch (format) {
    case PcmSampleFormat::int16: return AV_SAMPLE_FMT_S16;
    case PcmSampleFormat::int32: return AV_SAMPLE_FMT_S32;
    case PcmSampleFormat::float32: return AV_SAMPLE_FMT_FLT;
    }
    return AV_SAMPLE_FMT_NONE;
}

} // namespace

int PcmFormat::bytesPerFrame() const
{
    const int bytes = sample == PcmSampleFormat::int16 ? 2 : 4;
    return bytes * channels;
}

struct M4aWriter::Codec {
    PcmFormat input;
    M4aSettings settings;
    std::optional<AtomicFile> file;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    QByteArray partFrame;
    qint64 framesIn = 0;
    qint64 nextPts = 0;
    bool headerWritten = false;
    bool done = false;
    // What the file's writes threw, kept until FFmpeg's call returns.
    std::exception_ptr ioFailure;

    ~Codec()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        if (fifo)
            av_audio_fifo_free(fifo);
        swr_free(&resampler);
        avcodec_free_context(&encoder);
        if (format)
            avformat_free_context(format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // FFmpeg's failure, or what the file threw while FFmpeg wrote.
    [[noreturn]] void fail(const char* step, int code)
    {
        if (ioFailure)
            std::rethrow_exception(std::exchange(ioFailure, nullptr));
        throw RecordingError(QString::fromLatin1(step) + u": "_qs + m4aAvError(code));
    }

    static int writePacket(void* opaque, uint8_t* data, int size)
    {
        auto* self = static_cast<Codec*>(opaque);
        try {
            self->file->write(reinterpret_cast<const char*>(data), size);
        } catch (...) {
            self->ioFailure = std::current_exception();
            return AVERROR(EIO);
        }
        return size;
    }

    static int64_t seekPacket(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<Codec*>(opaque);
        const int fd = self->file->fd();
        if (whence & AVSEEK_SIZE) {
            struct stat status {};
            return ::fstat(fd, &status) == 0 ? int64_t(status.st_size) : AVERROR(errno);
        }
        const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : int64_t(at);
    }

    void open(const QString& path)
    {
        // FFmpeg's own notes (rate control figures, queue warnings) are no log lines of ours.
        av_log_set_level(AV_LOG_ERROR);
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac)
            throw RecordingError(u"no AAC encoder"_qs);
        encoder = avcodec_alloc_context3(aac);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (!encoder || !packet || !frame)
            throw std::bad_alloc();
        encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder->sample_rate = settings.sampleRate;
        av_channel_layout_default(&encoder->ch_layout, settings.channels);
        encoder->bit_rate = settings.bitRate;
        encoder->profile = FF_PROFILE_AAC_LOW;
        encoder->time_base = AVRational{1, settings.sampleRate};

        if (int code = avformat_alloc_output_context2(&format, nullptr, "ipod", nullptr); code < 0 || !format)
            fail("the M4A muxer", code);
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (int code = avcodec_open2(encoder, aac, nullptr); code < 0)
            fail("the AAC encoder", code);

        stream = avformat_new_stream(format, nullptr);
        if (!stream)
            throw std::bad_alloc();
        stream->time_base = encoder->time_base;
        if (int code = avcodec_parameters_from_context(stream->codecpar, encoder); code < 0)
            fail("the stream parameters", code);

        AVChannelLayout inputLayout;
        av_channel_layout_default(&inputLayout, input.channels);
        const int code = swr_alloc_set_opts2(&resampler, &encoder->ch_layout, encoder->sample_fmt,
                                             encoder->sample_rate, &inputLayout, m4aInputSampleFormat(input.sample),
                                             input.sampleRate, 0, nullptr);
        av_channel_layout_uninit(&inputLayout);
        if (code < 0 || !resampler)
            fail("the resampler", code);
        // A mono microphone sounds in both channels as loud as it was, not 3 dB under.
        if (input.channels == 1 && settings.channels == 2) {
            const double both[] = {1.0, 1.0};
            if (int set = swr_set_matrix(resampler, both, 1); set < 0)
                fail("the resampler", set);
        }
        if (int opened = swr_init(resampler); opened < 0)
            fail("the resampler", opened);
        fifo = av_audio_fifo_alloc(encoder->sample_fmt, settings.channels, encoder->frame_size * 4);
        if (!fifo)
            throw std::bad_alloc();

        // The temporary opens last, so a failure above leaves nothing on the disk.
        file.emplace(path);
        auto* buffer = static_cast<unsigned char*>(av_malloc(kM4aIoBuffer));
        if (!buffer)
            throw std::bad_alloc();
        io = avio_alloc_context(buffer, kM4aIoBuffer, 1, this, nullptr, &Codec::writePacket, &Codec::seekPacket);
        if (!io) {
            av_free(buffer);
            throw std::bad_alloc();
        }
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        if (int written = avformat_write_header(format, nullptr); written < 0)
            fail("the M4A header", written);
        headerWritten = true;
    }

    // Converts interleaved input frames into the queue of the encoder's samples.
    void convert(const uint8_t* data, int frames)
    {
        const int room = swr_get_out_samples(resampler, frames);
        if (room <= 0)
            return;
        uint8_t** planes = nullptr;
        if (int code = av_samples_alloc_array_and_samples(&planes, nullptr, settings.channels, room,
                                                          encoder->sample_fmt, 0);
            code < 0)
            fail("the sample buffer", code);
        const uint8_t* in[] = {data};
        const int converted = swr_convert(resampler, planes, room, data ? in : nullptr, frames);
        if (converted > 0 && av_audio_fifo_write(fifo, reinterpret_cast<void**>(planes), converted) < converted) {
            av_freep(&planes[0]);
            av_freep(&planes);
            throw std::bad_alloc();
        }
        av_freep(&planes[0]);
        av_freep(&planes);
        if (converted < 0)
            fail("resampling", converted);
    }

    void drainPackets()
    {
        for (;;) {
            const int code = avcodec_receive_packet(encoder, packet);
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return;
            if (code < 0)
                fail("encoding", code);
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (written < 0)
                fail("writing", written);
        }
    }

    // Encodes whole encoder frames from the queue; with `all`, also a short last one.
    void encodeQueued(bool all)
    {
        const int size = encoder->frame_size;
        while (av_audio_fifo_size(fifo) >= size || (all && av_audio_fifo_size(fifo) > 0)) {
            const int count = std::min(size, av_audio_fifo_size(fifo));
            av_frame_unref(frame);
            frame->nb_samples = count;
            frame->format = encoder->sample_fmt;
            frame->sample_rate = encoder->sample_rate;
            if (int code = av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout); code < 0)
                fail("the frame", code);
            if (int code = av_frame_get_buffer(frame, 0); code < 0)
                fail("the frame", code);
            if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->data), count) < count)
                fail("the sample queue", AVERROR_BUG);
            frame->pts = nextPts;
            nextPts += count;
            if (int code = avcodec_send_frame(encoder, frame); code < 0)
                fail("encoding", code);
            drainPackets();
        }
    }
};

M4aWriter::M4aWriter(const QString& path, PcmFormat input, M4aSettings settings) : m_codec(std::make_unique<Codec>())
{
    if (input.sampleRate <= 0 || input.channels <= 0 || settings.sampleRate <= 0 || settings.channels <= 0)
        throw RecordingError(u"an audio format without rate or channels"_qs);
    m_codec->input = input;
    m_codec->settings = settings;
    m_codec->open(path);
}

M4aWriter::~M4aWriter() = default;

void M4aWriter::write(const char* data, qint64 bytes)
{
    Codec& c = *m_codec;
    if (c.done || bytes <= 0)
        return;
    const int frameBytes = c.input.bytesPerFrame();
    c.partFrame.append(data, bytes);
    const qint64 whole = c.partFrame.size() / frameBytes;
    if (whole == 0)
        return;
    c.convert(reinterpret_cast<const uint8_t*>(c.partFrame.constData()), int(whole));
    c.partFrame.remove(0, whole * frameBytes);
    c.framesIn += whole;
    c.encodeQueued(false);
}

qint64 M4aWriter::frames() const { return m_codec->framesIn; }

qint64 M4aWriter::durationMs() const { return m_codec->framesIn * 1000 / m_codec->input.sampleRate; }

bool M4aWriter::finish()
{
    Codec& c = *m_codec;
    if (c.done)
        return false;
    c.done = true;
    if (c.framesIn == 0) {
        c.file.reset();
        return false;
    }
    // What the resampler holds back, then the encoder's delay.
    c.convert(nullptr, 0);
    c.encodeQueued(true);
    if (int code = avcodec_send_frame(c.encoder, nullptr); code < 0)
        c.fail("encoding", code);
    c.drainPackets();
    if (int code = av_write_trailer(c.format); code < 0)
        c.fail("the M4A index", code);
    avio_flush(c.io);
    if (c.io->error < 0)
        c.fail("writing", c.io->error);
    c.file->commit();
    return true;
}

} // namespace zorva
