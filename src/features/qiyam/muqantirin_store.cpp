/*
 * Keeps one reading plan per profile under a single key of that profile's tool data. A load reads
 * the section directly, while a save goes through the chain, which holds later saves back until
 * earlier ones are done.
 */
#include "features/qiyam/muqantirin_store.h"

#include "profiles/profile_tool_data.h"

namespace zorva {

QCoro::Task<MuqantirinPlan> MuqantirinStore::load(VerseCounts counts)
{
    const std::optional<QString> id = m_profiles.activeId();
    if (!id)
        co_return MuqantirinPlan();
    const Json section = co_await m_profiles.readToolData(*id, kSection);
    co_return MuqantirinPlan::fromJson(section.contains("plan") ? section["plan"] : Json(), counts);
}

QCoro::Task<> MuqantirinStore::save(MuqantirinPlan plan)
{
    ProfileToolData& profiles = m_profiles;
    // The active profile is looked up when the queued write runs, not when save is called.
    std::function<QCoro::Task<>()> write = [&profiles, plan]() -> QCoro::Task<> {
        const std::optional<QString> id = profiles.activeId();
        if (!id)
            co_return;
        const Json value = plan.toJson();
        ProfileToolData::Transform transform = [value](Json section) {
            section["plan"] = value;
            return section;
        };
        co_await profiles.updateToolData(*id, kSection, std::move(transform));
    };
    co_await m_chain.run(std::move(write));
}

} // namespace zorva
