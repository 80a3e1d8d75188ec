/*
 * Opens media through FFmpeg, decodes one stream of it and turns the frames into BGRA pictures,
 * both for a single look at a clip and for a clip that loops behind a render. MediaFile owns the
 * opened container, StreamDecoder pulls packets from it and hands out frames, and BgraPicture
 * converts a frame to bytes. BackgroundVideo joins the three: pictureAt decodes one frame ahead,
 * scales the due one through precomputed taps, and fades over from the last picture of the pass
 * before. Its times must grow from call to call, since decoding runs forward except at a restart.
 * Scaling and fading are split by row over the StripePool, and each thread keeps its own cache of
 * filtered rows.
 */
#include "media_input.h"

#include "job_file.h"
#include "stripe_pool.h"
#include "video_failure.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zorva::video {

MediaFile::MediaFile(const std::string& path, const std::string& what)
{
    // FFmpeg frees the context itself when opening fails, so nothing is left to close on this
    // path.
    if (avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) < 0) {
        m_format = nullptr;
        throw Failure("opening " + what);
    }
    // The object is not yet built when this throws, so the destructor will not run and the context
    // has to be closed by hand.
    if (avformat_find_stream_info(m_format, nullptr) < 0) {
        avformat_close_input(&m_format);
        throw Failure("opening " + what);
    }
}

MediaFile::~MediaFile() { avformat_close_input(&m_format); }

int MediaFile::firstStream(int mediaType) const
{
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVStream* stream = m_format->streams[i];
        // A cover picture inside a sound file is no picture track.
        if (stream->codecpar->codec_type == mediaType && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(i);
    }
    return -1;
}

int64_t MediaFile::durationMs() const
{
    // 0 stands for an unknown length, and pictureAt counts on that: its pass length and its fade
    // both fall back to at least 200 ms.
    if (!m_format || m_format->duration == AV_NOPTS_VALUE || m_format->duration <= 0)
        return 0;
    // The container counts in units of AV_TIME_BASE, a millionth of a second: 2,500,000 gives 2500
    // ms.
    return m_format->duration * 1000 / AV_TIME_BASE;
}

// Takes the angle of the matrix's first row and snaps it to the nearest quarter turn.
int32_t rotationOfMatrix(double a, double b)
{
    const double degrees = std::atan2(b, a) * 180.0 / M_PI;
    const long quarter = std::lround(degrees / 90.0);
    // The mask folds negative turns into 0..3: a = 0, b = -1 is -90 degrees, quarter -1, and -1 &
    // 3 is 3, so 270.
    return static_cast<int32_t>((quarter & 3) * 90);
}

int32_t rotationOf(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // No matrix, or one too short to hold nine values, counts as upright.
    if (!data || size < 9 * sizeof(int32_t))
        return 0;
    int32_t matrix[9];
    // Copied out rather than cast, since the side data is a plain byte pointer with no promise of
    // int32 alignment.
    std::memcpy(matrix, data, sizeof(matrix));
    // The first row of the track matrix, in 16.16 fixed point, as the file stores it.
    return rotationOfMatrix(matrix[0] / 65536.0, matrix[1] / 65536.0);
}

// Builds the decoder from the stream's stored parameters. Every throw in here frees the context
// and the packet first, because the destructor does not run for an object whose constructor
// failed.
StreamDecoder::StreamDecoder(MediaFile& file, int stream, const std::string& what)
    : m_file(file), m_stream(stream), m_what(what)
{
    const AVCodecParameters* parameters = file.format()->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    // An unknown codec leaves the context null, which the check below turns into the "reading"
    // failure together with a failed allocation.
    m_context = codec ? avcodec_alloc_context3(codec) : nullptr;
    m_packet = av_packet_alloc();
    if (!m_context || !m_packet || avcodec_parameters_to_context(m_context, parameters) < 0) {
        avcodec_free_context(&m_context);
        av_packet_free(&m_packet);
        throw Failure("reading " + what);
    }
    m_context->pkt_timebase = file.format()->streams[stream]->time_base;
    // A background clip decodes on the render thread between frames: let the decoder
    // use the cores too.
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO)
        m_context->thread_count = 0;
    // The settings above have to be in place by now: the thread count is read when the codec
    // opens.
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        avcodec_free_context(&m_context);
        av_packet_free(&m_packet);
        throw Failure("decoding " + what);
    }
}

