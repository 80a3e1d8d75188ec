/*
 * Plays a network stream through an engine built on the media backend or, with picture, on libmpv.
 * connect claims the shared current slot, stops the previous player, silences the reader, probes
 * the first address and then hands candidates to tryOne until one of them starts. Since waiting
 * lets other calls in, m_generation marks the attempt: connect, stop and dispose raise it, and a
 * connect that wakes to another value gives up. Alerts pause or mute the stream and record that in
 * m_hold, which the user's own controls cancel. HeadProbe and BroadcasterPlaylist do the network
 * checks on clients of their own.
 */
#include "content/stream/media_stream_player.h"

#include "content/download/http_exchange.h"
#include "content/stream/mpv_picture.h"
#include "content/stream/stream_hosts.h"
#include "utils/argument_error.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"
#include "utils/completion.h"
#include "base/async.h"
#include "base/log.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/mpv_media_backend.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>

#include <mpv/client.h>

namespace zorva {

using namespace std::chrono_literals;

namespace {

// Not owned. A player clears it when it stops, finishes, fails, finds no network or is disposed,
// unless another has taken the slot since.
MediaStreamPlayer* s_currentStream = nullptr;

struct PlaylistTooLarge : std::runtime_error {
    PlaylistTooLarge() : std::runtime_error("the answer is too large") {}
};

// Truncates towards zero, so 999 microseconds give 0 ms. tryOne therefore sees a start at the
// first whole millisecond.
std::chrono::milliseconds toMillis(mushafcore::Micros value)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(value);
}

QCoro::Task<> silenceReaderRecitation()
{
    mushafcore::AudioCtrl* ctrl = mushafcore::AudioCtrl::instance();
    if (ctrl && ctrl->state().playing.get())
        co_await ctrl->stopAllAudio();
}

// A stream with picture: libmpv plays sound and picture, and the picture is drawn
// into our own view through the shared picture session.
class VideoStreamMpvEngine final : public StreamEngine {
public:
    VideoStreamMpvEngine() : m_session(new MpvPictureSession(this))
    {
        m_session->setEventHandler([this](const mpv_event& event) { onEvent(event); });
    }
    ~VideoStreamMpvEngine() override
    {
        // The view may sit in a screen's layout; it must not outlive the session it draws.
        delete m_view;
    }

