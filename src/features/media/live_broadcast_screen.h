#pragma once
// The two mosques' live television streams, played with picture inside the app:
// it starts as soon as it opens, stops and restarts with Space or its button,
// switches channels, and falls back to the channel's live page in the browser.

#include "content/stream/media_stream_player.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace zorva {

class ZorvaButton;
class ZorvaSegmented;
class ZorvaText;

enum class LiveChannel { makkah, madinah };
inline constexpr LiveChannel kLiveChannels[] = {LiveChannel::makkah, LiveChannel::madinah};

struct LiveChannelAddresses {
    // Answers a JSON document naming the channel's current signed HLS playlist.
    QUrl broadcasterPlayer;
    QList<QUrl> playlists;
    QUrl youtubePage;
};
LiveChannelAddresses liveChannelAddresses(LiveChannel channel);
QString liveChannelTitle(LiveChannel channel);
QString liveChannelSubtitle(LiveChannel channel);

namespace live {
inline constexpr int kInset = 24;
inline constexpr int kGap = 16;
// Room the title bar's neighbours, the controls and the insets take below the picture.
inline constexpr int kControlsHeight = 168;
inline constexpr int kPictureRadius = 16;
inline constexpr int kBadgeEdge = 8;
inline constexpr int kNoticeIcon = 44;
inline constexpr int kNoticeGap = 16;
inline constexpr int kButtonGap = 8;
} // namespace live

// The picture's width: the available width less the insets, no wider than a 16:9
// picture that leaves the controls room below it.
double liveContentWidth(double width, double height);

class LiveBroadcastScreen : public QWidget {
    Q_OBJECT
public:
    explicit LiveBroadcastScreen(LiveChannel channel, QWidget* parent = nullptr);
    ~LiveBroadcastScreen() override;

    LiveChannel channel() const { return m_channel; }
    MediaStreamPlayer& player() const { return *m_player; }
    QWidget* content() const { return m_content; }
    QWidget* picture() const { return m_picture; }
    ZorvaButton* toggleButton() const { return m_toggle; }
    ZorvaSegmented* selector() const { return m_selector; }
    // The notice's text on the picture, empty when none shows.
    QString noticeText() const;

    void toggle();
    void choose(LiveChannel channel);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connectChannel();
    void openYoutube();
    void refresh();
    void place();
    bool active() const;
    // Whether this build names the broadcast's server at all.
    bool hasServer() const;

    std::unique_ptr<MediaStreamPlayer> m_player;
    LiveChannel m_channel;
    QWidget* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_picture = nullptr;
    QWidget* m_notice = nullptr;
    QWidget* m_badge = nullptr;
    QPointer<QWidget> m_video;
    ZorvaButton* m_toggle = nullptr;
    ZorvaText* m_title = nullptr;
    ZorvaText* m_subtitle = nullptr;
    ZorvaSegmented* m_selector = nullptr;
    StreamStatus m_shownStatus = StreamStatus::idle;
    bool m_built = false;
};

QCoro::Task<> openLiveBroadcast(QWidget* context, LiveChannel channel = LiveChannel::makkah);

} // namespace zorva
