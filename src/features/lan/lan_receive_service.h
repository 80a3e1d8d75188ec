#pragma once
// The student's side of a publishing session: reads the teacher computer's list
// of files, downloads one into a partial file that survives interruptions and
// resumes with a byte range, tells the teacher's computer how far it got, and
// then installs a pack through the content root (whose installer checks its
// signature) or keeps an update whose signed release note names it. Nothing
// received is ever run, and no name from the peer leaves lan-downloads or
// lan-updates. Whatever the other computer sends has a cap: the list and each of
// its fields, every reply, and each download, which stops at its announced
// length and starts only when the disk holds it with room to spare. A file that was
// refused is deleted, so no later download resumes onto it; one that was installed
// or kept, and one no screen can resume any more, is deleted too.

#include "features/lan/lan_item.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class QNetworkReply;

namespace zorva {

class ContentRoot;

class LanReceiveException : public std::runtime_error {
public:
    explicit LanReceiveException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    // Worded in the interface language.
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct LanTransferProgress {
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    QString status; // "downloading", "installing" or "done"
    bool operator==(const LanTransferProgress&) const = default;
};

// The receiver's folders, under the application's data folder.
class LanPaths {
public:
    // Empty: the per-user application data folder.
    explicit LanPaths(QString supportDir = {});

    // lan-downloads/<slug of id>.part; the folder is made, the file is not.
    QString downloadFile(const QString& id) const;
    QString downloadsDir() const;
    // The same when it is there (nothing is made); empty otherwise.
    QString downloadsDirIfAny() const;
    QString updatesDir() const;
    // The file an update named `name` is kept as: its last path component only,
    // the id when that is empty, "." or "..".
    QString updateFile(const QString& name, const QString& id) const;

private:
    QString folder(const QString& name) const;
    QString m_supportDir;
};

// The bytes free on the volume of `folder`, as the disk tells them; none when it cannot be told.
QCoro::Task<std::optional<qint64>> lanDiskFreeBytes(QString folder);

struct LanReceiveOptions {
    QString supportDir;  // empty: the per-user application data folder
    QString hostName;    // empty: the computer's local host name
    LanSystem system = lanThisSystem();
    // Silence allowed from the other computer before a request is given up.
    std::chrono::milliseconds silenceLimit{20'000};
    std::chrono::milliseconds heartbeat{700};
    QString appVersion;  // empty: the running version
    // Verifies the release notes updates come with; empty: the build's content
    // verification key.
    QString verificationKey{};
    // The bytes free on the volume of a folder; no answer (or no function) skips the space check.
    std::function<QCoro::Task<std::optional<qint64>>(QString folder)> freeBytes{lanDiskFreeBytes};
};

// An update kept in lan-updates.
struct LanKeptUpdate {
    QString file;
    QString version;
    bool operator==(const LanKeptUpdate&) const = default;
};

class LanReceiveService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kManifestBytesLimit = 2 * 1024 * 1024;
    static constexpr qsizetype kManifestItemsLimit = 500;
    // What a heartbeat's answer may hold; it is never read.
    static constexpr qint64 kReplyBytesLimit = 4096;
    // Left free beside a file and what it becomes (an installed pack, a kept update).
    static constexpr qint64 kSpaceMargin = 256 * 1024 * 1024;

    explicit LanReceiveService(LanReceiveOptions options = {}, QObject* parent = nullptr);

    const QString& clientId() const { return m_clientId; }
    const QString& clientName() const { return m_clientName; }
    const LanPaths& paths() const { return m_paths; }

    // The items offered to this computer's system. Throws LanReceiveException.
    QCoro::Task<QList<LanItem>> fetchManifest(QString code, QString host, int port);
    // Why an offered update cannot be taken (its release note is not signed, does
    // not name it, or offers nothing newer); none for a pack or an update it vouches for.
    std::optional<QString> refusalOf(const LanItem& item) const;
    // Completes when the pack is installed or the update kept; gives the kept
    // update (none for a pack). Throws LanReceiveException.
    QCoro::Task<std::optional<LanKeptUpdate>> downloadAndInstall(
        QString code, ContentRoot& contentRoot, QString host, LanItem item,
        std::function<void(const LanTransferProgress&)> onProgress, int port);

    // Transfers under way (or installing).
    int running() const { return m_running; }
    // The screen that made the service has gone: transfers under way run on to their
    // end, a part that one of them leaves unfinished is deleted, and the service
    // deletes itself after the last. Only for a service that is running.
    void abandon();
    // Deletes every partial file in lan-downloads that no transfer of this program is writing.
    static void removeAbandonedParts(const LanPaths& paths);

private:
    QCoro::Task<std::optional<LanKeptUpdate>> receive(QString code, ContentRoot& contentRoot, QString host,
                                                      LanItem item,
                                                      std::function<void(const LanTransferProgress&)> onProgress,
                                                      int port);
    QCoro::Task<> checkSpace(LanItem item, QString partial, qint64 held);
    void ended(const QString& partial, bool whole);
    QCoro::Task<> downloadRange(QString code, QString host, int port, LanItem item, qint64 offset,
                                std::function<void(const LanTransferProgress&)> onProgress);
    // A report that is not `awaited` is left out of heartbeatsSettled: its number orders it.
    void reportHeartbeat(const QString& code, const QString& host, int port, const LanItem& item, qint64 done,
                         const QString& status = QStringLiteral("downloading"), bool awaited = true);
    QCoro::Task<> heartbeatsSettled(QString itemId);
    QCoro::Task<LanKeptUpdate> keepUpdate(LanItem item, QString partial);
    QString runningVersion() const;

    LanReceiveOptions m_options;
    LanPaths m_paths;
    QString m_clientName;
    // Each item's heartbeats that may still be on their way to the teacher's computer.
    QHash<QString, QList<QPointer<QNetworkReply>>> m_heartbeats;
    QString m_clientId;
    qint64 m_reportSeq = 0;
    int m_running = 0;
    bool m_abandoned = false;
};

} // namespace zorva
