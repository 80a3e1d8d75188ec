#pragma once
// The position slider with elapsed and total time under a recitation-like
// player: the recitation controller's player or a stream player. Dragging holds
// the shown position until the seek is made.

#include "mushafcore/media_backend.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QSlider;

namespace zorva {

class LocalClipPlayer;
class MediaStreamPlayer;
class ZorvaText;

// The whole seconds of a duration as h:mm:ss from one hour on, else as m:ss, or
// mm:ss with `padMinutes`; Arabic-Indic digits when `arabic`.
QString durationClock(std::chrono::milliseconds duration, bool padMinutes, bool arabic);
// "03:07" under an hour, "1:02:09" from one hour on.
inline QString listeningClock(std::chrono::milliseconds duration, bool arabic)
{
    return durationClock(duration, true, arabic);
}

class AudioSeekBar : public QWidget {
    Q_OBJECT
public:
    AudioSeekBar(const QString& label, mushafcore::MediaBackend& player, QWidget* parent = nullptr);
    // Over a stream player.
    AudioSeekBar(const QString& label, MediaStreamPlayer& player, QWidget* parent = nullptr);
    // Over a local clip.
    AudioSeekBar(const QString& label, LocalClipPlayer& player, QWidget* parent = nullptr);

    QSlider* slider() const { return m_slider; }
    QString elapsedText() const;
    QString totalText() const;

    // What a drag does, for tests and keyboard users alike: hold `position`, then seek there on release.
    void dragTo(std::chrono::milliseconds position);
    void releaseDrag();

private:
    AudioSeekBar(const QString& label, std::function<std::chrono::milliseconds()> duration,
                 std::function<void(std::chrono::milliseconds)> seek, QWidget* parent);
    void onPosition(std::chrono::milliseconds position);
    void refresh();

    std::function<std::chrono::milliseconds()> m_duration;
    std::function<void(std::chrono::milliseconds)> m_seek;
    std::chrono::milliseconds m_position{0};
    std::optional<qint64> m_dragged;
    QSlider* m_slider = nullptr;
    ZorvaText* m_elapsed = nullptr;
    ZorvaText* m_total = nullptr;
};

} // namespace zorva
