#pragma once
// Assorted recitations: the makers' published readings, played one at a time
// over the internet on the screen's own stream player, each row showing its
// connection state, with a small bar to pause and move through the one playing.

#include "content/feeds/feed_snapshot.h"
#include "content/stream/media_stream_player.h"
#include "features/media/feed_controller.h"
#include "features/media/stream_status_row.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class AudioSeekBar;
class FeedStateView;
class KeptCopyNotice;
class ZorvaButton;
class ZorvaText;

struct Reading {
    QString id;
    qint64 order = 0;
    QString title;
    std::optional<QString> reciter;
    // "audioUrl", then "fallbackUrl" when it is a usable address.
    QList<QUrl> sources;

    // Nothing without an "id", a "title" and an https "audioUrl".
    static std::optional<Reading> fromJson(const Json& item);
    bool operator==(const Reading&) const = default;
};

// Highest order first; equal orders keep the feed's order.
std::vector<Reading> sortedReadings(const std::vector<Reading>& items);

class ReadingRow : public StreamStatusRow {
    Q_OBJECT
public:
    ReadingRow(Reading reading, std::function<void()> onTap, QWidget* parent = nullptr);

    const Reading& reading() const { return m_reading; }
    ZorvaText* titleText() const { return m_title; }
    ZorvaText* secondText() const { return m_second; }

private:
    void restyle() override;
    bool tinted() const override { return m_status != StreamStatus::idle; }

    Reading m_reading;
    ZorvaText* m_title;
    ZorvaText* m_second;
};

// The bar under the list while a reading plays or is paused.
class ReadingsNowPlayingBar : public QWidget {
    Q_OBJECT
public:
    ReadingsNowPlayingBar(MediaStreamPlayer& player, std::function<void()> onToggle, QWidget* parent = nullptr);

    void setReading(const Reading& reading);
    ZorvaButton* toggleButton() const { return m_toggle; }
    ZorvaText* titleText() const { return m_title; }
    AudioSeekBar* seekBar() const { return m_seek; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    MediaStreamPlayer& m_player;
    ZorvaButton* m_toggle;
    ZorvaText* m_title;
    AudioSeekBar* m_seek;
};

class ReadingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReadingsScreen(FeedClient& client, QWidget* parent = nullptr);
    ~ReadingsScreen() override;

    FeedController<Reading>& feed() const { return *m_feed; }
    FeedStateView* stateView() const { return m_view; }
    MediaStreamPlayer& player() const { return *m_player; }
    const std::optional<Reading>& current() const { return m_current; }
    QList<ReadingRow*> rows() const;
    ReadingsNowPlayingBar* bar() const { return m_bar; }

    // Play, pause, resume, stop or retry one reading.
    QCoro::Task<> toggle(Reading reading);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildList(KeptCopyNotice* notice);
    void refresh();

    std::unique_ptr<MediaStreamPlayer> m_player;
    std::unique_ptr<FeedController<Reading>> m_feed;
    FeedStateView* m_view;
    ReadingsNowPlayingBar* m_bar;
    std::optional<Reading> m_current;
    QList<QPointer<ReadingRow>> m_rows;
};

QCoro::Task<> openReadings(QWidget* context);

} // namespace zorva
