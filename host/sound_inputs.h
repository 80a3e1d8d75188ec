#pragma once
// The microphone as this desktop knows it: whether the sound server (PulseAudio,
// or PipeWire through its PulseAudio service) lists an input device, that is a
// source other than the monitor of an output. It follows the server as devices
// come and go. A desktop asks no permission for the microphone; a device is usable
// when the server has one.

#include <QObject>

#include <memory>

namespace zorva::host {

class SoundInputs : public QObject {
    Q_OBJECT
public:
    enum class State {
        unknown, // the server has not answered yet
        none,    // no input device, or no sound server
        present,
    };

    // Connects to the server at once; the first answer comes as changed().
    explicit SoundInputs(QObject* parent = nullptr);
    ~SoundInputs() override;

    State state() const { return m_state; }
    // Asks the server again, connecting anew when it had gone away.
    void refresh();

signals:
    void changed();

private:
    struct Pulse;
    // The count of input devices, or -1 without a server.
    void apply(int inputs);

    std::unique_ptr<Pulse> m_pulse;
    State m_state = State::unknown;
};

} // namespace zorva::host
