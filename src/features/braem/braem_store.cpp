#include "features/braem/braem_store.h"

#include "profiles/profile_manager.h"
#include "utils/clock.h"

#include <functional>
#include <memory>

namespace zorva {

namespace {

using BraemStepRule = std::function<std::optional<BraemProgress>(const BraemChild&, const QDateTime&)>;

// The stored list; empty when there is none yet. Throws when the value is there but is not a list.
const Json& braemChildrenOf(const Json& section)
{
    static const Json none = Json::array();
    const auto found = section.find(BraemStore::kChildrenKey);
    if (found == section.end() || found->is_null())
        return none;
    if (!found->is_array())
        throw BraemDataError();
    return *found;
}

// The child as it stands, with no reward.
BraemProgress braemUnrewarded(const BraemChild& child)
{
    BraemProgress progress;
    progress.child = child;
    return progress;
}

// Where the first readable child with the id sits in the stored list.
std::optional<size_t> braemIndexOf(const Json& children, const QString& id)
{
    const std::string wanted = toStd(id);
    for (size_t i = 0; i < children.size(); ++i) {
        const Json& element = children[i];
        if (!element.is_object())
            continue;
        const auto stored = element.find("id");
        if ((stored != element.end() && stored->is_string() && stored->get<std::string>() == wanted) ||
            (wanted.empty() && (stored == element.end() || !stored->is_string())))
            return i;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<BraemProgress>> braemRunStep(ProfileManager& profiles, QString id, BraemStepRule rule)
{
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return std::nullopt;
    const QDateTime now = profiles.clock().now();
    QCoro::Task<Json> reading = profiles.readToolData(*profile, BraemStore::kSection);
    const Json section = co_await std::move(reading);
    const Json& children = braemChildrenOf(section);
    const std::optional<size_t> index = braemIndexOf(children, id);
    if (!index)
        co_return std::nullopt;
    const BraemChild child = BraemChild::fromJson(children[*index]);
    if (!rule(child, now))
        co_return braemUnrewarded(child);

    // The list is read again on the write chain, so a change made meanwhile is stepped from, not lost.
    auto result = std::make_shared<std::optional<BraemProgress>>();
    ProfileManager::Transform step = [id, rule, now, result](Json current) {
        Json list = braemChildrenOf(current);
        const std::optional<size_t> at = braemIndexOf(list, id);
        if (!at)
            return current;
        const BraemChild stored = BraemChild::fromJson(list[*at]);
        *result = rule(stored, now);
        if (!*result) {
            *result = braemUnrewarded(stored);
            return current;
        }
        // Keys that this record does not know stay with the child.
        Json element = list[*at];
        const Json written = (*result)->child.toJson();
        for (auto it = written.begin(); it != written.end(); ++it)
            element[it.key()] = it.value();
        list[*at] = std::move(element);
        current[BraemStore::kChildrenKey] = std::move(list);
        return current;
    };
    // Named before it is awaited: a lambda made inside the await is destroyed twice by GCC 12.
    QCoro::Task<> writing = profiles.updateToolData(*profile, BraemStore::kSection, std::move(step));
    co_await std::move(writing);
    co_return *result;
}

} // namespace

BraemDataError::BraemDataError()
    : std::runtime_error("The stored Braem children are not a list; they were left as they are.")
{
}

QCoro::Task<std::optional<BraemChild>> BraemStore::get(ProfileManager& profiles, QString id)
{
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return std::nullopt;
    QCoro::Task<Json> reading = profiles.readToolData(*profile, kSection);
    const Json section = co_await std::move(reading);
    const Json& children = braemChildrenOf(section);
    const std::optional<size_t> index = braemIndexOf(children, id);
    if (!index)
        co_return std::nullopt;
    co_return BraemChild::fromJson(children[*index]);
}

QCoro::Task<std::optional<BraemProgress>> BraemStore::recordPage(ProfileManager& profiles, QString id, int page)
{
    BraemStepRule rule = [page](const BraemChild& child, const QDateTime& now) { return braemPageStep(child, page, now); };
    QCoro::Task<std::optional<BraemProgress>> step = braemRunStep(profiles, std::move(id), std::move(rule));
    std::optional<BraemProgress> progress = co_await std::move(step);
    co_return progress;
}

QCoro::Task<std::optional<BraemProgress>> BraemStore::recordSurah(ProfileManager& profiles, QString id, int surah)
{
    BraemStepRule rule = [surah](const BraemChild& child, const QDateTime& now) {
        return braemSurahStep(child, surah, now);
    };
    QCoro::Task<std::optional<BraemProgress>> step = braemRunStep(profiles, std::move(id), std::move(rule));
    std::optional<BraemProgress> progress = co_await std::move(step);
    co_return progress;
}

} // namespace zorva
