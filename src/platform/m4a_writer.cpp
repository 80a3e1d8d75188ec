/*
 * Feeds PCM bytes to an encoder held in a plug-in library and stores its output in a temporary.
 * M4aWriter cuts the incoming bytes into whole frames; its Codec passes them through a table of C
 * functions, and the library calls back into writePacket and seekPacket to reach the file. Errors
 * from both sides meet in Codec::check, which turns them into exceptions. The order is create,
 * begin, the writes, then finish, after which the writer takes no more sound.
 */
#include "platform/m4a_writer.h"

#include "base/atomic_file.h"
#include "base/file_system_error.h"
#include "utils/build_info.h"
#include "utils/plugin_library.h"

#include <zorva_m4a.h>

#include <QFile>

#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zorva {

namespace {

// FFmpeg lives in a plug-in library, opened on the first recording: linked into the
// application, its codecs and their libraries (some 130 files) were loaded and bound
// on every start, before the first frame.
struct M4aBindings {
    decltype(&zorva_m4a_create) create = nullptr;
    decltype(&zorva_m4a_begin) begin = nullptr;
    decltype(&zorva_m4a_write) write = nullptr;
    decltype(&zorva_m4a_finish) finish = nullptr;
    decltype(&zorva_m4a_destroy) destroy = nullptr;
};

const M4aBindings& m4aBindings()
{
    // Recordings start on more than one thread; a static is bound once.
    static const std::optional<M4aBindings> table = [] {
        void* opened = nullptr;
        return bindPluginLibrary<M4aBindings>(QFile::decodeName(buildinfo::m4aLibrary()), opened,
                                              [](void* dl, M4aBindings& t) {
                                                  // The chain stops at the first export that is
                                                  // missing, so the lookup succeeds only when all five
                                                  // functions are bound.
                                                  return lookUpPluginExport(dl, "zorva_m4a_create", t.create) &&
                                                         lookUpPluginExport(dl, "zorva_m4a_begin", t.begin) &&
                                                         lookUpPluginExport(dl, "zorva_m4a_write", t.write) &&
                                                         lookUpPluginExport(dl, "zorva_m4a_finish", t.finish) &&
                                                         lookUpPluginExport(dl, "zorva_m4a_destroy", t.destroy);
                                              });
    }();
    if (!table)
        throw RecordingError(u"the M4A encoder library could not be loaded: "_qs
                             + QFile::decodeName(buildinfo::m4aLibrary()));
    return *table;
}

int m4aSampleFormat(PcmSampleFormat format)
{
    switch (format) {
    case PcmSampleFormat::int16: return ZORVA_M4A_S16;
    case PcmSampleFormat::int32: return ZORVA_M4A_S32;
    case PcmSampleFormat::float32: return ZORVA_M4A_F32;
    }
    return -1;
}

constexpr int kM4aErrorSize = 256;

} // namespace

int PcmFormat::bytesPerFrame() const
{
    const int bytes = sample == PcmSampleFormat::int16 ? 2 : 4;
    return bytes * channels;
}

struct M4aWriter::Codec {
    // Bound first, so a library that cannot be loaded throws here, before there is a handle or a
    // file to release.
    const M4aBindings& library = m4aBindings();
    PcmFormat input;
    std::optional<AtomicFile> file;
    zorva_m4a* handle = nullptr;
    QByteArray partFrame;
    qint64 framesIn = 0;
    bool done = false;
    // What the file's writes threw, kept until the library's call returns.
    std::exception_ptr ioFailure;

    ~Codec() { library.destroy(handle); }

    // Throws what the library's answer says, or what the file threw while it wrote.
    void check(int code, const char* error)
    {
        if (code == ZORVA_M4A_OK)
            return;
        // A failed file write reaches the library only as -1, so the exception kept by writePacket
        // takes precedence as the real cause; std::exchange clears it so that it is not thrown
        // twice.
        if (ioFailure)
            std::rethrow_exception(std::exchange(ioFailure, nullptr));
        if (code == ZORVA_M4A_OUT_OF_MEMORY)
            throw std::bad_alloc();
        throw RecordingError(QString::fromUtf8(error));
    }