    void open(const QUrl& address) override
    {
        // Comes first, so an address it throws on reaches neither the session nor libmpv.
        mushafcore::MediaBackend::checkAddress(address);
        // The session is started once and then reused for later addresses; the properties are
        // observed here too, so that they are registered once.
        if (!m_session->started()) {
            // The same hardening as the sound-only backend: media from outside reaches
            // nothing but itself, over http and https only.
            if (!m_session->start(mushafcore::mpvOutsideMediaOptions()
                                  + QList<MpvPictureSession::Option>{{"idle", "yes"}, {"keep-open", "yes"}, {"hwdec", "no"}}))
                throw std::runtime_error("libmpv could not start");
            // keep-open holds the file at its end, so the end shows as eof-reached turning true
            // and not as an end-file event. The second argument decides how onEvent reads the
            // value: flags for the first two, a double for time-pos.
            m_session->observe("pause", true);
            m_session->observe("eof-reached", true);
            m_session->observe("time-pos", false);
        }
        // Otherwise position would go on giving the previous stream's time until the first event
        // arrives.
        m_position = std::chrono::milliseconds::zero();
        const QByteArray text = address.toString(QUrl::FullyEncoded).toUtf8();
        if (!m_session->command({"loadfile", text.constData()}))
            throw std::runtime_error("libmpv refused the address");
        // libmpv keeps pause across files, and keep-open sets it at the end of one, so a new file
        // could load paused.
        m_session->setProperty("pause", "no");
    }
    void play() override { m_session->setProperty("pause", "no"); }
    void pause() override { m_session->setProperty("pause", "yes"); }
    void stop() override { m_session->command({"stop"}); }
    void seek(std::chrono::milliseconds position) override
    {
        // 83250 ms becomes the text 83.250, which absolute measures from the start of the stream.
        const QByteArray seconds = QByteArray::number(double(position.count()) / 1000.0, 'f', 3);
        m_session->command({"seek", seconds.constData(), "absolute"});
    }
    void setMuted(bool muted) override { m_session->setProperty("volume", muted ? "0" : "100"); }
    std::chrono::milliseconds position() const override { return m_position; }
    // Zero when libmpv knows no duration, as with a live stream.
    std::chrono::milliseconds duration() const override
    {
        return std::chrono::milliseconds(qint64(m_session->number("duration").value_or(0) * 1000));
    }
    QWidget* video() const override
    {
        if (!m_view)
            m_view = m_session->view();
        return m_view;
    }

private:
    void onEvent(const mpv_event& event)
    {
        if (event.event_id == MPV_EVENT_END_FILE) {
            const auto* ended = static_cast<const mpv_event_end_file*>(event.data);
            // A stop command or a newly loaded file also ends the current one; reporting those as
            // errors would make tryOne fail a good address.
            if (ended->reason == MPV_END_FILE_REASON_ERROR)
                emit errorOccurred(QStringLiteral("libmpv error ") + QString::number(ended->error));
            return;
        }
        if (event.event_id != MPV_EVENT_PROPERTY_CHANGE)
            return;
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        // The format is tested before data is read: a property without a value comes with no
        // format and no data, as time-pos does before a file is loaded.
        if (property->format == MPV_FORMAT_DOUBLE && qstrcmp(property->name, "time-pos") == 0) {
            m_position = std::chrono::milliseconds(qint64(*static_cast<double*>(property->data) * 1000));
            emit positionChanged(m_position);
        } else if (property->format == MPV_FORMAT_FLAG && qstrcmp(property->name, "pause") == 0) {
            emit playingChanged(*static_cast<int*>(property->data) == 0);
        } else if (property->format == MPV_FORMAT_FLAG && qstrcmp(property->name, "eof-reached") == 0) {
            if (*static_cast<int*>(property->data) != 0)
                emit completedChanged(true);
        }
    }

    MpvPictureSession* m_session;
    // Cleared by Qt if a layout deletes the view first, so the destructor then deletes null and
    // video asks the session for a view again. Mutable because video is const.
    mutable QPointer<MpvPictureView> m_view;
    std::chrono::milliseconds m_position{0};
};

std::unique_ptr<StreamEngine> makeMpvEngine(bool withVideo)
{
    if (withVideo)
        return std::make_unique<VideoStreamMpvEngine>();
    return std::make_unique<BackendStreamEngine>(std::make_unique<mushafcore::MpvMediaBackend>());
}

} // namespace

// Has no default label, so compilers can warn when a new status lacks a name; the last return
// covers values outside the enum.
QString toName(StreamStatus status)
{
    switch (status) {
    case StreamStatus::idle: return QStringLiteral("idle");
    case StreamStatus::connecting: return QStringLiteral("connecting");
    case StreamStatus::playing: return QStringLiteral("playing");
    case StreamStatus::paused: return QStringLiteral("paused");
    case StreamStatus::offline: return QStringLiteral("offline");
    case StreamStatus::failed: return QStringLiteral("failed");
    }
    return {};
}

// --- the engine over the media backend

BackendStreamEngine::BackendStreamEngine(std::unique_ptr<mushafcore::MediaBackend> backend, QObject* parent)
    : StreamEngine(parent), m_backend(std::move(backend))
{
    using mushafcore::MediaBackend;
    QObject::connect(m_backend.get(), &MediaBackend::positionChanged, this,
                     [this](mushafcore::Micros position) { emit positionChanged(toMillis(position)); });
    QObject::connect(m_backend.get(), &MediaBackend::playingChanged, this, &StreamEngine::playingChanged);
    QObject::connect(m_backend.get(), &MediaBackend::completed, this, [this] { emit completedChanged(true); });
    QObject::connect(m_backend.get(), &MediaBackend::errorOccurred, this, &StreamEngine::errorOccurred);
}

