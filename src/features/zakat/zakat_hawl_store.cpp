/*
 * Reads and writes one date in the active profile's tool data by handing coroutines to a
 * process-wide serial queue. lastPaid and setLastPaid each build a task and await it there. The
 * active profile is looked up when the task runs, not when it is asked for.
 */
#include "features/zakat/zakat_hawl_store.h"

#include "profiles/profile_tool_data.h"
#include "utils/day_key.h"
#include "utils/serial_queue.h"

namespace zorva {

namespace {

SerialQueue& zakatWritingChain()
{
    static SerialQueue chain;
    return chain;
}

} // namespace

std::optional<QDate> ZakatHawlStore::parse(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return dayOf(fromStd(value.get<std::string>()));
}

QCoro::Task<std::optional<QDate>> ZakatHawlStore::lastPaid()
{
    ProfileToolData& profiles = m_profiles;
    std::function<QCoro::Task<std::optional<QDate>>()> read = [&profiles]() -> QCoro::Task<std::optional<QDate>> {
        const std::optional<QString> id = profiles.activeId();
        if (!id)
            co_return std::nullopt;
        const Json section = co_await profiles.readToolData(*id, kSection);
        // A missing member becomes a null Json, which parse turns into no date.
        co_return parse(section.contains("lastPaid") ? section["lastPaid"] : Json());
    };
    const std::optional<QDate> date = co_await zakatWritingChain().run(std::move(read));
    co_return date;
}

QCoro::Task<> ZakatHawlStore::setLastPaid(QDateTime date)
{
    ProfileToolData& profiles = m_profiles;
    // The time is dropped before queueing: 23:59 on 15 December 2026 is kept as "2026-12-15".
    const QString key = dayKey(date.date());
    std::function<QCoro::Task<>()> write = [&profiles, key]() -> QCoro::Task<> {
        const std::optional<QString> id = profiles.activeId();
        if (!id)
            co_return;
        ProfileToolData::Transform transform = [key](Json section) {
            // Sets this one member and returns the rest of the section as it came.
            section["lastPaid"] = toStd(key);
            return section;
        };
        co_await profiles.updateToolData(*id, kSection, std::move(transform));
    };
    co_await zakatWritingChain().run(std::move(write));
}

} // namespace zorva
