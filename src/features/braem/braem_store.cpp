/*
 * Reads and changes the child records in the active profile's tool data, with every write going
 * through updateToolData as a transform that receives the current section and returns the next
 * one. Reward steps pass through braemRunStep, which tries a rule on a plain read and queues a
 * write only if it applies. Edits of an existing child pass through braemEdit, which queues its
 * write without a trial. A transform reports back through a shared pointer that the coroutine
 * reads once the write has been awaited. Without an active profile, an operation ends early and
 * writes nothing.
 */
#include "features/braem/braem_store.h"

#include "profiles/profile_manager.h"
#include "utils/clock.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace zorva {

namespace {

using BraemStepRule = std::function<std::optional<BraemProgress>(const BraemChild&, const QDateTime&)>;

// The stored list; empty when there is none yet. Throws when the value is there but is not a list.
const Json& braemChildrenOf(const Json& section)
{
    // Static because the function returns a reference. In the other case the reference points into
    // section itself, so a caller must keep section alive while using the list or take a copy.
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
        // Entries that are not objects are skipped but still counted, so the result is a position
        // in the stored array and can be used to write back. It differs from a position in what
        // list() returns, which leaves such entries out.
        const Json& element = children[i];
        if (!element.is_object())
            continue;
        const auto stored = element.find("id");
        // The second half lets an empty id find a record whose id is missing or not a string,
        // because such a record reads back as a child with an empty id.
        if ((stored != element.end() && stored->is_string() && stored->get<std::string>() == wanted) ||
            (wanted.empty() && (stored == element.end() || !stored->is_string())))
            return i;
    }
    return std::nullopt;
}