StreamDecoder::~StreamDecoder()
{
    avcodec_free_context(&m_context);
    av_packet_free(&m_packet);
}

AVStream* StreamDecoder::stream() const { return m_file.format()->streams[m_stream]; }

// Asks the decoder for a frame first and feeds it a packet only when it wants more input, so
// several frames from one packet come out over several calls. Packets are read from the shared
// file position, so two decoders on one MediaFile would take each other's packets.
bool StreamDecoder::next(AVFrame* frame, const std::string& broken)
{
    for (;;) {
        const int received = avcodec_receive_frame(m_context, frame);
        if (received == 0)
            return true;
        // The decoder has handed out all it held after draining.
        if (received == AVERROR_EOF)
            return false;
        if (received != AVERROR(EAGAIN))
            throw Failure(broken);
        const int read = av_read_frame(m_file.format(), m_packet);
        if (read == AVERROR_EOF) {
            // The end of the file is not yet the end of the frames: a decoder may hold some back
            // for reordering. The empty packet asks for those, and m_drained sees to it that it is
            // sent once a pass.
            if (m_drained)
                return false;
            m_drained = true;
            avcodec_send_packet(m_context, nullptr);
            continue;
        }
        if (read < 0)
            throw Failure(broken);
        // Packets of other streams, such as the clip's sound, are dropped here.
        if (m_packet->stream_index != m_stream) {
            av_packet_unref(m_packet);
            continue;
        }
        const int sent = avcodec_send_packet(m_context, m_packet);
        // The decoder keeps its own reference to what it accepted, so the packet is emptied for
        // the next read whatever the result.
        av_packet_unref(m_packet);
        if (sent < 0 && sent != AVERROR(EAGAIN))
            throw Failure(broken);
    }
}

// Seeks to the stream's own start, which need not be 0, and lands on a key frame at or before it.
void StreamDecoder::restart()
{
    const AVStream* current = stream();
    const int64_t start = current->start_time == AV_NOPTS_VALUE ? 0 : current->start_time;
    if (av_seek_frame(m_file.format(), m_stream, start, AVSEEK_FLAG_BACKWARD) < 0)
        throw Failure("decoding " + m_what);
    // Without the flush a drained decoder would go on reporting its end, and frames of the old
    // pass could still come out.
    avcodec_flush_buffers(m_context);
    m_drained = false;
}

// Counts from the stream's start so that the first frame of a clip lies near 0. With a time base
// of 1/16384 and a start of 1024, timestamp 17408 is 16384 ticks in, which is 1000 ms. Fractions
// of a millisecond are cut off.
int64_t StreamDecoder::presentationMs(const AVFrame* frame, int64_t fallback) const
{
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE)
        return fallback;
    const AVStream* current = stream();
    const int64_t start = current->start_time == AV_NOPTS_VALUE ? 0 : current->start_time;
    const double ms = static_cast<double>(frame->best_effort_timestamp - start) * av_q2d(current->time_base) * 1000.0;
    if (!std::isfinite(ms))
        return fallback;
    return static_cast<int64_t>(ms);
}

BgraPicture::BgraPicture() = default;

BgraPicture::~BgraPicture() { sws_freeContext(m_scaler); }

