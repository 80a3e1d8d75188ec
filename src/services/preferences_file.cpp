#include "services/preferences_file.h"

#include "services/safe_json_file.h"
#include "utils/atomic_file.h"
#include "utils/clock.h"
#include "utils/log.h"

#include <QFile>

namespace zorva {

PreferencesFile::PreferencesFile(QString filePath, Clock& clock) : m_filePath(std::move(filePath)), m_clock(clock) {}

void PreferencesFile::load()
{
    m_values = Json::object();
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(m_filePath, file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    Json decoded;
    std::optional<QString> error = safe_json::formatError(bytes, &decoded);
    if (!error && !decoded.is_object())
        error = QStringLiteral("not a JSON object");
    if (error) {
        // Kept for inspection rather than overwritten by the next change.
        logLine(m_filePath + QStringLiteral(": unreadable, set aside: ") + *error);
        safe_json::setAside(m_filePath, m_clock.now());
        return;
    }
    m_values = std::move(decoded);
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
        writeFileAtomic(m_filePath, jsonBytes(values));
        return true;
    } catch (const FileWriteError& error) {
        logLine(m_filePath + QStringLiteral(": not written: ") + QString::fromUtf8(error.what()));
        return false;
    }
}

} // namespace zorva
