#pragma once
// The recitation's media-session handler: what the system's now-playing display
// shows (the playback state, the current media item, the queue) and what the
// system's transport commands and media browser do to the recitation. One per
// recitation controller, made with it; the media-session service (media_session.h)
// watches it and calls it.

#include "mushafcore/media_browser.h"
#include "mushafcore/media_session.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <optional>

namespace mushafcore {

class AudioCtrl;

class AudioHandler : public QObject {
    Q_OBJECT
public:
    // Two previous commands closer than this move to the previous item of a queue.
    static constexpr std::chrono::milliseconds kDoublePress{800};

    explicit AudioHandler(AudioCtrl& controller, QObject* parent = nullptr);

    const MediaPlaybackState& playbackState() const { return m_playbackState; }
    const std::optional<MediaItem>& mediaItem() const { return m_mediaItem; }
    const QList<MediaItem>& queue() const { return m_queue; }

    // Publishes the current item; a duration the player already knows fills it in.
    void setMediaItem(std::optional<MediaItem> item);
    void setQueue(QList<MediaItem> items);

    // The system's transport commands.
    QCoro::Task<> play();
    QCoro::Task<> pause();
    QCoro::Task<> stop();
    QCoro::Task<> seek(Micros position);
    QCoro::Task<> skipToNext();
    QCoro::Task<> skipToPrevious();

    // The media browser (media_browser.h) over the reader's data as it is now.
    QCoro::Task<std::optional<MediaItem>> getMediaItem(QString id);
    QCoro::Task<QList<MediaItem>> getChildren(QString parentId);
    QCoro::Task<> playFromMediaId(QString id);
    MediaBrowser browser() const;

    // From now on item i becomes the current item whenever the player moves to
    // index i of its playlist; a previous binding ends first.
    void bindAyahIndexToMediaItem(QList<MediaItem> items);
    void unbindAyahIndexFromMediaItem();

    // The language of the session's labels: the reader's interface language code,
    // set by the reader screen whenever it is built; empty before that.
    static QString labelLanguage();
    static void setLabelLanguage(const QString& language);

signals:
    void playbackStateChanged();
    void mediaItemChanged();
    void queueChanged();

private:
    void updatePlaybackState();
    void applyDuration(std::optional<Micros> duration);

    AudioCtrl& m_controller;
    MediaPlaybackState m_playbackState;
    std::optional<MediaItem> m_mediaItem;
    QList<MediaItem> m_queue;
    QMetaObject::Connection m_ayahIndexBinding;
    std::optional<std::chrono::microseconds> m_lastPreviousPress;
};

} // namespace mushafcore
