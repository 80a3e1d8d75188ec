/*
 * Turns a request for a run of ayahs into one stitched MP3 with its timeline, doing as little work
 * as it can. prepare() first looks for a task still running, then for a complete clip already
 * made, and only then starts makeClip(). That coroutine collects the source paths, cuts them to
 * the leading run that can be joined, and takes their fingerprint. reuse() then judges the pair on
 * disk by that fingerprint, and only if it is refused are the sources stitched again. Failures
 * come back as an empty result with a log line or none, so callers need only test the optional.
 */
#include "audio/stitch/stitched_surah_provider.h"

#include "audio/audio_log.h"
#include "audio/stitch/ayah_stitcher.h"
#include "mushafcore/mp3_frames.h"
#include "base/async.h"
#include "base/atomic_file.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base/shared_task.h"

#include <QDir>
#include <QFile>

namespace mushafcore {

namespace {

// A surah's table of ayat is a few tens of kilobytes at most.
constexpr qint64 kClipTableCap = qint64(4) << 20;

void discardPair(const QString& mp3, const QString& json)
{
    // QFile::remove() returns false for a file that is not there, so half a pair can be discarded
    // too.
    QFile::remove(mp3);
    QFile::remove(json);
}

} // namespace

StitchedSurahProvider::StitchedSurahProvider(Folder folder, LocalPath localPath, Fetch fetch)
    : m_folder(std::move(folder)), m_localPath(std::move(localPath)), m_fetch(std::move(fetch))
{
}

QFuture<std::optional<StitchedClip>> StitchedSurahProvider::prepare(const StitchRequest& request, bool waitForClips)
{
    // The waiting flag is part of the key: "k|true" and "k|false" are separate tasks. Sharing one
    // would hold a caller that did not want to wait for downloads, or give a waiting caller the
    // shorter clip.
    const QString pendingKey = request.key + QStringLiteral("|") + (waitForClips ? "true" : "false");
    const auto pending = m_pending.constFind(pendingKey);
    if (pending != m_pending.constEnd() && !pending->isFinished())
        return *pending;
    // Only a complete clip is found here. A shortened one is kept under its "_c" name, so the same
    // request goes through makeClip() again and can pick up ayahs that have become available
    // since.
    const auto made = m_madeClips.constFind(request.key);
    if (made != m_madeClips.constEnd())
        return QtFuture::makeReadyFuture(std::optional<StitchedClip>(*made));
    QFuture<std::optional<StitchedClip>> future = zorva::shareTask(makeClip(request, waitForClips));
    // Replaces a finished future under the same key. An empty result is not remembered as an
    // answer, so the next call tries again.
    m_pending.insert(pendingKey, future);
    return future;
}

// The request is taken by value because the coroutine outlives the caller's reference across its
// co_awaits. It also uses members after them, so the provider must outlive the task.
QCoro::Task<std::optional<StitchedClip>> StitchedSurahProvider::makeClip(StitchRequest request, bool waitForClips)
{
    if (request.uqs.isEmpty())
        co_return std::nullopt;
    const std::optional<QString> folder = co_await m_folder();
    if (!folder)
        co_return std::nullopt;
    QList<StitchSource> sources;
    for (const int uq : std::as_const(request.uqs)) {
        std::optional<QString> path = m_localPath(uq);
        if (!path && waitForClips && m_fetch)
            path = co_await m_fetch(uq);
        // Stops at the first gap instead of skipping it: with clips for ayahs 1, 2 and 4, only 1
        // and 2 are joined, which keeps the run continuous.
        if (!path)
            break;
        sources.append(StitchSource{uq, *path});
    }
    if (sources.isEmpty())
        co_return std::nullopt;
    const QList<StitchSource> usable = co_await longestCompatible(sources);
    if (usable.isEmpty())
        co_return std::nullopt;
    // A shortened clip gets its own name, so it never takes the place of the full one: key "k"
    // with 5 of 7 ayahs usable gives "k_c5.mp3", with all 7 "k.mp3".
    const QString name =
        usable.size() < request.uqs.size() ? request.key + QStringLiteral("_c%1").arg(usable.size()) : request.key;
    const QString mp3 = QDir(*folder).filePath(name + QStringLiteral(".mp3"));
    const QString json = mp3 + QStringLiteral(".json");
    const std::optional<QString> fingerprint = co_await AyahStitcher::fingerprintOfFiles(usable);
    if (!fingerprint)
        co_return std::nullopt;
    // Must come before stitching: a refused pair is deleted here, so no old table is left beside
    // the new MP3.
    if (std::optional<StitchedClip> reused = reuse(mp3, json, *fingerprint)) {
        m_madeClips.insert(name, *reused);
        co_return reused;
    }
    QCoro::Task<StitchedClip> stitching = AyahStitcher::stitch(mp3, usable);
    std::optional<StitchedClip> clip;
    std::exception_ptr failure;
    try {
        clip = co_await std::move(stitching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (clip) {
        // The timeline beside the clip; without it the clip is only stitched again next time.
        try {
            zorva::writeFileAtomic(json, QByteArray::fromStdString(clip->toJson().dump()));
        } catch (const std::exception& error) {
            audioLog(QStringLiteral("AudioController"), QStringLiteral("Stitched timeline not kept: ") + QString::fromUtf8(error.what()));
        }
        m_madeClips.insert(name, *clip);
        co_return clip;
    }
    QString reason = zorva::errorText(failure);
    // Rethrown only to learn its type: a StitchException gives its own text, anything else keeps
    // the text from errorText().
    try {
        std::rethrow_exception(failure);
    } catch (const StitchException& error) {
        reason = error.toString();
    } catch (...) {
    }
    audioLog(QStringLiteral("AudioController"), QStringLiteral("Stitch failed (") + request.key + QStringLiteral("): ") + reason);
    co_return std::nullopt;
}

QCoro::Task<QList<StitchSource>> StitchedSurahProvider::longestCompatible(QList<StitchSource> sources)
{
    QList<StitchSource> usable;
    std::optional<Mp3Scan> first;
    for (const StitchSource& source : std::as_const(sources)) {
        const std::optional<Mp3Scan> scan = co_await Mp3Frames::scanPath(source.path);
        if (!scan)
            break;
        // Each source is compared with the first, so rates and channels of 44100/2, 44100/2,
        // 48000/2 keep two sources. An unreadable first source gives an empty list.
        if (first && (scan->sampleRate != first->sampleRate || scan->channels != first->channels)) {
            audioLog(QStringLiteral("AudioController"),
                     QStringLiteral("Stitch stops at %1: %2Hz/%3ch after %4Hz/%5ch")
                         .arg(source.uq)
                         .arg(scan->sampleRate)
                         .arg(scan->channels)
                         .arg(first->sampleRate)
                         .arg(first->channels));
            break;
        }
        if (!first)
            first = scan;
        usable.append(source);
    }
    co_return usable;
}

std::optional<StitchedClip> StitchedSurahProvider::reuse(const QString& mp3, const QString& json,
                                                         const QString& fingerprint)
{
    if (!QFile::exists(mp3))
        return std::nullopt;
    // The table is read only from a file of its own (never a pipe, which would
    // hold the player for ever, nor a link), and only up to a size no table reaches.
    zorva::StoredRead stored;
    try {
        stored = zorva::readStoredFile(json, kClipTableCap);
    } catch (const zorva::FileSystemError&) {
        stored.kind = zorva::StoredRead::Kind::Missing;
    }
    if (stored.kind == zorva::StoredRead::Kind::Bytes) {
        // With exceptions turned off, malformed text gives a discarded value instead of a throw,
        // and so ends in the discard below.
        const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(stored.bytes.toStdString(), nullptr, false);
        if (!parsed.is_discarded()) {
            std::optional<StitchedClip> clip = StitchedClip::fromJson(parsed);
            // The cheap comparison comes first; the MP3 is scanned only when the table belongs to
            // the same sources.
            if (clip && clip->fp == fingerprint && !clip->ayat.isEmpty()) {
                const std::optional<Mp3Scan> scan = Mp3Frames::scanFile(mp3);
                // A clip stitched before clips opened with a header frame is made again.
                if (scan && scan->headerFrame && scan->playableSamples() == clip->ayat.last().e) {
                    // The stored path is replaced by the one just checked, so the clip names the
                    // file where it is now.
                    clip->path = mp3;
                    return clip;
                }
            }
        }
    }
    discardPair(mp3, json);
    return std::nullopt;
}

} // namespace mushafcore
