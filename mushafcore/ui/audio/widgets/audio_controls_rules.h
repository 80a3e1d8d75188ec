#pragma once
// The arithmetic behind the reader's recitation controls, apart from their
// widgets: the playback speeds, how a speed and a time are written, and how far
// the progress line stands.

#include "mushafcore/media_backend.h"

#include <QString>

#include <array>
#include <optional>

namespace mushafcore {

struct AyahSpan;

inline constexpr std::array<double, 6> kAudioSpeeds{0.75, 1.0, 1.25, 1.5, 1.75, 2.0};

// "AUDIO_SPEED" of the reader's box; 1.0 when missing or not a number.
double storedAudioSpeed();
void storeAudioSpeed(double speed);
// The speed after `stored` in the cycle; 0.75 after 2.0 and after a speed off the list.
double nextAudioSpeed(double stored);
// "1.25×"; in Arabic with Arabic-Indic digits and the Arabic decimal separator.
QString audioSpeedText(double speed, const QString& languageCode);
// "1.25×" in Western digits whatever the language (the settings sheet's chips).
QString audioSpeedChipText(double speed);
// "mm:ss", hours dropped.
QString audioClockText(Micros time);
// Share 0..1 of the progress line: through the ayah under the playhead when the
// continuous engine knows its span, else through the item.
double audioProgress(Micros position, const std::optional<AyahSpan>& span, std::optional<Micros> duration);

} // namespace mushafcore
