#include "audio/stitch/ayah_stitcher.h"

#include "base/atomic_file.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mushafcore {

namespace {

struct ScannedSource {
    Mp3Scan scan;
    qint64 fileSize = 0;
};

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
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

QByteArray bytesAt(int fd, qint64 offset, qint64 size, const QString& sourcePath)
{
    QByteArray bytes(size, Qt::Uninitialized);
    if (!readAt(fd, bytes.data(), size, offset))
        throw StitchException(StitchFailure::unreadable, sourcePath);
    return bytes;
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

    QByteArray bytes;
    QList<ScannedSource> scanned;
    scanned.reserve(sources.size());
    for (const StitchSource& source : sources) {
        std::optional<Mp3Scan> scan;
        if (readWhole(source.path, bytes))
            scan = Mp3Frames::scan(bytes);
        if (!scan)
            throw StitchException(StitchFailure::unreadable, source.path);
        if (!scanned.isEmpty()) {
            const Mp3Scan& first = scanned.first().scan;
            if (scan->sampleRate != first.sampleRate || scan->channels != first.channels)
                throw StitchException(StitchFailure::mismatched, mismatchText(source.path, *scan, first));
        }
        scanned.append({*scan, bytes.size()});
    }
    const int rate = scanned.first().scan.sampleRate;
    const int channels = scanned.first().scan.channels;

    QList<StitchedAyah> rows;
    rows.reserve(sources.size());
    try {
        const QString folder = QFileInfo(outPath).absolutePath();
        if (!QDir().mkpath(folder))
            throw StitchException(StitchFailure::writeFailed, QStringLiteral("cannot create ") + folder);
        // The ".part" name lets the clip cache pass over an unfinished stitch.
        zorva::AtomicFile temp(outPath, outPath + QStringLiteral(".part"));

        qint64 sum = 0;
        QByteArray carry; // the first half of a frame cut at the end of the previous clip
        for (qsizetype j = 0; j < sources.size(); ++j) {
            const Mp3Scan& scan = scanned[j].scan;
            const QString& path = sources[j].path;
            // The offsets were found in the bytes read for the scan; a file that
            // changed since then cannot be copied by them.
            const Fd source(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
            struct stat status {};
            if (!source.valid() || ::fstat(source.get(), &status) != 0 || status.st_size != scanned[j].fileSize)
                throw StitchException(StitchFailure::unreadable, path);

            if (!carry.isEmpty() && !scan.headerFrame && scan.dataStart < scan.firstFrame) {
                const QByteArray head = bytesAt(source.get(), scan.dataStart, scan.firstFrame - scan.dataStart, path);
                if (const std::optional<int> joined = Mp3Frames::joinedFrameSamples(carry, head, scan)) {
                    temp.write(carry);
                    temp.write(head);
                    rows.last().e += *joined; // the rebuilt frame belongs to the ayah before the join
                    sum += *joined;
                }
            }

            copyRange(source.get(), scan.audioStart, temp, scan.audioEnd - scan.audioStart, path);
            rows.append(StitchedAyah{sources[j].uq, sum, sum + scan.samples, rate});
            sum += scan.samples;

            if (scan.dataEnd > scan.audioEnd)
                carry = bytesAt(source.get(), scan.audioEnd, scan.dataEnd - scan.audioEnd, path);
            else
                carry.clear();
        }

        temp.commit();
    } catch (const StitchException&) {
        throw;
    } catch (const std::exception& error) {
        throw StitchException(StitchFailure::writeFailed, QString::fromLocal8Bit(error.what()));
    }

    QList<Mp3Scan> scans;
    scans.reserve(scanned.size());
    for (const ScannedSource& source : scanned)
        scans.append(source.scan);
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
