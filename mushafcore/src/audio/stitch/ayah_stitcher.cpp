#include "audio/stitch/ayah_stitcher.h"

#include "audio/stitch/mp3_info_frame.h"

#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mushafcore {

namespace {

QString mismatchText(const QString& path, const Mp3Scan& scan, const Mp3Scan& first)
{
    return QStringLiteral("%1: %2Hz/%3ch vs %4Hz/%5ch")
        .arg(path)
        .arg(scan.sampleRate)
        .arg(scan.channels)
        .arg(first.sampleRate)
        .arg(first.channels);
}

// Reads a whole file into `buffer`, reusing its memory from file to file.
bool readWhole(const QString& path, QByteArray& buffer)
{
    std::unique_ptr<QFile> opened;
    try {
        opened = zorva::openStoredFile(path);
    } catch (const zorva::FileSystemError&) {
        // A pipe, link or folder where a clip should be is an unreadable clip.
        return false;
    }
    QFile& file = *opened;
    const qint64 size = file.size();
    buffer.resize(size);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(buffer.data() + done, size - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return file.read(1).isEmpty(); // a file that grew since it was sized is not the one scanned
}

// A file descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    bool close()
    {
        const bool ok = m_fd < 0 || ::close(m_fd) == 0;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd;
};

bool readAt(int fd, char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t done = ::pread(fd, data, std::size_t(size), offset);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= done;
        offset += done;
    }
    return true;
}

// Appends `length` bytes of `in` from `offset`. The kernel copies them between the
// files where it can, so the frames never pass through this process.
void copyRange(int in, qint64 offset, zorva::AtomicFile& out, qint64 length, const QString& sourcePath)
{
#ifdef __linux__
    while (length > 0) {
        loff_t from = offset;
        const ssize_t done = ::copy_file_range(in, &from, out.fd(), nullptr, std::size_t(length), 0);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break; // not between these files: copied below
        offset += done;
        length -= done;
    }
#endif
    constexpr qint64 kChunk = 1 << 20;
    QByteArray buffer(int(std::min(length, kChunk)), Qt::Uninitialized);
    while (length > 0) {
        const qint64 chunk = std::min(length, kChunk);
        if (!readAt(in, buffer.data(), chunk, offset))
            throw StitchException(StitchFailure::unreadable, sourcePath);
        out.write(buffer.constData(), chunk);
        offset += chunk;
        length -= chunk;
    }
}

// Samples every Layer III decoder puts out before the first encoded sample.
constexpr int kDecoderDelay = 529;
// A frame is dropped at a join only when a granule of silence also lies between it
// and the sound: its overlap into the neighbouring frame must be silent too.
constexpr int kJoinOverlapGuard = 576;

// One source as it goes into the clip.
struct StitchPart {
    Mp3Scan scan;
    qint64 fileSize = 0;
    QList<Mp3Frame> frames; // the frames kept
    qint64 copyFrom = 0;    // bytes of the kept frames
    qint64 copyTo = 0;
    int droppedLead = 0; // whole frames of encoder delay left out at a join
    int droppedTail = 0; // whole frames of padding left out at a join
    QByteArray firstHeader;
    QByteArray joined; // a frame rebuilt from the previous clip's cut end and this clip's start
    int joinedSamples = 0;
    QByteArray tail; // the first half of a frame cut at the end, for the next clip
};

// Which frames of a source go into the clip. Only at a join are frames dropped:
// whole frames that decode to nothing but the encoder's delay or padding. A frame
// after the dropped ones must not take bits from them (its bit reservoir must be
// empty), or it would decode from the previous clip's bytes.
StitchPart planPart(QByteArrayView bytes, const Mp3Scan& scan, bool joinBefore, bool joinAfter)
{
    StitchPart part;
    part.scan = scan;
    QList<Mp3Frame> frames = Mp3Frames::audioFrames(bytes, scan);
    const int count = int(frames.size());
    const qint64 frameSamples = count > 0 ? scan.samples / count : 0;
    if (scan.lameTag && frameSamples > 0 && count > 1) {
        if (joinBefore) {
            const qint64 soundStart = qint64(scan.encoderDelay) + kDecoderDelay;
            int lead = int(std::max<qint64>(0, (soundStart - kJoinOverlapGuard) / frameSamples));
            lead = std::min(lead, count - 1);
            while (lead > 0 && Mp3Frames::mainDataBegin(bytes, frames[lead]) != 0)
                --lead;
            part.droppedLead = lead;
        }
        if (joinAfter) {
            const qint64 soundEnd = scan.samples - scan.encoderPadding + kDecoderDelay;
            const qint64 silent = scan.samples - soundEnd - kJoinOverlapGuard;
            const int tail = int(std::max<qint64>(0, silent / frameSamples));
            part.droppedTail = std::min(tail, count - 1 - part.droppedLead);
        }
    }
    frames = frames.mid(part.droppedLead, count - part.droppedLead - part.droppedTail);
    part.copyFrom = frames.isEmpty() ? scan.audioStart : frames.first().offset;
    part.copyTo = frames.isEmpty() ? scan.audioEnd : frames.last().offset + frames.last().length;
    part.frames = frames;
    if (part.droppedTail == 0 && scan.dataEnd > scan.audioEnd)
        part.tail = bytes.sliced(scan.audioEnd, scan.dataEnd - scan.audioEnd).toByteArray();
    return part;
}

// A source's header frame and where its LAME tag starts in the file.
std::optional<std::pair<Mp3Frame, qint64>> lameTagOf(QByteArrayView bytes, const Mp3Scan& scan)
{
    const std::optional<Mp3Frame> header = Mp3Frames::frameAt(bytes, scan.firstFrame, scan.audioStart);
    if (!header)
        return std::nullopt;
    const std::optional<qint64> at = Mp3Frames::lameTagOffset(bytes, *header);
    if (!at)
        return std::nullopt;
    return std::pair(*header, *at);
}

// The 36 bytes of a source's LAME tag, kept as the clip's own tag's model.
std::optional<QByteArray> lameTagBytes(QByteArrayView bytes, const Mp3Scan& scan)
{
    const auto tag = lameTagOf(bytes, scan);
    if (!tag)
        return std::nullopt;
    const auto& [header, at] = *tag;
    QByteArray copy = bytes.sliced(at, std::min<qint64>(36, header.offset + header.length - at)).toByteArray();
    if (copy.size() < 36)
        copy.append(36 - copy.size(), '\0');
    return copy;
}

// The CRC of the frames a source gives, from its own tag when it gives them all:
// computing it costs more than the copy itself.
std::optional<quint16> ownAudioCrc(QByteArrayView bytes, const StitchPart& part)
{
    if (!part.scan.lameTag || part.droppedLead != 0 || part.droppedTail != 0 || part.scan.dataEnd != part.scan.audioEnd)
        return std::nullopt;
    const auto tag = lameTagOf(bytes, part.scan);
    if (!tag)
        return std::nullopt;
    const auto& [header, at] = *tag;
    return taggedAudioCrc(bytes.sliced(header.offset, header.length), at - header.offset);
}

// The ayah table in the times a player reports, which start after the delay the
// header frame's tag names and end where its padding begins. Each ayah starts where
// its sound starts; the silence before it, which the join keeps, ends the ayah before.
QList<StitchedAyah> ayahRows(const QList<StitchSource>& sources, const QList<StitchPart>& parts, int rate,
                             bool tagged, int delay, int padding)
{
    qint64 total = 0;
    QList<qint64> soundStarts;
    for (const StitchPart& part : parts) {
        total += part.joinedSamples; // the rebuilt frame counts for the ayah before the join
        const qint64 frameSamples = part.frames.isEmpty() ? 0 : part.frames.first().samples;
        qint64 lead = 0;
        if (part.scan.lameTag)
            lead = part.scan.encoderDelay + kDecoderDelay - part.droppedLead * frameSamples;
        soundStarts.append(total + lead);
        for (const Mp3Frame& frame : part.frames)
            total += frame.samples;
    }
    const qint64 skipped = tagged ? qint64(delay) + kDecoderDelay : 0;
    const qint64 end = tagged ? std::max<qint64>(0, total - delay - padding) : total;

    QList<StitchedAyah> rows;
    rows.reserve(parts.size());
    qint64 start = 0;
    for (qsizetype j = 0; j < parts.size(); ++j) {
        if (j > 0)
            start = std::clamp(soundStarts[j] - skipped, start, end);
        if (!rows.isEmpty())
            rows.last().e = start;
        rows.append(StitchedAyah{sources[j].uq, start, end, rate});
    }
    return rows;
}

// The stitch in the worker: the clip's JSON text, or the error it threw.
struct WorkerResult {
    std::string json;
    std::exception_ptr error;
};

WorkerResult stitchInWorker(const QString& outPath, const QList<StitchSource>& sources)
{
    try {
        return {AyahStitcher::stitchInto(outPath, sources).toJson().dump(), nullptr};
    } catch (...) {
        return {{}, std::current_exception()};
    }
}

} // namespace

