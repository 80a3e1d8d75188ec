#include "services/key_value_box.h"

#include "services/safe_json_file.h"

#include <QDir>

#include <stdexcept>

namespace zorva {

KeyValueBox::KeyValueBox(QString folder, QString fileName, Clock& clock, std::optional<QString> (*shape)(const Json&))
    : m_filePath(QDir(folder).filePath(fileName)), m_clock(clock), m_shape(shape ? shape : safe_json::requireObject)
{
}

QCoro::Task<> KeyValueBox::open()
{
    if (m_open)
        co_return;
    SafeJsonFile file(m_filePath, m_clock, m_shape);
    // Opened once per process, before anything writes the box.
    co_await file.removeLeftovers();
    const std::optional<Json> stored = co_await file.read();
    m_values = stored ? *stored : Json::object();
    m_open = true;
}

std::optional<Json> KeyValueBox::get(const QString& key) const
{
    auto it = m_values.find(toStd(key));
    if (it == m_values.end())
        return std::nullopt;
    return *it;
}

QStringList KeyValueBox::keys() const
{
    QStringList keys;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        keys << fromStd(it.key());
    return keys;
}

QCoro::Task<> KeyValueBox::save()
{
    if (!m_open)
        throw std::logic_error("the box is not open");
    // The document is encoded before the first suspension; the file's queue
    // keeps the writes in order. The shape judges what is found on disk: the
    // box's own writes are never refused for it, so a value is never dropped.
    SafeJsonFile file(m_filePath, m_clock, safe_json::requireObject);
    co_await file.write(m_values);
}

QCoro::Task<> KeyValueBox::put(QString key, Json value)
{
    if (m_open)
        m_values[toStd(key)] = std::move(value);
    co_await save();
}

QCoro::Task<> KeyValueBox::remove(QString key)
{
    if (m_open)
        m_values.erase(toStd(key));
    co_await save();
}

QCoro::Task<> KeyValueBox::flush()
{
    co_await save();
}

} // namespace zorva