BackendStreamEngine::~BackendStreamEngine() = default;

void BackendStreamEngine::open(const QUrl& address)
{
    mushafcore::MediaBackend::checkAddress(address);
    m_backend->load({address});
    m_backend->play();
}

void BackendStreamEngine::play() { m_backend->play(); }
void BackendStreamEngine::pause() { m_backend->pause(); }
void BackendStreamEngine::stop() { m_backend->stop(); }
void BackendStreamEngine::seek(std::chrono::milliseconds position) { m_backend->seek(position); }
void BackendStreamEngine::setMuted(bool muted) { m_backend->setVolume(muted ? 0 : 100); }
std::chrono::milliseconds BackendStreamEngine::position() const { return toMillis(m_backend->position()); }

std::chrono::milliseconds BackendStreamEngine::duration() const
{
    return toMillis(m_backend->duration().value_or(mushafcore::Micros::zero()));
}

// --- the probe and the signed playlist

QCoro::Task<bool> HeadProbe::reachable(QUrl uri, std::function<std::unique_ptr<QNetworkAccessManager>()> client)
{
    http::OwnedExchange exchange{client ? client() : std::make_unique<QNetworkAccessManager>(), nullptr};
    exchange.client->setTransferTimeout(0);
    QNetworkRequest request(uri);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kStreamUserAgent));
    exchange.reply = exchange.client->head(request);
    QNetworkReply* reply = exchange.reply.data();
    http::ReplyWait wait(reply);
    try {
        // The status is not looked at, so a 404 counts as reachable too.
        co_await http::waitForHead(reply, wait, kLimit, kLimit);
        std::function<void(const QByteArray&)> drain = [](const QByteArray&) {};
        try {
            co_await http::readBody(reply, wait, std::move(drain), kLimit);
        } catch (const http::NetworkFailure&) {
            // The server answered; how the empty body ended does not matter.
        }
        co_return true;
    } catch (const http::NetworkFailure&) {
        co_return false;
    }
}

QCoro::Task<std::optional<QUrl>> BroadcasterPlaylist::sign(
    QUrl uri, std::function<std::unique_ptr<QNetworkAccessManager>()> client)
{
    http::OwnedExchange exchange{client ? client() : std::make_unique<QNetworkAccessManager>(), nullptr};
    exchange.client->setTransferTimeout(0);
    QNetworkRequest request(uri);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kStreamUserAgent));
    request.setRawHeader("accept", "application/json");
    exchange.reply = exchange.client->get(request);
    QNetworkReply* reply = exchange.reply.data();
    http::ReplyWait wait(reply);
    QString error;
    try {
        co_await http::waitForHead(reply, wait, kLimit, kLimit);
        if (http::statusOf(reply) != 200) {
            std::function<void(const QByteArray&)> drain = [](const QByteArray&) {};
            co_await http::readBody(reply, wait, std::move(drain), kLimit);
            co_return std::nullopt;
        }
        QByteArray body;
        std::function<void(const QByteArray&)> collect = [&body](const QByteArray& chunk) {
            // Checked after appending, so body can exceed kMaxBytes by at most one chunk before
            // the read is broken off.
            body += chunk;
            if (body.size() > kMaxBytes)
                throw PlaylistTooLarge();
        };
        co_await http::readBody(reply, wait, std::move(collect), kLimit);
        co_return playlistIn(QString::fromUtf8(body));
    } catch (const http::NetworkFailure& failure) {
        error = failure.message;
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    logLine(QStringLiteral("stream: ") + uri.toString() + QStringLiteral(" gave no playlist: ") + error);
    co_return std::nullopt;
}

