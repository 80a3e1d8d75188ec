#pragma once
// What a running tasmee session needs of the recorder of its takes: the takes
// recorded so far (oldest first), whether it records or plays, whether the
// microphone could be had, and the commands. A recorder belongs to one session
// and names its files after it, inside the store's takes folder.

#include "features/tasmee/tasmee_session.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace zorva {

class TasmeeSessionStore;

enum class TasmeeRecorderState { idle, recording, playing };

class TasmeeRecorder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::vector<TasmeeTake> takes() const = 0;
    virtual TasmeeRecorderState state() const = 0;
    virtual bool micUnavailable() const = 0;
    // False when the take could not start (busy, no folder, no microphone).
    virtual QCoro::Task<bool> startTake() = 0;
    virtual QCoro::Task<> stopTake() = 0;
    virtual QCoro::Task<> deleteTake(TasmeeTake take) = 0;
    virtual QCoro::Task<> play(TasmeeTake take) = 0;
    virtual QCoro::Task<> stopPlayback() = 0;
    // Stops a running take (its file stays) and lets go of the devices.
    virtual QCoro::Task<> dispose() = 0;

signals:
    void changed();
};

// Lets the recorder stop and let go in its own time, and deletes it after.
void releaseTasmeeRecorder(std::unique_ptr<TasmeeRecorder> recorder);

// Makes the recorder of a session; an empty maker means the session runs without recording.
using TasmeeRecorderMaker = std::function<std::unique_ptr<TasmeeRecorder>(QString sessionId, TasmeeSessionStore store)>;

} // namespace zorva
