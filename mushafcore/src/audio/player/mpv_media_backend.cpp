#include "mushafcore/mpv_media_backend.h"

#include <QLibrary>
#include <QMetaObject>

#include <mpv/client.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <type_traits>

namespace mushafcore {

const QList<std::pair<const char*, const char*>>& mpvOutsideMediaOptions()
{
    // Together they keep outside media from reaching anything but the media itself.
    static const QList<std::pair<const char*, const char*>> options = {
        {"config", "no"},               // no mpv.conf, input.conf or profiles
        {"load-scripts", "no"},         // no user scripts
        {"ytdl", "no"},                 // no downloader hook
        {"osc", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"input-media-keys", "no"},
        {"terminal", "no"},
        {"resume-playback", "no"},      // no watch-later files read or written
        {"save-position-on-quit", "no"},
        {"sub-auto", "no"},             // nothing beside the media is opened
        {"audio-file-auto", "no"},
        {"cover-art-auto", "no"},
        {"autoload-files", "no"},
        {"load-unsafe-playlists", "no"},
        // What libavformat may open, for an address and for whatever a stream or
        // playlist refers to: http and https (over tcp and tls). Local files are read
        // by libmpv itself, so a web playlist cannot name one.
        {"stream-lavf-o", "protocol_whitelist=[http,https,tcp,tls]"},
        {"demuxer-lavf-o", "protocol_whitelist=[http,https,tcp,tls]"},
        {"user-agent", "ZorvaDoderudaz"},
    };
    return options;
}

namespace {

enum Observed : quint64 { kTimePos = 1, kDuration, kPausedForCache, kEofReached, kIdleActive, kPause };

// After the last sample is decoded, what the audio output still holds plays out;
// libmpv pauses at the true end. Should it not, this long after the expected end
// the item counts as played.
constexpr Micros kDrainGrace = std::chrono::milliseconds(250);

constexpr double kMicrosPerSecond = 1e6;

Micros fromSeconds(double seconds)
{
    return Micros(std::llround(seconds * kMicrosPerSecond));
}

QByteArray secondsText(Micros position)
{
    return QByteArray::number(double(position.count()) / kMicrosPerSecond, 'f', 6);
}

// Options set before libmpv starts, over the shared hardening: sound only.
const QList<std::pair<const char*, const char*>> kHardening = mpvOutsideMediaOptions() + QList<std::pair<const char*, const char*>>{
    {"vid", "no"},
    {"vo", "null"},
    {"audio-display", "no"},
    {"idle", "yes"},
    // The last item stays loaded at its end, so a seek can play it again.
    {"keep-open", "yes"},
    {"hr-seek", "yes"},
    {"gapless-audio", "weak"},
    // The next item is opened while one plays, so the two follow without a gap.
    {"prefetch-playlist", "yes"},
    {"pause", "yes"},
};

// libmpv, and the eighty-odd media libraries it brings with it (their voices, codecs
// and outputs), are loaded when the first sound is played, not when the application
// starts: an application resting on its home screen holds none of them.
struct MpvApi {
    decltype(&mpv_create) create;
    decltype(&mpv_initialize) initialize;
    decltype(&mpv_set_option_string) set_option_string;
    decltype(&mpv_error_string) error_string;
    decltype(&mpv_observe_property) observe_property;
    decltype(&mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&mpv_terminate_destroy) terminate_destroy;
    decltype(&mpv_wait_event) wait_event;
    decltype(&mpv_command) command;
    decltype(&mpv_set_property_string) set_property_string;
    decltype(&mpv_get_property) get_property;
    decltype(&mpv_set_property) set_property;
};

std::optional<MpvApi> resolveMpv(QString& error)
{
    QLibrary library(QStringLiteral("mpv"), 2);
    if (!library.load()) {
        error = library.errorString();
        return std::nullopt;
    }
    MpvApi api{};
    const auto take = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library.resolve(name));
        if (!slot && error.isEmpty())
            error = QStringLiteral("libmpv has no ") + QLatin1String(name);
    };
    take(api.create, "mpv_create");
    take(api.initialize, "mpv_initialize");
    take(api.set_option_string, "mpv_set_option_string");
    take(api.error_string, "mpv_error_string");
    take(api.observe_property, "mpv_observe_property");
    take(api.set_wakeup_callback, "mpv_set_wakeup_callback");
    take(api.terminate_destroy, "mpv_terminate_destroy");
    take(api.wait_event, "mpv_wait_event");
    take(api.command, "mpv_command");
    take(api.set_property_string, "mpv_set_property_string");
    take(api.get_property, "mpv_get_property");
    take(api.set_property, "mpv_set_property");
    if (!error.isEmpty())
        return std::nullopt;
    return api;
}

