/*
 * Hands out paths under one private root for a clip's job folder, its output and its voice takes,
 * and clears old files from that root. The path methods only build names and touch no disk; ensure
 * is what creates a folder and checks that it is private. The sweep runs on a worker thread and
 * applies the same privacy check to the root before it deletes files.
 */
#include "features/ayah_video/ayah_video_work_area.h"

#include "base/private_files.h"
#include "base/scratch_folder.h"

#include <QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>

#include <sys/stat.h>
#include <unistd.h>

namespace zorva {

namespace {

// A real folder (not a link to one), owned by this user, reachable by no one else.
bool isOwnPrivateFolder(const QString& path)
{
    struct stat info {};
    // lstat looks at the link itself, so a link to a proper folder fails the S_ISDIR test below. A
    // missing path also gives false.
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // Mode 0700 passes; 0750 leaves 050 under the mask and is refused.
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// What a render that was killed left beside its clip: never finished, never to be.
bool isRenderLeftover(const QFileInfo& entry)
{
    return entry.fileName().contains(QLatin1String(".mp4.rendering-"));
}

} // namespace

AyahVideoWorkArea::AyahVideoWorkArea(QString root) : m_root(std::move(root)) {}

AyahVideoWorkArea& AyahVideoWorkArea::instance()
{
    // Built on the first call, so the root stays fixed for the rest of the process.
    static AyahVideoWorkArea area(QDir(scratchFolder()).filePath(QStringLiteral("zorva_ayah_video")));
    return area;
}

std::optional<QString> AyahVideoWorkArea::ensure(const QString& below) const
{
    if (!makePrivateFolders(m_root) || !isOwnPrivateFolder(m_root))
        return std::nullopt;
    if (below.isEmpty())
        return m_root;
    const QString folder = QDir(m_root).filePath(below);
    if (!makePrivateFolders(folder) || !isOwnPrivateFolder(folder))
        return std::nullopt;
    return folder;
}

QString AyahVideoWorkArea::jobFolder(qint64 micros) const
{
    return QDir(m_root).filePath(QStringLiteral("job_%1").arg(micros));
}

QString AyahVideoWorkArea::outputPath(qint64 micros) const
{
    return QDir(m_root).filePath(QStringLiteral("out/ayah_%1.mp4").arg(micros));
}

QString AyahVideoWorkArea::voiceFolder() const { return QDir(m_root).filePath(QStringLiteral("voice")); }

QString AyahVideoWorkArea::takePath(qint64 micros) const
{
    return QDir(voiceFolder()).filePath(QStringLiteral("take_%1.m4a").arg(micros));
}

std::optional<QString> AyahVideoWorkArea::sweepNow(const QString& root, const QDateTime& now)
{
    // exists() follows links and is false for a dangling one. The isSymLink test sends that case
    // on to be reported, not taken for an empty work area.
    if (!QFileInfo(root).exists() && !QFileInfo(root).isSymLink())
        return std::nullopt;
    if (!isOwnPrivateFolder(root))
        return QStringLiteral("the work area is not this user's own folder");
    // A file dated exactly at the cut-off stays, as the comparison is strict. Render leftovers
    // skip the waiting time and need only be older than now.
    const QDateTime cutOff = now.addSecs(-kKeptSeconds);
    // Depth first, by hand: a link is an entry of its own and is never entered.
    QStringList folders{root};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeLast();
        const QFileInfoList entries
            = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            if (entry.isSymLink())
                continue;
            if (entry.isDir()) {
                folders.append(entry.filePath());
            } else if ((entry.lastModified() < cutOff || (isRenderLeftover(entry) && entry.lastModified() < now)) &&
                       !QFile::remove(entry.filePath())) {
                // The first failed removal ends the sweep, so later entries and the empty job
                // folders wait for another run.
                return entry.filePath() + QStringLiteral(" could not be removed");
            }
        }
    }
    // Runs after the files are gone, since only then can a job folder be empty.
    const QFileInfoList own = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : own) {
        if (entry.isSymLink() || !entry.fileName().contains(QLatin1String("job_")))
            continue;
        if (QDir(entry.filePath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            QDir(root).rmdir(entry.fileName());
    }
    return std::nullopt;
}

QCoro::Task<> AyahVideoWorkArea::sweep(QDateTime now) const
{
    // The worker gets its own copy of the root and never touches this object.
    const QString root = m_root;
    QFuture<std::optional<QString>> sweeping = QtConcurrent::run([root, now] { return sweepNow(root, now); });
    const std::optional<QString> failure = co_await sweeping;
    if (failure)
        qDebug().noquote() << QStringLiteral("[ayah_video] old clips not swept: ") + *failure;
}

} // namespace zorva
