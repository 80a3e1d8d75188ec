#pragma once
// Speech to text through the plug-in library zorva_whisper. A decode blocks its thread
// for a long while, so one recogniser lives on one thread of its own and the window's
// thread talks to it only by messages: numbered requests of 16 kHz float samples,
// moved across without a copy, and replies of text or a failure.
//
// ZorvaWhisper is the recogniser itself (used on the worker's thread only);
// ZorvaWhisperWorker is the window's side of one such thread.

#include "utils/plugin_library.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

class QThread;

namespace zorva {

// In this order: a failure crosses from the worker as its position.
enum class ZorvaWhisperFailure { library, model, backend, memory, decode, argument };
QString toName(ZorvaWhisperFailure failure);

class ZorvaWhisperException : public std::runtime_error {
public:
    explicit ZorvaWhisperException(ZorvaWhisperFailure failure);
    ZorvaWhisperFailure failure() const { return m_failure; }
    // The failure a negative code of the library stands for.
    static ZorvaWhisperException fromCode(int code);

private:
    ZorvaWhisperFailure m_failure;
};

// A recogniser or worker used after it was disposed or closed.
class ZorvaWhisperStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The engine's text as UTF-8 bytes: malformed sequences (a text cut inside a letter)
// are dropped, never shown as replacement marks.
QString whisperTextFromBytes(const char* bytes, int length);

struct ZorvaWhisperBindings {
    void* (*open)(const char* modelPath, const char* backendFolder, int32_t threads, int32_t* error) = nullptr;
    void (*close)(void* handle) = nullptr;
    float* (*pcmIn)(void* handle) = nullptr;
    int32_t (*transcribe)(void* handle, int32_t samples) = nullptr;
    const char* (*text)(void* handle) = nullptr;
    const char* (*version)() = nullptr;
};

// The library's functions, bound by name from an absolute path, once per instance.
class ZorvaWhisperLibrary : public PluginBinding<ZorvaWhisperBindings> {
public:
    using Bindings = ZorvaWhisperBindings;

    explicit ZorvaWhisperLibrary(QString absolutePath);
    // Where this build put the library.
    static QString installedPath();
};

class ZorvaWhisper {
public:
    static constexpr int kMaxSamples = 480'000;

    // Throws ZorvaWhisperException: library when the library is not bound, else the
    // failure of the library's code. The engine's backends are looked for in the
    // library's folder.
    static std::unique_ptr<ZorvaWhisper> open(ZorvaWhisperLibrary& library, const QString& modelPath, int threads);
    ~ZorvaWhisper();
    ZorvaWhisper(const ZorvaWhisper&) = delete;
    ZorvaWhisper& operator=(const ZorvaWhisper&) = delete;

    // The text heard; "" for nothing. Throws ZorvaWhisperException (argument for more
    // than 480,000 samples) or ZorvaWhisperStateError once disposed.
    QString transcribe(std::span<const float> samples);
    void dispose();
    bool isDisposed() const { return m_handle == nullptr; }

private:
    ZorvaWhisper(const ZorvaWhisperLibrary::Bindings& bindings, void* handle) : m_bindings(bindings), m_handle(handle) {}
    const ZorvaWhisperLibrary::Bindings& m_bindings;
    void* m_handle;
};

class ZorvaWhisperWorker : public QObject {
    Q_OBJECT
public:
    // The recogniser's thread count for this computer: processors − 1, from 1 to 8.
    static int defaultThreads();

    // A ready worker on the model; throws ZorvaWhisperException when the recogniser
    // cannot be opened (library when the thread ended before it answered).
    static QCoro::Task<std::unique_ptr<ZorvaWhisperWorker>> spawn(QString libraryPath, QString modelPath, int threads);
    // Ends the thread after the requests it holds, waiting for it.
    ~ZorvaWhisperWorker() override;

    // The text of these samples. Requests may overlap; each gets its own reply. Throws
    // ZorvaWhisperException, or ZorvaWhisperStateError once the worker is closed.
    QCoro::Task<QString> transcribe(std::vector<float> samples);
    // Requests already sent are still answered; later ones fail at once.
    QCoro::Task<> close();
    bool isClosed() const { return m_closed; }

signals:
    // The thread ended, every outstanding request has been failed.
    void done();

private:
    class Core;
    struct Reply;
    ZorvaWhisperWorker();
    void onHandshake(int failure);
    void onReply(int id, const QString& text, int failure);
    void onEnded();

    std::unique_ptr<QThread> m_thread;
    Core* m_core = nullptr;
    bool m_closed = false;
    bool m_ended = false;
    int m_nextId = 0;
    std::map<int, std::shared_ptr<Reply>> m_pending;
    std::shared_ptr<Reply> m_handshake;
};

} // namespace zorva
