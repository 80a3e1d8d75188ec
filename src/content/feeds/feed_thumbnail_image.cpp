/*
 * Decodes thumbnail bytes from the feed client into pictures and keeps them in one process-wide
 * table shared by all instances. A load looks in that table first and asks the client only on a
 * miss.
 */
#include "content/feeds/feed_thumbnail_image.h"

#include "content/feeds/feed_client.h"
#include "utils/argument_error.h"

#include <QDebug>
#include <QHash>

namespace zorva {

namespace {
// Grids show the same thumbnails again and again: decode each once.
QHash<QString, QImage>& heldFeedThumbnails()
{
    static QHash<QString, QImage> held;
    return held;
}
} // namespace

QString FeedThumbnailImage::key() const
{
    // The client's address in hexadecimal, then the kind, then the name, as in "7f10tabc". Neither
    // r nor t is a hexadecimal digit, so the parts cannot run together.
    return QString::number(quintptr(m_client), 16) + (m_reciterPhoto ? u'r' : u't') + m_name;
}

std::optional<QImage> FeedThumbnailImage::held() const
{
    const auto found = heldFeedThumbnails().constFind(key());
    if (found == heldFeedThumbnails().constEnd())
        return std::nullopt;
    return *found;
}

QCoro::Task<std::optional<QImage>> FeedThumbnailImage::load() const
{
    if (std::optional<QImage> image = held())
        co_return image;
    // Copied before the wait, so that nothing after it reads a member.
    const QString name = m_name;
    const QString heldKey = key();
    std::optional<QByteArray> bytes;
    try {
        QCoro::Task<std::optional<QByteArray>> fetching = m_client->thumbnail(name, m_reciterPhoto);
        bytes = co_await std::move(fetching);
    } catch (const ArgumentError&) {
    }
    if (!bytes)
        co_return std::nullopt;
    const QImage image = QImage::fromData(*bytes);
    // Failures are not stored, so the next load asks the client again.
    if (image.isNull()) {
        qDebug().noquote() << QStringLiteral("feeds: thumbnail ") + name + QStringLiteral(" is no picture");
        co_return std::nullopt;
    }
    heldFeedThumbnails().insert(heldKey, image);
    co_return image;
}

} // namespace zorva
