#pragma once
// Keeps the application itself up to date: fetches and verifies the signed
// release note, holds a newer macOS release as the offer, downloads its archive
// through the content downloader, hands it to the update installer and quits so
// that the installer can replace the application. Observable: every change of
// the offer, progress, failure or installing state notifies.

#include "content/update/app_release.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class Clock;
class Completion;
class ContentDownloader;
class DownloadCancelToken;

// noServer: the build has no content server address to ask.
enum class UpdateCheck { current, available, offline, noServer, failed };
enum class UpdateFailure { offline, server, integrity, space, storage, installer };

class AppUpdates : public Observable {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kCheckInterval{3600};
    static constexpr const char* kAnnouncedKey = "update.announced";

    struct Services {
        // ".updates" under the application-support folder.
        QString updatesFolder;
        // A downloader over a folder, against the content server.
        std::function<std::unique_ptr<ContentDownloader>(QString folder)> makeDownloader;
        // "version+build".
        std::function<QString()> runningVersion;
        // Writes and starts the installer for a finished archive; false when it could not.
        std::function<bool(QString archive)> startInstaller;
        std::function<void()> quit;
        QString verificationKey;
        std::function<std::optional<QString>(QString key)> readSetting;
        std::function<QCoro::Task<>(QString key, QString value)> writeSetting;
    };

    AppUpdates(Services services, Clock& clock, QObject* parent = nullptr);
    ~AppUpdates() override;

    // The process-wide service, made on first use.
    static AppUpdates& instance();
    // Puts `updates` in place of the process-wide service before its first use
    // (a scripted user's content server on loopback); the caller keeps it alive.
    static void installInstance(AppUpdates* updates);

    // checkNow unless the last successful check is less than an hour old.
    QCoro::Task<> check();
    // One check at a time: callers during a check share its answer.
    QCoro::Task<UpdateCheck> checkNow();
    // An hour when no check has succeeded; else until an hour after the last one.
    std::chrono::milliseconds untilNextCheck() const;
    QCoro::Task<> installUpdate();
    void cancel();
    QCoro::Task<> markAnnounced();
    bool isUnannounced() const;
    // Removes the download folders of versions not newer than the running one.
    void tidy();
    void dispose();

    const std::optional<AppMacRelease>& offer() const { return m_offer; }
    std::optional<double> progress() const { return m_progress; }
    std::optional<UpdateFailure> failure() const { return m_failure; }
    bool installing() const { return m_installing; }

private:
    struct CheckRun;
    QCoro::Task<> runCheck(std::shared_ptr<CheckRun> run);
    QCoro::Task<UpdateCheck> checkOnce();
    void report(double fraction);
    void notify();

    Services m_services;
    Clock& m_clock;
    std::optional<AppMacRelease> m_offer;
    std::optional<double> m_progress;
    std::optional<UpdateFailure> m_failure;
    bool m_installing = false;
    std::shared_ptr<DownloadCancelToken> m_token;
    std::shared_ptr<CheckRun> m_running;
    std::optional<QDateTime> m_lastSuccess;
    bool m_disposed = false;
};

} // namespace zorva