// Converts at the frame's own size, so just the pixel format and the colours change here; scaling
// comes later. The buffer may move when it grows, so a pointer from pixels() holds until the next
// take.
void BgraPicture::take(const AVFrame* frame)
{
    if (frame->width <= 0 || frame->height <= 0 || !frame->data[0])
        throw Failure("a picture is shorter than its size");
    // Hands back the same converter while size and format stay the same; otherwise it frees the
    // old one and makes another.
    SwsContext* scaler = sws_getCachedContext(m_scaler, frame->width, frame->height,
                                              static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
                                              AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) {
        // The cached converter was freed on the way.
        m_scaler = nullptr;
        throw Failure("a picture is not in the format asked for");
    }
    // The clip's own matrix and range, so that a BT.709 clip keeps its colours; set
    // again only when the converter or the clip's colours change.
    const int space = frame->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : frame->colorspace;
    const int fullRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    if (scaler != m_scaler || space != m_space || fullRange != m_fullRange) {
        // The source uses the clip's matrix and range; the output is full range, with brightness 0
        // and contrast and saturation at 1.0 in 16.16 fixed point.
        sws_setColorspaceDetails(scaler, sws_getCoefficients(space), fullRange, sws_getCoefficients(SWS_CS_DEFAULT),
                                 1, 0, 1 << 16, 1 << 16);
        m_space = space;
        m_fullRange = fullRange;
    }
    m_scaler = scaler;
    m_width = frame->width;
    m_height = frame->height;
    // Rounded up to a multiple of 64 bytes: 100 pixels are 400 bytes and get a stride of 448. The
    // 64 bytes added to the buffer below give the last row the same room.
    m_stride = (static_cast<int64_t>(m_width) * 4 + 63) / 64 * 64;
    m_pixels.resize(static_cast<std::size_t>(m_stride * m_height + 64));
    uint8_t* planes[4] = {m_pixels.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(m_stride), 0, 0, 0};
    // The converter returns the number of rows it wrote; fewer than the height would leave rows of
    // an earlier picture in the buffer.
    if (sws_scale(m_scaler, frame->data, frame->linesize, 0, m_height, planes, strides) != m_height)
        throw Failure("reading a picture");
}

// Leaves out a fifth at each edge: of 100 rows it reads 20, 22 and so on to 78. The weights are
// those of BT.709 and sum to 1, so the mean divided by 255 lies in 0..1.
double centreLuma(const uint8_t* bgra, int64_t stride, int32_t width, int32_t height)
{
    double sum = 0.0;
    int64_t count = 0;
    for (int32_t row = height / 5; row < height - height / 5; row += 2) {
        const uint8_t* line = bgra + static_cast<int64_t>(row) * stride;
        for (int32_t column = width / 5; column < width - width / 5; column += 2) {
            const uint8_t* pixel = line + static_cast<int64_t>(column) * 4;
            sum += 0.2126 * pixel[2] + 0.7152 * pixel[1] + 0.0722 * pixel[0];
            ++count;
        }
    }
    // A width or height of zero gives no samples, and -1 cannot be mistaken for a dark picture.
    return count == 0 ? -1.0 : sum / static_cast<double>(count) / 255.0;
}

