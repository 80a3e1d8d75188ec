/*
 * Keeps a blocking speech decoder on a thread of its own and hands its answers to coroutines on
 * the window's thread. Spawning starts the thread, posts the opening of the model and waits for a
 * handshake. After that each transcription stores a promise under a number and posts the samples,
 * and the queued reply with that number completes the promise. The pending map and the closed and
 * ended flags belong to the window's thread, the open recogniser to the worker's, so neither side
 * needs a lock. When the thread ends, whatever is still waiting is failed.
 */
#include "features/prayer_mushaf/services/zorva_whisper_worker.h"

#include "utils/build_info.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThread>

#include <algorithm>
#include <array>

namespace zorva {

namespace {

// Indexed by the enum's value, from library at 0 to argument at 5. A new failure needs its name at
// the same position, and the size of this array is also the bound for positions that come from the
// worker.
constexpr std::array<const char*, 6> kWhisperFailureNames = {"library", "model", "backend", "memory", "decode", "argument"};
// The handshake's word for a recogniser that opened.
constexpr int kWhisperOpened = -1;
// A reply that carries text.
constexpr int kWhisperNoFailure = -1;

// Turns a position back into a failure: 1 gives model, while −1 or 6 lies outside the names and
// gives library instead of an invalid enum value.
ZorvaWhisperFailure whisperFailureAt(int position)
{
    if (position < 0 || position >= int(kWhisperFailureNames.size()))
        return ZorvaWhisperFailure::library;
    return ZorvaWhisperFailure(position);
}

} // namespace

QString toName(ZorvaWhisperFailure failure) { return QString::fromLatin1(kWhisperFailureNames[size_t(failure)]); }

ZorvaWhisperException::ZorvaWhisperException(ZorvaWhisperFailure failure)
    : std::runtime_error("ZorvaWhisperException(" + toName(failure).toStdString() + ")"), m_failure(failure)
{
}

// Four codes have a meaning of their own, −103 for instance being backend. Any other number ends
// as argument, and library never comes from here.
ZorvaWhisperException ZorvaWhisperException::fromCode(int code)
{
    switch (code) {
    case -101:
        return ZorvaWhisperException(ZorvaWhisperFailure::memory);
    case -102:
        return ZorvaWhisperException(ZorvaWhisperFailure::model);
    case -103:
        return ZorvaWhisperException(ZorvaWhisperFailure::backend);
    case -104:
        return ZorvaWhisperException(ZorvaWhisperFailure::decode);
    default:
        return ZorvaWhisperException(ZorvaWhisperFailure::argument);
    }
}

QString whisperTextFromBytes(const char* bytes, int length)
{
    QString text = QString::fromUtf8(bytes, length);
    // The decoder puts this character in place of malformed bytes; one that the engine wrote
    // itself is removed as well.
    text.remove(QChar::ReplacementCharacter);
    return text;
}

// --- the library

namespace {

// The version is never called, but a library without it is not the one we speak to.
bool bindWhisperLibrary(void* dl, ZorvaWhisperBindings& table)
{
    // The chain stops at the first name that is not found, so on false the table may be filled
    // only in part.
    return lookUpPluginExport(dl, "zorva_whisper_open", table.open) &&
           lookUpPluginExport(dl, "zorva_whisper_close", table.close) &&
           lookUpPluginExport(dl, "zorva_whisper_pcm_in", table.pcmIn) &&
           lookUpPluginExport(dl, "zorva_whisper_transcribe", table.transcribe) &&
           lookUpPluginExport(dl, "zorva_whisper_text", table.text) &&
           lookUpPluginExport(dl, "zorva_whisper_version", table.version);
}

} // namespace

ZorvaWhisperLibrary::ZorvaWhisperLibrary(QString absolutePath)
    : PluginBinding(std::move(absolutePath), bindWhisperLibrary)
{
}

QString ZorvaWhisperLibrary::installedPath() { return QFile::decodeName(buildinfo::whisperLibrary()); }

// --- the recogniser

std::unique_ptr<ZorvaWhisper> ZorvaWhisper::open(ZorvaWhisperLibrary& library, const QString& modelPath, int threads)
{
    const ZorvaWhisperLibrary::Bindings* bindings = library.bindings();
    if (!bindings)
        throw ZorvaWhisperException(ZorvaWhisperFailure::library);
    const QByteArray model = QFile::encodeName(modelPath);
    const QByteArray folder = QFile::encodeName(QFileInfo(library.path()).absolutePath());
    int32_t error = 0;
    void* handle = bindings->open(model.constData(), folder.constData(), threads, &error);
    // The null handle is the sign of failure; the error code is read only then.
    if (!handle)
        throw ZorvaWhisperException::fromCode(error);
    // The recogniser keeps a reference to the bindings, so the library must outlive it. Core
    // ensures this by declaring m_library before m_whisper, as members are destroyed in reverse
    // order.
    return std::unique_ptr<ZorvaWhisper>(new ZorvaWhisper(*bindings, handle));
}

ZorvaWhisper::~ZorvaWhisper() { dispose(); }

QString ZorvaWhisper::transcribe(std::span<const float> samples)
{
    if (isDisposed())
        throw ZorvaWhisperStateError("ZorvaWhisper is disposed");
    // Must come before the copy, which has no bound of its own. At 16 kHz the limit is 30 seconds:
    // 480,000 samples pass, 480,001 throw.
    if (samples.size() > size_t(kMaxSamples))
        throw ZorvaWhisperException(ZorvaWhisperFailure::argument);
    float* in = m_bindings.pcmIn(m_handle);
    std::copy(samples.begin(), samples.end(), in);
    // One number carries three outcomes: negative is a failure code, zero means nothing was heard,
    // and a positive value is the length of the text in bytes, so 12 reads 12 bytes.
    const int32_t result = m_bindings.transcribe(m_handle, int32_t(samples.size()));
    if (result < 0)
        throw ZorvaWhisperException::fromCode(result);
    if (result == 0)
        return QString();
    return whisperTextFromBytes(m_bindings.text(m_handle), result);
}

void ZorvaWhisper::dispose()
{
    // The null handle marks the disposed state, so the destructor closes nothing twice after an
    // explicit dispose.
    if (!m_handle)
        return;
    m_bindings.close(m_handle);
    m_handle = nullptr;
}

// --- the worker's thread

// Lives on the worker's thread and owns the recogniser there; everything it receives
// and sends is a queued message, handled one at a time in arrival order.
class ZorvaWhisperWorker::Core : public QObject {
    Q_OBJECT
public:
    // Runs on the window's thread and so does not load the model; that waits for open, on the
    // worker's thread.
    Core(QString libraryPath, QString modelPath, int threads)
        : m_library(std::move(libraryPath)), m_modelPath(std::move(modelPath)), m_threads(threads)
    {
    }

