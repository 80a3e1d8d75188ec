#pragma once
// The desktop's media session on Linux: MPRIS over the session bus
// (org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player at /org/mpris/MediaPlayer2,
// under the name org.mpris.MediaPlayer2.zorva_duvirirar), which GNOME, KDE and the
// sound applets read and drive. It shows what the application last reported
// ("mediaSessionState", platform/host_media_session.h) and turns the desktop's
// commands into "mediaCommand" calls to the application. The application has no
// browse tree or queue to offer here (MPRIS has no browsing), so HasTrackList is
// false; raising and quitting are left to the window and the tray.

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zorva::host {

class MprisMediaSession : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kServiceName = "org.mpris.MediaPlayer2.zorva_duvirirar";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
    // The desktop entry the set-up installs (scripts/setup-desktop-entry.sh), without ".desktop".
    static constexpr const char* kDesktopEntry = "zorva-duvirirar";

    enum class Start { published, noBus, refused };

    // `command` hands a "mediaCommand" argument to the application.
    MprisMediaSession(QDBusConnection bus, std::function<void(QVariantMap)> command, QObject* parent = nullptr);
    ~MprisMediaSession() override;

    // Takes the bus name and the object path; `error` says why when refused. A
    // second start answers as the first did.
    Start start(QString* error = nullptr);
    bool published() const { return m_published; }
    QString serviceName() const { return m_serviceName; }

    // A "mediaSessionState" from the application.
    void update(const QVariantMap& state);

    // What the Player interface reads.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong position() const { return m_position; }
    double rate() const { return m_speed; }
    bool hasItem() const { return m_item.has_value(); }
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canSeek() const;

    // The Player interface's commands.
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void seek(qlonglong offset);
    void setPosition(const QDBusObjectPath& track, qlonglong position);

    // The track id of a media item id: an object path of our own, never under /org/mpris.
    static QDBusObjectPath trackPath(const QString& itemId);

signals:
    // Relayed by the Player adaptor as its Seeked signal.
    void seeked(qlonglong position);

private:
    std::optional<qlonglong> duration() const;
    QVariantMap playerProperties() const;
    void send(const QString& command, std::optional<qlonglong> position = std::nullopt);

    QDBusConnection m_bus;
    std::function<void(QVariantMap)> m_command;
    QObject* m_object;
    std::optional<Start> m_start;
    bool m_published = false;
    QString m_serviceName;

    bool m_playing = false;
    QString m_processingState = QStringLiteral("idle");
    qlonglong m_position = 0;
    double m_speed = 1.0;
    QStringList m_controls;
    QStringList m_actions;
    std::optional<QVariantMap> m_item;
    // A seek the desktop asked for: the next report says where it landed.
    bool m_seekAsked = false;
    // The Player properties as last announced.
    QVariantMap m_announced;
};

} // namespace zorva::host
