#pragma once
// The content status screen: the application version, whether each piece of base
// content is present, every installed pack with its version and size, and the
// pack folders that were refused. It also holds the install-from-file flow that
// the downloads screen and the pack download buttons start too.

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace zorva {

class ContentRoot;
class ZorvaButton;
class ZorvaText;
struct InstalledPack;

// Pushes the screen ("content-status") over the process-wide content root;
// completes when it is closed.
QCoro::Task<void> openContentStatus(QWidget* context);

// Asks for a ".zorvapack" file and installs it; true when a pack was installed.
QCoro::Task<bool> installPackFromPicker(QWidget* context);
QCoro::Task<bool> installPackFromPicker(QWidget* context, ContentRoot& root);
// Installs one file with the progress dialog, then reports the outcome.
QCoro::Task<bool> runPackInstall(QWidget* context, ContentRoot& root, QString file, bool force = false);

// The open-file dialog of the install flow: the chosen path, none when cancelled.
using PackFilePicker = std::function<QCoro::Task<std::optional<QString>>(QWidget* context)>;
// Tests give a picker of their own; an empty one restores the system's dialog.
void setPackFilePicker(PackFilePicker picker);

class ContentStatusScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 24;
    static constexpr int kBottom = 64;
    static constexpr int kTileRadius = 16;
    static constexpr int kTilePadding = 12;
    static constexpr int kIconSize = 18;
    static constexpr int kGap = 8;
    static inline const QColor kRejectedDark{0xF0, 0x71, 0x67};
    static inline const QColor kRejectedLight{0xC0, 0x39, 0x2B};

    explicit ContentStatusScreen(ContentRoot& root, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    ZorvaButton* installButton() const { return m_install; }

signals:
    void loadEnded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        QString packId;
        QString name;
        QString version;
        qint64 size = 0;
        bool machineWide = false;
    };
    QCoro::Task<> load();
    void rebuild();
    QWidget* packTile(const Row& row);
    QCoro::Task<> remove(QString packId, QString arabicName);
    void placeInstallButton();

    ContentRoot& m_root;
    bool m_loading = true;
    int m_generation = 0;
    QString m_appVersion;
    QList<Row> m_rows;
    QWidget* m_body = nullptr;
    QWidget* m_spinner = nullptr;
    QVBoxLayout* m_list = nullptr;
    ZorvaButton* m_install = nullptr;
};

} // namespace zorva
