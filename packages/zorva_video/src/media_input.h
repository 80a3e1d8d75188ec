#pragma once
// Reading media through FFmpeg: the clip probed before it is offered as a background,
// the background clip looping behind a render, and the opening steps that the
// recitation's sound shares.

#include "zorva_video.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace zorva::video {

class StripePool;

// An opened media file with its streams and duration. Failure "opening " + what when
// the file does not open as media.
class MediaFile {
public:
    MediaFile(const std::string& path, const std::string& what);
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    AVFormatContext* format() const { return m_format; }
    // The first stream of that kind (AVMEDIA_TYPE_*), cover pictures left out; -1 for none.
    int firstStream(int mediaType) const;
    int64_t durationMs() const;

private:
    AVFormatContext* m_format = nullptr;
};

// Rotation of a picture stream from its display matrix: 0, 90, 180 or 270.
int32_t rotationOf(const AVStream* stream);
int32_t rotationOfMatrix(double a, double b);

// One stream's decoder reading packets from its file in order; frames come out one at
// a time. Failure "reading " + what when no decoder exists, "decoding " + what when it
// does not start.
class StreamDecoder {
public:
    StreamDecoder(MediaFile& file, int stream, const std::string& what);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // The next frame into `frame`; false at the end. Throws `broken` when reading or
    // decoding fails on the way.
    bool next(AVFrame* frame, const std::string& broken);
    // Back to the first frame (a new pass); Failure "decoding " + what when it cannot.
    void restart();
    AVCodecContext* context() const { return m_context; }
    AVStream* stream() const;
    // A frame's presentation time from the stream's start, in ms; fallback without one.
    int64_t presentationMs(const AVFrame* frame, int64_t fallback) const;

private:
    MediaFile& m_file;
    int m_stream;
    std::string m_what;
    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    bool m_drained = false;
};

// A decoded picture turned into B, G, R, A bytes of its own size.
class BgraPicture {
public:
    BgraPicture();
    ~BgraPicture();
    BgraPicture(const BgraPicture&) = delete;
    BgraPicture& operator=(const BgraPicture&) = delete;

    // Failure "a picture is shorter than its size" for a frame without size or data.
    void take(const AVFrame* frame);
    const uint8_t* pixels() const { return m_pixels.data(); }
    // Bytes from one row to the next: rows are padded, since the converter's vector
    // code writes past a row's last pixel.
    int64_t stride() const { return m_stride; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

private:
    SwsContext* m_scaler = nullptr;
    int m_space = -1;
    int m_fullRange = -1;
    std::vector<uint8_t> m_pixels;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int64_t m_stride = 0;
};

// Mean brightness 0..1 of the picture's central three fifths, every second row and
// column; -1 when no pixel is sampled.
double centreLuma(const uint8_t* bgra, int64_t stride, int32_t width, int32_t height);

int32_t probeClip(const char* path, zorva_video_probe_record* record);

// The background clip: one cover-scaled, rotated picture per output frame, looping
// with a cross-fade.
class BackgroundVideo {
public:
    struct Tap {
        int32_t lo = 0;
        int32_t hi = 0;
        int32_t weight = 0;
    };

    BackgroundVideo(const std::string& path, int32_t loopFadeMs, int32_t width, int32_t height, StripePool& pool);
    ~BackgroundVideo();

    // Writes the background for output time timeMs (growing frame by frame).
    void pictureAt(int64_t timeMs, uint8_t* frame);

    int32_t rotation() const { return m_rotation; }
    int64_t durationMs() const { return m_durationMs; }
    int64_t loopStartMs() const { return m_loopStartMs; }
    // Bilinear taps for a source picture of w × h behind this frame at this rotation.
    static void makeTaps(int32_t w, int32_t h, int32_t rotation, int32_t width, int32_t height,
                         std::vector<Tap>& columnTaps, std::vector<Tap>& rowTaps);
    // Bilinear, cover-scaled and turned: one output picture of columnTaps × rowTaps
    // pixels (B, G, R, 255) from a B, G, R, A source.
    static void scalePicture(const uint8_t* source, int64_t sourceStride, int32_t rotation,
                             const std::vector<Tap>& columnTaps, const std::vector<Tap>& rowTaps, uint8_t* picture,
                             StripePool& pool);

private:
    void restart();
    void scalePending();

    std::unique_ptr<MediaFile> m_file;
    std::unique_ptr<StreamDecoder> m_decoder;
    StripePool& m_pool;
    int32_t m_width;
    int32_t m_height;
    int32_t m_loopFadeMs;
    int32_t m_rotation = 0;
    int32_t m_tapWidth = 0;
    int32_t m_tapHeight = 0;
    std::vector<Tap> m_columnTaps;
    std::vector<Tap> m_rowTaps;
    int64_t m_durationMs = 0;
    int64_t m_loopStartMs = 0;
    AVFrame* m_pending = nullptr;
    bool m_hasPending = false;
    int64_t m_pendingMs = 0;
    int64_t m_shownMs = 0;
    bool m_ended = false;
    BgraPicture m_source;
    std::vector<uint8_t> m_picture;
    bool m_hasPicture = false;
    std::vector<uint8_t> m_fadeFrom;
    bool m_looped = false;
    int64_t m_fadeStartMs = 0;
};

} // namespace zorva::video
