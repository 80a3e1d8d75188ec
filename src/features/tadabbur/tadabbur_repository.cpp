/*
 * Answers a surah's cards from the nearest source that has them: the memory cache, then the sealed
 * vault file, then the online service. The configuration supplies the on/off switch and the
 * version that decides whether a copy is current. A request enters through surah(), which joins
 * concurrent online loads of one surah, and goes on to load(), which fills the cache and the
 * vault. When the service reports withdrawal, the configuration is switched off and its clear
 * hook, set by install(), empties both cache and vault.
 */
#include "features/tadabbur/tadabbur_repository.h"

#include "base/async.h"
#include "base/atomic_file.h"
#include "base/log.h"
#include "base/shared_task.h"
#include "platform/data_protection.h"
#include "services/settings_store.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace zorva {

namespace {

constexpr int kTadabburSurahs = 114;

void tadabburLog(const QString& line)
{
    logLine(QStringLiteral("[tadabbur] ") + line);
}

// The vault file's text: {"v": version, "items": the card list as one string}.
std::optional<TadabburSurah> tadabburDecodeSealed(int surah, const QString& text)
{
    const std::optional<Json> parsed = tryParseJson(text.toUtf8());
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const std::optional<QString> items = jsonString(*parsed, "items");
    if (!items)
        return std::nullopt;
    // A missing version becomes an empty one, which passes as current only while the configuration
    // has no version either.
    return TadabburSurah::decode(surah, jsonString(*parsed, "v").value_or(QString()), *items);
}

} // namespace

TadabburArgumentError::TadabburArgumentError(int surah)
    : std::invalid_argument("Invalid argument (surah): " + std::to_string(surah)), m_value(surah)
{
}

// --- configuration ---

TadabburConfig::TadabburConfig(SettingsStore& settings, QObject* parent) : Observable(parent), m_settings(settings) {}

TadabburConfig& TadabburConfig::instance()
{
    static TadabburConfig config(SettingsStore::instance());
    return config;
}

std::optional<QList<int>> TadabburConfig::countsFor(int surah) const
{
    const auto found = m_value.counts.constFind(surah);
    if (found == m_value.counts.cend())
        return std::nullopt;
    return *found;
}

std::optional<TadabburConfigValue> TadabburConfig::readKept(const QString& text, QString* error)
{
    const std::optional<Json> parsed = tryParseJson(text.toUtf8(), error);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    TadabburConfigValue value;
    const auto enabled = parsed->find("enabled");
    // Only an explicit JSON false turns the feature off: a missing key or a string such as "no"
    // leaves it on.
    value.enabled = !(enabled != parsed->end() && enabled->is_boolean() && !enabled->get<bool>());
    value.version = jsonString(*parsed, "version").value_or(QString());
    const auto counts = parsed->find("counts");
    if (counts != parsed->end() && counts->is_object()) {
        for (auto member = counts->begin(); member != counts->end(); ++member) {
            bool ok = false;
            // Members whose key is not a decimal number, or whose value is not an array, are
            // dropped. The surah number is not held to a range here, so key "200" is kept.
            const int surah = QString::fromStdString(member.key()).toInt(&ok, 10);
            if (!ok || !member->is_array())
                continue;
            QList<int> numbers;
            // An element that is not an integer becomes 0 instead of being skipped, so later
            // numbers keep their positions: [1, "a", 2.5] gives 1, 0, 0.
            for (const Json& element : *member)
                numbers.append(jsonIntegral<int>(element).value_or(0));
            value.counts.insert(surah, numbers);
        }
    }
    return value;
}

QString TadabburConfig::keptText(const TadabburConfigValue& value)
{
    Json kept = Json::object();
    kept["enabled"] = value.enabled;
    kept["version"] = value.version;
    Json counts = Json::object();
    for (auto it = value.counts.cbegin(); it != value.counts.cend(); ++it) {
        Json numbers = Json::array();
        for (int number : it.value())
            numbers.push_back(number);
        counts[QString::number(it.key()).toStdString()] = std::move(numbers);
    }
    kept["counts"] = std::move(counts);
    return jsonText(kept);
}

void TadabburConfig::load()
{
    const std::optional<QString> text = m_settings.readString(kSettingsKey);
    if (!text)
        return;
    QString error;
    const std::optional<TadabburConfigValue> kept = readKept(*text, &error);
    if (kept) {
        m_value = *kept;
        return;
    }
    if (!error.isEmpty())
        tadabburLog(QStringLiteral("the kept config is unreadable: ") + error);
}

