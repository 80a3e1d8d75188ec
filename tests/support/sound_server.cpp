/*
 * Runs a PulseAudio daemon on a socket in a private folder and drives it with the pactl, sox and
 * paplay tools. Sound goes from paplay into a null sink, and a remapped source over that sink's
 * monitor gives it back as a microphone. start() has to succeed before the rest, since the other
 * calls talk to the running daemon.
 */
#include "support/sound_server.h"

#include <QTest>

namespace zorva::test {

namespace {

constexpr int kSoundServerWaitMs = 20000;
// Long enough for any test; the player is stopped with the server.
constexpr int kToneSeconds = 600;

} // namespace

SoundServer::~SoundServer()
{
    // The player is a client of the daemon, so it goes first.
    stopTone();
    m_daemon.terminate();
    m_daemon.waitForFinished(5000);
}

bool SoundServer::start()
{
    m_socket = m_folder.filePath(QStringLiteral("native"));
    // With -n no default script is loaded, so the server starts with just the two modules named
    // here, and the idle time of -1 keeps it up while no client is connected.
    m_daemon.setProgram(QStringLiteral("pulseaudio"));
    // Without shared memory: PulseAudio 16 can abort on an assertion of its shared-memory import count when
    // a client leaves while the server still holds its blocks, and the test's server dies mid-run. Over the
    // socket the same sound arrives, a little more slowly.
    m_daemon.setArguments({QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                           QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"), QStringLiteral("-L"),
                           QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + m_socket,
                           QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=") + kOutput});
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start();
    if (!m_daemon.waitForStarted(10000))
        return false;
    // Clients in this process, Qt's audio among them, find the server through this variable, so it
    // must be set before they first connect.
    qputenv("PULSE_SERVER", address().toUtf8());
    // A started process does not mean an open socket yet, so pactl asks until the server answers.
    return QTest::qWaitFor([this] { return pactl({QStringLiteral("info")}); }, kSoundServerWaitMs);
}

bool SoundServer::pactl(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), address()} + arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QString SoundServer::loadModule(const QString& module)
{
    QProcess tool;
    // The text is split at spaces into separate arguments: "module-null-sink sink_name=x" becomes
    // two. A name with a space in it would therefore break apart.
    tool.start(QStringLiteral("pactl"),
               QStringList{QStringLiteral("-s"), address(), QStringLiteral("load-module")} +
                   module.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return {};
    // pactl prints the index of the loaded module, which is what unload-module takes later; empty
    // means failure.
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

bool SoundServer::addOutput(const QString& name)
{
    return !loadModule(QStringLiteral("module-null-sink sink_name=") + name).isEmpty();
}

QString SoundServer::remapMonitor(const QString& output, const QString& name, bool asDefault)
{
    // A null sink offers what is played into it as a source named after it with ".monitor"; the
    // remap gives that source a name of its own.
    const QString module = loadModule(QStringLiteral("module-remap-source source_name=") + name +
                                      QStringLiteral(" master=") + output + QStringLiteral(".monitor"));
    if (module.isEmpty() || (asDefault && !pactl({QStringLiteral("set-default-source"), name})))
        return {};
    return module;
}

bool SoundServer::plugMicrophoneOn(const QString& output, const QString& name, bool asDefault)
{
    return !remapMonitor(output, name, asDefault).isEmpty();
}

bool SoundServer::plugMicrophone()
{
    // Plugging twice must not load a second module, as only one index is kept.
    if (microphonePlugged())
        return true;
    m_microphoneModule = remapMonitor(kOutput, kMicrophone, true);
    return microphonePlugged();
}

bool SoundServer::unplugMicrophone()
{
    if (!microphonePlugged())
        return true;
    const bool unloaded = pactl({QStringLiteral("unload-module"), m_microphoneModule});
    m_microphoneModule.clear();
    return unloaded;
}

bool SoundServer::playTone(double hz, const QString& output)
{
    // The same QProcess and the same tone.wav serve each tone, so the earlier player must have
    // ended.
    stopTone();
    const QString wav = m_folder.filePath(QStringLiteral("tone.wav"));
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                      QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"),
                                      wav, QStringLiteral("synth"), QString::number(kToneSeconds), QStringLiteral("sine"),
                                      QString::number(hz), QStringLiteral("vol"), QStringLiteral("0.5")});
    // 600 s of 16-bit stereo at 44100 Hz is about 106 MB of samples, hence the long wait.
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0)
        return false;
    m_tone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_tone.start(QStringLiteral("paplay"),
                 {QStringLiteral("--server=") + address(), QStringLiteral("--device=") + output, wav});
    // True means that the player runs, not that its sound has already reached a recorder.
    return m_tone.waitForStarted(10000);
}

void SoundServer::stopTone()
{
    if (m_tone.state() == QProcess::NotRunning)
        return;
    m_tone.terminate();
    if (!m_tone.waitForFinished(5000))
        m_tone.kill();
    // Collects a player that had to be killed; returns at once when it has already ended.
    m_tone.waitForFinished(5000);
}

} // namespace zorva::test
