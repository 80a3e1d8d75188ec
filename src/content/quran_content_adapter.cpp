#include "content/quran_content_adapter.h"

#include "base/async.h"
#include "content/content_root.h"
#include "services/key_value_box.h"

namespace zorva {

bool QuranContentAdapter::providesPrefix(const QString& prefix) const { return m_root.providesPrefix(prefix); }

bool QuranContentAdapter::has(const QString& id) const { return m_root.has(id); }

std::optional<QString> QuranContentAdapter::locate(const QString& id) const
{
    const std::optional<ContentRef> ref = m_root.locate(id);
    if (!ref)
        return std::nullopt;
    if (const auto* file = std::get_if<FileContent>(&*ref))
        return file->file;
    return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> QuranContentAdapter::read(QString id) const
{
    co_return co_await m_root.read(std::move(id));
}

std::optional<nlohmann::ordered_json> ReaderBoxAdapter::get(const QString& key) const { return m_box.get(key); }

void ReaderBoxAdapter::put(const QString& key, nlohmann::ordered_json value)
{
    fireAndForget(m_box.put(key, std::move(value)), QStringLiteral("reader box: ") + key + QStringLiteral(" not saved"));
}

} // namespace zorva
