#pragma once
// The one control that offers an optional content pack anywhere in the
// application: download or update, the progress of a queued, downloading or
// installing pack with a cancel button, or a failure with retry and dismiss.
// With no connection it opens the offline paths: installing a pack file, or
// receiving content from the teacher's computer.

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QProgressBar;
class QToolButton;

namespace zorva {

class AppLocalizations;
class ContentDownloads;
class ZorvaButton;
class ZorvaText;
struct PackDownloadState;

// The user text of a failed state: the installer's own text, else one per reason.
QString downloadFailureText(const AppLocalizations& l10n, const PackDownloadState& state);

// Why nothing downloads: no connection, or a build without a content server.
enum class OfflineReason { noConnection, noServer };

// The offline view: why nothing downloads and the two ways to get content without
// the internet, then `extraAction` when given. `onClose` runs before a path opens.
class OfflinePaths : public QWidget {
    Q_OBJECT
public:
    OfflinePaths(std::function<void()> onClose = {}, QWidget* extraAction = nullptr, QWidget* parent = nullptr,
                 OfflineReason reason = OfflineReason::noConnection);

    ZorvaButton* fromFileButton() const { return m_fromFile; }
    ZorvaButton* fromTeacherButton() const { return m_fromTeacher; }

private:
    ZorvaButton* m_fromFile;
    ZorvaButton* m_fromTeacher;
};

// The offline view in a dialog; each path button closes the dialog first.
QCoro::Task<void> showOfflinePathsDialog(QWidget* context, OfflineReason reason = OfflineReason::noConnection);

class PackDownloadButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kProgressMinWidth = 160;
    static constexpr int kProgressMaxWidth = 280;

    // Over the interface's shared queue; shows nothing when there is none.
    explicit PackDownloadButton(QString packId, QWidget* parent = nullptr);
    PackDownloadButton(ContentDownloads& downloads, QString packId, QWidget* parent = nullptr);

    const QString& packId() const { return m_packId; }
    // "progress", "failed", "update", "download" or "none".
    QString mode() const { return m_mode; }
    // The visible controls of the current mode, for tests and screenshots.
    ZorvaButton* actionButton() const { return m_action; }
    ZorvaButton* dismissButton() const { return m_dismiss; }
    QToolButton* cancelButton() const { return m_cancel; }
    ZorvaText* statusText() const { return m_status; }
    QProgressBar* progressBar() const { return m_bar; }

    // Loads the catalog if needed, then queues the pack (what the buttons do).
    QCoro::Task<> start();

private:
    PackDownloadButton(ContentDownloads* downloads, QString packId, QWidget* parent);
    void refresh();
    void build(const QString& mode);
    void clear();

    ContentDownloads* m_downloads;
    QString m_packId;
    QString m_mode;
    QBoxLayout* m_row = nullptr;
    ZorvaButton* m_action = nullptr;
    ZorvaButton* m_dismiss = nullptr;
    QToolButton* m_cancel = nullptr;
    ZorvaText* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
};

} // namespace zorva
