/*
 * Keeps small typed settings in one preferences file that is loaded on first use. A key in the
 * bound set, used with a scope id, is stored under a per-account name; another key is stored as it
 * is. Reads are synchronous and see only the loaded file. Single writes and removals go through
 * writeValue, which fixes the scope, loads if needed, saves, and only then tells others by signal
 * or awaited hook. Rebinding changes which stored names later calls use and moves no values.
 */
#include "services/settings_store.h"

#include "services/preferences_file.h"
#include "utils/clock.h"

#include <QDir>
#include <QStandardPaths>

namespace zorva {

namespace {

const QString kScopedPrefix = QStringLiteral("accountSettings.");

std::string describe(const QVariant& value)
{
    return value.isValid() ? QStringLiteral("%1 (%2)").arg(value.toString(), QString::fromLatin1(value.typeName())).toStdString()
                           : std::string("null");
}

// Raw stored values compare by type and value: true never equals 1.0.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Two absent values are equal, so a key missing from both the store and base can take an
    // incoming value.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    // QVariant's own == converts between numeric types, so the type ids have to be compared first.
    return a.typeId() == b.typeId() && a == b;
}

} // namespace

PreferenceArgumentError::PreferenceArgumentError(const QString& physicalKey, const QVariant& value)
    : std::invalid_argument("Invalid argument (" + physicalKey.toStdString() + "): Unsupported preference type: " +
                            describe(value))
    , m_name(physicalKey)
    , m_value(value)
{
}

PreferenceStateError::PreferenceStateError(const QString& physicalKey)
    : std::runtime_error(("Could not persist preference: " + physicalKey).toStdString())
{
}

SettingsLostError::SettingsLostError()
    : std::runtime_error("the settings file was damaged and no good copy of it was left; every setting is back to its "
                         "default")
{
}

SettingsStore::SettingsStore(QString folder, Clock& clock, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_clock(clock)
{
}

SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::instance()
{
    // Built on the first call. Qt derives this folder from the application's names, so those must
    // be set before then.
    static SettingsStore store(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), Clock::system());
    return store;
}

QCoro::Task<> SettingsStore::ensureLoaded()
{
    if (m_preferences)
        co_return;
    // m_preferences is set only after load() has returned. If load() throws, the store stays
    // unloaded and the next call tries again.
    auto preferences = std::make_unique<PreferencesFile>(QDir(m_folder).filePath(kFileName), m_clock);
    preferences->load();
    m_preferences = std::move(preferences);
}

bool SettingsStore::lostOnLoad() const
{
    return m_preferences && m_preferences->lostOnLoad();
}

QString SettingsStore::scopedKey(const QString& scopeId, const QString& key)
{
    // The base64url alphabet has no dot, so the scope part ends at the first dot after the prefix,
    // even though keys contain dots themselves.
    const QByteArray encoded = scopeId.toUtf8().toBase64(QByteArray::Base64UrlEncoding);
    return kScopedPrefix + QString::fromLatin1(encoded) + QLatin1Char('.') + key;
}

QString SettingsStore::physicalKey(const QString& key, const std::optional<QString>& scopeId) const
{
    if (scopeId && m_scopedKeys.contains(key))
        return scopedKey(*scopeId, key);
    return key;
}

std::optional<QString> SettingsStore::scopeOf(const QString& key) const
{
    if (m_scopedKeys.contains(key))
        return m_scopeId;
    return std::nullopt;
}

QVariant SettingsStore::stored(const QString& physical) const
{
    return m_preferences ? m_preferences->value(physical) : QVariant();
}