    void open()
    {
        try {
            m_whisper = ZorvaWhisper::open(m_library, m_modelPath, m_threads);
        } catch (const ZorvaWhisperException& error) {
            // Sent before the thread is told to quit, so that it arrives ahead of the thread's end
            // and spawn reports this failure, not the general one from onEnded.
            emit handshake(int(error.failure()));
            QThread::currentThread()->quit();
            return;
        } catch (...) {
            // No handshake is sent here; the end of the thread answers spawn with library.
            QThread::currentThread()->quit();
            return;
        }
        emit handshake(kWhisperOpened);
    }

    void request(int id, const std::vector<float>& samples)
    {
        // A request that finds no recogniser gets no reply from here; it stays pending until the
        // end of the thread fails it.
        if (!m_whisper)
            return;
        try {
            const QString text = m_whisper->transcribe(samples);
            emit replied(id, text, kWhisperNoFailure);
        } catch (const ZorvaWhisperException& error) {
            emit replied(id, QString(), int(error.failure()));
        } catch (...) {
            // Anything else ends the worker; the window's side fails what is left.
            finish();
        }
    }

    void finish()
    {
        // Frees the recogniser on the thread that used it, before the event loop is told to stop.
        m_whisper.reset();
        QThread::currentThread()->quit();
    }

signals:
    void handshake(int failure);
    void replied(int id, const QString& text, int failure);

private:
    ZorvaWhisperLibrary m_library;
    QString m_modelPath;
    int m_threads;
    std::unique_ptr<ZorvaWhisper> m_whisper;
};

// Serves for requests and for the handshake alike. In the handshake the string is not a transcript
// but empty for success or a failure's position in digits.
struct ZorvaWhisperWorker::Reply {
    QPromise<QString> promise;
};

// Leaves one processor free: 8 processors give 7 threads, 16 are held to 8, and a single one still
// gives 1.
int ZorvaWhisperWorker::defaultThreads() { return std::clamp(QThread::idealThreadCount() - 1, 1, 8); }

ZorvaWhisperWorker::ZorvaWhisperWorker() = default;

QCoro::Task<std::unique_ptr<ZorvaWhisperWorker>> ZorvaWhisperWorker::spawn(QString libraryPath, QString modelPath,
                                                                           int threads)
{
    // Owned from the first line, so an exception further down runs the destructor, which ends the
    // thread.
    std::unique_ptr<ZorvaWhisperWorker> worker(new ZorvaWhisperWorker);
    worker->m_thread = std::make_unique<QThread>();
    worker->m_thread->setObjectName(QStringLiteral("zorva_whisper"));
    // Has no parent, because Qt does not move an object with a parent to another thread; the
    // destructor deletes it by hand.
    worker->m_core = new Core(std::move(libraryPath), std::move(modelPath), threads);
    worker->m_core->moveToThread(worker->m_thread.get());
    ZorvaWhisperWorker* self = worker.get();
    // Queued both ways: the replies and the end of the thread reach the window's
    // thread in the order they were sent.
    connect(worker->m_core, &Core::handshake, self, &ZorvaWhisperWorker::onHandshake, Qt::QueuedConnection);
    connect(worker->m_core, &Core::replied, self, &ZorvaWhisperWorker::onReply, Qt::QueuedConnection);
    connect(worker->m_thread.get(), &QThread::finished, self, &ZorvaWhisperWorker::onEnded, Qt::QueuedConnection);
    worker->m_handshake = std::make_shared<Reply>();
    worker->m_handshake->promise.start();
    // Taken before the wait because onHandshake lets go of the promise; the future keeps the
    // result alive.
    const QFuture<QString> handshake = worker->m_handshake->promise.future();
    worker->m_thread->start();
    QMetaObject::invokeMethod(worker->m_core, [core = worker->m_core] { core->open(); }, Qt::QueuedConnection);

    co_await handshake;
    const QString answer = handshake.result();
    // An answer of "1", for example, is thrown as model.
    if (!answer.isEmpty()) {
        // The thread ends by itself after a failed open; the destructor waits for it.
        throw ZorvaWhisperException(whisperFailureAt(answer.toInt()));
    }
    co_return worker;
}

ZorvaWhisperWorker::~ZorvaWhisperWorker()
{
    if (!m_thread)
        return;
    m_closed = true;
    if (m_thread->isRunning())
        QMetaObject::invokeMethod(m_core, [core = m_core] { core->finish(); }, Qt::QueuedConnection);
    // Blocks until the requests posted earlier and then finish have run. Core may be deleted only
    // after this, since until then the thread still delivers messages to it.
    m_thread->wait();
    delete m_core;
    // Replies sent during the wait are queued for this object and will not be delivered any more,
    // so their requests are failed here.
    for (auto& [id, reply] : m_pending) {
        reply->promise.setException(std::make_exception_ptr(ZorvaWhisperStateError("ZorvaWhisperWorker is closed")));
        reply->promise.finish();
    }
    m_pending.clear();
    // Still set only if the worker goes before the handshake was handled; whoever holds the future
    // then gets library instead of waiting for ever.
    if (m_handshake) {
        m_handshake->promise.addResult(QString::number(int(ZorvaWhisperFailure::library)));
        m_handshake->promise.finish();
    }
}

void ZorvaWhisperWorker::onHandshake(int failure)
{
    // The end of the thread calls this as well; after a normal handshake it finds nothing here and
    // does nothing.
    if (!m_handshake)
        return;
    const std::shared_ptr<Reply> handshake = std::move(m_handshake);
    // Empty for a recogniser that opened, else the failure's position.
    handshake->promise.addResult(failure == kWhisperOpened ? QString() : QString::number(failure));
    handshake->promise.finish();
}

void ZorvaWhisperWorker::onReply(int id, const QString& text, int failure)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    const std::shared_ptr<Reply> reply = found->second;
    // Taken out before the promise is finished, so the end of the thread cannot complete it a
    // second time.
    m_pending.erase(found);
    if (failure == kWhisperNoFailure)
        reply->promise.addResult(text);
    else
        reply->promise.setException(std::make_exception_ptr(ZorvaWhisperException(whisperFailureAt(failure))));
    reply->promise.finish();
}