// Looks for a text at streams.hls. Broken JSON, a missing level, a value that is not a string and
// an address that is not https or has no host all give none, and connect then falls back to the
// plain addresses.
std::optional<QUrl> BroadcasterPlaylist::playlistIn(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue streams = document.object().value(QStringLiteral("streams"));
    if (!streams.isObject())
        return std::nullopt;
    const QJsonValue hls = streams.toObject().value(QStringLiteral("hls"));
    if (!hls.isString())
        return std::nullopt;
    const QUrl address(hls.toString(), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != u"https" || address.host().isEmpty())
        return std::nullopt;
    return address;
}

// --- the player

MediaStreamPlayer::Collaborators MediaStreamPlayer::defaultCollaborators()
{
    Collaborators made;
    made.engineFactory = makeMpvEngine;
    made.probe = [](QUrl uri) { return HeadProbe::reachable(std::move(uri)); };
    made.signer = [](QUrl uri) { return BroadcasterPlaylist::sign(std::move(uri)); };
    made.silenceReader = silenceReaderRecitation;
    return made;
}

// One set shared by the players and open to replacement. Callers copy a function out before
// awaiting it, so a replacement made meanwhile does not destroy the one in use.
MediaStreamPlayer::Collaborators& MediaStreamPlayer::collaborators()
{
    static Collaborators shared = defaultCollaborators();
    return shared;
}

MediaStreamPlayer* MediaStreamPlayer::current() { return s_currentStream; }

MediaStreamPlayer::MediaStreamPlayer(StreamPlayerOptions options, QObject* parent)
    : Observable(parent),
      m_options(std::move(options)),
      m_focus(m_options.focus ? m_options.focus : &AlertAudioFocus::instance()),
      m_sleepTimer(m_options.sleepTimer ? m_options.sleepTimer : &SleepTimer::instance()),
      m_clock(m_options.clock ? *m_options.clock : Clock::system())
{
    m_sleepTimer->registerTarget(this);
    m_focus->registerTarget(this);
}

MediaStreamPlayer::~MediaStreamPlayer()
{
    dispose();
    // Nobody is left to hear from it, and no signal of its own is being delivered now.
    m_engine.reset();
}

void MediaStreamPlayer::setStatus(StreamStatus status)
{
    // A disposed player tells its listeners nothing more, and a repeated status causes no second
    // notification.
    if (m_disposed || status == m_status)
        return;
    m_status = status;
    notifyChanged();
}

void MediaStreamPlayer::clearCurrentIfThis()
{
    // By the time a stopped player gets here another may hold the slot, which has to stay as it
    // is.
    if (s_currentStream == this)
        s_currentStream = nullptr;
}

// For engine calls whose failure must not reach the caller: it is logged, and without an engine
// the action is skipped.
void MediaStreamPlayer::guarded(const std::function<void(StreamEngine&)>& action)
{
    if (!m_engine)
        return;
    try {
        action(*m_engine);
    } catch (const std::exception& error) {
        logLine(QStringLiteral("stream: ") + QString::fromUtf8(error.what()));
    }
}

StreamEngine* MediaStreamPlayer::takeEngine()
{
    if (m_engine)
        return m_engine.get();
    std::function<std::unique_ptr<StreamEngine>(bool)> factory = collaborators().engineFactory;
    // If the factory throws, m_engine stays empty and the next candidate tries again. On success
    // the connections below are made once, as the engine is kept until dispose.
    m_engine = factory(m_options.withVideo);
    StreamEngine* engine = m_engine.get();
    // An alert that began before the first engine existed found nothing to mute.
    if (m_hold == Hold::muted)
        engine->setMuted(true);
    QObject::connect(engine, &StreamEngine::positionChanged, this, &MediaStreamPlayer::positionChanged);
    // Signals that come while connecting match neither case, so tryOne alone decides whether a
    // stream has started.
    QObject::connect(engine, &StreamEngine::playingChanged, this, [this](bool playing) {
        // Pauses and resumes made outside the player, by the system for instance.
        if (m_status == StreamStatus::playing && !playing)
            setStatus(StreamStatus::paused);
        else if (m_status == StreamStatus::paused && playing)
            setStatus(StreamStatus::playing);
    });
    // A paused stream may complete as well, since libmpv pauses itself at the end with keep-open.
    // The status and the current slot are settled before onFinished, which may start another
    // stream.
    QObject::connect(engine, &StreamEngine::completedChanged, this, [this](bool completed) {
        if (!completed || (m_status != StreamStatus::playing && m_status != StreamStatus::paused))
            return;
        setStatus(StreamStatus::idle);
        clearCurrentIfThis();
        if (!m_disposed && m_options.onFinished)
            m_options.onFinished();
    });
    return engine;
}