    static int writePacket(void* opaque, const uint8_t* data, int size)
    {
        auto* self = static_cast<Codec*>(opaque);
        // The caller is a C interface, which an exception must not unwind through, so it is stored
        // and -1 returned.
        try {
            self->file->write(reinterpret_cast<const char*>(data), size);
        } catch (...) {
            self->ioFailure = std::current_exception();
            return -1;
        }
        return size;
    }

    static int64_t seekPacket(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<Codec*>(opaque);
        const int fd = self->file->fd();
        // A size request is answered by fstat and leaves the file position alone; other whence
        // values go straight to lseek.
        if (whence == ZORVA_M4A_SEEK_SIZE) {
            struct stat status {};
            return ::fstat(fd, &status) == 0 ? int64_t(status.st_size) : -1;
        }
        const off_t at = ::lseek(fd, off_t(offset), whence);
        return at < 0 ? -1 : int64_t(at);
    }

    void open(const QString& path, const M4aSettings& settings)
    {
        char error[kM4aErrorSize] = {};
        check(library.create(input.sampleRate, input.channels, m4aSampleFormat(input.sample), settings.sampleRate,
                             settings.channels, settings.bitRate, &handle, error, kM4aErrorSize),
              error);
        // The temporary opens last, so a failure above leaves nothing on the disk.
        file.emplace(path);
        const zorva_m4a_io io{this, &Codec::writePacket, &Codec::seekPacket};
        check(library.begin(handle, &io, error, kM4aErrorSize), error);
    }
};

M4aWriter::M4aWriter(const QString& path, PcmFormat input, M4aSettings settings) : m_codec(std::make_unique<Codec>())
{
    if (input.sampleRate <= 0 || input.channels <= 0 || settings.sampleRate <= 0 || settings.channels <= 0)
        throw RecordingError(u"an audio format without rate or channels"_qs);
    m_codec->input = input;
    m_codec->open(path, settings);
}

M4aWriter::~M4aWriter() = default;

void M4aWriter::write(const char* data, qint64 bytes)
{
    Codec& c = *m_codec;
    if (c.done || bytes <= 0)
        return;
    const int frameBytes = c.input.bytesPerFrame();
    c.partFrame.append(data, bytes);
    // Integer division leaves an incomplete frame out: 1001 bytes of 16-bit stereo give 250 frames
    // and keep 1 byte for the next call.
    const qint64 whole = c.partFrame.size() / frameBytes;
    if (whole == 0)
        return;
    char error[kM4aErrorSize] = {};
    c.check(c.library.write(c.handle, c.partFrame.constData(), int(whole), error, kM4aErrorSize), error);
    // Reached only after the library accepted the frames; when check() throws, the sound stays in
    // the buffer and uncounted.
    c.partFrame.remove(0, whole * frameBytes);
    c.framesIn += whole;
}

qint64 M4aWriter::frames() const { return m_codec->framesIn; }

// Multiplies before dividing to keep the fraction of a second: 66150 frames at 44100 Hz are 1500
// ms. The rate is the input's because framesIn counts input frames.
qint64 M4aWriter::durationMs() const { return m_codec->framesIn * 1000 / m_codec->input.sampleRate; }

bool M4aWriter::finish()
{
    Codec& c = *m_codec;
    if (c.done)
        return false;
    // Set before the library is called, so a finish that throws is not tried again: later calls
    // return false and write() ignores its data.
    c.done = true;
    // framesIn counts whole frames, so a lone part frame also ends here; the reset drops the
    // temporary now rather than when the writer is destroyed.
    if (c.framesIn == 0) {
        c.file.reset();
        return false;
    }
    char error[kM4aErrorSize] = {};
    c.check(c.library.finish(c.handle, error, kM4aErrorSize), error);
    c.file->commit();
    return true;
}

} // namespace zorva
