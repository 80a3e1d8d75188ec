#pragma once
// What the ayah video shows behind the ayat: the brand gradient, a picture or clip
// from this computer (the last one accepted stays offered), or a published background
// from the feed's store when one is attached. Files that cannot serve are refused
// here, before any job starts.

#include "features/ayah_video/ayah_video_job.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zorva {

class ZorvaFlow;
class ZorvaText;

// One portrait tile: a 9:16 preview over its label.
class AyahVideoBackdropTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 104;
    static constexpr int kPreviewHeight = 185; // 104 / 0.5625
    static constexpr int kRadius = 12;

    using Painter = std::function<void(QPainter&, const QRectF&)>;
    AyahVideoBackdropTile(const QString& label, Painter preview, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setProgress(std::optional<double> progress);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter m_preview;
    bool m_selected = false;
    std::optional<double> m_progress;
};

struct AyahVideoPick {
    QString path;
    bool clip = false;
    std::optional<double> luma;
};

class AyahVideoBackgroundSection : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kLargestClip = 1073741824;
    using FilePicker = std::function<QCoro::Task<std::optional<QString>>(QWidget* context)>;

    AyahVideoBackgroundSection(FilePicker pick, AyahVideoBackgroundFeed* feed, QWidget* parent = nullptr);

    const AyahVideoBackdrop& backdrop() const { return m_backdrop; }
    QString errorText() const;
    const std::optional<AyahVideoPick>& pick() const { return m_pick; }
    QList<AyahVideoBackdropTile*> tiles() const;
    AyahVideoBackdropTile* brandTile() const { return m_brand; }
    AyahVideoBackdropTile* computerTile() const { return m_computer; }
    AyahVideoBackdropTile* pickTile() const { return m_pickTile; }

    // The file dialog's answer, checked; what a tap on "from your computer" runs.
    QCoro::Task<> pickFromMachine();
    // Checks one file as the picker does; the pick when it can serve.
    static QCoro::Task<std::optional<AyahVideoPick>> accept(QString path);

signals:
    void backdropChanged();

private:
    void choose(AyahVideoBackdrop backdrop);
    void rebuildPublished();
    void relayOut();
    void refreshTiles();

    FilePicker m_pickFile;
    QPointer<AyahVideoBackgroundFeed> m_feed;
    AyahVideoBackdrop m_backdrop = BrandBackdrop{};
    std::optional<AyahVideoPick> m_pick;
    ZorvaFlow* m_flow = nullptr;
    AyahVideoBackdropTile* m_brand = nullptr;
    AyahVideoBackdropTile* m_pickTile = nullptr;
    AyahVideoBackdropTile* m_computer = nullptr;
    QList<std::pair<PublishedVideoBackground, AyahVideoBackdropTile*>> m_published;
    ZorvaText* m_error = nullptr;
};

// The system's open dialog for pictures and clips.
QCoro::Task<std::optional<QString>> pickAyahVideoBackgroundFile(QWidget* context);

} // namespace zorva
