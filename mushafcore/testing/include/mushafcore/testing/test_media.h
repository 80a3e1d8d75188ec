#pragma once
// Test audio made by Debian tools (sox, espeak-ng, lame, ffmpeg) and read back by
// independent decoders and checkers (ffprobe, mpg123, mp3val). Nothing here uses
// the code under test.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace mushafcore::fixtures {

struct ToolRun {
    bool ok = false; // started and exited with 0
    QByteArray out;
    QByteArray err;
};

// Runs a program; a program that is missing or fails is a test failure.
ToolRun runTool(const QString& program, const QStringList& arguments);

// A folder for made media that lives as long as the test process.
QString mediaFolder();

// A WAV made by sox: `synth` is sox's synth effect after the length, e.g. "sine 440".
QString soxWav(const QString& name, int sampleRate, int channels, double seconds, const QString& synth);
// Speech by espeak-ng (22050 Hz, mono).
QString speechWav(const QString& name, const QString& text);
// Encodes with lame at the WAV's own rate; `options` are lame's.
QString lameMp3(const QString& name, const QString& wav, const QStringList& options);
// A 3 s stereo tone at 44100 Hz, CBR 128 kbit/s with a LAME Info frame.
QString threeSecondClip();

struct ProbedPacket {
    qint64 pos = 0;
    qint64 size = 0;
};

struct Probe {
    int sampleRate = 0;
    int channels = 0;
    QList<ProbedPacket> packets; // one per audio frame, in file order
    double duration = 0;  // seconds, the stream's as ffprobe judges it
    double startTime = 0; // seconds: the delay a gapless tag makes it skip
};

// The audio stream and its packets as ffprobe reads them.
Probe ffprobe(const QString& path);
// PCM (16-bit, interleaved) that mpg123 decodes from every frame, with no gapless trimming.
QByteArray mpg123Pcm(const QString& path);
// Samples per channel that mpg123 decodes.
qint64 mpg123Samples(const QString& path, int channels);
// The first channel as ffmpeg decodes it, gapless: what a player sounds.
QList<qint16> ffmpegSamples(const QString& path);
// Samples per channel that mpg123 decodes gapless (its default).
qint64 mpg123GaplessSamples(const QString& path, int channels);
// mp3val's complaints about a file (its WARNING and ERROR lines, but for a missing
// tag); empty for a well-formed file.
QStringList mp3valProblems(const QString& path);

QByteArray readFile(const QString& path);
QString writeFile(const QString& name, const QByteArray& bytes);

} // namespace mushafcore::fixtures
