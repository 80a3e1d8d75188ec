#pragma once
// Sound from the microphone as an M4A file: AAC-LC through FFmpeg's encoder and
// MP4 muxer, resampled to the file's rate and channels on the way. The file is
// written as a temporary beside its target and takes the target's name only when
// finished, so a recording that fails or is dropped leaves any earlier file of
// that name as it was.

#include <QString>

#include <memory>
#include <stdexcept>

namespace zorva {

// A recording that cannot start or cannot go on: no input device, a device that
// refuses, an encoder that fails, a file that cannot be written.
class RecordingError : public std::runtime_error {
public:
    explicit RecordingError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

enum class PcmSampleFormat { int16, int32, float32 };

struct PcmFormat {
    int sampleRate = 44100;
    int channels = 2;
    PcmSampleFormat sample = PcmSampleFormat::int16;

    int bytesPerFrame() const;
};

struct M4aSettings {
    int sampleRate = 44100;
    int channels = 2;
    int bitRate = 128'000;
};

class M4aWriter {
public:
    // Opens the temporary and the encoder. Throws RecordingError, or
    // FileSystemError when the folder cannot be written.
    M4aWriter(const QString& path, PcmFormat input, M4aSettings settings = {});
    M4aWriter(const M4aWriter&) = delete;
    M4aWriter& operator=(const M4aWriter&) = delete;
    // An unfinished file is dropped.
    ~M4aWriter();

    // Interleaved samples in the input format; a trailing part frame waits for the
    // rest. Throws RecordingError or FileSystemError.
    void write(const char* data, qint64 bytes);
    // Input frames taken so far.
    qint64 frames() const;
    qint64 durationMs() const;
    // Encodes what is left and gives the file its name. Without any sound taken
    // nothing is written and the answer is false. Throws as write() does.
    bool finish();

private:
    struct Codec;
    std::unique_ptr<Codec> m_codec;
};

} // namespace zorva
