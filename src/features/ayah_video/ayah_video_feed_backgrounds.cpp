/*
 * Adapts the feeds' store to the interface the video maker asks. Reads are passed straight on,
 * with the store's records copied into PublishedVideoBackground. The two fetching calls go the
 * other way: they look up the store's own record by id first, and return nothing when the id is no
 * longer offered. The store is held by reference and must outlive this object.
 */
#include "features/ayah_video/ayah_video_feed_backgrounds.h"

#include "content/feeds/video_backgrounds.h"

namespace zorva {

AyahVideoFeedBackgrounds::AyahVideoFeedBackgrounds(VideoBackgrounds& store, QObject* parent)
    : AyahVideoBackgroundFeed(parent), m_store(store)
{
    connect(&m_store, &Observable::changed, this, [this] { notifyChanged(); });
}

QCoro::Task<> AyahVideoFeedBackgrounds::refresh()
{
    QCoro::Task<> refreshing = m_store.refresh();
    co_await std::move(refreshing);
}

QList<PublishedVideoBackground> AyahVideoFeedBackgrounds::offered() const
{
    QList<PublishedVideoBackground> offered;
    for (const VideoBackground& background : m_store.offered()) {
        PublishedVideoBackground shown;
        shown.id = background.id;
        shown.nameAr = background.nameAr;
        shown.nameEn = background.nameEn;
        shown.lightTone = background.tone == VideoBackgroundTone::light;
        // fromRgb ignores alpha bits, so the colour is opaque: 0x123456 gives red 18, green 52,
        // blue 86. A record without a colour leaves it unset.
        if (background.color)
            shown.color = QColor::fromRgb(QRgb(*background.color));
        offered << shown;
    }
    return offered;
}

// Returns a copy, so a fetch that awaits with it doesn't depend on the store's list staying
// unchanged.
std::optional<VideoBackground> AyahVideoFeedBackgrounds::storeRecord(const QString& id) const
{
    for (const VideoBackground& background : m_store.offered())
        if (background.id == id)
            return background;
    return std::nullopt;
}

std::optional<QByteArray> AyahVideoFeedBackgrounds::thumbnailOf(const QString& id) const
{
    return m_store.thumbnailOf(id);
}

QCoro::Task<std::optional<QByteArray>> AyahVideoFeedBackgrounds::thumbnail(PublishedVideoBackground background)
{
    const std::optional<VideoBackground> record = storeRecord(background.id);
    if (!record)
        co_return std::nullopt;
    QCoro::Task<std::optional<QByteArray>> fetching = m_store.thumbnail(*record);
    std::optional<QByteArray> picture = co_await std::move(fetching);
    co_return picture;
}

std::optional<double> AyahVideoFeedBackgrounds::progressOf(const QString& id) const
{
    return m_store.progressOf(id);
}

QCoro::Task<std::optional<QString>> AyahVideoFeedBackgrounds::fetchVideo(PublishedVideoBackground background)
{
    const std::optional<VideoBackground> record = storeRecord(background.id);
    if (!record)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> fetching = m_store.fetchVideo(*record);
    std::optional<QString> path = co_await std::move(fetching);
    co_return path;
}

} // namespace zorva
