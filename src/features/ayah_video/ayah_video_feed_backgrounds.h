#pragma once
// The published background videos of the feeds' store as the ayah video maker
// asks for them: the same list, thumbnails, downloads and progress, told on every
// change of the store.

#include "features/ayah_video/ayah_video_backgrounds.h"

namespace zorva {

class VideoBackgrounds;
struct VideoBackground;

class AyahVideoFeedBackgrounds : public AyahVideoBackgroundFeed {
    Q_OBJECT
public:
    explicit AyahVideoFeedBackgrounds(VideoBackgrounds& store, QObject* parent = nullptr);

    QCoro::Task<> refresh() override;
    QList<PublishedVideoBackground> offered() const override;
    std::optional<QByteArray> thumbnailOf(const QString& id) const override;
    QCoro::Task<std::optional<QByteArray>> thumbnail(PublishedVideoBackground background) override;
    std::optional<double> progressOf(const QString& id) const override;
    QCoro::Task<std::optional<QString>> fetchVideo(PublishedVideoBackground background) override;

private:
    // The store's own record of a background it offers now.
    std::optional<VideoBackground> storeRecord(const QString& id) const;

    VideoBackgrounds& m_store;
};

} // namespace zorva
