/*
 * Turns an alert sound into playback: the sound is resolved to a file, a focus lease is taken, the
 * file is opened in a media backend, and only then does it start. play() suspends on the lease and
 * on the open, so m_generation decides who still counts: play() past its disposed check, stop(),
 * dispose() and the destructor each raise it, and a resumed play() compares its own number.
 * Completion, errors and the clip limit come back as backend signals and end in stop().
 */
#include "features/prayer_alerts/prayer_sound_player.h"

#include "base/async.h"
#include "features/prayer_alerts/prayer_sound_library.h"
#include "services/alert_audio_focus.h"
#include "utils/build_info.h"
#include "l10n/app_localizations.h"
#include "utils/clock.h"

#include "mushafcore/media_backend.h"
#include "mushafcore/mpv_media_backend.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace zorva {

namespace {

const QString kAssetPrefix = QStringLiteral("assets/");

} // namespace

// The factory is a local static returned by reference, so an assignment to the result changes what
// later callers get. Settings such as the packaged folder are read when a player is made, not when
// the factory is.
PrayerSoundPlayerFactory& prayerSoundPlayerFactory()
{
    static PrayerSoundPlayerFactory factory = [] {
        return std::unique_ptr<PrayerSoundPlayer>(std::make_unique<MediaPrayerSoundPlayer>(
            PrayerSoundLibrary::instance(), AlertAudioFocus::instance(), Clock::system(),
            [] { return std::unique_ptr<mushafcore::MediaBackend>(std::make_unique<mushafcore::MpvMediaBackend>()); },
            QString::fromUtf8(buildinfo::packagedAssetsDir())));
    };
    return factory;
}

MediaPrayerSoundPlayer::MediaPrayerSoundPlayer(PrayerSoundLibrary& library, AlertAudioFocus& focus, Clock& clock,
                                               BackendFactory makeBackend, QString assetRoot, QObject* parent)
    : PrayerSoundPlayer(parent), m_library(library), m_focus(focus), m_clock(clock),
      m_makeBackend(std::move(makeBackend)), m_assetRoot(std::move(assetRoot))
{
}

MediaPrayerSoundPlayer::~MediaPrayerSoundPlayer()
{
    ++m_generation;
    // A player destroyed while it loads or sounds still holds a lease, which goes back here.
    releaseLease();
}

// A library file is returned as it is, with no language variant. Otherwise the asset loses its
// prefix and goes under m_assetRoot: "assets/sounds/alarm/chime.mp3" under "/packaged" gives
// "/packaged/sounds/alarm/chime.mp3".
QString MediaPrayerSoundPlayer::sourceOf(const PrayerAlertSound& sound) const
{
    QString asset;
    if (const auto* own = std::get_if<OwnAlertSound>(&sound)) {
        if (const auto file = fileSoundPath(own->id, m_library))
            return *file;
        asset = own->fallback;
    } else {
        asset = std::get<BundledAlertSound>(sound).asset;
    }
    return spokenInInterfaceLanguage(
        QDir(m_assetRoot).filePath(asset.startsWith(kAssetPrefix) ? asset.mid(kAssetPrefix.size()) : asset));
}

QString MediaPrayerSoundPlayer::spokenInInterfaceLanguage(const QString& path) const
{
    // The spoken announcements and reminders have an Arabic recording in an "ar"
    // folder beside them; the other packaged sounds have no words.
    const QFileInfo file(path);
    // Just the folder directly above the file counts, so "announce/now_fajr.mp3" can become
    // "announce/ar/now_fajr.mp3", while "alarm/chime.mp3" never changes.
    const QString folder = file.dir().dirName();
    if (AppLocalizations::of().isEnglish()
        || (folder != QLatin1String("announce") && folder != QLatin1String("pre")))
        return path;
    const QString arabic = file.dir().filePath(QStringLiteral("ar/") + file.fileName());
    return QFileInfo::exists(arabic) ? arabic : path;
}

QString MediaPrayerSoundPlayer::fallbackOf(const PrayerAlertSound& sound) const
{
    const auto* own = std::get_if<OwnAlertSound>(&sound);
    if (!own || own->fallback.isEmpty())
        return {};
    const QString& asset = own->fallback;
    return spokenInInterfaceLanguage(
        QDir(m_assetRoot).filePath(asset.startsWith(kAssetPrefix) ? asset.mid(kAssetPrefix.size()) : asset));
}

