/*
 * Reads one JSON file per imam from the content root, parses them together on a worker thread and
 * hands out the map of results, which stays cached until release(). countFor() builds on load(),
 * and load() answers from m_cache or goes through m_load to read(), which does the actual work.
 * One broken file fails the whole load, because a parse error is carried back from the worker and
 * rethrown in the coroutine. m_generation lets a finishing read notice that release() was called
 * in the meantime.
 */
#include "features/mushaf/waqf_imams_catalog.h"

#include "content/content_root.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFutureWatcher>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

namespace zorva {

namespace {

// Carries the result across the thread boundary. With error set, imams holds just what was parsed
// before the failure and is not used.
struct WaqfParseOutcome {
    WaqfImamsMap imams;
    std::exception_ptr error;
};

WaqfParseOutcome parseAllWaqfFiles(const QList<QPair<QString, QString>>& texts)
{
    WaqfParseOutcome outcome;
    try {
        for (const auto& [id, text] : texts) {
            WaqfImamData data = WaqfImamData::parse(text);
            const QString parsedId = waqfImamId(data.imam());
            // Without this check, dani.json holding ansari's data would take ansari's key, and
            // emplace would then drop the real ansari entry without a word.
            if (parsedId != id)
                throw WaqfFormatError((QStringLiteral("waqf: ") + id + QStringLiteral(".json holds ") + parsedId)
                                          .toStdString());
            // std::move is a mere cast, so imam() is read before emplace moves the data out.
            outcome.imams.emplace(data.imam(), std::move(data));
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

} // namespace

WaqfImamsCatalog::WaqfImamsCatalog() = default;
WaqfImamsCatalog::~WaqfImamsCatalog() = default;

WaqfImamsCatalog& WaqfImamsCatalog::instance()
{
    static WaqfImamsCatalog catalog;
    return catalog;
}

bool WaqfImamsCatalog::installed() const
{
    return m_root && m_root->providesPrefix(QString::fromLatin1(kPrefix));
}

QCoro::Task<WaqfImamsMap> WaqfImamsCatalog::load()
{
    // Copies made here: the task's promise moves from whatever lvalue it is given.
    if (m_cache)
        co_return WaqfImamsMap(*m_cache);
    QCoro::Task<WaqfImamsMap> reading = m_load.run([this] { return read(m_generation); });
    WaqfImamsMap imams = co_await std::move(reading);
    co_return imams;
}

QCoro::Task<WaqfImamsMap> WaqfImamsCatalog::read(int generation)
{
    if (!m_root)
        throw WaqfStateError("waqf imams: no content root");
    if (!installed())
        throw WaqfStateError("waqf imams: the pack is not installed");

    QList<QPair<QString, QString>> texts;
    for (WaqfImam imam : allWaqfImams()) {
        const QString id = waqfImamId(imam);
        QCoro::Task<std::optional<QByteArray>> reading =
            m_root->read(QString::fromLatin1(kPrefix) + u'/' + id + QStringLiteral(".json"));
        const std::optional<QByteArray> bytes = co_await std::move(reading);
        // An imam without a file is left out of the map; it is no error.
        if (!bytes)
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder converts while the QString is being built, so hasError() means something
        // from here on.
        QString text = decoder.decode(*bytes);
        if (decoder.hasError())
            throw WaqfFormatError(("waqf: " + id + QStringLiteral(".json is not UTF-8")).toStdString());
        texts.append({id, std::move(text)});
    }

    // Five books' worth of stops would stall the window; the worker gets its own copy of the texts.
    QFutureWatcher<WaqfParseOutcome> watcher;
    const QFuture<WaqfParseOutcome> parsing = QtConcurrent::run(&parseAllWaqfFiles, texts);
    watcher.setFuture(parsing);
    co_await qCoro(&watcher, &QFutureWatcher<WaqfParseOutcome>::finished);
    WaqfParseOutcome outcome = parsing.result();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    // A release() during the awaits makes, say, 0 meet 1 here: the callers get their result, but
    // m_cache stays empty.
    if (generation == m_generation)
        m_cache = outcome.imams;
    co_return std::move(outcome.imams);
}

QCoro::Task<std::optional<int>> WaqfImamsCatalog::countFor(int surah, int ayah)
{
    if (!installed())
        co_return std::nullopt;
    QCoro::Task<WaqfImamsMap> loading = load();
    const WaqfImamsMap imams = co_await std::move(loading);
    int count = 0;
    // Counts stops, not rulings: two imams with 2 and 1 stops on the ayah give 3.
    for (const auto& [imam, data] : imams)
        count += static_cast<int>(data.stopsIn(surah, ayah).size());
    co_return count;
}

void WaqfImamsCatalog::release()
{
    ++m_generation;
    m_cache.reset();
}

} // namespace zorva