void MediaStreamPlayer::takeBack()
{
    // Cleared for both kinds of hold: a mute is undone, while a pause is merely forgotten, so
    // resumeAfterAlert will not restart a stream the user has since controlled.
    const Hold hold = std::exchange(m_hold, Hold::none);
    if (hold == Hold::muted && !m_disposed)
        guarded([](StreamEngine& engine) { engine.setMuted(false); });
}

QCoro::Task<> MediaStreamPlayer::connect(QList<QUrl> addresses, std::optional<QUrl> signedBy)
{
    if (addresses.isEmpty())
        throw ArgumentError(QStringLiteral("addresses"), QStringLiteral("nothing to play"));
    // Compared after the waits below; another value means that a later connect, a stop or dispose
    // has overtaken this attempt.
    const quint64 generation = ++m_generation;
    takeBack();
    // The slot is taken before the previous player is stopped, so its stop finds another owner
    // there and leaves the slot alone.
    MediaStreamPlayer* previous = std::exchange(s_currentStream, this);
    setStatus(StreamStatus::connecting);
    QPointer<MediaStreamPlayer> self(this);
    if (previous && previous != this)
        co_await previous->stop();
    if (!self)
        co_return;
    std::function<QCoro::Task<>()> silence = collaborators().silenceReader;
    if (silence)
        co_await silence();
    if (!self || m_generation != generation)
        co_return;

    std::function<QCoro::Task<bool>(QUrl)> probe = collaborators().probe;
    // Only the first address is probed. It separates offline, with nothing tried, from failed,
    // where the candidates were tried and none started.
    const bool reachable = co_await probe(addresses.first());
    if (!self)
        co_return;
    if (!reachable) {
        if (m_generation == generation) {
            clearCurrentIfThis();
            setStatus(StreamStatus::offline);
        }
        co_return;
    }

    QList<QUrl> candidates;
    if (signedBy) {
        std::function<QCoro::Task<std::optional<QUrl>>(QUrl)> signer = collaborators().signer;
        // The signed playlist goes ahead of the plain addresses. With two of those there are up to
        // three attempts, and two if signing fails.
        const std::optional<QUrl> signedPlaylist = co_await signer(*signedBy);
        if (!self)
            co_return;
        if (signedPlaylist)
            candidates.append(*signedPlaylist);
    }
    candidates.append(addresses);

    bool started = false;
    for (const QUrl& candidate : std::as_const(candidates)) {
        // An attempt that was overtaken must not touch the engine, which the newer one shares.
        if (m_generation != generation)
            co_return;
        started = co_await tryOne(candidate, generation);
        if (!self)
            co_return;
        if (started)
            break;
    }
    if (m_generation != generation)
        co_return;
    if (!started) {
        clearCurrentIfThis();
        setStatus(StreamStatus::failed);
        co_return;
    }
    if (m_hold != Hold::muted) {
        setStatus(StreamStatus::playing);
        co_return;
    }
    // An alert began while the stream was being found.
    if (m_options.resumable) {
        // Paused before it is unmuted, so no sound slips out during the alert. The hold turns from
        // muted to paused, which lets resumeAfterAlert start it.
        guarded([](StreamEngine& engine) {
            engine.pause();
            engine.setMuted(false);
        });
        m_hold = Hold::paused;
        m_holdGeneration = generation;
        setStatus(StreamStatus::paused);
    } else {
        // The stream runs on muted, and resumeAfterAlert gives the sound back.
        setStatus(StreamStatus::playing);
    }
}

