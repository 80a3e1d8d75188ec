/*
 * Maps alert sound ids to the packaged files they play and decides which ids an event may use.
 * Packaged ids come from two fixed lists plus "tathweeb" and "last_third", which stand outside
 * both; imported and downloaded ids are recognised by their shape alone, without looking for a
 * file. The asset functions only build relative paths, while packagedVoiceState() reads the disk
 * under an asset root.
 */
#include "features/prayer_alerts/prayer_alert_sounds.h"

#include "utils/build_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace zorva {

const QStringList& adhanVoiceIds()
{
    static const QStringList ids = {
        QStringLiteral("mulla"),    QStringLiteral("fida"),     QStringLiteral("hadhrawi"),
        QStringLiteral("qassas"),   QStringLiteral("bukhari"),  QStringLiteral("surayhi"),
        QStringLiteral("shukri"),   QStringLiteral("alafasy"),  QStringLiteral("makkah"),
        QStringLiteral("abdulbasit"), QStringLiteral("husary"), QStringLiteral("rajhi"),
        QStringLiteral("announce"),
    };
    return ids;
}

const QStringList& alertToneIds()
{
    // "last_third" is absent because these tones are open to every event; alertToneIdsFor() puts
    // it in front for its one event.
    static const QStringList ids = {
        QStringLiteral("chime"),   QStringLiteral("haya"),    QStringLiteral("alarm_1"), QStringLiteral("alarm_2"),
        QStringLiteral("alarm_3"), QStringLiteral("alarm_4"), QStringLiteral("dhikr"),
    };
    return ids;
}

QString defaultAdhanSound(PrayerEvent event)
{
    switch (event) {
    case PrayerEvent::fajr:
        return QStringLiteral("tathweeb");
    case PrayerEvent::sunrise:
    case PrayerEvent::midnight:
        return QStringLiteral("chime");
    case PrayerEvent::lastThird:
        return QStringLiteral("last_third");
    default:
        return kDefaultAdhanVoice;
    }
}

QStringList alertToneIdsFor(PrayerEvent event)
{
    if (event == PrayerEvent::lastThird)
        return QStringList{QStringLiteral("last_third")} + alertToneIds();
    return alertToneIds();
}

// Accepts "last_third" whatever the event; isMarkerToneFor() is the check that takes the event
// into account.
bool isAlertToneId(const QString& id)
{
    return alertToneIds().contains(id) || id == QLatin1String("last_third");
}

bool isNightMarker(PrayerEvent event)
{
    return event == PrayerEvent::midnight || event == PrayerEvent::lastThird;
}

bool isOwnSoundId(const QString& id)
{
    // "\z" matches only at the very end, where "$" would also let a trailing newline through.
    static const QRegularExpression pattern(QStringLiteral("^my:[0-9a-f]{8}\\z"));
    return pattern.match(id).hasMatch();
}

bool isDashboardSoundId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^u_[a-z0-9]{12}\\z"));
    return pattern.match(id).hasMatch();
}

bool isFileSoundId(const QString& id)
{
    return isOwnSoundId(id) || isDashboardSoundId(id);
}

QString eventSoundKey(PrayerEvent event, bool friday)
{
    switch (event) {
    case PrayerEvent::fajr:
    case PrayerEvent::sunrise:
        return QStringLiteral("fajr");
    case PrayerEvent::dhuhr:
        return friday ? QStringLiteral("jumua") : QStringLiteral("dhuhr");
    case PrayerEvent::asr:
        return QStringLiteral("asr");
    case PrayerEvent::maghrib:
        return QStringLiteral("maghrib");
    // Besides isha this takes in the two night markers, midnight and lastThird.
    default:
        return QStringLiteral("isha");
    }
}

std::optional<QString> bundledSoundAsset(const QString& id, PrayerEvent event, bool friday)
{
    // Must come before the voice list, which also holds "announce" and would send it to the adhan
    // folder. For dhuhr on a Friday the result ends in "now_jumua.mp3".
    if (id == QLatin1String("announce"))
        return QStringLiteral("assets/sounds/announce/now_%1.mp3").arg(eventSoundKey(event, friday));
    // "dhikr" and "haya" are also in the tone list, so testing them later would give a path in the
    // alarm folder.
    if (id == QLatin1String("tathweeb") || id == QLatin1String("dhikr") || id == QLatin1String("haya")
        || id == QLatin1String("last_third"))
        return QStringLiteral("assets/sounds/extra/%1.mp3").arg(id);
    if (alertToneIds().contains(id))
        return QStringLiteral("assets/sounds/alarm/%1.mp3").arg(id);
    if (adhanVoiceIds().contains(id))
        return QStringLiteral("assets/sounds/adhan/%1.mp3").arg(id);
    return std::nullopt;
}

QString& packagedSoundRoot()
{
    // Handed out by reference, so an assignment changes the root for the whole process;
    // packagedVoiceState() reads it anew at each call that omits the root.
    static QString root = QString::fromUtf8(buildinfo::packagedAssetsDir());
    return root;
}

PackagedVoice packagedVoiceState(const QString& id, const QString& assetRoot)
{
    // "announce" is a voice id but has one file per prayer elsewhere, so there is no single
    // recording to look for.
    if (id == QLatin1String("announce") || !adhanVoiceIds().contains(id))
        return PackagedVoice::recorded;
    const QString relative = QStringLiteral("adhan/%1.mp3").arg(id);
    const QDir sounds(QDir(assetRoot).filePath(QStringLiteral("sounds")));
    if (!QFileInfo(sounds.filePath(relative)).isFile())
        return PackagedVoice::missing;
    // The list names a few dozen files; anything longer is not read.
    constexpr qint64 kStandInListMax = 64 * 1024;
    QFile list(sounds.filePath(QStringLiteral("stand-ins.txt")));
    if (!list.open(QIODevice::ReadOnly) || list.size() > kStandInListMax)
        return PackagedVoice::recorded;
    // Trimming removes the carriage return of a CRLF file; the rest must equal the whole path,
    // such as "adhan/husary.mp3".
    for (const QByteArray& line : list.readAll().split('\n'))
        if (QString::fromUtf8(line.trimmed()) == relative)
            return PackagedVoice::standIn;
    return PackagedVoice::recorded;
}

QString alertToneAsset(const QString& id)
{
    // Ids with no packaged file, such as imported sounds, give the chime. The event matters only
    // for "announce".
    return bundledSoundAsset(id, PrayerEvent::isha).value_or(kChimeAsset);
}

QString preAdhanSoundAsset(PrayerEvent event, bool friday)
{
    return QStringLiteral("assets/sounds/pre/soon_%1.mp3").arg(eventSoundKey(event, friday));
}

bool isMarkerToneFor(const QString& id, PrayerEvent event)
{
    return alertToneIdsFor(event).contains(id) || isFileSoundId(id);
}

bool isAdhanSoundFor(const QString& id, PrayerEvent prayer)
{
    // Tones are allowed as adhan sounds too, but "last_third" is in neither list and is refused
    // for every prayer.
    return adhanVoiceIds().contains(id) || (prayer == PrayerEvent::fajr && id == QLatin1String("tathweeb"))
        || alertToneIds().contains(id) || isFileSoundId(id);
}

} // namespace zorva
