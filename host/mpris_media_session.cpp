/*
 * Mirrors the player state the application reports onto D-Bus and passes the desktop's commands
 * back. Two adaptors sit on a bare helper object; the player one forwards its reads and slots to
 * MprisMediaSession. update() replaces the whole snapshot, then announces the differences and any
 * position jump. Commands go out through send() and change no playback state themselves, so the
 * desktop sees their effect with a later update(). start() must succeed before update() announces
 * anything. Positions and lengths are in microseconds.
 */
#include "mpris_media_session.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusError>
#include <QDBusMessage>

#include <unistd.h>

namespace zorva::host {

namespace {

// A position report that moves back by more than this, or on by more than
// kForwardJump, was a seek: while playing, reports come many times a second.
constexpr qlonglong kBackwardJump = 1'000'000;
// Both limits are strict. From 10 s, a report of 13 s moves exactly 3'000'000 and is ordinary
// progress, while 14 s counts as a seek.
constexpr qlonglong kForwardJump = 3'000'000;

class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(QObject* object) : QDBusAbstractAdaptor(object) {}

    bool canQuit() const { return false; }
    bool canRaise() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QCoreApplication::applicationName(); }
    QString desktopEntry() const { return QString::fromLatin1(MprisMediaSession::kDesktopEntry); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    // CanRaise and CanQuit are false: the desktop does not call these.
    void Raise() {}
    void Quit() {}
};

class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    MprisPlayerAdaptor(QObject* object, MprisMediaSession& session) : QDBusAbstractAdaptor(object), m_session(session)
    {
        connect(&m_session, &MprisMediaSession::seeked, this, &MprisPlayerAdaptor::Seeked);
    }

    QString playbackStatus() const { return m_session.playbackStatus(); }
    double rate() const { return m_session.rate(); }
    QVariantMap metadata() const { return m_session.metadata(); }
    // Recitation always plays at full volume; the desktop's own mixer sets the level.
    double volume() const { return 1.0; }
    qlonglong position() const { return m_session.position(); }
    // The range stretches to include the present rate: 1.25 gives 1.0 to 1.25, 0.75 gives 0.75 to
    // 1.0. playerProperties() repeats this formula and must stay in step.
    double minimumRate() const { return std::min(1.0, m_session.rate()); }
    double maximumRate() const { return std::max(1.0, m_session.rate()); }
    bool canGoNext() const { return m_session.canGoNext(); }
    bool canGoPrevious() const { return m_session.canGoPrevious(); }
    bool canPlay() const { return m_session.hasItem(); }
    bool canPause() const { return m_session.hasItem(); }
    bool canSeek() const { return m_session.canSeek(); }
    bool canControl() const { return true; }

public slots:
    void Next() { m_session.next(); }
    void Previous() { m_session.previous(); }
    void Pause() { m_session.pause(); }
    void PlayPause() { m_session.playPause(); }
    void Stop() { m_session.stop(); }
    void Play() { m_session.play(); }
    void Seek(qlonglong Offset) { m_session.seek(Offset); }
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) { m_session.setPosition(TrackId, Position); }
    // No addresses are opened from outside (SupportedUriSchemes is empty).
    void OpenUri(const QString&) {}

signals:
    void Seeked(qlonglong Position);

private:
    MprisMediaSession& m_session;
};

} // namespace