namespace {

// A worker's last two source rows filtered along the row, for one scaled picture.
struct ScaleRowCache {
    // Number of the scaled picture these rows were filtered from. Real numbers start at 1, so a
    // fresh cache matches none.
    uint64_t generation = 0;
    // Source row held in upper, or -1 for none.
    int32_t lo = -1;
    // Source row held in lower, or -1 for none.
    int32_t hi = -1;
    // Four values a pixel, each the filtered value (at most 255 × 256) less 32768, so
    // that it fits the signed 16 bits the vector multiply-add takes.
    std::vector<int16_t> upper;
    std::vector<int16_t> lower;
};

// Moves 0..65280 to -32768..32512, which fills the signed 16-bit range without passing it.
constexpr int32_t kFilterBias = 32768;

// One source row filtered along itself at every column tap: per pixel four values of
// left × (256 − weight) + right × weight, less the bias. The fourth, the alpha, is
// never used: the picture comes out opaque.
void filterAlongRow(const uint8_t* __restrict line, const BackgroundVideo::Tap* __restrict taps, int32_t count,
                    int16_t* __restrict out)
{
    // Shared by both loops: the vector loop takes pixels in pairs, and the plain one finishes an
    // odd last pixel or does the whole row where SSE2 is absent. Both give the same values; left
    // 10, right 20 and weight 64 make 3200, stored as -29568.
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi32(kFilterBias);
    const auto pixelPair = [&](const BackgroundVideo::Tap& tap) {
        int32_t left = 0;
        int32_t right = 0;
        std::memcpy(&left, line + tap.lo * 4, 4);
        std::memcpy(&right, line + tap.hi * 4, 4);
        // Left and right of each channel side by side, against (256 − weight, weight).
        const __m128i pairs = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(left), zero),
                                                 _mm_unpacklo_epi8(_mm_cvtsi32_si128(right), zero));
        // The low half of each 32-bit lane meets the left pixel and the high half the right one,
        // so the order of the two weights must follow the unpacking above.
        const __m128i weights = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(tap.weight) << 16) |
                                                                    static_cast<uint32_t>(256 - tap.weight)));
        return _mm_sub_epi32(_mm_madd_epi16(pairs, weights), bias);
    };
    for (; i + 2 <= count; i += 2) {
        const __m128i first = pixelPair(taps[i]);
        const __m128i second = pixelPair(taps[i + 1]);
        // The pack saturates, but the bias has already brought every value into range, so nothing
        // is clipped.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * static_cast<int64_t>(i)), _mm_packs_epi32(first, second));
    }
#endif
    for (; i < count; ++i) {
        const uint8_t* left = line + taps[i].lo * 4;
        const uint8_t* right = line + taps[i].hi * 4;
        for (int channel = 0; channel < 4; ++channel)
            out[4 * static_cast<int64_t>(i) + channel] = static_cast<int16_t>(
                left[channel] * (256 - taps[i].weight) + right[channel] * taps[i].weight - kFilterBias);
    }
}

// Two filtered rows blended across: (upper × (256 − wy) + lower × wy + 32768) >> 16 for
// every colour value, with the bias taken back; every fourth byte, the alpha, is 255.
void blendRows(uint8_t* __restrict out, const int16_t* __restrict upper, const int16_t* __restrict lower,
               int64_t values, int32_t wy)
{
    int64_t k = 0;
#if defined(__SSE2__)
    const __m128i weights =
        _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(wy) << 16) | static_cast<uint32_t>(256 - wy)));
    // The two weights sum to 256, so the bias in both rows adds up to 32768 × 256 after weighting.
    // Adding that takes it back in one step, and the further 32768 is half of the 65536 divided
    // by, for rounding.
    const __m128i round = _mm_set1_epi32(kFilterBias * 256 + 32768);
    // Alpha is the highest byte of each little-endian pixel. The OR overwrites whatever the filter
    // left there.
    const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const auto eight = [&](int64_t at) {
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + at));
        const __m128i down = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + at));
        const __m128i low = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(up, down), weights), round), 16);
        const __m128i high = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(up, down), weights), round), 16);
        return _mm_packs_epi32(low, high);
    };
    for (; k + 16 <= values; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_or_si128(_mm_packus_epi16(eight(k), eight(k + 8)), opaque));
#endif
    for (; k < values; ++k)
        out[k] = k % 4 == 3 ? uint8_t{255}
                            : static_cast<uint8_t>(((upper[k] + kFilterBias) * (256 - wy) +
                                                    (lower[k] + kFilterBias) * wy + 32768) >> 16);
}

// keep and take must sum to 256. With 192 and 64, values 100 and 200 give (19200 + 12800 + 128) >>
// 8 = 125, and two equal bytes stay as they are.
void mixRow(uint8_t* __restrict out, const uint8_t* __restrict from, int64_t values, uint32_t keep, uint32_t take)
{
    for (int64_t i = 0; i < values; ++i)
        out[i] = static_cast<uint8_t>((out[i] * keep + from[i] * take + 128) >> 8);
}

