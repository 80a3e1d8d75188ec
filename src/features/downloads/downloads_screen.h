#pragma once
// The downloads screen: every pack of the content catalog with its size, version
// and install status, with download, update, cancel and remove. It reads and
// drives the shared download queue and rebuilds whenever the queue notifies.

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace zorva {

class ContentDownloads;
class PackDownloadButton;
class ZorvaButton;
class ZorvaText;
enum class CatalogStatus;

// Pushes the screen ("downloads") over the shared queue; completes when closed.
QCoro::Task<void> openDownloads(QWidget* context);

class DownloadsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 24;
    static constexpr int kTileRadius = 16;
    static constexpr int kTilePadding = 12;
    static constexpr int kGap = 12;

    explicit DownloadsScreen(ContentDownloads& downloads, QWidget* parent = nullptr);

    QToolButton* refreshButton() const { return m_refresh; }
    // "progress", "offline", "failed", "empty" or "list".
    QString view() const { return m_view; }
    PackDownloadButton* buttonFor(const QString& packId) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuild(const QString& view);
    QWidget* packTile(const QString& packId);
    void refreshTiles();
    QCoro::Task<> remove(QString packId, QString name);

    ContentDownloads& m_downloads;
    bool m_started = false;
    QString m_view;
    QStringList m_shownIds;
    QToolButton* m_refresh = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    struct Tile {
        QString packId;
        ZorvaText* status;
        ZorvaButton* remove;
        PackDownloadButton* button;
    };
    QList<Tile> m_tiles;
};

} // namespace zorva
