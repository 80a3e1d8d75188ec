/*
 * Keeps each edition's entry in one section of a profile's tool data, under the edition's id.
 * Reads go through stateOf(), which falls back to defaults. Writes go through update(), which
 * hands ProfileManager a transform that edits the stored entry, so a change builds on what is
 * stored and not on a copy held by the caller. Methods that report a result get it out of that
 * transform through a local captured by reference, which holds because they wait for the write
 * before they return.
 */
#include "features/mushaf/edition_store.h"

#include "profiles/profile_manager.h"
#include "utils/json.h"

#include <algorithm>

namespace zorva {

namespace {

std::optional<qint64> editionInteger(const Json& object, const char* key)
{
    return jsonInt(object, key);
}

} // namespace

EditionKhatmah EditionKhatmah::fromJson(const Json& value)
{
    EditionKhatmah khatmah;
    if (!value.is_object())
        return khatmah;
    // Clamped as 64 bits before the cast, so a stored 5000000000 becomes 2147483647 instead of
    // wrapping, and -3 becomes 0. The page count is not known here; progress() limits the value
    // later.
    if (const std::optional<qint64> furthest = editionInteger(value, "furthest"))
        khatmah.furthestPage = static_cast<int>(std::clamp<qint64>(*furthest, 0, std::numeric_limits<int>::max()));
    if (const std::optional<qint64> days = editionInteger(value, "targetDays"))
        khatmah.targetDays = static_cast<int>(std::clamp<qint64>(*days, 1, kMaxTargetDays));
    const auto active = value.find("active");
    // The type is tested before get<bool>(), which throws on other types; a stored 1 or "true"
    // counts as off.
    khatmah.active = active != value.end() && active->is_boolean() && active->get<bool>();
    return khatmah;
}

Json EditionKhatmah::toJson() const
{
    Json json = Json::object();
    json["furthest"] = furthestPage;
    json["targetDays"] = targetDays;
    json["active"] = active;
    return json;
}

EditionKhatmah EditionKhatmah::copyWith(std::optional<int> furthest, std::optional<int> days,
                                        std::optional<bool> on) const
{
    // Filled by position: the first two fields are both int, so reordering them in the struct
    // would swap them without a compile error.
    return {furthest.value_or(furthestPage), days.value_or(targetDays), on.value_or(active)};
}

double EditionKhatmah::progress(int pageCount) const
{
    if (pageCount < 1)
        return 0;
    return std::clamp(static_cast<double>(furthestPage) / pageCount, 0.0, 1.0);
}

QList<int> EditionStore::bookmarksOf(const Json& entry, int pageCount)
{
    QList<int> pages;
    const auto bookmarks = entry.find("bookmarks");
    if (bookmarks == entry.end() || !bookmarks->is_array())
        return pages;
    // Wrong types and pages outside 1..pageCount are dropped one by one: with 604 pages, [9, 0,
    // "x", 3] reads as [3, 9].
    for (const Json& item : *bookmarks) {
        if (const auto page = jsonIntegral<int>(item); page && *page >= 1 && *page <= pageCount)
            pages.append(*page);
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

EditionState EditionStore::stateOf(const Json& entry, int pageCount)
{
    EditionState state;
    if (!entry.is_object())
        return state;
    if (const std::optional<qint64> last = editionInteger(entry, "last"); last && *last >= 1 && *last <= pageCount)
        state.lastPage = static_cast<int>(*last);
    state.bookmarks = bookmarksOf(entry, pageCount);
    const auto khatmah = entry.find("khatmah");
    state.khatmah = EditionKhatmah::fromJson(khatmah == entry.end() ? Json() : *khatmah);
    state.reciter = jsonString(entry, "reciter");
    return state;
}

QCoro::Task<EditionState> EditionStore::read(ProfileManager& profiles, const MushafEdition& edition)
{
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return EditionState{};
    QCoro::Task<Json> reading = profiles.readToolData(*profile, kSection);
    const Json section = co_await std::move(reading);
    // A section that is not an object ends up at end() as well, so it reads like a missing entry.
    // `edition` is used again after the wait and must live until then.
    const auto entry = section.is_object() ? section.find(toStd(edition.id)) : section.end();
    co_return stateOf(entry == section.end() ? Json::object() : *entry, edition.pageCount);
}

QCoro::Task<bool> EditionStore::update(ProfileManager& profiles, const MushafEdition& edition,
                                       std::function<void(Json& entry)> change)
{
    const std::optional<QString> profile = profiles.activeId();
    if (!profile)
        co_return false;
    const std::string key = toStd(edition.id);
    // Named, not a temporary inside the awaited call: the compiler mishandles those in coroutines.
    ProfileManager::Transform transform = [key, change](Json section) {
        if (!section.is_object())
            section = Json::object();
        // contains() comes first because operator[] on a missing key would insert a null. Only
        // this entry is replaced; those of other editions stay as they are.
        Json entry = section.contains(key) && section[key].is_object() ? section[key] : Json::object();
        change(entry);
        section[key] = std::move(entry);
        return section;
    };
    QCoro::Task<> writing = profiles.updateToolData(*profile, kSection, std::move(transform));
    co_await std::move(writing);
    co_return true;
}

QCoro::Task<EditionKhatmah> EditionStore::recordPage(ProfileManager& profiles, const MushafEdition& edition, int page)
{
    EditionKhatmah result;
    const int pageCount = edition.pageCount;
    std::function<void(Json&)> change = [&result, page, pageCount](Json& entry) {
        EditionKhatmah khatmah = EditionKhatmah::fromJson(entry.contains("khatmah") ? entry["khatmah"] : Json());
        // std::clamp needs a lower bound not above the upper one, hence at least 1 for an edition
        // without pages.
        const int last = std::clamp(page, 1, std::max(1, pageCount));
        entry["last"] = last;
        // Moves forward only: from 40, page 50 gives 50 and page 30 leaves 40. An inactive khatmah
        // keeps its page while "last" still changes.
        if (khatmah.active && khatmah.furthestPage < page) {
            khatmah.furthestPage = page;
            entry["khatmah"] = khatmah.toJson();
        }
        result = khatmah;
    };
    QCoro::Task<bool> writing = update(profiles, edition, std::move(change));
    co_await std::move(writing);
    co_return result;
}

// Decided on the stored list: page 5 turns [3, 9] into [3, 5, 9] and returns true, and a second
// call takes it out and returns false. With no active profile the change never runs and the result
// is false too.
QCoro::Task<bool> EditionStore::toggleBookmark(ProfileManager& profiles, const MushafEdition& edition, int page)
{
    bool added = false;
    const int pageCount = edition.pageCount;
    std::function<void(Json&)> change = [&added, page, pageCount](Json& entry) {
        QList<int> pages = bookmarksOf(entry, pageCount);
        const qsizetype at = pages.indexOf(page);
        added = at < 0;
        if (added)
            pages.append(page);
        else
            pages.removeAt(at);
        std::sort(pages.begin(), pages.end());
        Json stored = Json::array();
        for (int p : pages)
            stored.push_back(p);
        entry["bookmarks"] = std::move(stored);
    };
    QCoro::Task<bool> writing = update(profiles, edition, std::move(change));
    co_await std::move(writing);
    co_return added;
}

QCoro::Task<> EditionStore::setReciter(ProfileManager& profiles, const MushafEdition& edition, QString reciterId)
{
    std::function<void(Json&)> change = [reciterId](Json& entry) { entry["reciter"] = toStd(reciterId); };
    QCoro::Task<bool> writing = update(profiles, edition, std::move(change));
    co_await std::move(writing);
}

QCoro::Task<EditionKhatmah> EditionStore::updateKhatmah(ProfileManager& profiles, const MushafEdition& edition,
                                                        std::function<EditionKhatmah(const EditionKhatmah&)> change)
{
    EditionKhatmah result;
    std::function<void(Json&)> apply = [&result, change](Json& entry) {
        // Without a stored khatmah `change` starts from the defaults. What it returns is stored
        // and handed back unclamped; the limits of fromJson() apply on the next read.
        result = change(EditionKhatmah::fromJson(entry.contains("khatmah") ? entry["khatmah"] : Json()));
        entry["khatmah"] = result.toJson();
    };
    QCoro::Task<bool> writing = update(profiles, edition, std::move(apply));
    co_await std::move(writing);
    co_return result;
}

} // namespace zorva