struct LoadedMpv {
    QString error;
    std::optional<MpvApi> api;
};

const LoadedMpv& loadedMpv()
{
    static const LoadedMpv loaded = [] {
        LoadedMpv result;
        result.api = resolveMpv(result.error);
        return result;
    }();
    return loaded;
}

// Only called once a backend has started, which needed the library loaded.
const MpvApi& mpv()
{
    return *loadedMpv().api;
}

QByteArray addressOf(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile().toUtf8() : url.toEncoded();
}

} // namespace

void MpvMediaBackend::HandleDeleter::operator()(mpv_handle* handle) const
{
    mpv().set_wakeup_callback(handle, nullptr, nullptr);
    mpv().terminate_destroy(handle);
}

MpvMediaBackend::MpvMediaBackend(Options options, PlaybackClock& clock, QObject* parent)
    : MediaBackend(clock, parent), m_options(std::move(options))
{
    // libmpv refuses to start under a locale whose decimal point is not "."; set here,
    // as the player is made, so the process reads numbers one way before and after.
    std::setlocale(LC_NUMERIC, "C");
    m_drainTimer.setSingleShot(true);
    connect(&m_drainTimer, &QTimer::timeout, this, &MpvMediaBackend::finishDrain);
}

bool MpvMediaBackend::ensureStarted()
{
    if (m_mpv)
        return true;
    try {
        start();
    } catch (const MediaError& error) {
        m_mpv.reset();
        const QString message = error.message();
        QMetaObject::invokeMethod(this, [this, message] { reportError(message); }, Qt::QueuedConnection);
        return false;
    }
    // What was asked before there was a player.
    engineSetSpeed(speed());
    engineSetVolume(volume());
    engineSetPaused(enginePaused());
    return true;
}