mushafcore::MediaBackend& MediaPrayerSoundPlayer::backend()
{
    // Made on the first play and kept, so the signals are connected once for each backend.
    if (!m_backend) {
        m_backend = m_makeBackend();
        connect(m_backend.get(), &mushafcore::MediaBackend::completed, this, [this] { stopSoon(); });
        connect(m_backend.get(), &mushafcore::MediaBackend::errorOccurred, this, [this](const QString& error) {
            qDebug().noquote() << "[prayer-sounds] playback broke off: " + error;
            // An error during loading must not stop anything: stop() would raise m_generation and
            // so cancel the packaged fallback that play() is about to open.
            if (m_playing.value())
                stopSoon();
        });
        // The clip is cut here: the engine plays whole files only.
        connect(m_backend.get(), &mushafcore::MediaBackend::positionChanged, this,
                [this](std::chrono::microseconds position) {
                    if (m_clipEnd && m_playing.value() && position >= *m_clipEnd)
                        stopSoon();
                });
    }
    return *m_backend;
}

void MediaPrayerSoundPlayer::stopSoon()
{
    // A QCoro task starts at once and stop() never suspends, so the stop is complete when this
    // returns.
    fireAndForget(stop(), QStringLiteral("[prayer-sounds] stop"));
}

void MediaPrayerSoundPlayer::releaseLease()
{
    if (m_lease) {
        m_lease->release();
        m_lease.reset();
    }
}

QCoro::Task<> MediaPrayerSoundPlayer::play(PrayerAlertSound sound, double volume,
                                           std::optional<std::chrono::seconds> clip, std::optional<QDateTime> notAfter)
{
    if (m_disposed)
        co_return;
    const quint64 g = ++m_generation;
    // The player can go while a wait below is under way (the program quits during an
    // adhan): its backend then settles the open as it goes, and this resumes after.
    const QPointer<MediaPrayerSoundPlayer> self(this);
    try {
        mushafcore::MediaBackend& player = backend();
        // A play that replaces another takes over its lease, so there is never a second one.
        if (!m_lease)
            m_lease = m_focus.acquire();
        player.stop();
        co_await m_lease->ready();
        // A superseded play leaves without releasing: m_lease and m_playing now belong to the
        // later call.
        if (!self || g != m_generation)
            co_return;
        const QString source = sourceOf(sound);
        const QString fallback = fallbackOf(sound);
        // C++ allows no co_await inside a catch handler, so the message is carried out of it and
        // the fallback is opened below.
        std::optional<QString> refusal;
        try {
            QList<QUrl> items{QUrl::fromLocalFile(source)};
            co_await player.open(std::move(items));
        } catch (const mushafcore::MediaError& error) {
            if (!self)
                co_return;
            // A file the user chose that will not play must not leave the prayer
            // silent: its packaged fallback sounds instead.
            if (g != m_generation || fallback.isEmpty() || fallback == source)
                throw;
            refusal = error.message();
        }
        if (refusal) {
            qDebug().noquote() << "[prayer-sounds] " + source + " does not play (" + *refusal
                                      + "); playing the packaged sound";
            QList<QUrl> items{QUrl::fromLocalFile(fallback)};
            co_await player.open(std::move(items));
        }
        if (!self)
            co_return;
        // Rounded, not truncated: 0.29 * 100 is slightly under 29 in floating point and would
        // become 28. Out of range, 1.7 gives 100 and -0.3 gives 0.
        player.setVolume(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
        if (g != m_generation)
            co_return;
        // Checked after the waits, because the focus and the loading are what can use up the time.
        // A sound exactly on its deadline still plays.
        if (notAfter && *notAfter < m_clock.now()) {
            qDebug().noquote() << "[prayer-sounds] held up past its minute; not played";
            m_playing.setValue(false);
            player.stop();
            releaseLease();
            co_return;
        }
        // Set before playback starts, so that the first position report meets this play's limit
        // and not one left from an earlier clip.
        m_clipEnd = clip ? std::optional<std::chrono::microseconds>(*clip) : std::nullopt;
        m_playing.setValue(true);
        player.play();
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        qDebug().noquote() << QStringLiteral("[prayer-sounds] playback failed: ") + QString::fromUtf8(error.what());
        if (g == m_generation) {
            m_playing.setValue(false);
            releaseLease();
        }
    }
}

QCoro::Task<> MediaPrayerSoundPlayer::stop()
{
    ++m_generation;
    m_playing.setValue(false);
    m_clipEnd.reset();
    // The lease leaves the member first but is released last, after the backend is silent, so that
    // other players do not resume over the end of the alert.
    std::unique_ptr<AlertFocusLease> lease = std::move(m_lease);
    if (m_backend)
        m_backend->stop();
    if (lease)
        lease->release();
    co_return;
}

QCoro::Task<> MediaPrayerSoundPlayer::dispose()
{
    ++m_generation;
    m_disposed = true;
    releaseLease();
    if (m_backend) {
        // Cut off before the backend stops, so that nothing it emits on the way out reaches
        // stopSoon().
        disconnect(m_backend.get(), nullptr, this, nullptr);
        m_backend->stop();
        m_backend.reset();
    }
    m_playing.setValue(false);
    co_return;
}

} // namespace zorva
