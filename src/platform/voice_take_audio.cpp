/*
 * Records through one microphone recorder and plays takes on a player created when first needed.
 * Both report back through this object's signals, and state() is worked out from the recorder and
 * the playing flag, with recording taking precedence. Each play() takes a new generation number,
 * so one that is still opening its file can tell that a later play, a stop or a release overtook
 * it. After release() both devices are gone and the remaining calls do nothing, answer idle values
 * or, for a new recording, throw.
 */
#include "platform/voice_take_audio.h"

#include "platform/microphone_privacy.h"
#include "platform/microphone_recorder.h"

#include "base/log.h"

#include <mushafcore/mpv_media_backend.h>

#include <QPointer>
#include <QUrl>

namespace zorva {

VoiceTakeDevices VoiceTakeDevices::desktop()
{
    VoiceTakeDevices devices;
    devices.microphoneAllowed = [] { return MicrophonePrivacy::instance().check() == MicrophoneAccess::Allowed; };
    devices.makePlayer = []() -> std::unique_ptr<mushafcore::MediaBackend> {
        return std::make_unique<mushafcore::MpvMediaBackend>();
    };
    return devices;
}

VoiceTakeAudio::VoiceTakeAudio(VoiceTakeDevices devices, QObject* parent)
    : QObject(parent), m_devices(std::move(devices)), m_microphone(std::make_unique<MicrophoneRecorder>())
{
    connect(m_microphone.get(), &MicrophoneRecorder::recordedChanged, this, &VoiceTakeAudio::recordedChanged);
}

VoiceTakeAudio::~VoiceTakeAudio() { release(); }

bool VoiceTakeAudio::microphoneUsable() const
{
    // An empty function counts as permission, so only the device check remains.
    if (m_devices.microphoneAllowed && !m_devices.microphoneAllowed())
        return false;
    return MicrophoneRecorder::inputDeviceAvailable();
}

QCoro::Task<> VoiceTakeAudio::startRecording(QString path)
{
    // Also protects the next step, as release() has destroyed the recorder.
    if (m_released)
        throw RecordingError(u"the recorder was released"_qs);
    QCoro::Task<> starting = m_microphone->start(std::move(path), kTakeFormat);
    co_await std::move(starting);
}

QCoro::Task<VoiceTakeAudio::Ended> VoiceTakeAudio::stopRecording()
{
    Ended ended;
    if (m_released)
        co_return ended;
    try {
        QCoro::Task<bool> stopping = m_microphone->stop();
        co_await std::move(stopping);
    } catch (...) {
        // The failure is handed back as a value, so awaiting the stop does not throw it.
        ended.failure = std::current_exception();
    }
    co_return ended;
}

bool VoiceTakeAudio::recording() const { return m_microphone && m_microphone->recording(); }

VoiceTakeState VoiceTakeAudio::state() const
{
    if (recording())
        return VoiceTakeState::recording;
    return m_playing ? VoiceTakeState::playing : VoiceTakeState::idle;
}

void VoiceTakeAudio::setPlaying(bool playing)
{
    m_playing = playing;
    // After a release the flag may change but nobody is told.
    if (!m_released)
        emit playbackChanged();
}

qint64 VoiceTakeAudio::recordedMs() const { return m_microphone ? m_microphone->recordedMs() : 0; }

mushafcore::MediaBackend& VoiceTakeAudio::player()
{
    if (m_player)
        return *m_player;
    if (m_devices.makePlayer)
        m_player = m_devices.makePlayer();
    else
        m_player = std::make_unique<mushafcore::MpvMediaBackend>();
    // Connected once, when the player is made, so it serves every later play. The m_playing test
    // keeps an end that was already reported from being signalled again.
    connect(m_player.get(), &mushafcore::MediaBackend::processingStateChanged, this,
            [this](mushafcore::ProcessingState state) {
                if (state == mushafcore::ProcessingState::completed && m_playing)
                    setPlaying(false);
            });
    return *m_player;
}

QCoro::Task<> VoiceTakeAudio::play(QString path, QString area)
{
    if (m_released || recording())
        co_return;
    // If a first play holds 1 and a second takes 2 while the first is opening, the first later
    // finds 1 != 2 and leaves the player alone.
    const quint64 generation = ++m_playGeneration;
    // Set before the file is open, so loading already counts as playing.
    setPlaying(true);
    // This object may be destroyed during the await; the pointer then turns null and no member is
    // touched.
    QPointer<VoiceTakeAudio> self(this);
    try {
        mushafcore::MediaBackend& backend = player();
        const QList<QUrl> items{QUrl::fromLocalFile(path)};
        QCoro::Task<> opening = backend.open(items);
        co_await std::move(opening);
    } catch (const std::exception& error) {
        // A later play or a stop took the player over: nothing of this one failed.
        if (!self || generation != self->m_playGeneration)
            co_return;
        logLine(area + u" the recording could not be played: "_qs + QString::fromUtf8(error.what()));
        setPlaying(false);
        co_return;
    }
    if (self && generation == m_playGeneration)
        m_player->play();
}

void VoiceTakeAudio::stopPlayback()
{
    if (!m_playing)
        return;
    // Makes a play() that is still opening its file give up instead of starting after the stop.
    ++m_playGeneration;
    // The player may not exist yet: a slot on playbackChanged can stop the playing before play()
    // has created it.
    if (m_player)
        m_player->stop();
    setPlaying(false);
}

void VoiceTakeAudio::release()
{
    if (m_released)
        return;
    m_released = true;
    ++m_playGeneration;
    // Set directly, because setPlaying() is meant to signal.
    m_playing = false;
    if (m_player) {
        // Comes before stop(), so that no event caused by stopping reaches this object.
        m_player->disconnect(this);
        m_player->stop();
        m_player.reset();
    }
    m_microphone.reset();
}

} // namespace zorva
