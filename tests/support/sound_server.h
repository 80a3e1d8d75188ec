#pragma once
// A PulseAudio of the test's own on a private socket, with one output (a null
// sink, whose monitor is no microphone), and PULSE_SERVER pointing at it for the
// rest of the process. A test plugs in a microphone that hears that output (the
// monitor remapped as a source of its own: Qt lists no monitors, nor does the
// host) and plays a steady tone into the output, so what is recorded is known.
//
// Libraries that keep a connection to the sound server (Qt Multimedia's device
// list among them) connect once per process: a suite that records runs in a
// process of its own and starts its server before anything asks for a device.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zorva::test {

class SoundServer {
public:
    static inline const QString kOutput = QStringLiteral("zorva_out");
    static inline const QString kMicrophone = QStringLiteral("zorva_mic");

    SoundServer() = default;
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;
    ~SoundServer();

    // Starts the daemon with its output and waits until it answers.
    bool start();
    QString address() const { return QStringLiteral("unix:") + m_socket; }

    // pactl against this server; true when it succeeded.
    bool pactl(const QStringList& arguments);
    // Loads a module; its index, or empty when it failed.
    QString loadModule(const QString& module);

    // Another null output beside the first (never the default). False when it failed.
    bool addOutput(const QString& name);
    // A source named `name` that hears `output`, made the default source when
    // `asDefault`. False when it failed.
    bool plugMicrophoneOn(const QString& output, const QString& name, bool asDefault);

    // A source that hears the output, made the default source. False when it failed.
    bool plugMicrophone();
    // Takes that source away again.
    bool unplugMicrophone();
    bool microphonePlugged() const { return !m_microphoneModule.isEmpty(); }

    // A steady sine of `hz` played into `output` until stopTone() or the end of the
    // server (sox makes it, paplay plays it). False when either tool failed.
    bool playTone(double hz = 440.0, const QString& output = kOutput);
    void stopTone();

private:
    // The module of a source hearing `output`'s monitor, empty when it failed.
    QString remapMonitor(const QString& output, const QString& name, bool asDefault);

    // No space in the path: PulseAudio's module arguments are split at spaces.
    QTemporaryDir m_folder{QStringLiteral("/tmp/zorva-pulse-XXXXXX")};
    QString m_socket;
    QProcess m_daemon;
    QProcess m_tone;
    QString m_microphoneModule;
};

} // namespace zorva::test
