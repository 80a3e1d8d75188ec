/*
 * Makes test audio by running command-line tools and reads it back through other tools' decoders.
 * Tool calls go through runTool, which records trouble as a gtest failure yet still returns, so
 * callers carry on with whatever output there is. The sox, espeak-ng and lame makers write into
 * one shared temporary folder and take an existing file as done, so within a process a name must
 * stand for one recipe. writeFile shares that folder but overwrites. The decoders' standard output
 * is turned into packets, sample counts or complaint lines.
 */
#include "mushafcore/testing/test_media.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>

namespace mushafcore::fixtures {

// Blocks for up to 30 s until the program starts and 120 s until it ends. Both early returns leave
// ok false and out and err empty.
ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << program.toStdString() << " could not be started (is it installed?)";
        return run;
    }
    // Gives the tool end-of-file on standard input, so one that reads it does not sit waiting
    // until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        // kill() does not wait for the end; the process should be gone before QProcess is
        // destroyed.
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    // The exit code means nothing after a crash, so the exit status is checked too.
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.ok)
        ADD_FAILURE() << program.toStdString() << ' ' << arguments.join(' ').toStdString() << " failed: "
                      << run.err.toStdString();
    return run;
}

QString mediaFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

QString soxWav(const QString& name, int sampleRate, int channels, double seconds, const QString& synth)
{
    const QString path = QDir(mediaFolder()).filePath(name + QStringLiteral(".wav"));
    // Only the name is compared: asking for "a" at 44100 Hz and then at 22050 Hz returns the 44100
    // Hz file both times.
    if (QFile::exists(path))
        return path;
    // -R: the same samples on every run.
    QStringList arguments = {QStringLiteral("-R"), QStringLiteral("-n"), QStringLiteral("-r"),
                             QString::number(sampleRate), QStringLiteral("-c"), QString::number(channels),
                             QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("synth"),
                             QString::number(seconds, 'f', 3)};
    // No shell splits the arguments, so "sine 440" must become two list entries here.
    arguments += synth.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    runTool(QStringLiteral("sox"), arguments);
    return path;
}

QString speechWav(const QString& name, const QString& text)
{
    // Shares its .wav names with soxWav; whichever runs first under a name decides the content.
    const QString path = QDir(mediaFolder()).filePath(name + QStringLiteral(".wav"));
    if (!QFile::exists(path))
        runTool(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), path, text});
    return path;
}

QString lameMp3(const QString& name, const QString& wav, const QStringList& options)
{
    const QString path = QDir(mediaFolder()).filePath(name + QStringLiteral(".mp3"));
    if (!QFile::exists(path))
        runTool(QStringLiteral("lame"), QStringList{QStringLiteral("--quiet")} + options + QStringList{wav, path});
    return path;
}

QString threeSecondClip()
{
    const QString wav = soxWav(QStringLiteral("three_seconds"), 44100, 2, 3.0, QStringLiteral("sine 440"));
    return lameMp3(QStringLiteral("three_seconds"), wav, {QStringLiteral("-b"), QStringLiteral("128")});
}

Probe ffprobe(const QString& path)
{
    const ToolRun run = runTool(QStringLiteral("ffprobe"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                 QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                                 QStringLiteral("stream=sample_rate,channels,duration,start_time:packet=pos,size"),
                                 QStringLiteral("-of"), QStringLiteral("json"), path});
    Probe probe;
    // With exceptions off, unreadable output parses to a discarded value, which is no object, and
    // the zeroed probe is returned.
    const nlohmann::json json = nlohmann::json::parse(run.out.toStdString(), nullptr, false);
    if (!json.is_object())
        return probe;
    // ffprobe's JSON writes some numbers as strings (sample_rate "44100") and others plainly
    // (channels 2).
    auto number = [](const nlohmann::json& value) -> qint64 {
        return value.is_string() ? std::stoll(value.get<std::string>()) : value.get<qint64>();
    };
    if (json.contains("streams") && !json["streams"].empty()) {
        probe.sampleRate = int(number(json["streams"][0]["sample_rate"]));
        probe.channels = int(number(json["streams"][0]["channels"]));
        const nlohmann::json& stream = json["streams"][0];
        // These fields may be absent; they then count as 0.
        auto seconds = [&](const char* key) {
            return stream.contains(key) && stream[key].is_string() ? std::stod(stream[key].get<std::string>()) : 0.0;
        };
        probe.duration = seconds("duration");
        probe.startTime = seconds("start_time");
    }
    if (json.contains("packets")) {
        for (const nlohmann::json& packet : json["packets"])
            probe.packets.append({number(packet["pos"]), number(packet["size"])});
    }
    return probe;
}

QByteArray mpg123Pcm(const QString& path)
{
    return runTool(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("--no-gapless"),
                                              QStringLiteral("-e"), QStringLiteral("s16"), QStringLiteral("-s"), path})
        .out;
}

// Two bytes a sample: 4608 bytes of stereo give 4608 / 2 / 2 = 1152. `channels` must be the file's
// own count, as nothing checks it.
qint64 mpg123Samples(const QString& path, int channels)
{
    return mpg123Pcm(path).size() / 2 / channels;
}

QList<qint16> ffmpegSamples(const QString& path)
{
    const QByteArray pcm = runTool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                              QStringLiteral("-i"), path, QStringLiteral("-map_channel"),
                                                              QStringLiteral("0.0.0"), QStringLiteral("-f"),
                                                              QStringLiteral("s16le"), QStringLiteral("-")})
                               .out;
    // Sized first so that memcpy has room. The division drops an odd last byte, and the
    // little-endian samples are copied unswapped, which suits a little-endian host.
    QList<qint16> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.constData(), std::size_t(samples.size()) * 2);
    return samples;
}

qint64 mpg123GaplessSamples(const QString& path, int channels)
{
    return runTool(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("s16"),
                                              QStringLiteral("-s"), path})
               .out.size()
        / 2 / channels;
}

QStringList mp3valProblems(const QString& path)
{
    const ToolRun run = runTool(QStringLiteral("mp3val"), {path});
    QStringList problems;
    for (const QByteArray& line : (run.out + run.err).split('\n')) {
        // A clip without tags is well formed; mp3val only remarks on it.
        if ((line.startsWith("WARNING") || line.startsWith("ERROR")) && !line.contains("No supported tags"))
            problems.append(QString::fromUtf8(line));
    }
    return problems;
}

// An unreadable file gives an empty array and no test failure, just like an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the path even after a failure. The file is flushed and closed on return, before a caller
// can open it.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(mediaFolder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

} // namespace mushafcore::fixtures