// One cache for each thread, so workers need no lock. It outlives the picture it was filled from,
// which is why the generation has to be compared before its rows are used.
ScaleRowCache& scaleRowCache()
{
    thread_local ScaleRowCache cache;
    return cache;
}

// Frees the frame on every way out of the probe, a throw from the decoder included. The allocation
// can fail, so the user checks the pointer.
struct ProbeFrame {
    AVFrame* frame = av_frame_alloc();
    ~ProbeFrame() { av_frame_free(&frame); }
};

} // namespace

// Returns 1 and sets ok when the file can be used, a file with sound alone included. On a return
// of 0 some fields may already be filled in, so ok or the return value has to be looked at first.
int32_t probeClip(const char* path, zorva_video_probe_record* record)
{
    if (!record)
        return 0;
    *record = zorva_video_probe_record{};
    // -1 means not measured, and stays so for a clip without pictures.
    record->luma = -1.0;
    if (!path)
        return 0;
    try {
        const std::string clip(path);
        if (!isUtf8(clip))
            return 0;
        MediaFile file(clip, "the clip");
        record->duration_ms = file.durationMs();
        record->has_sound = file.firstStream(AVMEDIA_TYPE_AUDIO) >= 0 ? 1 : 0;
        const int pictures = file.firstStream(AVMEDIA_TYPE_VIDEO);
        if (pictures < 0) {
            record->ok = 1;
            return 1;
        }
        const AVStream* stream = file.format()->streams[pictures];
        const int32_t width = stream->codecpar->width;
        const int32_t height = stream->codecpar->height;
        if (width < 1 || height < 1) {
            record->ok = 1;
            return 1;
        }
        record->has_pictures = 1;
        const int32_t rotation = rotationOf(stream);
        // A quarter turn swaps the sides, so the record holds the size as shown: 1920 × 1080 at 90
        // degrees is reported as 1080 × 1920.
        const bool sideways = rotation == 90 || rotation == 270;
        record->width = sideways ? height : width;
        record->height = sideways ? width : height;
        std::unique_ptr<StreamDecoder> decoder;
        try {
            decoder = std::make_unique<StreamDecoder>(file, pictures, "the clip");
        } catch (const Failure&) {
            // Pictures that no decoder can open make the clip unusable. A first frame that fails
            // to decode, below, costs just the brightness.
            return 0;
        }
        try {
            ProbeFrame first;
            if (first.frame && decoder->next(first.frame, "decoding the clip")) {
                BgraPicture picture;
                picture.take(first.frame);
                record->luma = centreLuma(picture.pixels(), picture.stride(), picture.width(), picture.height());
            }
        } catch (const Failure&) {
            record->luma = -1.0;
        }
        record->ok = 1;
        return 1;
    } catch (const std::exception&) {
        // Exceptions stop here, so the caller sees a plain 0.
        return 0;
    }
}

// Opens the clip and sizes both picture buffers for the output frame, four bytes a pixel. Nothing
// is decoded until the first pictureAt.
BackgroundVideo::BackgroundVideo(const std::string& path, int32_t loopFadeMs, int32_t width, int32_t height,
                                 StripePool& pool)
    : m_pool(pool), m_width(width), m_height(height), m_loopFadeMs(loopFadeMs)
{
    // The decoder keeps a reference to this file. The file is declared before it in the class, so
    // it is destroyed after it.
    m_file = std::make_unique<MediaFile>(path, "the background");
    const int pictures = m_file->firstStream(AVMEDIA_TYPE_VIDEO);
    if (pictures < 0)
        throw Failure("the background has no picture");
    m_rotation = rotationOf(m_file->format()->streams[pictures]);
    m_durationMs = m_file->durationMs();
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    m_picture.assign(bytes, 0);
    m_fadeFrom.assign(bytes, 0);
    m_pending = av_frame_alloc();
    if (!m_pending)
        throw Failure("reading the background");
    // The first pass reads from where the file opened: no seek, which a stream that
    // cannot seek would refuse.
    m_decoder = std::make_unique<StreamDecoder>(*m_file, pictures, "the background");
}

