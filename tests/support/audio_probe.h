#pragma once
// What FFmpeg's own tools read from an audio file: the first audio stream's codec,
// profile, rate, channels and bit rate by ffprobe, and the mean loudness of the
// decoded sound by ffmpeg's volumedetect, so a recording is judged by programs
// other than the one that wrote it.

#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace zorva::test {

struct ProbedAudio {
    QString format;
    QString codec;
    QString profile;
    int sampleRate = 0;
    int channels = 0;
    qint64 bitRate = 0;
    double seconds = 0;
    // dBFS of the decoded sound; -91 or so for digital silence.
    double meanVolumeDb = 0;
};

inline std::optional<ProbedAudio> probeAudio(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("a:0"),
                 QStringLiteral("-show_entries"),
                 QStringLiteral("stream=codec_name,profile,sample_rate,channels,bit_rate:format=format_name,duration"),
                 QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return std::nullopt;
    ProbedAudio audio;
    bool any = false;
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1).trimmed();
        any = true;
        if (key == QLatin1String("codec_name"))
            audio.codec = value;
        else if (key == QLatin1String("profile"))
            audio.profile = value;
        else if (key == QLatin1String("sample_rate"))
            audio.sampleRate = value.toInt();
        else if (key == QLatin1String("channels"))
            audio.channels = value.toInt();
        else if (key == QLatin1String("bit_rate"))
            audio.bitRate = value.toLongLong();
        else if (key == QLatin1String("format_name"))
            audio.format = value;
        else if (key == QLatin1String("duration"))
            audio.seconds = value.toDouble();
    }
    if (!any || audio.codec.isEmpty())
        return std::nullopt;
    QProcess volume;
    volume.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-nostats"), QStringLiteral("-i"),
                                            path, QStringLiteral("-af"), QStringLiteral("volumedetect"),
                                            QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (!volume.waitForFinished(30000) || volume.exitCode() != 0)
        return std::nullopt;
    const QRegularExpressionMatch mean = QRegularExpression(QStringLiteral("mean_volume: (-?[0-9.]+|-inf) dB"))
                                             .match(QString::fromUtf8(volume.readAllStandardError()));
    if (!mean.hasMatch())
        return std::nullopt;
    audio.meanVolumeDb = mean.captured(1) == QLatin1String("-inf") ? -1000.0 : mean.captured(1).toDouble();
    return audio;
}

} // namespace zorva::test
