#include "services/preferences_file.h"

#include "base/log.h"
#include "services/safe_json_file.h"
#include "utils/clock.h"

namespace zorva {

namespace {

// The file's own rules: an object of strings, booleans and numbers. Any other
// JSON object (a profile's data, the reader's box) is not these preferences and
// must not become their backup.
std::optional<QString> preferencesShape(const Json& value)
{
    if (!value.is_object())
        return QStringLiteral("not a JSON object");
    for (const auto& member : value.items()) {
        const Json& stored = member.value();
        if (!stored.is_string() && !stored.is_boolean() && !stored.is_number())
            return QStringLiteral("\"%1\" is neither a text, a boolean nor a number").arg(fromStd(member.key()));
    }
    return std::nullopt;
}

// The settings at `path` when they decode as settings; nothing otherwise.
std::optional<Json> decodedSettings(const QString& path)
{
    const safe_json::StoredBytes stored = safe_json::readStored(path);
    Json value;
    if (stored.kind != safe_json::StoredBytes::Kind::Bytes ||
        safe_json::formatError(stored.bytes, &value, preferencesShape))
        return std::nullopt;
    return value;
}

// Every write changes one key of the previous settings, which stay as the
// backup, so the two always share keys. Settings that share none with a backup
// that holds any are some other program's file put in their place (or emptied).
bool strangerToItsBackup(const QString& path)
{
    const std::optional<Json> main = decodedSettings(path);
    if (!main)
        return false;
    const std::optional<Json> backup = decodedSettings(path + QStringLiteral(".bak"));
    if (!backup || backup->empty())
        return false;
    for (const auto& member : main->items()) {
        if (backup->contains(member.key()))
            return false;
    }
    return true;
}

} // namespace

PreferencesFile::PreferencesFile(QString filePath, Clock& clock) : m_filePath(std::move(filePath)), m_clock(clock) {}

void PreferencesFile::load()
{
    m_values = Json::object();
    m_sound = false;
    // Only this process writes the file (one copy runs at a time), so nothing
    // beside it is still being written.
    safe_json::removeLeftovers(m_filePath);
    if (strangerToItsBackup(m_filePath)) {
        logLine(m_filePath + QStringLiteral(": unreadable, set aside: no setting in common with its backup"));
        safe_json::setAside(m_filePath, m_clock.now());
    }
    safe_json::ReadResult read = safe_json::readNow(m_filePath, m_clock.now(), preferencesShape);
    m_lostOnLoad = read.lost;
    if (!read.value)
        return;
    m_values = std::move(*read.value);
    m_sound = true;
}

QVariant PreferencesFile::value(const QString& key) const
{
    auto it = m_values.find(toStd(key));
    if (it == m_values.end())
        return {};
    if (it->is_string())
        return fromStd(it->get<std::string>());
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>();
    return {};
}

QStringList PreferencesFile::keys() const
{
    QStringList keys;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        keys << fromStd(it.key());
    return keys;
}

bool PreferencesFile::isStorable(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool PreferencesFile::set(const QString& key, const QVariant& value)
{
    Json stored;
    switch (value.typeId()) {
    case QMetaType::QString:
        stored = toStd(value.toString());
        break;
    case QMetaType::Bool:
        stored = value.toBool();
        break;
    case QMetaType::Double:
        stored = value.toDouble();
        break;
    default:
        return false;
    }
    Json next = m_values;
    next[toStd(key)] = std::move(stored);
    if (!persist(next))
        return false;
    m_values = std::move(next);
    return true;
}

bool PreferencesFile::remove(const QString& key)
{
    if (!contains(key))
        return true;
    Json next = m_values;
    next.erase(toStd(key));
    if (!persist(next))
        return false;
    m_values = std::move(next);
    return true;
}

bool PreferencesFile::persist(const Json& values)
{
    try {
        safe_json::writeNow(m_filePath, jsonBytes(values), m_sound, m_clock.now(), preferencesShape);
        m_sound = true;
        return true;
    } catch (const FileSystemError& error) {
        logLine(m_filePath + QStringLiteral(": not written: ") + QString::fromUtf8(error.what()));
        return false;
    } catch (const std::invalid_argument& refused) {
        logLine(QString::fromUtf8(refused.what()));
        return false;
    }
}

} // namespace zorva