void MpvMediaBackend::start()
{
    const LoadedMpv& loaded = loadedMpv();
    if (!loaded.api)
        throw MediaError(QStringLiteral("libmpv could not be loaded: ") + loaded.error);
    m_mpv.reset(mpv().create());
    if (!m_mpv)
        throw MediaError(QStringLiteral("libmpv could not be started"));
    auto set = [this](const char* name, const QByteArray& value) {
        const int error = mpv().set_option_string(m_mpv.get(), name, value.constData());
        if (error < 0)
            throw MediaError(QStringLiteral("libmpv refused %1=%2: %3")
                                 .arg(QLatin1String(name), QString::fromUtf8(value),
                                      QString::fromUtf8(mpv().error_string(error))));
    };
    for (const auto& [name, value] : kHardening)
        set(name, value);
    if (!m_options.audioOutput.isEmpty())
        set("ao", m_options.audioOutput.toUtf8());
    if (const int error = mpv().initialize(m_mpv.get()); error < 0)
        throw MediaError(QStringLiteral("libmpv could not be started: ") + QString::fromUtf8(mpv().error_string(error)));

    mpv().observe_property(m_mpv.get(), kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv().observe_property(m_mpv.get(), kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv().observe_property(m_mpv.get(), kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv().observe_property(m_mpv.get(), kEofReached, "eof-reached", MPV_FORMAT_FLAG);
    mpv().observe_property(m_mpv.get(), kIdleActive, "idle-active", MPV_FORMAT_FLAG);
    mpv().observe_property(m_mpv.get(), kPause, "pause", MPV_FORMAT_FLAG);
    mpv().set_wakeup_callback(m_mpv.get(), &MpvMediaBackend::wakeUp, this);
}

MpvMediaBackend::~MpvMediaBackend()
{
    // First of all: no libmpv thread may call back into a half-destroyed object.
    if (m_mpv)
        mpv().set_wakeup_callback(m_mpv.get(), nullptr, nullptr);
    m_mpv.reset();
}

void MpvMediaBackend::wakeUp(void* self)
{
    // Called on a libmpv thread: the events are read on the owner's thread.
    auto* backend = static_cast<MpvMediaBackend*>(self);
    if (!backend->m_wakePending.exchange(true))
        QMetaObject::invokeMethod(backend, &MpvMediaBackend::drainEvents, Qt::QueuedConnection);
}

void MpvMediaBackend::drainEvents()
{
    m_wakePending = false;
    while (m_mpv) {
        const mpv_event* event = mpv().wait_event(m_mpv.get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handle(*event);
    }
}

bool MpvMediaBackend::command(std::initializer_list<QByteArray> arguments)
{
    std::vector<const char*> argv;
    for (const QByteArray& argument : arguments)
        argv.push_back(argument.constData());
    argv.push_back(nullptr);
    return mpv().command(m_mpv.get(), argv.data()) >= 0;
}

void MpvMediaBackend::forgetPlaylist()
{
    m_entries.clear();
    m_currentEntry.reset();
    m_fileLoaded = false;
    m_started = false;
    m_awaitingRestart = false;
    m_lastEndedAtEof = false;
    m_restarted = false;
    m_pendingSeek.reset();
    m_advance.reset();
    m_draining = false;
    m_drainTimer.stop();
}

void MpvMediaBackend::setStart(Micros position)
{
    if (position > Micros::zero()) {
        mpv().set_property_string(m_mpv.get(), "start", secondsText(position).constData());
        m_startOptionSet = true;
    } else if (m_startOptionSet) {
        mpv().set_property_string(m_mpv.get(), "start", "none");
        m_startOptionSet = false;
    }
}

void MpvMediaBackend::engineLoad(const QList<QUrl>& items, int startIndex, Micros startAt)
{
    if (!ensureStarted())
        return;
    command({"stop"});
    forgetPlaylist();
    bool appended = true;
    for (const QUrl& item : items)
        appended = appended && command({"loadfile", addressOf(item), "append"});
    int64_t count = 0;
    mpv().get_property(m_mpv.get(), "playlist-count", MPV_FORMAT_INT64, &count);
    for (int64_t i = 0; i < count; ++i) {
        int64_t id = 0;
        const QByteArray name = "playlist/" + QByteArray::number(i) + "/id";
        if (mpv().get_property(m_mpv.get(), name.constData(), MPV_FORMAT_INT64, &id) >= 0)
            m_entries.insert(id, int(i));
    }
    if (!appended || count != items.size()) {
        QMetaObject::invokeMethod(this, [this] { reportError(QStringLiteral("the playlist could not be loaded")); },
                                  Qt::QueuedConnection);
        return;
    }
    setStart(startAt);
    m_awaitingRestart = true;
    int64_t position = startIndex;
    mpv().set_property(m_mpv.get(), "playlist-pos", MPV_FORMAT_INT64, &position);
}

void MpvMediaBackend::engineStop()
{
    if (!m_mpv)
        return; // nothing is loaded before the first sound starts the player
    command({"stop"});
    forgetPlaylist();
    setStart(Micros::zero());
}

void MpvMediaBackend::engineSeek(Micros position, std::optional<int> index)
{
    if (!m_mpv)
        return;
    // Within an item whose sound has not yet given way to the next one's.
    if (!index && m_advance)
        index = currentIndex();
    m_advance.reset();
    m_draining = false;
    m_drainTimer.stop();
    m_awaitingRestart = true;
    m_restarted = false;
    if (index) {
        m_fileLoaded = false;
        m_pendingSeek.reset();
        setStart(position);
        int64_t entry = *index;
        mpv().set_property(m_mpv.get(), "playlist-pos", MPV_FORMAT_INT64, &entry);
    } else if (m_fileLoaded) {
        command({"seek", secondsText(position), "absolute+exact"});
    } else {
        m_pendingSeek = position;
    }
}

void MpvMediaBackend::engineSetPaused(bool paused)
{
    if (!m_mpv)
        return;
    int flag = paused ? 1 : 0;
    mpv().set_property(m_mpv.get(), "pause", MPV_FORMAT_FLAG, &flag);
    if (m_draining)
        armDrainTimer();
}

void MpvMediaBackend::engineSetSpeed(double speed)
{
    if (!m_mpv)
        return;
    mpv().set_property(m_mpv.get(), "speed", MPV_FORMAT_DOUBLE, &speed);
}

void MpvMediaBackend::engineSetVolume(int volume)
{
    if (!m_mpv)
        return;
    double value = volume;
    mpv().set_property(m_mpv.get(), "volume", MPV_FORMAT_DOUBLE, &value);
}

void MpvMediaBackend::handle(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE: {
        const auto* start = static_cast<const mpv_event_start_file*>(event.data);
        const auto entry = m_entries.constFind(start->playlist_entry_id);
        if (entry == m_entries.constEnd())
            return; // an entry of an earlier playlist
        m_started = true;
        m_currentEntry = start->playlist_entry_id;
        m_fileLoaded = false;
        m_restarted = false;
        if (*entry != currentIndex()) {
            // The previous item was decoded to its end and this one follows it; the
            // previous one is heard until this one's position reaches zero.
            m_advance = Advance{*entry, std::nullopt};
        }
        return;
    }
    case MPV_EVENT_FILE_LOADED: {
        if (!m_currentEntry)
            return;
        m_fileLoaded = true;
        double seconds = 0;
        if (mpv().get_property(m_mpv.get(), "duration", MPV_FORMAT_DOUBLE, &seconds) >= 0)
            takeDuration(fromSeconds(seconds));
        if (m_pendingSeek) {
            command({"seek", secondsText(*m_pendingSeek), "absolute+exact"});
            m_pendingSeek.reset();
        }
        return;
    }
    case MPV_EVENT_PLAYBACK_RESTART: {
        if (!m_fileLoaded || m_pendingSeek)
            return;
        m_awaitingRestart = false;
        m_restarted = true;
        setStart(Micros::zero());
        // After an item followed the previous one, the position says when its sound begins.
        if (m_advance)
            return;
        double seconds = 0;
        if (mpv().get_property(m_mpv.get(), "time-pos", MPV_FORMAT_DOUBLE, &seconds) >= 0)
            reportPosition(std::max(fromSeconds(seconds), Micros::zero()));
        if (processingState() != ProcessingState::completed)
            reportState(ProcessingState::ready);
        return;
    }
    case MPV_EVENT_END_FILE:
        onEndFile(event);
        return;
    case MPV_EVENT_PROPERTY_CHANGE:
        onPropertyChange(event);
        return;
    default:
        return;
    }
}

void MpvMediaBackend::onEndFile(const mpv_event& event)
{
    const auto* end = static_cast<const mpv_event_end_file*>(event.data);
    const auto entry = m_entries.constFind(end->playlist_entry_id);
    if (entry == m_entries.constEnd())
        return;
    const int index = *entry;
    if (m_currentEntry == end->playlist_entry_id) {
        m_currentEntry.reset();
        m_fileLoaded = false;
    }
    m_lastEndedAtEof = end->reason == MPV_END_FILE_REASON_EOF && index + 1 >= count();
    switch (end->reason) {
    case MPV_END_FILE_REASON_ERROR:
        reportError(QString::fromUtf8(mpv().error_string(end->error)));
        return;
    case MPV_END_FILE_REASON_REDIRECT:
        // A playlist file was opened: the entries it listed play as this item.
        if (end->playlist_insert_num_entries <= 0) {
            reportError(QStringLiteral("the playlist holds nothing that can be played"));
            return;
        }
        for (int i = 0; i < end->playlist_insert_num_entries; ++i)
            m_entries.insert(end->playlist_insert_id + i, index);
        return;
    default:
        return;
    }
}

void MpvMediaBackend::onPropertyChange(const mpv_event& event)
{
    const auto* property = static_cast<const mpv_event_property*>(event.data);
    const bool isDouble = property->format == MPV_FORMAT_DOUBLE;
    const bool isFlag = property->format == MPV_FORMAT_FLAG;
    const double number = isDouble ? *static_cast<const double*>(property->data) : 0;
    const bool flag = isFlag && *static_cast<const int*>(property->data) != 0;
    switch (event.reply_userdata) {
    case kTimePos:
        // While the end plays out, libmpv already reports the end: the clock carries on.
        if (isDouble && m_fileLoaded && m_restarted && !m_draining && processingState() == ProcessingState::ready
            && !flagNow("eof-reached"))
            takePosition(fromSeconds(number));
        return;
    case kDuration:
        if (isDouble && m_fileLoaded)
            takeDuration(fromSeconds(number));
        return;
    case kPausedForCache:
        if (!isFlag || !m_fileLoaded || m_awaitingRestart)
            return;
        if (flag && processingState() == ProcessingState::ready)
            reportState(ProcessingState::buffering);
        else if (!flag && processingState() == ProcessingState::buffering)
            reportState(ProcessingState::ready);
        return;
    case kEofReached:
        if (!isFlag || !m_fileLoaded || processingState() == ProcessingState::idle
            || processingState() == ProcessingState::completed)
            return;
        m_draining = flag;
        if (flag)
            armDrainTimer();
        else
            m_drainTimer.stop();
        return;
    case kPause:
        // libmpv pauses by itself once the last item has been heard to its end.
        if (flag && m_draining && !enginePaused() && flagNow("pause") && flagNow("eof-reached"))
            finishDrain();
        return;
    case kIdleActive:
        if (flag)
            onIdle();
        return;
    default:
        return;
    }
}

bool MpvMediaBackend::flagNow(const char* name)
{
    int flag = 0;
    return mpv().get_property(m_mpv.get(), name, MPV_FORMAT_FLAG, &flag) >= 0 && flag != 0;
}

void MpvMediaBackend::takePosition(Micros position)
{
    if (!m_advance) {
        reportPosition(std::max(position, Micros::zero()));
        return;
    }
    if (position <= Micros::zero()) {
        // The previous item's end is still playing.
        if (const std::optional<Micros> previous = duration())
            reportPosition(std::max(*previous + position, Micros::zero()));
        return;
    }
    const Advance advance = *m_advance;
    m_advance.reset();
    reportIndex(advance.index);
    reportDuration(advance.duration);
    reportPosition(position);
}

void MpvMediaBackend::takeDuration(Micros duration)
{
    if (m_advance)
        m_advance->duration = duration;
    else
        reportDuration(duration);
}

void MpvMediaBackend::armDrainTimer()
{
    m_drainTimer.stop();
    if (enginePaused() || !duration())
        return;
    const double left = double((*duration() - position()).count()) / speed();
    m_drainTimer.start(std::chrono::duration_cast<std::chrono::milliseconds>(
        Micros(std::llround(std::max(left, 0.0))) + kDrainGrace));
}

void MpvMediaBackend::finishDrain()
{
    m_draining = false;
    m_drainTimer.stop();
    reportCompleted();
}

void MpvMediaBackend::onIdle()
{
    // libmpv went idle on its own: the playlist ran out.
    if (!m_started || processingState() == ProcessingState::idle
        || processingState() == ProcessingState::completed)
        return;
    if (m_lastEndedAtEof)
        reportCompleted();
    else
        reportError(QStringLiteral("nothing in the playlist could be played"));
}

} // namespace mushafcore