MprisMediaSession::MprisMediaSession(QDBusConnection bus, std::function<void(QVariantMap)> command, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_command(std::move(command)), m_object(new QObject(this))
{
    // ExportAdaptors looks for adaptors among the registered object's children, so both get
    // m_object as parent, which also frees them. The session's own signals and methods stay off
    // the bus.
    new MprisRootAdaptor(m_object);
    new MprisPlayerAdaptor(m_object, *this);
    // The baseline is the empty state. Updates before start() leave it alone, so the first one
    // after publishing announces everything that differs from it.
    m_announced = playerProperties();
}

MprisMediaSession::~MprisMediaSession()
{
    if (!m_published)
        return;
    // QDBusConnection is a handle to a shared connection that can outlive this object, so both are
    // given back by hand. The name goes first, so no client finds it without an object.
    m_bus.unregisterService(m_serviceName);
    m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

MprisMediaSession::Start MprisMediaSession::start(QString* error)
{
    // The first outcome is kept, failures too: a refused start is not tried again, and a repeated
    // call leaves `error` untouched.
    if (m_start)
        return *m_start;
    if (!m_bus.isConnected()) {
        m_start = Start::noBus;
        return *m_start;
    }
    // The object goes up before the name, so a client that reacts to the name's appearance can
    // call it at once.
    if (!m_bus.registerObject(QString::fromLatin1(kObjectPath), m_object, QDBusConnection::ExportAdaptors)) {
        if (error)
            *error = QStringLiteral("the media session's object path is taken on this bus");
        m_start = Start::refused;
        return *m_start;
    }
    // A second copy of the program on the same bus takes the name MPRIS gives extra instances.
    const QString name = QString::fromLatin1(kServiceName);
    // Process 4321 would ask for org.mpris.MediaPlayer2.zorva_duvirirar.instance4321, and only if
    // the plain name is not granted.
    const QString instance = name + QStringLiteral(".instance") + QString::number(::getpid());
    for (const QString& candidate : {name, instance}) {
        if (m_bus.registerService(candidate)) {
            m_serviceName = candidate;
            m_published = true;
            m_start = Start::published;
            return *m_start;
        }
    }
    if (error)
        *error = m_bus.lastError().message();
    m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
    m_start = Start::refused;
    return *m_start;
}

QDBusObjectPath MprisMediaSession::trackPath(const QString& itemId)
{
    // Object path elements allow only letters, digits and underscores, so the id's UTF-8 bytes go
    // in as hex: "7" becomes t37. The leading t keeps the element non-empty for an empty id.
    return QDBusObjectPath(QStringLiteral("/org/zorva/Duvirirar/track/t") + QString::fromLatin1(itemId.toUtf8().toHex()));
}

std::optional<qlonglong> MprisMediaSession::duration() const
{
    // A missing duration gives nullopt, not 0, so metadata() leaves the length out and seek() and
    // setPosition() apply no upper limit.
    if (!m_item || !m_item->contains(QStringLiteral("duration")))
        return std::nullopt;
    return m_item->value(QStringLiteral("duration")).toLongLong();
}

QString MprisMediaSession::playbackStatus() const
{
    // These states outrank m_playing: a report with playing true and completed still reads
    // Stopped.
    if (!m_item || m_processingState == QLatin1String("idle") || m_processingState == QLatin1String("completed"))
        return QStringLiteral("Stopped");
    return m_playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QVariantMap MprisMediaSession::metadata() const
{
    // NoTrack is the path MPRIS reserves for this case; the wrapper makes it travel as an object
    // path, not a string.
    if (!m_item)
        return {{QStringLiteral("mpris:trackid"),
                 QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
    const QVariantMap& item = *m_item;
    QVariantMap map{{QStringLiteral("mpris:trackid"), QVariant::fromValue(trackPath(item.value(QStringLiteral("id")).toString()))},
                    {QStringLiteral("xesam:title"), item.value(QStringLiteral("title")).toString()},
                    {QStringLiteral("xesam:album"), item.value(QStringLiteral("album")).toString()}};
    const QString artist = item.value(QStringLiteral("artist")).toString();
    if (!artist.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{artist});
    if (const std::optional<qlonglong> length = duration())
        map.insert(QStringLiteral("mpris:length"), *length);
    const QString art = item.value(QStringLiteral("artUri")).toString();
    if (!art.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), art);
    return map;
}

bool MprisMediaSession::canGoNext() const { return m_item && m_controls.contains(QStringLiteral("skipToNext")); }

bool MprisMediaSession::canGoPrevious() const { return m_item && m_controls.contains(QStringLiteral("skipToPrevious")); }

bool MprisMediaSession::canSeek() const { return m_item && m_actions.contains(QStringLiteral("seek")); }

// What PropertiesChanged can report. The keys must match the adaptor's property names, and a
// changing property left out here would change without clients being told. Volume and CanControl
// are constant.
QVariantMap MprisMediaSession::playerProperties() const
{
    return {{QStringLiteral("PlaybackStatus"), playbackStatus()},
            {QStringLiteral("Rate"), m_speed},
            {QStringLiteral("MinimumRate"), std::min(1.0, m_speed)},
            {QStringLiteral("MaximumRate"), std::max(1.0, m_speed)},
            {QStringLiteral("Metadata"), metadata()},
            {QStringLiteral("CanGoNext"), canGoNext()},
            {QStringLiteral("CanGoPrevious"), canGoPrevious()},
            {QStringLiteral("CanPlay"), hasItem()},
            {QStringLiteral("CanPause"), hasItem()},
            {QStringLiteral("CanSeek"), canSeek()}};
}

void MprisMediaSession::update(const QVariantMap& state)
{
    const QString previousTrack = m_item ? m_item->value(QStringLiteral("id")).toString() : QString();
    const qlonglong previousPosition = m_position;
    m_playing = state.value(QStringLiteral("playing")).toBool();
    m_processingState = state.value(QStringLiteral("processingState")).toString();
    m_position = std::max<qlonglong>(0, state.value(QStringLiteral("position")).toLongLong());
    m_speed = state.value(QStringLiteral("speed"), 1.0).toDouble();
    m_controls = state.value(QStringLiteral("controls")).toStringList();
    m_actions = state.value(QStringLiteral("systemActions")).toStringList();
    if (state.contains(QStringLiteral("item")))
        m_item = state.value(QStringLiteral("item")).toMap();
    else
        m_item.reset();
    // The state is kept even when unpublished, but m_announced must not move on, since nothing was
    // sent.
    if (!m_published)
        return;

    // Only what changed is announced; the position never is (MPRIS readers ask for it).
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.constBegin(); it != now.constEnd(); ++it)
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    m_announced = now;
    if (!changed.isEmpty()) {
        // Qt does not send PropertiesChanged for adaptor properties, so it is built here. The last
        // argument, for properties named without a value, stays empty.
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
        m_bus.send(signal);
    }

    const QString track = m_item ? m_item->value(QStringLiteral("id")).toString() : QString();
    const qlonglong moved = m_position - previousPosition;
    // A jump counts only within one track: going from 90 s of one item to the start of the next is
    // no seek, while 90 s to 10 s in the same item is.
    const bool jumped = track == previousTrack && (moved < -kBackwardJump || moved > kForwardJump);
    // std::exchange stands first so that the flag is cleared even when the jump alone would do;
    // after || it could be skipped and cause a second Seeked on the next report. A requested seek
    // of 500 ms is signalled through the flag only.
    if (m_item && (std::exchange(m_seekAsked, false) || jumped))
        emit seeked(m_position);
}

void MprisMediaSession::send(const QString& command, std::optional<qlonglong> position)
{
    QVariantMap argument{{QStringLiteral("command"), command}};
    if (position)
        argument.insert(QStringLiteral("position"), *position);
    if (m_command)
        m_command(argument);
}

void MprisMediaSession::play()
{
    if (hasItem())
        send(QStringLiteral("play"));
}

void MprisMediaSession::pause()
{
    if (hasItem())
        send(QStringLiteral("pause"));
}

void MprisMediaSession::playPause()
{
    if (playbackStatus() == QLatin1String("Playing"))
        pause();
    else
        play();
}

void MprisMediaSession::stop() { send(QStringLiteral("stop")); }

void MprisMediaSession::next()
{
    if (canGoNext())
        send(QStringLiteral("skipToNext"));
}

void MprisMediaSession::previous()
{
    if (canGoPrevious())
        send(QStringLiteral("skipToPrevious"));
}

void MprisMediaSession::seek(qlonglong offset)
{
    if (!canSeek())
        return;
    // Based on the last reported position and clamped at the start: 5 s with an offset of -20 s
    // gives 0.
    const qlonglong target = std::max<qlonglong>(0, m_position + offset);
    // Past the end is the next track, as MPRIS has it.
    if (const std::optional<qlonglong> length = duration(); length && target > *length) {
        // next() still checks canGoNext(), so with no next track on offer nothing is sent. A
        // target equal to the length remains a seek.
        next();
        return;
    }
    // Set before send(), so that a report delivered while the command runs already finds it.
    m_seekAsked = true;
    send(QStringLiteral("seek"), target);
}

void MprisMediaSession::setPosition(const QDBusObjectPath& track, qlonglong position)
{
    // canSeek() comes first because it guarantees m_item is set for the dereference. The track
    // check drops a request meant for an item that has since changed. Out-of-range positions are
    // ignored, not clamped as in seek(); the exact length is accepted.
    if (!canSeek() || track != trackPath(m_item->value(QStringLiteral("id")).toString()) || position < 0)
        return;
    if (const std::optional<qlonglong> length = duration(); length && position > *length)
        return;
    m_seekAsked = true;
    send(QStringLiteral("seek"), position);
}

} // namespace zorva::host

#include "mpris_media_session.moc"
