#pragma once
// The student's side of a publishing session: reads the teacher computer's list
// of files, downloads one into a partial file that survives interruptions and
// resumes with a byte range, tells the teacher's computer how far it got, and
// then installs a pack through the content root (whose installer checks its
// signature) or keeps an update installer for the user. Nothing received is
// ever run, and no name from the peer leaves lan-downloads or lan-updates.

#include "features/lan/lan_item.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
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
    QString updatesDir() const;
    // The file an update named `name` is kept as: its last path component only,
    // the id when that is empty, "." or "..".
    QString updateFile(const QString& name, const QString& id) const;

private:
    QString folder(const QString& name) const;
    QString m_supportDir;
};

struct LanReceiveOptions {
    QString supportDir;  // empty: the per-user application data folder
    QString hostName;    // empty: the computer's local host name
    LanSystem system = LanSystem::macos;
    // Silence allowed from the other computer before a request is given up.
    std::chrono::milliseconds silenceLimit{20'000};
    std::chrono::milliseconds heartbeat{700};
    QString appVersion;  // empty: the running version
};

class LanReceiveService : public QObject {
    Q_OBJECT
public:
    explicit LanReceiveService(LanReceiveOptions options = {}, QObject* parent = nullptr);

    const QString& clientId() const { return m_clientId; }
    const QString& clientName() const { return m_clientName; }
    const LanPaths& paths() const { return m_paths; }

    // The items offered to this computer's system. Throws LanReceiveException.
    QCoro::Task<QList<LanItem>> fetchManifest(QString code, QString host, int port);
    // Completes when the pack is installed or the update kept; gives the kept
    // update's path (empty for a pack). Throws LanReceiveException.
    QCoro::Task<QString> downloadAndInstall(QString code, ContentRoot& contentRoot, QString host, LanItem item,
                                            std::function<void(const LanTransferProgress&)> onProgress, int port);

private:
    QCoro::Task<> downloadRange(QString code, QString host, int port, LanItem item, qint64 offset,
                                std::function<void(const LanTransferProgress&)> onProgress);
    void reportHeartbeat(const QString& code, const QString& host, int port, const LanItem& item, qint64 done,
                         const QString& status = QStringLiteral("downloading"));
    QCoro::Task<> heartbeatsSettled(QString itemId);
    QCoro::Task<QString> keepUpdate(LanItem item, QString partial);

    LanReceiveOptions m_options;
    LanPaths m_paths;
    QString m_clientName;
    // Each item's heartbeats that may still be on their way to the teacher's computer.
    QHash<QString, QList<QPointer<QNetworkReply>>> m_heartbeats;
    QString m_clientId;
};

} // namespace zorva