BackgroundVideo::~BackgroundVideo() { av_frame_free(&m_pending); }

// Starts the next pass: the frame decoded ahead belongs to the old one and is thrown away. The
// picture and fade buffers are left to pictureAt.
void BackgroundVideo::restart()
{
    m_decoder->restart();
    m_ended = false;
    av_frame_unref(m_pending);
    m_hasPending = false;
}

// Works out, for each output column and row, which two source pixels to mix and how much of the
// second, in 256ths. The larger of the two scales is used so that the source covers the frame, and
// what sticks out is cut equally on both sides.
void BackgroundVideo::makeTaps(int32_t w, int32_t h, int32_t rotation, int32_t width, int32_t height,
                               std::vector<Tap>& columnTaps, std::vector<Tap>& rowTaps)
{
    const bool sideways = rotation == 90 || rotation == 270;
    const double shownWidth = sideways ? h : w;
    const double shownHeight = sideways ? w : h;
    const double scale = std::max(width / shownWidth, height / shownHeight);
    const auto tapFor = [](double coordinate, int32_t n, bool mirrored) {
        const double top = static_cast<double>(n - 1);
        // Clamping repeats the edge pixel where the half-pixel shift leads outside the source.
        coordinate = std::clamp(coordinate, 0.0, top);
        if (mirrored)
            coordinate = std::clamp(top - coordinate, 0.0, top);
        Tap tap;
        tap.lo = static_cast<int32_t>(std::floor(coordinate));
        // On the last pixel hi equals lo, so no tap points past the source; the weight is then 0.
        tap.hi = std::min(n - 1, tap.lo + 1);
        // Rounding can give a full 256, which the filters take as all of hi.
        tap.weight = static_cast<int32_t>(std::lround((coordinate - tap.lo) * 256.0));
        return tap;
    };
    // Which source axis each output axis walks, and whether backwards.
    const int32_t columnAxis = sideways ? h : w;
    const int32_t rowAxis = sideways ? w : h;
    const bool columnsMirrored = rotation == 90 || rotation == 180;
    const bool rowsMirrored = rotation == 180 || rotation == 270;
    columnTaps.resize(static_cast<std::size_t>(width));
    rowTaps.resize(static_cast<std::size_t>(height));
    for (int32_t i = 0; i < width; ++i) {
        // Pixel centres are matched, hence the halves. A source 1920 wide and 1080 high behind a
        // 1080 × 1920 frame has scale 1.778 and shows 607.5 columns from 656.25 on; output column
        // 0 falls at 656.03, so lo is 656 and weight 8.
        const double u = (i + 0.5) / scale + (shownWidth - width / scale) * 0.5 - 0.5;
        columnTaps[static_cast<std::size_t>(i)] = tapFor(u, columnAxis, columnsMirrored);
    }
    for (int32_t i = 0; i < height; ++i) {
        const double v = (i + 0.5) / scale + (shownHeight - height / scale) * 0.5 - 0.5;
        rowTaps[static_cast<std::size_t>(i)] = tapFor(v, rowAxis, rowsMirrored);
    }
}

void BackgroundVideo::scalePending()
{
    m_source.take(m_pending);
    const int32_t w = m_source.width();
    const int32_t h = m_source.height();
    // Rotation and output size are fixed for the object, so the taps depend on the decoded size
    // alone. The stored size starts at 0, which makes the first frame build them.
    if (w != m_tapWidth || h != m_tapHeight) {
        makeTaps(w, h, m_rotation, m_width, m_height, m_columnTaps, m_rowTaps);
        m_tapWidth = w;
        m_tapHeight = h;
    }
    scalePicture(m_source.pixels(), m_source.stride(), m_rotation, m_columnTaps, m_rowTaps, m_picture.data(), m_pool);
}