std::optional<QString> SettingsStore::readString(const QString& key) const
{
    const QVariant value = stored(physicalKey(key, m_scopeId));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool SettingsStore::readBool(const QString& key, bool fallback) const
{
    const QVariant value = stored(physicalKey(key, m_scopeId));
    return value.typeId() == QMetaType::Bool ? value.toBool() : fallback;
}

std::optional<double> SettingsStore::readDouble(const QString& key) const
{
    const QVariant value = stored(physicalKey(key, m_scopeId));
    if (value.typeId() != QMetaType::Double)
        return std::nullopt;
    return value.toDouble();
}

bool SettingsStore::has(const QString& key) const
{
    return m_preferences && m_preferences->contains(physicalKey(key, m_scopeId));
}

// Needs a loaded file: m_preferences is used unchecked, so callers load first. An invalid value
// means removal. Failures are thrown, which keeps callers from announcing a write that did not
// happen.
void SettingsStore::save(const QString& physical, const QVariant& value)
{
    bool saved = false;
    if (!value.isValid()) {
        saved = m_preferences->remove(physical);
    } else {
        if (!PreferencesFile::isStorable(value))
            throw PreferenceArgumentError(physical, value);
        saved = m_preferences->set(physical, value);
    }
    if (!saved)
        throw PreferenceStateError(physical);
}

QCoro::Task<> SettingsStore::writeString(QString key, QString value)
{
    return writeValue(std::move(key), QVariant(std::move(value)));
}

QCoro::Task<> SettingsStore::writeBool(QString key, bool value)
{
    return writeValue(std::move(key), QVariant(value));
}

QCoro::Task<> SettingsStore::writeDouble(QString key, double value)
{
    return writeValue(std::move(key), QVariant(value));
}

QCoro::Task<> SettingsStore::remove(QString key)
{
    return writeValue(std::move(key), QVariant());
}

QCoro::Task<> SettingsStore::writeValue(QString key, QVariant value)
{
    // The scope is taken now: a rebinding during the load does not move the write.
    const std::optional<QString> scope = scopeOf(key);
    if (!m_preferences)
        co_await ensureLoaded();
    save(physicalKey(key, scope), value);
    if (!scope) {
        emit machineWrites(key);
        co_return;
    }
    // The hook is copied because it may be replaced while the await is suspended; the copy keeps
    // the callable and its captures alive until its task ends.
    if (AccountWriteHook hook = m_accountWriteHook)
        co_await hook(*scope, key);
}

QCoro::Task<> SettingsStore::removeAll(QStringList keys)
{
    // The scopes of all keys are taken before the load. Below, each hook finishes before the next
    // key is removed, so an exception leaves earlier keys removed and later ones in place.
    std::vector<std::optional<QString>> scopes;
    for (const QString& key : std::as_const(keys))
        scopes.push_back(scopeOf(key));
    co_await ensureLoaded();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        save(physicalKey(keys[i], scopes[size_t(i)]), QVariant());
        if (!scopes[size_t(i)])
            continue;
        if (AccountWriteHook hook = m_accountWriteHook)
            co_await hook(*scopes[size_t(i)], keys[i]);
    }
}

QVariantMap SettingsStore::accountValues(const QSet<QString>& keys, const std::optional<QString>& scopeId) const
{
    QVariantMap values;
    for (const QString& key : keys) {
        const QVariant value = stored(physicalKey(key, scopeId));
        if (value.isValid())
            values.insert(key, value);
    }
    return values;
}

QCoro::Task<> SettingsStore::applyAccountValues(QSet<QString> keys, std::optional<QString> scopeId,
                                                QVariantMap incoming, QVariantMap base)
{
    co_await ensureLoaded();
    for (const QString& key : std::as_const(keys)) {
        const QString physical = physicalKey(key, scopeId);
        // A key changed locally since base is left alone. For a key missing from incoming,
        // value(key) is an invalid QVariant, which save() treats as removal.
        if (sameValue(stored(physical), base.value(key)))
            save(physical, incoming.value(key));
    }
}

bool SettingsStore::storedInAnyScope(const QString& key) const
{
    if (!m_preferences)
        return false;
    // Scoped keys are recognised by prefix and ending alone, so values of accounts other than the
    // bound one count too.
    const QString suffix = QLatin1Char('.') + key;
    for (const QString& physical : m_preferences->keys()) {
        if (physical == key || (physical.startsWith(kScopedPrefix) && physical.endsWith(suffix)))
            return true;
    }
    return false;
}

void SettingsStore::bindAccountSettings(const QSet<QString>& keys, const std::optional<QString>& scopeId)
{
    m_scopedKeys = keys;
    m_scopeId = scopeId;
    // Goes up on each call, even when the same set and scope are bound again.
    ++m_accountRevision;
}

} // namespace zorva
