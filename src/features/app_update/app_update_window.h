#pragma once
// The update window and the home screen's update banner over the update
// service: the window shows the offered version and its notes, downloads and
// installs it and reports progress and failures; the banner shows while a
// release is offered and keeps the checks going while the home screen is in view.

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QProgressBar;

namespace zorva {

class AppUpdates;
class ViewCadence;
class ZorvaButton;
class ZorvaDialog;
class ZorvaText;
enum class UpdateFailure;

QString updateFailureText(UpdateFailure failure);

// Shows the window over the process-wide service; completes when it closes.
QCoro::Task<void> openAppUpdate(QWidget* context);
QCoro::Task<void> openAppUpdate(QWidget* context, AppUpdates& updates, QString runningVersion);

class AppUpdateWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kNotesMaxHeight = 220;

    // `runningVersion` is "version+build" (only the version is shown).
    AppUpdateWindow(AppUpdates& updates, const QString& runningVersion, QWidget* parent = nullptr);

    ZorvaButton* secondaryButton() const { return m_secondary; }
    ZorvaButton* primaryButton() const { return m_primary; }
    ZorvaText* statusText() const { return m_status; }
    ZorvaText* versionText() const { return m_version; }
    ZorvaText* notesText() const { return m_notes; }
    QProgressBar* progressBar() const { return m_bar; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void closeWindow();

    AppUpdates& m_updates;
    QString m_running;
    bool m_closing = false;
    ZorvaText* m_version;
    ZorvaText* m_notes;
    ZorvaText* m_size;
    ZorvaText* m_status;
    QProgressBar* m_bar;
    ZorvaButton* m_secondary;
    ZorvaButton* m_primary;
};

class AppUpdateBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kPadding = 16;
    static constexpr double kFillOpacity = 0.08;
    static constexpr double kBorderOpacity = 0.35;

    explicit AppUpdateBanner(AppUpdates& updates, QWidget* parent = nullptr);
    // Over the process-wide service.
    explicit AppUpdateBanner(QWidget* parent = nullptr);

    QWidget* card() const { return m_card; }
    ZorvaButton* updateButton() const { return m_button; }
    const QTimer& nextCheck() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    AppUpdates& m_updates;
    ViewCadence* m_cadence;
    QWidget* m_card;
    ZorvaText* m_line;
    ZorvaButton* m_button;
};

} // namespace zorva