// The taps must come from makeTaps for this source size and the same rotation, since they are used
// as offsets unchecked. picture needs room for columns × rows × 4 bytes, without padding between
// rows.
void BackgroundVideo::scalePicture(const uint8_t* source, int64_t sourceStride, int32_t rotation,
                                   const std::vector<Tap>& columnTaps, const std::vector<Tap>& rowTaps, uint8_t* picture,
                                   StripePool& pool)
{
    const auto outWidth = static_cast<int32_t>(columnTaps.size());
    const auto outHeight = static_cast<int32_t>(rowTaps.size());
    // Unique across every background of the process, so a worker's rows from another
    // picture are never taken for this one's.
    static std::atomic<uint64_t> scaledPictures{0};
    // Counted up before use, so the first number is 1 and never meets the 0 of an empty cache.
    const uint64_t generation = ++scaledPictures;
    const bool sideways = rotation == 90 || rotation == 270;
    // The filter runs along the source row first and then across the two rows: the
    // same sums as weighting the four pixels at once, exactly, in fewer steps.
    const auto blend = [](const uint8_t* p00, const uint8_t* p01, const uint8_t* p10, const uint8_t* p11, int32_t wx,
                          int32_t wy, uint8_t* out) {
        for (int channel = 0; channel < 3; ++channel) {
            const int32_t upper = p00[channel] * (256 - wx) + p01[channel] * wx;
            const int32_t lower = p10[channel] * (256 - wx) + p11[channel] * wx;
            out[channel] = static_cast<uint8_t>((upper * (256 - wy) + lower * wy + 32768) >> 16);
        }
        out[3] = 255;
    };
    // Each row writes its own part of the picture and reads shared data, so rows can run in any
    // order on any worker.
    pool.parallelFor(outHeight, [&](int32_t row) {
        const Tap& rowTap = rowTaps[static_cast<std::size_t>(row)];
        uint8_t* out = picture + static_cast<int64_t>(row) * outWidth * 4;
        const Tap* columnTap = columnTaps.data();
        if (!sideways) {
            // Upright, the filter splits in two: along each source row, then between
            // the two rows. An output row usually shares a source row with the one
            // above it, so each worker keeps its last two filtered rows.
            ScaleRowCache& cache = scaleRowCache();
            if (cache.generation != generation) {
                cache.generation = generation;
                cache.lo = cache.hi = -1;
            }
            const auto filterRow = [&](int32_t sourceRow, std::vector<int16_t>& into) {
                into.resize(static_cast<std::size_t>(outWidth) * 4);
                filterAlongRow(source + sourceRow * sourceStride, columnTaps.data(), outWidth, into.data());
            };
            if (cache.lo != rowTap.lo) {
                // Moving from source rows 5 and 6 to rows 6 and 7, row 6 is already filtered in
                // lower; the swap makes it upper and just row 7 is computed.
                if (cache.hi == rowTap.lo) {
                    std::swap(cache.upper, cache.lower);
                } else {
                    filterRow(rowTap.lo, cache.upper);
                }
                cache.lo = rowTap.lo;
                // After a swap lower holds the older row, so its number must be forgotten or a
                // later test could take it for a match.
                cache.hi = -1;
            }
            if (cache.hi != rowTap.hi) {
                // At the last source row both taps are the same, and a copy saves filtering it
                // twice.
                if (rowTap.hi == rowTap.lo)
                    cache.lower = cache.upper;
                else
                    filterRow(rowTap.hi, cache.lower);
                cache.hi = rowTap.hi;
            }
            blendRows(out, cache.upper.data(), cache.lower.data(), static_cast<int64_t>(outWidth) * 4, rowTap.weight);
        } else {
            // Turned a quarter: the row tap picks two source columns, each output
            // column its two source rows.
            const int64_t left = rowTap.lo * 4;
            const int64_t right = rowTap.hi * 4;
            for (int32_t column = 0; column < outWidth; ++column, out += 4, ++columnTap) {
                const uint8_t* upper = source + columnTap->lo * sourceStride;
                const uint8_t* lower = source + columnTap->hi * sourceStride;
                // The axes are exchanged, so the row tap's weight mixes left and right, and the
                // column tap's weight mixes the two source rows.
                blend(upper + left, upper + right, lower + left, lower + right, rowTap.weight, columnTap->weight, out);
            }
        }
    });
}

