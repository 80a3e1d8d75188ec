#pragma once
// A real MP3 of a plain tone, made by sox and lame, for tests and flows that need
// a file a media player really decodes.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zorva::test {

// Writes `mp3` (a wave file beside it on the way); false when a tool failed.
inline bool makeToneMp3(const QString& mp3, double seconds = 0.5, int hertz = 440)
{
    const QString wav = mp3 + QStringLiteral(".wav");
    const bool made =
        QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                                                  wav, QStringLiteral("synth"), QString::number(seconds),
                                                  QStringLiteral("sine"), QString::number(hertz)}) == 0 &&
        QProcess::execute(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, mp3}) == 0;
    QFile::remove(wav);
    return made && QFileInfo(mp3).size() > 0;
}

// The MP3's bytes; empty when it could not be made.
inline QByteArray toneMp3Bytes(const QString& scratchFile, double seconds = 0.5, int hertz = 440)
{
    if (!makeToneMp3(scratchFile, seconds, hertz))
        return {};
    QFile file(scratchFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace zorva::test
