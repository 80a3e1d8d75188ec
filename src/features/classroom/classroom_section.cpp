/*
 * Runs a change against one tool-data section of the active profile in two passes: a trial on a
 * copy of the stored value, then, if that altered something, the same change again inside the
 * profiles' own update. Both passes sit in one step on a queue chosen by section name, so steps
 * for one section share a line whatever the profile.
 */
#include "features/classroom/classroom_section.h"

#include "profiles/profile_tool_data.h"
#include "utils/serial_queue.h"

#include <map>
#include <memory>

namespace zorva {

namespace {

SerialQueue& sectionChangeQueue(const QString& section)
{
    static std::map<QString, std::unique_ptr<SerialQueue>> queues;
    std::unique_ptr<SerialQueue>& queue = queues[section];
    if (!queue)
        queue = std::make_unique<SerialQueue>();
    return *queue;
}

} // namespace

QCoro::Task<> changeActiveSection(ProfileToolData& profiles, QString section, std::function<void(Json&)> change)
{
    const std::optional<QString> id = profiles.activeId();
    if (!id)
        co_return;
    const QString profileId = *id;
    // The profile id is fixed before queueing, so a profile switch while waiting does not redirect
    // the write. `profiles` is held by reference and must outlive the step.
    std::function<QCoro::Task<>()> step = [&profiles, profileId, section, change]() -> QCoro::Task<> {
        QCoro::Task<Json> reading = profiles.readToolData(profileId, section);
        const Json stored = co_await std::move(reading);
        Json changed = stored.is_object() ? stored : Json::object();
        change(changed);
        // A refused import, or a removal that found nothing, writes nothing.
        if (changed == stored)
            co_return;
        ProfileToolData::Transform transform = [change](Json current) {
            if (!current.is_object())
                current = Json::object();
            change(current);
            return current;
        };
        QCoro::Task<> writing = profiles.updateToolData(profileId, section, std::move(transform));
        co_await std::move(writing);
    };
    QCoro::Task<> queued = sectionChangeQueue(section).run<void>(std::move(step));
    co_await std::move(queued);
}

} // namespace zorva