void ZorvaWhisperWorker::onEnded()
{
    if (m_ended)
        return;
    m_ended = true;
    m_closed = true;
    onHandshake(int(ZorvaWhisperFailure::library));
    std::map<int, std::shared_ptr<Reply>> pending;
    // Emptied into a local map first, so nothing that a finished promise sets off can change the
    // map being walked.
    pending.swap(m_pending);
    for (auto& [id, reply] : pending) {
        reply->promise.setException(std::make_exception_ptr(ZorvaWhisperStateError("ZorvaWhisperWorker is closed")));
        reply->promise.finish();
    }
    // Last on purpose: whoever waits for done may rely on the pending requests having been failed.
    emit done();
}

QCoro::Task<QString> ZorvaWhisperWorker::transcribe(std::vector<float> samples)
{
    // Refused before anything is stored, as Core would no longer answer a request posted behind
    // finish.
    if (m_closed)
        throw ZorvaWhisperStateError("ZorvaWhisperWorker is closed");
    const int id = m_nextId++;
    auto reply = std::make_shared<Reply>();
    reply->promise.start();
    // Carries failures too: an exception set in the promise by onReply or onEnded reaches the
    // caller through it.
    const QFuture<QString> future = reply->promise.future();
    m_pending.emplace(id, reply);
    // Moved into the message: the samples cross to the worker's thread without a copy.
    QMetaObject::invokeMethod(
        m_core, [core = m_core, id, samples = std::move(samples)] { core->request(id, samples); }, Qt::QueuedConnection);
    // From here on only the future is touched: the worker may be gone when it completes.
    co_await future;
    co_return future.result();
}

QCoro::Task<> ZorvaWhisperWorker::close()
{
    if (!m_closed) {
        // Set before finish is posted, so no request can line up behind it and a second close does
        // not post it again.
        m_closed = true;
        QMetaObject::invokeMethod(m_core, [core = m_core] { core->finish(); }, Qt::QueuedConnection);
    }
    // The signal done comes once; waiting for it after the thread has ended would never return.
    if (!m_ended)
        co_await qCoro(this, &ZorvaWhisperWorker::done);
}

} // namespace zorva

#include "zorva_whisper_worker.moc"
