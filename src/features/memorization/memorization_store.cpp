/*
 * Keeps memorization plans by turning each change into a function over the stored section and
 * handing it to the profile tool data. The changing operations share one path: the active profile
 * is looked up, the plan list is parsed out of the section, altered, and put back beside the
 * section's other keys. Renaming, ticking a step and completing a portion build a changed copy of
 * the caller's plan and pass it to replace(), which finds the stored one by id.
 */
#include "features/memorization/memorization_store.h"

#include "profiles/profile_tool_data.h"
#include "utils/clock.h"
#include "utils/day_key.h"
#include "utils/json.h"

#include <algorithm>

namespace zorva {

namespace {

// An absent or null "plans" is an empty list, but another type throws, so that a later write does
// not put a fresh list over it. The fallback id counts the plans already parsed: a second entry
// without an id becomes "p_entry2".
std::vector<MemorizationPlan> memPlansOf(const Json& section)
{
    std::vector<MemorizationPlan> plans;
    const auto it = section.find("plans");
    if (it == section.end() || it->is_null())
        return plans;
    if (!it->is_array())
        throw std::runtime_error("memorization plans: not a list");
    // An entry stored without an id is named by its place, so that every read
    // finds the same plan again and the next write stores that id with it.
    for (const Json& entry : *it)
        plans.push_back(
            MemorizationPlan::fromJson(entry, QStringLiteral("p_entry") + QString::number(plans.size() + 1)));
    return plans;
}

Json memWithPlans(Json section, const std::vector<MemorizationPlan>& plans)
{
    Json list = Json::array();
    for (const MemorizationPlan& plan : plans)
        list.push_back(plan.toJson());
    // A section that is not an object cannot take a string key, so it is replaced by an empty
    // object first.
    if (!section.is_object())
        section = Json::object();
    section["plans"] = std::move(list);
    return section;
}

} // namespace

QCoro::Task<std::vector<MemorizationPlan>> MemorizationStore::list()
{
    const std::optional<QString> id = m_profiles.activeId();
    if (!id)
        co_return std::vector<MemorizationPlan>{};
    const Json section = co_await m_profiles.readToolData(*id, kSection);
    co_return memPlansOf(section);
}

QCoro::Task<MemorizationPlan> MemorizationStore::create(QString name, MemorizationOrder order,
                                                        MemorizationPace pace, int perDay, int startPage)
{
    MemorizationPlan plan;
    plan.id = QStringLiteral("p_") + QString::number(m_clock.now().toMSecsSinceEpoch() * 1000);
    plan.name = name.trimmed();
    plan.order = order;
    plan.pace = pace;
    plan.perDay = perDay;
    // Only the hizbQuarter pace moves the given page, through quarterStartPageFor(); for other
    // paces it is stored as passed.
    plan.startPage = pace == MemorizationPace::hizbQuarter ? MemorizationPlan::quarterStartPageFor(startPage)
                                                          : startPage;
    const std::optional<QString> id = m_profiles.activeId();
    if (!id)
        co_return plan;
    // The list is parsed from the section handed to the transform, not from an earlier list(), so
    // plans stored in the meantime are kept.
    ProfileToolData::Transform append = [plan](Json section) {
        std::vector<MemorizationPlan> plans = memPlansOf(section);
        plans.push_back(plan);
        return memWithPlans(std::move(section), plans);
    };
    co_await m_profiles.updateToolData(*id, kSection, std::move(append));
    co_return plan;
}

// The plan with the same id is overwritten whole and keeps its place in the list; a plan whose id
// is not found is appended.
QCoro::Task<MemorizationPlan> MemorizationStore::replace(MemorizationPlan plan)
{
    const std::optional<QString> id = m_profiles.activeId();
    if (!id)
        co_return plan;
    ProfileToolData::Transform put = [plan](Json section) {
        std::vector<MemorizationPlan> plans = memPlansOf(section);
        const auto found = std::find_if(plans.begin(), plans.end(),
                                        [&plan](const MemorizationPlan& p) { return p.id == plan.id; });
        if (found != plans.end())
            *found = plan;
        else
            plans.push_back(plan);
        return memWithPlans(std::move(section), plans);
    };
    co_await m_profiles.updateToolData(*id, kSection, std::move(put));
    co_return plan;
}

QCoro::Task<MemorizationPlan> MemorizationStore::rename(MemorizationPlan plan, QString name)
{
    MemorizationPlan renamed = plan.copyWith(name.trimmed());
    co_return co_await replace(std::move(renamed));
}

QCoro::Task<> MemorizationStore::remove(QString planId)
{
    const std::optional<QString> id = m_profiles.activeId();
    if (!id)
        co_return;
    ProfileToolData::Transform drop = [planId](Json section) {
        std::vector<MemorizationPlan> plans = memPlansOf(section);
        // An unknown id removes nothing, yet the section is still written back.
        std::erase_if(plans, [&planId](const MemorizationPlan& p) { return p.id == planId; });
        return memWithPlans(std::move(section), plans);
    };
    co_await m_profiles.updateToolData(*id, kSection, std::move(drop));
}

QCoro::Task<MemorizationPlan> MemorizationStore::toggleStep(MemorizationPlan plan, MemStep step)
{
    std::set<MemStep> steps = plan.todaySteps;
    // erase() returns how many elements it removed, so 0 means the step was not ticked and has to
    // be added.
    if (!steps.erase(step))
        steps.insert(step);
    MemorizationPlan ticked = plan.copyWith(std::nullopt, std::nullopt, steps);
    co_return co_await replace(std::move(ticked));
}

// Going from 4 to 5 completed portions also empties today's steps and appends today's day key to
// the log. The log is not deduplicated: two portions on one day leave the same key twice.
QCoro::Task<MemorizationPlan> MemorizationStore::completePortion(MemorizationPlan plan)
{
    QStringList log = plan.log;
    log.append(dayKey(m_clock.now().date()));
    MemorizationPlan next = plan.copyWith(std::nullopt, plan.completed + 1, std::set<MemStep>{}, log);
    co_return co_await replace(std::move(next));
}

} // namespace zorva