QCoro::Task<bool> MediaStreamPlayer::tryOne(QUrl address, quint64 generation)
{
    StreamEngine* engine = nullptr;
    try {
        engine = takeEngine();
    } catch (const std::exception& error) {
        logLine(QStringLiteral("stream: ") + address.toString() + QStringLiteral(" could not open: ") +
                QString::fromUtf8(error.what()));
        co_return false;
    }

    // Held by shared pointers, since the wait for the start keeps its own copy and may still be
    // there when the limit has passed.
    auto result = std::make_shared<std::optional<bool>>();
    auto settled = std::make_shared<Completion>();
    // However this ends, the wait for the start ends with it: once the limit has given
    // up on it nothing else would, and it would stay suspended for good.
    const auto endWait = qScopeGuard([settled] { settled->complete(); });
    // The first outcome stands: an error after the first movement, or movement after an error,
    // changes nothing.
    auto settle = [result, settled](bool started) {
        if (result->has_value())
            return;
        *result = started;
        settled->complete();
    };
    QList<QMetaObject::Connection> watches;
    // Connected before open, because the engine may signal while it is opening. Position 0 does
    // not show that anything plays; the first value above it counts as the start.
    watches << QObject::connect(engine, &StreamEngine::positionChanged, this,
                                [settle](std::chrono::milliseconds position) {
                                    if (position > 0ms)
                                        settle(true);
                                });
    watches << QObject::connect(engine, &StreamEngine::errorOccurred, this, [settle, address](const QString& message) {
        logLine(QStringLiteral("stream: ") + address.toString() + QStringLiteral(" failed: ") + message);
        settle(false);
    });
    watches << QObject::connect(engine, &StreamEngine::completedChanged, this, [settle](bool completed) {
        if (completed)
            settle(false);
    });

    bool opened = false;
    try {
        engine->open(address);
        opened = true;
    } catch (const std::exception& error) {
        logLine(QStringLiteral("stream: ") + address.toString() + QStringLiteral(" could not open: ") +
                QString::fromUtf8(error.what()));
    }
    QPointer<MediaStreamPlayer> self(this);
    if (opened && !result->has_value()) {
        std::function<QCoro::Task<>()> waitForStart = [settled] { return waitFor(settled); };
        // If the limit passes first, result stays empty and value_or below makes it a failure.
        co_await runWithinLimit(m_clock, kStartLimit, std::move(waitForStart));
    }
    // Cut one by one, since the engine lives on and the lasting connections from takeEngine must
    // remain.
    for (const QMetaObject::Connection& watch : std::as_const(watches))
        QObject::disconnect(watch);
    const bool started = opened && result->value_or(false);
    // Stops a failed load before the next candidate, but not after being overtaken: the same
    // engine may by then be playing for a newer connect.
    if (self && !started && m_generation == generation)
        guarded([](StreamEngine& engine) { engine.stop(); });
    co_return started;
}

void MediaStreamPlayer::pause()
{
    // Comes before the status test, so pausing a stream that an alert has already paused still
    // keeps it from resuming by itself.
    takeBack();
    if (m_status != StreamStatus::playing)
        return;
    guarded([](StreamEngine& engine) { engine.pause(); });
    setStatus(StreamStatus::paused);
}

QCoro::Task<> MediaStreamPlayer::resume()
{
    takeBack();
    if (m_status != StreamStatus::paused)
        co_return;
    MediaStreamPlayer* previous = std::exchange(s_currentStream, this);
    QPointer<MediaStreamPlayer> self(this);
    if (previous && previous != this)
        co_await previous->stop();
    if (!self)
        co_return;
    std::function<QCoro::Task<>()> silence = collaborators().silenceReader;
    if (silence)
        co_await silence();
    if (!self)
        co_return;
    guarded([](StreamEngine& engine) { engine.play(); });
    setStatus(StreamStatus::playing);
}