QString AyahStitcher::fingerprintOf(const QList<StitchSource>& sources, const QList<Mp3Scan>& scans)
{
    QString text = QStringLiteral("v1:") + QString::number(sources.size());
    for (qsizetype i = 0; i < sources.size(); ++i)
        text += QStringLiteral(":%1.%2").arg(sources[i].uq).arg(i < scans.size() ? scans[i].samples : 0);
    return text;
}

QCoro::Task<std::optional<QString>> AyahStitcher::fingerprintOfFiles(QList<StitchSource> sources)
{
    QList<Mp3Scan> scans;
    for (const StitchSource& source : sources) {
        const std::optional<Mp3Scan> scan = co_await Mp3Frames::scanPath(source.path);
        if (!scan)
            co_return std::nullopt;
        scans.append(*scan);
    }
    co_return fingerprintOf(sources, scans);
}

StitchedClip AyahStitcher::stitchInto(const QString& outPath, const QList<StitchSource>& sources)
{
    if (sources.isEmpty())
        throw StitchException(StitchFailure::empty);

    // Everything the clip holds is laid out while each file is read for its scan,
    // so that the header frame, which counts it all, can be written first.
    QByteArray bytes;
    QList<StitchPart> parts;
    parts.reserve(sources.size());
    quint16 audioCrc = 0;
    std::optional<QByteArray> lameTemplate;
    QList<int> frameLengths;
    QList<int> frameBitrates;
    for (qsizetype j = 0; j < sources.size(); ++j) {
        const StitchSource& source = sources[j];
        std::optional<Mp3Scan> scan;
        if (readWhole(source.path, bytes))
            scan = Mp3Frames::scan(bytes);
        if (!scan)
            throw StitchException(StitchFailure::unreadable, source.path);
        if (!parts.isEmpty()) {
            const Mp3Scan& first = parts.first().scan;
            if (scan->sampleRate != first.sampleRate || scan->channels != first.channels)
                throw StitchException(StitchFailure::mismatched, mismatchText(source.path, *scan, first));
        }
        StitchPart part = planPart(bytes, *scan, j > 0, j + 1 < sources.size());
        if (j == 0 && scan->lameTag)
            lameTemplate = lameTagBytes(bytes, *scan);

        // The first half of a frame cut at the end of the previous clip and the
        // rest of it at the start of this one make one frame again.
        if (!parts.isEmpty() && !parts.last().tail.isEmpty() && !scan->headerFrame
            && scan->dataStart < scan->firstFrame) {
            const QByteArrayView head = QByteArrayView(bytes).sliced(scan->dataStart, scan->firstFrame - scan->dataStart);
            if (const std::optional<int> joined = Mp3Frames::joinedFrameSamples(parts.last().tail, head, *scan)) {
                part.joined = parts.last().tail + head.toByteArray();
                part.joinedSamples = *joined;
                const std::optional<Mp3Frame> frame = Mp3Frames::frameAt(part.joined, 0, part.joined.size());
                frameLengths.append(int(part.joined.size()));
                frameBitrates.append(frame ? frame->bitrate : 0);
                audioCrc = lameCrc16(part.joined, audioCrc);
            }
        }
        for (const Mp3Frame& frame : std::as_const(part.frames)) {
            frameLengths.append(frame.length);
            frameBitrates.append(frame.bitrate);
        }
        const QByteArrayView copied = QByteArrayView(bytes).sliced(part.copyFrom, part.copyTo - part.copyFrom);
        const std::optional<quint16> own = ownAudioCrc(bytes, part);
        audioCrc = own ? lameCrc16Combine(audioCrc, *own, copied.size()) : lameCrc16(copied, audioCrc);
        part.fileSize = bytes.size();
        part.firstHeader = bytes.mid(part.copyFrom, 4);
        parts.append(std::move(part));
    }
    const int rate = parts.first().scan.sampleRate;
    const int channels = parts.first().scan.channels;

    const StitchPart& firstPart = parts.first();
    const StitchPart& lastPart = parts.last();
    // Without a tag on the last part its end is the decoder's own: padding of one
    // decoder delay makes players drop nothing there.
    const int delay = firstPart.scan.lameTag ? firstPart.scan.encoderDelay : 0;
    const int padding = lastPart.scan.lameTag ? lastPart.scan.encoderPadding : kDecoderDelay;
    InfoFrameSpec header;
    header.firstHeader = firstPart.firstHeader;
    header.frameLengths = frameLengths;
    header.frameBitrates = frameBitrates;
    header.lameTemplate = lameTemplate;
    header.encoderDelay = delay;
    header.encoderPadding = padding;
    header.audioCrc = audioCrc;
    const std::optional<QByteArray> infoFrame = buildInfoFrame(header);
    if (!infoFrame)
        throw StitchException(StitchFailure::unreadable, sources.first().path);

    const QList<StitchedAyah> rows = ayahRows(sources, parts, rate, lameTemplate.has_value(), delay, padding);

    try {
        const QString folder = QFileInfo(outPath).absolutePath();
        if (!QDir().mkpath(folder))
            throw StitchException(StitchFailure::writeFailed, QStringLiteral("cannot create ") + folder);
        // The ".part" name lets the clip cache pass over an unfinished stitch.
        zorva::AtomicFile temp(outPath, outPath + QStringLiteral(".part"));
        temp.write(*infoFrame);
        for (qsizetype j = 0; j < sources.size(); ++j) {
            const StitchPart& part = parts[j];
            const QString& path = sources[j].path;
            // The offsets were found in the bytes read for the scan; a file that
            // changed since then cannot be copied by them.
            // Opened as it was for the scan: a pipe or link put there since is not waited on nor followed.
            const Fd source(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
            struct stat status {};
            if (!source.valid() || ::fstat(source.get(), &status) != 0 || !S_ISREG(status.st_mode)
                || status.st_size != part.fileSize)
                throw StitchException(StitchFailure::unreadable, path);
            if (!part.joined.isEmpty())
                temp.write(part.joined);
            copyRange(source.get(), part.copyFrom, temp, part.copyTo - part.copyFrom, path);
        }
        temp.commit();
    } catch (const StitchException&) {
        throw;
    } catch (const std::exception& error) {
        throw StitchException(StitchFailure::writeFailed, QString::fromLocal8Bit(error.what()));
    }

    QList<Mp3Scan> scans;
    scans.reserve(parts.size());
    for (const StitchPart& part : std::as_const(parts))
        scans.append(part.scan);
    return StitchedClip{outPath, rows, rate, channels, fingerprintOf(sources, scans)};
}

QCoro::Task<StitchedClip> AyahStitcher::stitch(QString outPath, QList<StitchSource> sources)
{
    // Only copies cross into the worker, and only the clip's JSON text comes back.
    QFuture<WorkerResult> work = QtConcurrent::run(&stitchInWorker, outPath, sources);
    const WorkerResult result = co_await work;
    if (result.error)
        std::rethrow_exception(result.error);
    std::optional<StitchedClip> clip =
        StitchedClip::fromJson(nlohmann::ordered_json::parse(result.json, nullptr, false));
    if (!clip)
        throw StitchException(StitchFailure::writeFailed, QStringLiteral("bad isolate result"));
    co_return *clip;
}

} // namespace mushafcore
