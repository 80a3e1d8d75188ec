#pragma once
// The vocabulary of alert sound ids: the packaged adhan voices, announcements and
// tones, and the file sounds (imported "my:" ids, downloaded "u_" ids), with the
// packaged asset each id plays.

#include "features/prayer_times/prayer_event.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zorva {

// The thirteen adhan voices: eleven named recordings, "makkah" ninth, "announce" last.
const QStringList& adhanVoiceIds();
// The seven tones, in the order the pickers list them.
const QStringList& alertToneIds();
inline const QString kDefaultAdhanVoice = QStringLiteral("makkah");

QString defaultAdhanSound(PrayerEvent event);
QStringList alertToneIdsFor(PrayerEvent event);
bool isAlertToneId(const QString& id);
bool isNightMarker(PrayerEvent event);

// Imported sounds: "my:" and eight lowercase hexadecimal digits.
bool isOwnSoundId(const QString& id);
// Downloaded sounds of the published sounds feed: "u_" and twelve of a-z, 0-9.
bool isDashboardSoundId(const QString& id);
bool isFileSoundId(const QString& id);

// Selects the per-prayer recording of the announcement and the reminder before the adhan.
QString eventSoundKey(PrayerEvent event, bool friday);
// The packaged asset of an id, relative to the asset root; none for ids with no packaged file.
std::optional<QString> bundledSoundAsset(const QString& id, PrayerEvent event, bool friday = false);
QString alertToneAsset(const QString& id);
QString preAdhanSoundAsset(PrayerEvent event, bool friday);
inline const QString kChimeAsset = QStringLiteral("assets/sounds/alarm/chime.mp3");

// A packaged adhan voice as this build carries it: its recording, a stand-in the build
// made in its place (listed in "sounds/stand-ins.txt" under the asset root), or no file.
enum class PackagedVoice { recorded, standIn, missing };
// The packaged asset folder; tests put another in its place.
QString& packagedSoundRoot();
// Only the named adhan voices are looked at; every other id reads as recorded.
PackagedVoice packagedVoiceState(const QString& id, const QString& assetRoot = packagedSoundRoot());

bool isMarkerToneFor(const QString& id, PrayerEvent event);
bool isAdhanSoundFor(const QString& id, PrayerEvent prayer);

} // namespace zorva