QCoro::Task<> TadabburConfig::apply(TadabburConfigValue value)
{
    const bool wasEnabled = m_value.enabled;
    // The new value is in place before the notification, so listeners already read it, and before
    // the write, so a failed write loses only the kept text.
    m_value = std::move(value);
    notifyChanged();
    QString failure;
    try {
        co_await m_settings.writeString(kSettingsKey, keptText(m_value));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure.isEmpty())
        tadabburLog(QStringLiteral("the config could not be kept: ") + failure);
    // m_value is read again after the write, so the hook runs only if the feature was on before
    // and is off now. Applying an off value twice therefore clears once.
    if (wasEnabled && !m_value.enabled && m_clearHook) {
        // The copy keeps the callable, and what a coroutine lambda captured, alive until the hook
        // ends, even if setClearHook replaces the member meanwhile.
        const std::function<QCoro::Task<>()> hook = m_clearHook;
        co_await hook();
    }
}

QCoro::Task<> TadabburConfig::withdrawn()
{
    TadabburConfigValue off = m_value;
    off.enabled = false;
    co_await apply(std::move(off));
}

// --- vault ---

TadabburVault::TadabburVault(Folder folder, const DataProtection& protection)
    : m_folder(std::move(folder)), m_protection(protection)
{
}

QString TadabburVault::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("tadabbur"));
}

QString TadabburVault::fileOf(int surah) const
{
    return QDir(m_folder()).filePath(QString::number(surah) + QStringLiteral(".bin"));
}

