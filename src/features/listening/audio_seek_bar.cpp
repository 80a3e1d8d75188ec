/*
 * Shows a player's position on a slider between the elapsed and the total time, and turns a drag
 * into a single seek. The three public constructors reduce their player to two callables, one for
 * the duration and one for the seek, and hand them to the private constructor, which builds the
 * row. Player signals and drags change m_position or m_dragged and then call refresh(), the one
 * place that writes the slider and the texts. The callables hold the player by reference, so it
 * has to outlive the bar.
 */
#include "features/listening/audio_seek_bar.h"

#include "content/stream/media_stream_player.h"
#include "features/audio/local_clip_player.h"
#include "features/content_status/content_ui.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <limits>

namespace zorva {

// Negative durations count as zero and fractions of a second are cut off. For example 3,729,000 ms
// is 3729 s, which splits into 1 h, 2 min and 9 s and gives "1:02:09". 187 s gives "3:07", or
// "03:07" with `padMinutes`, which has no effect from one hour on.
QString durationClock(std::chrono::milliseconds duration, bool padMinutes, bool arabic)
{
    const qint64 seconds = std::max<qint64>(0, duration.count() / 1000);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 rest = seconds % 60;
    const QString text = hours > 0 ? QStringLiteral("%1:%2:%3")
                                         .arg(hours)
                                         .arg(minutes, 2, 10, QLatin1Char('0'))
                                         .arg(rest, 2, 10, QLatin1Char('0'))
                                   : QStringLiteral("%1:%2")
                                         .arg(minutes, padMinutes ? 2 : 1, 10, QLatin1Char('0'))
                                         .arg(rest, 2, 10, QLatin1Char('0'));
    return arabicDigits(text, arabic);
}

// This backend counts in microseconds and may not know its duration yet. An unknown one becomes
// zero, which refresh() shows as a disabled bar.
AudioSeekBar::AudioSeekBar(const QString& label, mushafcore::MediaBackend& player, QWidget* parent)
    : AudioSeekBar(
          label,
          [&player] {
              return std::chrono::duration_cast<std::chrono::milliseconds>(
                  player.duration().value_or(mushafcore::Micros::zero()));
          },
          [&player](std::chrono::milliseconds at) { player.seek(at); }, parent)
{
    // The signals report only later changes, so the present position is read once here; a bar made
    // during playback then starts at the right place.
    m_position = std::chrono::duration_cast<std::chrono::milliseconds>(player.position());
    connect(&player, &mushafcore::MediaBackend::positionChanged, this, [this](mushafcore::Micros position) {
        onPosition(std::chrono::duration_cast<std::chrono::milliseconds>(position));
    });
    // The length may become known after the bar is built. refresh() then enables the slider and
    // sets its range.
    connect(&player, &mushafcore::MediaBackend::durationChanged, this, [this] { refresh(); });
    refresh();
}

// Here the bar is redrawn by position reports alone. refresh() asks for the duration each time, so
// a new length appears with the next report.
AudioSeekBar::AudioSeekBar(const QString& label, MediaStreamPlayer& player, QWidget* parent)
    : AudioSeekBar(
          label, [&player] { return player.duration(); },
          [&player](std::chrono::milliseconds at) { player.seek(at); }, parent)
{
    m_position = player.position();
    connect(&player, &MediaStreamPlayer::positionChanged, this, &AudioSeekBar::onPosition);
    refresh();
}

AudioSeekBar::AudioSeekBar(const QString& label, LocalClipPlayer& player, QWidget* parent)
    : AudioSeekBar(
          label, [&player] { return player.duration(); },
          [&player](std::chrono::milliseconds at) { player.seek(at); }, parent)
{
    m_position = player.position();
    connect(&player, &LocalClipPlayer::positionChanged, this, &AudioSeekBar::onPosition);
    connect(&player, &LocalClipPlayer::durationChanged, this, [this] { refresh(); });
    refresh();
}

// Runs before the bodies of the public constructors, so the slider and both texts exist when those
// call refresh(). It leaves the texts empty itself, because the position has not been read yet.
AudioSeekBar::AudioSeekBar(const QString& label, std::function<std::chrono::milliseconds()> duration,
                           std::function<void(std::chrono::milliseconds)> seek, QWidget* parent)
    : QWidget(parent), m_duration(std::move(duration)), m_seek(std::move(seek))
{
    setObjectName(QStringLiteral("audioSeekBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_elapsed = content_ui::text(QString(), ZorvaTextRole::BodySmall, std::nullopt, this);
    m_elapsed->setObjectName(QStringLiteral("seekElapsed"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setAccessibleName(label);
    m_total = content_ui::text(QString(), ZorvaTextRole::BodySmall, std::nullopt, this);
    m_total->setObjectName(QStringLiteral("seekTotal"));
    row->addWidget(m_elapsed);
    row->addWidget(m_slider, 1);
    row->addWidget(m_total);
    // Moving the handle only holds the shown time. The seek waits for the release, so one drag
    // makes one seek, however many moves it has.
    connect(m_slider, &QSlider::sliderMoved, this, [this](int value) { dragTo(std::chrono::milliseconds(value)); });
    connect(m_slider, &QSlider::sliderReleased, this, &AudioSeekBar::releaseDrag);
}

QString AudioSeekBar::elapsedText() const
{
    return m_elapsed->text();
}

QString AudioSeekBar::totalText() const
{
    return m_total->text();
}

// The position is recorded during a drag too, but refresh() prefers the held one, so playback does
// not move the display under the user's hand.
void AudioSeekBar::onPosition(std::chrono::milliseconds position)
{
    m_position = position;
    refresh();
}

// Without a known length there is nothing to drag along. The hold stays empty, and a release that
// follows makes no seek.
void AudioSeekBar::dragTo(std::chrono::milliseconds position)
{
    if (m_duration().count() <= 0)
        return;
    m_dragged = position.count();
    refresh();
}

void AudioSeekBar::releaseDrag()
{
    if (!m_dragged)
        return;
    // The hold is cleared only after the seek has used it. A position reported during the call is
    // stored in m_position without showing yet; the refresh() afterwards shows it.
    m_seek(std::chrono::milliseconds(*m_dragged));
    m_dragged.reset();
    refresh();
}

void AudioSeekBar::refresh()
{
    const bool arabic = !content_ui::english();
    const qint64 total = m_duration().count();
    const qint64 value = m_dragged.value_or(m_position.count());
    // Setting the range can also change the value. The blocker keeps these updates from reaching
    // listeners as if the user had moved the slider.
    const QSignalBlocker quiet(m_slider);
    if (total <= 0) {
        m_slider->setEnabled(false);
        m_slider->setRange(0, 1);
        m_slider->setValue(0);
        m_elapsed->setText(listeningClock(std::chrono::milliseconds(0), arabic));
        m_total->setText(listeningClock(std::chrono::milliseconds(0), arabic));
        return;
    }
    // A position past the end is shown as the end: with a total of 60,000 ms, 60,250 ms shows as
    // 01:00, so the elapsed time does not exceed the total.
    const qint64 shown = std::clamp<qint64>(value, 0, total);
    m_slider->setEnabled(true);
    // The slider counts in ints: recitations stay far below 24 days.
    m_slider->setRange(0, int(std::min<qint64>(total, std::numeric_limits<int>::max())));
    // While the handle is held down, its place belongs to the user, so only the texts are updated.
    if (!m_slider->isSliderDown())
        m_slider->setValue(int(shown));
    m_elapsed->setText(listeningClock(std::chrono::milliseconds(shown), arabic));
    m_total->setText(listeningClock(std::chrono::milliseconds(total), arabic));
}

} // namespace zorva
