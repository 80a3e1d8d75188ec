/*
 * Reads and writes the playback speed kept in the reader's box, steps it through the fixed list,
 * and turns speeds, times and playhead positions into what the controls show. A stored speed is
 * checked on reading, so callers get a finite number. The other functions work from their
 * arguments alone and keep no state.
 */
#include "audio/widgets/audio_controls_rules.h"

#include "mushafcore/ayah_timeline.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_box.h"

#include <algorithm>
#include <cmath>

namespace mushafcore {

double storedAudioSpeed()
{
    const std::optional<nlohmann::ordered_json> value = ReaderBox::current().get(StorageConstants::kAudioSpeed);
    if (!value || !value->is_number())
        return 1.0;
    const double speed = value->get<double>();
    return std::isfinite(speed) ? speed : 1.0;
}

void storeAudioSpeed(double speed) { ReaderBox::current().put(StorageConstants::kAudioSpeed, speed); }

double nextAudioSpeed(double stored)
{
    // A stored double need not equal a listed one exactly, hence the tolerance. The modulo turns
    // the index after the last into 0, so 2.0 gives 0.75.
    for (size_t i = 0; i < kAudioSpeeds.size(); ++i)
        if (std::abs(kAudioSpeeds[i] - stored) < 0.01)
            return kAudioSpeeds[(i + 1) % kAudioSpeeds.size()];
    return kAudioSpeeds.front();
}

QString audioSpeedChipText(double speed) { return QString::number(speed) + QChar(0x00D7); }

QString audioSpeedText(double speed, const QString& languageCode)
{
    QString text = QString::number(speed);
    if (languageCode == QStringLiteral("ar"))
        text = convertEnglishNumbersToArabic(text.replace(QLatin1Char('.'), QChar(0x066B)));
    return text + QChar(0x00D7);
}

QString audioClockText(Micros time)
{
    const qint64 seconds = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(time).count());
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double audioProgress(Micros position, const std::optional<AyahSpan>& span, std::optional<Micros> duration)
{
    Micros elapsed = position;
    Micros total = duration.value_or(Micros::zero());
    if (span) {
        // With a span the item's duration is ignored: at 12 s in 10..14 s, 2 s of 4 s give 0.5.
        // The inner max keeps clamp's upper bound from falling below its lower one.
        total = span->end - span->start;
        elapsed = std::clamp(position - span->start, Micros::zero(), std::max(total, Micros::zero()));
    }
    const qint64 totalMs = std::chrono::duration_cast<std::chrono::milliseconds>(total).count();
    if (totalMs <= 0)
        return 0;
    const qint64 elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return std::clamp(double(elapsedMs) / double(totalMs), 0.0, 1.0);
}

} // namespace mushafcore
