#pragma once
// The background videos the makers publish for the ayah video maker: the list,
// each video's thumbnail (kept and held in memory for the run), downloads with
// progress into "<kept feeds>/backgrounds/<id>.mp4", and removal of kept files
// the current list no longer backs.

#include "content/feeds/dashboard_items.h"
#include "utils/observable.h"
#include "utils/shared_attempt.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class HttpFeedClient;

class VideoBackgrounds : public Observable {
    Q_OBJECT
public:
    explicit VideoBackgrounds(HttpFeedClient& client, QObject* parent = nullptr);
    ~VideoBackgrounds() override;
    // Over the application's feed client, unless another store was installed.
    static VideoBackgrounds& instance();
    static void installInstance(VideoBackgrounds* backgrounds);

    // Kept files, the kept list, then the published one; calls while one runs share it.
    QCoro::Task<> refresh();

    // Every listed background once a fresh list was read in this run; before
    // that, only those whose video is on disk. Sorted by order, then id.
    std::vector<VideoBackground> offered() const;
    bool isKept(const QString& id) const { return m_kept.contains(id); }
    std::optional<QByteArray> thumbnailOf(const QString& id) const;
    QCoro::Task<std::optional<QByteArray>> thumbnail(VideoBackground background);
    // The kept MP4's path, after downloading it when needed; nothing when no
    // valid copy was had. Calls for one id while it downloads share the download.
    QCoro::Task<std::optional<QString>> fetchVideo(VideoBackground background);
    std::optional<double> progressOf(const QString& id) const;

    void dispose();

private:
    QString folder() const;
    QString fileOf(const QString& id, const char* extension) const;
    void scanKept();
    void apply(const std::vector<Json>& items, bool current);
    QCoro::Task<bool> refreshOnce();
    QCoro::Task<> pruneKept();
    QCoro::Task<> forget(QString id);
    QCoro::Task<std::optional<QString>> download(VideoBackground background);
    const VideoBackground* listed(const QString& id) const;

    HttpFeedClient& m_client;
    std::vector<VideoBackground> m_backgrounds;
    bool m_current = false;
    QSet<QString> m_kept;
    std::map<QString, QByteArray> m_thumbnails;
    std::map<QString, std::shared_ptr<SharedAttempt<std::optional<QString>>>> m_fetching;
    std::map<QString, double> m_progress;
    SharedAttempt<bool> m_refresh;
    bool m_disposed = false;
};

} // namespace zorva
