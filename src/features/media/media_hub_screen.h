#pragma once
// The media hub: one scrolling list of tiles, each opening another media screen.
// It keeps no state of its own. Screens that live in other features come in as
// open actions, so the hub shows only what is there to open.

#include "features/media/live_broadcast_screen.h"

#include "utils/observable.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace zorva {

class VideoCard;
class ZorvaActionTile;

// The two live broadcasts' cards: side by side, equally wide and 16 apart, when
// the width holds a column for each (floor((W + 16) / 296)); else one under the other.
class MediaHubLiveCards : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 16;
    static constexpr int kBelow = 8;

    MediaHubLiveCards(QList<VideoCard*> cards, QWidget* parent = nullptr);

    static bool sideBySideAt(double width, int cards);
    bool sideBySide() const { return sideBySideAt(width(), int(m_cards.size())); }
    const QList<VideoCard*>& cards() const { return m_cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<VideoCard*> m_cards;
};

struct MediaHubOpeners {
    using Open = std::function<QCoro::Task<>(QWidget* context)>;
    Open haramainLessons;
    Open lectures;
    Open readings;
    // The reciters installed on this computer; without it the tile is left out.
    Open myDownloads;
    std::function<QCoro::Task<>(QWidget* context, LiveChannel channel)> liveBroadcast;
    Open radio;
    // The listening screen, at a reciter (its catalogue index) or at none; without
    // it the reciters preview is left out.
    std::function<QCoro::Task<>(QWidget* context, std::optional<int> reciter)> listening;
};

// The first reciters there are to listen to, each a tile that opens the listening
// screen at them, under a heading whose "View all" opens it at none. It follows
// the installed packs and the published reciter catalogue; with no reciter to
// list it takes no space.
class MediaHubRecitersPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMostShown = 9;
    static constexpr int kColumnStep = 160;
    static constexpr int kGap = 16;
    static constexpr int kAvatar = 72;

    using Open = std::function<void(std::optional<int> reciter)>;
    // `packsChanged` (may be null) notifies when the installed packs change,
    // `catalogueChanged` (may be null) when the published reciter catalogue does.
    MediaHubRecitersPreview(Open open, Observable* packsChanged, Observable* catalogueChanged = nullptr,
                            QWidget* parent = nullptr);

    static int columnsFor(int width);
    const QList<QAbstractButton*>& tiles() const { return m_tiles; }
    QAbstractButton* viewAll() const { return m_viewAll; }
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void placeTiles();

    Open m_open;
    QList<QAbstractButton*> m_tiles;
    QAbstractButton* m_viewAll = nullptr;
    QWidget* m_grid = nullptr;
    int m_columns = 0;
};

class MediaHubScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 24;
    static constexpr int kTileGap = 8;
    static constexpr int kSectionGap = 24;

    // `packsChanged` (may be null): the content registry; `catalogueChanged` (may
    // be null): the published reciter catalogue. The reciters preview follows both.
    explicit MediaHubScreen(MediaHubOpeners openers, Observable* packsChanged = nullptr,
                            Observable* catalogueChanged = nullptr, QWidget* parent = nullptr);

    // The tiles in list order, for the tests and the scripted user.
    QList<ZorvaActionTile*> tiles() const { return m_tiles; }
    MediaHubLiveCards* liveCards() const { return m_live; }
    MediaHubRecitersPreview* recitersPreview() const { return m_reciters; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();

    MediaHubOpeners m_openers;
    QWidget* m_body = nullptr;
    QList<ZorvaActionTile*> m_tiles;
    MediaHubLiveCards* m_live = nullptr;
    MediaHubRecitersPreview* m_reciters = nullptr;
    QPointer<Observable> m_packsChanged;
    QPointer<Observable> m_catalogueChanged;
};

QCoro::Task<> openMediaHub(QWidget* context, MediaHubOpeners openers);

} // namespace zorva
