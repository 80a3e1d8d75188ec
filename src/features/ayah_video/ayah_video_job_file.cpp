/*
 * Turns one job's fields into the lines the renderer reads: the fixed header first, then the
 * optional background clip, the audio and the layers, each in list order.
 */
#include "features/ayah_video/ayah_video_job_file.h"

#include <QStringList>

namespace zorva {

QByteArray AyahVideoJobFile::text() const
{
    QStringList lines{
        QStringLiteral("zorva-video 1"),
        QStringLiteral("size %1 %2 %3").arg(kWidth).arg(kHeight).arg(kFps),
        QStringLiteral("bitrate %1 %2").arg(kVideoBitrate).arg(kAudioBitrate),
        QStringLiteral("duration %1").arg(durationMs),
        QStringLiteral("output ") + output,
    };
    // Without a clip the line is left out and the backdrop comes as a full-frame layer.
    if (backgroundClip)
        lines.append(QStringLiteral("background %1 ").arg(kLoopCrossfadeMs) + *backgroundClip);
    for (const AyahVideoAudioLine& line : audio)
        lines.append(QStringLiteral("audio %1 ").arg(line.startMs) + line.path);
    for (const AyahVideoLayerLine& line : layers) {
        const PaintedLayer& layer = line.layer;
        // The path is joined after the arg() chain, so a "%1" inside a path is kept as it is and
        // not taken for a place marker.
        lines.append(QStringLiteral("layer %1 %2 %3 %4 %5 %6 %7 %8 %9 ")
                         .arg(layer.x)
                         .arg(layer.y)
                         .arg(layer.width)
                         .arg(layer.height)
                         .arg(line.window.startMs)
                         .arg(line.window.endMs)
                         .arg(line.window.fadeInMs)
                         .arg(line.window.fadeOutMs)
                         .arg(line.lift)
                     + layer.path);
    }
    return lines.join(QLatin1Char('\n')).toUtf8();
}

} // namespace zorva