// Runs the rule twice: first on a plain read to decide whether a write is worth queueing, then
// inside the transform on whatever is stored by then. Only the second outcome is written and
// returned. The id and the rule are taken by value so that they live in the coroutine across its
// suspensions; profiles is a reference and must outlive the task.
QCoro::Task<std::optional<BraemProgress>> braemRunStep(ProfileManager& profiles, QString id, BraemStepRule rule)
{
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return std::nullopt;
    // Read once and shared by both runs of the rule, so the trial and the write judge the same day
    // even if midnight passes between them.
    const QDateTime now = profiles.clock().now();
    QCoro::Task<Json> reading = profiles.readToolData(*profile, BraemStore::kSection);
    const Json section = co_await std::move(reading);
    const Json& children = braemChildrenOf(section);
    const std::optional<size_t> index = braemIndexOf(children, id);
    if (!index)
        co_return std::nullopt;
    const BraemChild child = BraemChild::fromJson(children[*index]);
    // A step that does not apply, such as page 3 for a child on page 1, ends here and never
    // reaches the write chain.
    if (!rule(child, now))
        co_return braemUnrewarded(child);

    // The list is read again on the write chain, so a change made meanwhile is stepped from, not lost.
    auto result = std::make_shared<std::optional<BraemProgress>>();
    ProfileManager::Transform step = [id, rule, now, result](Json current) {
        Json list = braemChildrenOf(current);
        const std::optional<size_t> at = braemIndexOf(list, id);
        // The child was there at the trial but has been removed since. The section goes back
        // unchanged, result stays empty, and the caller gets none, as for an unknown id.
        if (!at)
            return current;
        const BraemChild stored = BraemChild::fromJson(list[*at]);
        *result = rule(stored, now);
        // Another step may have landed since the trial, for instance the same page recorded twice
        // at once. The later one then finds nothing to earn and reports the child as now stored.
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

using BraemChange = std::function<BraemChild(const BraemChild&)>;

// Changes one child on the write chain, so that an edit and a reward step in flight never undo each other.
QCoro::Task<std::optional<BraemChild>> braemEdit(ProfileManager& profiles, QString id, BraemChange change)
{
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return std::nullopt;
    // Shared with the transform, which fills it when the write runs. It stays empty if the child
    // is not found, so the caller can tell a missing child from a changed one.
    auto result = std::make_shared<std::optional<BraemChild>>();
    ProfileManager::Transform edit = [id, change, result](Json current) {
        Json list = braemChildrenOf(current);
        const std::optional<size_t> at = braemIndexOf(list, id);
        if (!at)
            return current;
        *result = change(BraemChild::fromJson(list[*at]));
        // Starts from the stored element and lays the written keys over it, so keys that
        // BraemChild does not write survive an edit just as they survive a reward step.
        Json element = list[*at];
        const Json written = (*result)->toJson();
        for (auto it = written.begin(); it != written.end(); ++it)
            element[it.key()] = it.value();
        list[*at] = std::move(element);
        current[BraemStore::kChildrenKey] = std::move(list);
        return current;
    };
    QCoro::Task<> writing = profiles.updateToolData(*profile, BraemStore::kSection, std::move(edit));
    co_await std::move(writing);
    co_return *result;
}

} // namespace

BraemDataError::BraemDataError()
    : std::runtime_error("The stored Braem children are not a list; they were left as they are.")
{
}

QCoro::Task<std::vector<BraemChild>> BraemStore::list(ProfileManager& profiles)
{
    std::vector<BraemChild> children;
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return children;
    // Read directly rather than through braemChildrenOf, which would throw on a damaged value
    // where this listing is meant to come back empty.
    QCoro::Task<Json> reading = profiles.readToolData(*profile, kSection);
    const Json section = co_await std::move(reading);
    const auto found = section.find(kChildrenKey);
    // A damaged value lists nothing here; the writes below refuse to replace it.
    if (found == section.end() || !found->is_array())
        co_return children;
    for (const Json& element : *found)
        if (element.is_object())
            children.push_back(BraemChild::fromJson(element));
    co_return children;
}

QCoro::Task<std::optional<BraemChild>> BraemStore::create(ProfileManager& profiles, QString name, BraemGender gender,
                                                          QString avatar, BraemTrack track, int dailyGoal)
{
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return std::nullopt;
    const BraemChild fresh = braemNewChild(name, gender, avatar, track, dailyGoal, profiles.clock().now());
    // Shared rather than captured by copy, because the transform may still change the id and the
    // caller must get the id that was really stored.
    auto made = std::make_shared<BraemChild>(fresh);
    ProfileManager::Transform add = [made](Json current) {
        Json list = braemChildrenOf(current);
        // Two children made within one tick of the clock would share an id; the later one moves on.
        qint64 micros = made->id.toLongLong();
        // The search runs on the list as it stands in the write chain, so a child added by an
        // overlapping create is seen too. With ids 500 and 501 taken, a new child that starts at
        // 500 is stored as 502.
        while (braemIndexOf(list, QString::number(micros)))
            ++micros;
        made->id = QString::number(micros);
        // Inserting at the front is what makes the listing newest first; nothing sorts the
        // children later.
        list.insert(list.begin(), made->toJson());
        current[BraemStore::kChildrenKey] = std::move(list);
        return current;
    };
    QCoro::Task<> writing = profiles.updateToolData(*profile, kSection, std::move(add));
    co_await std::move(writing);
    co_return *made;
}

QCoro::Task<std::optional<BraemChild>> BraemStore::updateProfile(ProfileManager& profiles, QString id, QString name,
                                                                 BraemGender gender, QString avatar, BraemTrack track,
                                                                 int dailyGoal)
{
    // Begins with a copy of the stored child and replaces five fields, so pages, surahs, stars,
    // badges and streaks carry over untouched.
    BraemChange change = [name, gender, avatar, track, dailyGoal](const BraemChild& stored) {
        BraemChild child = stored;
        child.name = name.trimmed();
        child.gender = gender;
        child.avatar = avatar;
        child.track = track;
        // Keeps the goal within 1 to 20 whatever the caller passes: 0 becomes 1 and 40 becomes 20.
        child.dailyGoal = std::clamp(dailyGoal, 1, 20);
        return child;
    };
    QCoro::Task<std::optional<BraemChild>> editing = braemEdit(profiles, std::move(id), std::move(change));
    co_return co_await std::move(editing);
}

QCoro::Task<> BraemStore::remove(ProfileManager& profiles, QString id)
{
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return;
    // Builds a new list of the entries to keep. Every entry with the id is dropped, not just the
    // first, while entries that are not objects are carried over in their place.
    ProfileManager::Transform drop = [id](Json current) {
        Json list = braemChildrenOf(current);
        Json kept = Json::array();
        const std::string wanted = toStd(id);
        for (Json& element : list) {
            const bool match = element.is_object() && element.contains("id") && element["id"].is_string() &&
                               element["id"].get<std::string>() == wanted;
            if (!match)
                kept.push_back(std::move(element));
        }
        // Set even when nothing matched, in which case the list has the same contents as before.
        current[BraemStore::kChildrenKey] = std::move(kept);
        return current;
    };
    QCoro::Task<> writing = profiles.updateToolData(*profile, kSection, std::move(drop));
    co_await std::move(writing);
}

QCoro::Task<std::optional<BraemChild>> BraemStore::reviewJump(ProfileManager& profiles, QString id, bool toShortSurahs)
{
    // The answer is applied to the child as stored when the write runs, so a page recorded shortly
    // before is part of what it works on.
    BraemChange change = [toShortSurahs](const BraemChild& stored) { return braemJumpReviewed(stored, toShortSurahs); };
    QCoro::Task<std::optional<BraemChild>> editing = braemEdit(profiles, std::move(id), std::move(change));
    co_return co_await std::move(editing);
}

QCoro::Task<std::optional<BraemChild>> BraemStore::get(ProfileManager& profiles, QString id)
{
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return std::nullopt;
    QCoro::Task<Json> reading = profiles.readToolData(*profile, kSection);
    const Json section = co_await std::move(reading);
    // Throws on a value that is not a list, unlike list(), so a damaged store is not mistaken for
    // an unknown child.
    const Json& children = braemChildrenOf(section);
    const std::optional<size_t> index = braemIndexOf(children, id);
    if (!index)
        co_return std::nullopt;
    co_return BraemChild::fromJson(children[*index]);
}

QCoro::Task<std::optional<BraemProgress>> BraemStore::recordPage(ProfileManager& profiles, QString id, int page)
{
    // The rule holds only the page. braemRunStep supplies the child and the time, which lets the
    // same rule be run again on the newer record.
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