QCoro::Task<> MediaStreamPlayer::stop()
{
    // Makes a connect that is still waiting give up at its next check. The engine is kept for
    // later use.
    ++m_generation;
    takeBack();
    clearCurrentIfThis();
    guarded([](StreamEngine& engine) { engine.stop(); });
    setStatus(StreamStatus::idle);
    co_return;
}

void MediaStreamPlayer::seek(std::chrono::milliseconds position)
{
    guarded([position](StreamEngine& engine) { engine.seek(position); });
}

QCoro::Task<> MediaStreamPlayer::sleep()
{
    if (m_status != StreamStatus::connecting && m_status != StreamStatus::playing && m_status != StreamStatus::paused)
        co_return;
    // Sleep keeps a resumable stream's place only while it plays; a paused or connecting one is
    // stopped.
    if (m_options.resumable && m_status == StreamStatus::playing)
        pause();
    else
        co_await stop();
}

QCoro::Task<> MediaStreamPlayer::yieldToAlert()
{
    // A second alert during the first changes nothing, so the original hold is kept.
    if (m_disposed || m_hold != Hold::none)
        co_return;
    if (m_status == StreamStatus::playing && m_options.resumable) {
        const quint64 generation = m_generation;
        // Set before the engine is paused, since its signal may come back during the call; the
        // hold and generation are then checked again before the status changes.
        m_hold = Hold::paused;
        m_holdGeneration = generation;
        guarded([](StreamEngine& engine) { engine.pause(); });
        if (m_hold == Hold::paused && m_generation == generation)
            setStatus(StreamStatus::paused);
    } else if (m_status == StreamStatus::playing || m_status == StreamStatus::connecting) {
        // A stream still connecting may have no engine; takeEngine then reads this hold and mutes
        // the new one.
        m_hold = Hold::muted;
        guarded([](StreamEngine& engine) { engine.setMuted(true); });
    }
    co_return;
}

QCoro::Task<> MediaStreamPlayer::resumeAfterAlert()
{
    const Hold hold = std::exchange(m_hold, Hold::none);
    if (hold == Hold::muted) {
        if (!m_disposed)
            guarded([](StreamEngine& engine) { engine.setMuted(false); });
    } else if (hold == Hold::paused) {
        // Play resumes only if nothing has changed since the alert: the same attempt, still
        // paused, and still the current player.
        if (m_disposed || m_holdGeneration != m_generation || m_status != StreamStatus::paused ||
            s_currentStream != this)
            co_return;
        const quint64 generation = m_generation;
        guarded([](StreamEngine& engine) { engine.play(); });
        if (m_generation == generation && m_status == StreamStatus::paused)
            setStatus(StreamStatus::playing);
    }
    co_return;
}

void MediaStreamPlayer::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    // Ends waiting connects, which would otherwise go on with a disposed player.
    ++m_generation;
    m_sleepTimer->unregisterTarget(this);
    m_focus->unregisterTarget(this);
    clearCurrentIfThis();
    if (m_engine) {
        QObject::disconnect(m_engine.get(), nullptr, this, nullptr);
        // A start attempt may still be waiting on it, and dispose may come from
        // inside one of its own signals: it goes once control is back in the loop.
        m_engine.release()->deleteLater();
    }
}

// Zero before the first connect has made an engine and after dispose has let it go.
std::chrono::milliseconds MediaStreamPlayer::position() const
{
    return m_engine ? m_engine->position() : 0ms;
}

std::chrono::milliseconds MediaStreamPlayer::duration() const
{
    return m_engine ? m_engine->duration() : 0ms;
}

QWidget* MediaStreamPlayer::video() const { return m_engine ? m_engine->video() : nullptr; }

} // namespace zorva
