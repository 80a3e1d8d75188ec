#include "audio/stitch/ayah_stitcher.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <filesystem>
#include <system_error>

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

class TempFile {
public:
    explicit TempFile(QString path) : m_file(std::move(path)) {}
    ~TempFile()
    {
        if (!m_kept) {
            m_file.close();
            QFile::remove(m_file.fileName());
        }
    }
    QFile& file() { return m_file; }
    void keep() { m_kept = true; }

private:
    QFile m_file;
    bool m_kept = false;
};

void writeAll(QFile& file, const char* data, qint64 size)
{
    if (size > 0 && file.write(data, size) != size)
        throw StitchException(StitchFailure::writeFailed, file.errorString());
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

    const QString tempPath = outPath + QStringLiteral(".part");
    QList<StitchedAyah> rows;
    rows.reserve(sources.size());
    try {
        const QString folder = QFileInfo(outPath).absolutePath();
        if (!QDir().mkpath(folder))
            throw StitchException(StitchFailure::writeFailed, QStringLiteral("cannot create ") + folder);
        if (QFileInfo::exists(tempPath) && !QFile::remove(tempPath))
            throw StitchException(StitchFailure::writeFailed, QStringLiteral("cannot remove ") + tempPath);
        TempFile temp(tempPath);
        if (!temp.file().open(QIODevice::WriteOnly))
            throw StitchException(StitchFailure::writeFailed, temp.file().errorString());

        qint64 sum = 0;
        QByteArray carry; // the first half of a frame cut at the end of the previous clip
        for (qsizetype j = 0; j < sources.size(); ++j) {
            const Mp3Scan& scan = scanned[j].scan;
            // The offsets were found in the bytes read for the scan; a file that
            // changed since then cannot be copied by them.
            if (!readWhole(sources[j].path, bytes) || bytes.size() != scanned[j].fileSize)
                throw StitchException(StitchFailure::unreadable, sources[j].path);

            if (!carry.isEmpty() && !scan.headerFrame && scan.dataStart < scan.firstFrame) {
                const QByteArrayView head(bytes.constData() + scan.dataStart, scan.firstFrame - scan.dataStart);
                if (const std::optional<int> joined = Mp3Frames::joinedFrameSamples(carry, head, scan)) {
                    writeAll(temp.file(), carry.constData(), carry.size());
                    writeAll(temp.file(), head.data(), head.size());
                    rows.last().e += *joined; // the rebuilt frame belongs to the ayah before the join
                    sum += *joined;
                }
            }

            writeAll(temp.file(), bytes.constData() + scan.audioStart, scan.audioEnd - scan.audioStart);
            rows.append(StitchedAyah{sources[j].uq, sum, sum + scan.samples, rate});
            sum += scan.samples;

            if (scan.dataEnd > scan.audioEnd)
                carry = QByteArray(bytes.constData() + scan.audioEnd, scan.dataEnd - scan.audioEnd);
            else
                carry.clear();
        }

        if (!temp.file().flush())
            throw StitchException(StitchFailure::writeFailed, temp.file().errorString());
        temp.file().close();
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(tempPath).toStdString(), QFile::encodeName(outPath).toStdString(), error);
        if (error)
            throw StitchException(StitchFailure::writeFailed, QString::fromStdString(error.message()));
        temp.keep();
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