QCoro::Task<std::optional<QString>> TadabburVault::read(int surah) const
{
    const QString path = fileOf(surah);
    // A surah never stored is an ordinary case, so it returns before the code that logs.
    if (!QFileInfo::exists(path))
        co_return std::nullopt;
    try {
        const std::optional<QByteArray> sealed = readWholeFile(path);
        if (!sealed)
            throw std::runtime_error("the file cannot be read");
        const QByteArray plain = m_protection.unprotect(*sealed, KeySealing::kTadabburPurpose);
        // Stateless makes a sequence cut off at the end count as an error. decode() converts only
        // when its result becomes a QString, so hasError() has an answer only after that
        // assignment.
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = strict.decode(plain);
        if (strict.hasError())
            throw std::runtime_error("the copy is not UTF-8");
        co_return text;
    } catch (const DataProtectionException& error) {
        tadabburLog(QStringLiteral("copy of ") + QString::number(surah) + QStringLiteral(" unreadable: ")
                    + error.message());
    } catch (const std::exception& error) {
        tadabburLog(QStringLiteral("copy of ") + QString::number(surah) + QStringLiteral(" unreadable: ")
                    + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<> TadabburVault::write(int surah, QString json) const
{
    try {
        const QByteArray sealed = m_protection.protect(json.toUtf8(), KeySealing::kTadabburPurpose);
        writeFileAtomic(fileOf(surah), sealed);
    } catch (const DataProtectionException& error) {
        tadabburLog(QStringLiteral("seal of ") + QString::number(surah) + QStringLiteral(" failed: ")
                    + error.message());
    } catch (const std::exception& error) {
        tadabburLog(QStringLiteral("seal of ") + QString::number(surah) + QStringLiteral(" failed: ")
                    + QString::fromUtf8(error.what()));
    }
    co_return;
}

QCoro::Task<> TadabburVault::wipe() const
{
    // The whole folder goes, not just the numbered files; a folder that does not exist counts as
    // already wiped.
    QDir folder(m_folder());
    if (folder.exists() && !folder.removeRecursively())
        tadabburLog(QStringLiteral("wipe failed: ") + folder.path() + QStringLiteral(" could not be removed"));
    co_return;
}

// --- repository ---

TadabburRepository::TadabburRepository(TadabburConfig& config, TadabburVault vault)
    : m_config(config), m_vault(std::move(vault))
{
}

namespace {
TadabburRepository* g_sharedTadabburRepository = nullptr;
}

TadabburRepository& TadabburRepository::instance()
{
    static TadabburRepository repository(
        TadabburConfig::instance(), TadabburVault([] { return TadabburVault::defaultFolder(); }, DataProtection::instance()));
    g_sharedTadabburRepository = &repository;
    return repository;
}

void TadabburRepository::releaseShared()
{
    if (g_sharedTadabburRepository)
        g_sharedTadabburRepository->release();
}

void TadabburRepository::install()
{
    // The hook holds a bare this, so the repository has to outlive any use of the hook by the
    // configuration.
    m_config.setClearHook([this] { return clear(); });
}

bool TadabburRepository::current(const TadabburSurah& copy) const
{
    // An empty configured version accepts every copy; otherwise the strings must be equal, with no
    // notion of newer or older.
    return m_config.version().isEmpty() || copy.version == m_config.version();
}

QCoro::Task<TadabburSurahPtr> TadabburRepository::surah(int surah, TadabburService* online)
{
    if (surah < 1 || surah > kTadabburSurahs)
        throw TadabburArgumentError(surah);
    if (!m_config.enabled())
        throw TadabburException(TadabburFailure::withdrawn);
    // A cached copy of another version is passed over, not removed.
    if (const TadabburSurahPtr cached = m_cache.value(surah); cached && current(*cached))
        co_return cached;
    // Without a service the request goes straight to load(), so it does not wait on another
    // caller's network request.
    if (!online)
        co_return co_await load(surah, nullptr);
    // Concurrent online requests of one surah wait on one load.
    QFuture<Outcome> pending = m_pending.value(surah);
    // The first requester's service does the work; a later request for the same surah waits on
    // that future, and its own service is not used.
    if (!m_pending.contains(surah)) {
        pending = shareTask(loadShared(surah, online));
        // A load that ended before it ever waited has nobody to share with.
        if (!pending.isFinished())
            m_pending.insert(surah, pending);
    }
    const Outcome outcome = co_await pending;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return outcome.surah;
}

// Carries a failure as data in Outcome, so each waiter on the shared future can rethrow it. The
// weak pointer tells after the wait whether m_pending still exists.
QCoro::Task<TadabburRepository::Outcome> TadabburRepository::loadShared(int surah, TadabburService* service)
{
    const std::weak_ptr<int> alive = m_alive;
    Outcome outcome;
    try {
        outcome.surah = co_await load(surah, service);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    if (!alive.expired())
        m_pending.remove(surah);
    co_return outcome;
}

QCoro::Task<TadabburSurahPtr> TadabburRepository::load(int surah, TadabburService* service)
{
    const std::weak_ptr<int> alive = m_alive;
    TadabburSurahPtr copy;
    if (const std::optional<QString> sealed = co_await m_vault.read(surah)) {
        if (std::optional<TadabburSurah> decoded = tadabburDecodeSealed(surah, *sealed))
            copy = std::make_shared<const TadabburSurah>(std::move(*decoded));
    }
    if (alive.expired())
        throw TadabburException(TadabburFailure::unavailable);
    // Offline, any decoded copy will do. Online it must be current: with v2 configured, a v1 copy
    // goes on to the service and is held back as a fallback.
    if (copy && (current(*copy) || !service)) {
        m_cache.insert(surah, copy);
        co_return copy;
    }
    if (!service)
        throw TadabburException(TadabburFailure::offline);
    // The failure is stored because C++ does not allow co_await inside a catch handler, and
    // withdrawal has to be awaited below. Exceptions of other types pass straight to the caller.
    std::optional<TadabburFailure> failed;
    TadabburSurahPtr fresh;
    try {
        const TadabburSurahAnswer answer = co_await service->surah(surah);
        std::optional<TadabburSurah> decoded = TadabburSurah::decode(surah, answer.version, answer.items);
        // Decoding comes before the write, so an answer of the wrong shape cannot replace a usable
        // sealed copy.
        if (!decoded)
            throw TadabburException(TadabburFailure::unavailable);
        Json kept = Json::object();
        kept["v"] = answer.version;
        kept["items"] = answer.items;
        co_await m_vault.write(surah, jsonText(kept));
        fresh = std::make_shared<const TadabburSurah>(std::move(*decoded));
    } catch (const TadabburException& error) {
        failed = error.failure();
    }
    if (alive.expired())
        throw TadabburException(failed.value_or(TadabburFailure::unavailable));
    if (!failed) {
        m_cache.insert(surah, fresh);
        co_return fresh;
    }
    // The one failure that a stale copy does not cover: the feature is switched off before the
    // error is raised.
    if (*failed == TadabburFailure::withdrawn) {
        co_await m_config.withdrawn();
        throw TadabburException(*failed);
    }
    if (!copy)
        throw TadabburException(*failed);
    // A stale copy is better than none.
    m_cache.insert(surah, copy);
    co_return copy;
}

QCoro::Task<std::optional<int>> TadabburRepository::cachedCount(int surah, int ayah)
{
    // While the feature is off this returns before the range check, so a bad surah number throws
    // TadabburArgumentError only while it is on.
    if (!m_config.enabled())
        co_return std::nullopt;
    try {
        // The parameter hides the method of the same name, hence this->. A null service limits the
        // search to memory and vault.
        const TadabburSurahPtr cards = co_await this->surah(surah, nullptr);
        co_return cards->countFor(ayah);
    } catch (const TadabburException&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> TadabburRepository::clear()
{
    m_cache.clear();
    co_await m_vault.wipe();
}

} // namespace zorva