// Brings the clip up to timeMs, copies the current picture into frame and lays the fade over it.
// The loop decodes one frame ahead and goes on until that frame is not yet due, so the last due
// one stays on show.
void BackgroundVideo::pictureAt(int64_t timeMs, uint8_t* frame)
{
    int restarts = 0;
    for (;;) {
        const int64_t sincePass = timeMs - m_loopStartMs;
        bool pendingWaits = true;
        if (!m_hasPending && !m_ended) {
            // A frame without a timestamp takes the time of the last one shown.
            if (m_decoder->next(m_pending, "the background could not be decoded")) {
                m_hasPending = true;
                m_pendingMs = m_decoder->presentationMs(m_pending, m_shownMs);
            } else {
                m_ended = true;
            }
        }
        // The first picture of a pass is shown whatever its time says, so a clip whose first frame
        // starts late leaves no gap.
        if (m_hasPending)
            pendingWaits = m_hasPicture && sincePass < m_pendingMs;
        if (m_hasPending && !pendingWaits) {
            scalePending();
            m_hasPicture = true;
            m_shownMs = m_pendingMs;
            av_frame_unref(m_pending);
            m_hasPending = false;
            continue;
        }
        if (!m_ended)
            break;
        if (!m_hasPicture)
            throw Failure("the background has no pictures");
        // A pass lasts at least as long as the container says and runs past its last frame. The
        // floor of 200 ms keeps a clip of a single picture from restarting at every output frame.
        const int64_t passMs = std::max({m_shownMs + 1, m_durationMs, int64_t{200}});
        if (sincePass < passMs)
            break;
        // Two restarts are allowed within one call; a time still further ahead than that ends the
        // render.
        if (restarts == 2)
            throw Failure("the background could not be looped");
        ++restarts;
        // Kept before the new pass overwrites m_picture, as this is what the fade starts from.
        m_fadeFrom = m_picture;
        m_looped = true;
        // Moved on by the length of the pass, not set to timeMs, so the loop does not drift by the
        // part of an output frame that lies past the join.
        m_loopStartMs += passMs;
        m_fadeStartMs = m_loopStartMs;
        restart();
        m_hasPicture = false;
    }
    // The fade below is mixed into the caller's frame and not into m_picture, which may be shown
    // again for the next output frame.
    std::memcpy(frame, m_picture.data(), m_picture.size());
    if (!m_looped)
        return;
    // At most half the clip, so a fade is over before the next join. A fade of 0 ms leaves through
    // the test below, before the division.
    const int64_t fadeMs = std::min<int64_t>(std::max<int64_t>(m_durationMs, 200) / 2, m_loopFadeMs);
    const int64_t intoFade = timeMs - m_fadeStartMs;
    if (intoFade < 0 || intoFade >= fadeMs)
        return;
    const double x = static_cast<double>(intoFade) / static_cast<double>(fadeMs);
    // Share of the old picture in 256ths, along a curve that starts and ends gently: 256 at the
    // join, 216 after a quarter of the fade, 128 halfway.
    const auto k = static_cast<int32_t>(std::lround((1.0 - x * x * (3.0 - 2.0 * x)) * 256.0));
    const uint8_t* old = m_fadeFrom.data();
    // Both pictures are opaque, so blending the alpha bytes too leaves them at 255 and
    // lets the row run as one straight loop.
    const auto keep = static_cast<uint32_t>(256 - k);
    const auto take = static_cast<uint32_t>(k);
    const int64_t values = static_cast<int64_t>(m_width) * 4;
    m_pool.parallelFor(m_height, [frame, old, keep, take, values](int32_t row) {
        mixRow(frame + row * values, old + row * values, values, keep, take);
    });
}

} // namespace zorva::video
