/*
 * Reads the qiyam section of the active profile's tool data into a QiyamRecord and writes single
 * keys of it back. The one-key writes go through qiyamWriteKey and setRakaa through a transform of
 * its own; both end in qiyamUpdate, which looks up the active profile and hands the change over.
 * The plain numbers are clamped on reading and on writing, so an out-of-range stored one still
 * gives a usable record. The static functions at the end work on their arguments alone.
 */
#include "features/qiyam/qiyam_store.h"

#include "base/json_number.h"
#include "profiles/profile_tool_data.h"

#include <algorithm>
#include <memory>
#include <cmath>

namespace zorva {

namespace {

// The speed ratio between the centres of two neighbouring paces: the slowest speed
// lies two and a half such steps below the default.
double qiyamPaceRatio()
{
    // With 0.3 and 0.05 this is 6^0.4, about 2.05: two and a half steps down from 0.3 divide it by
    // 6 and land on 0.05.
    static const double ratio = std::pow(QiyamStore::kDefaultSpeed / QiyamStore::kMinSpeed, 0.4);
    return ratio;
}

std::optional<double> qiyamNumber(const Json& section, const char* key)
{
    const auto it = section.find(key);
    if (it == section.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

// An ayah that already has a mark keeps its place and takes the new number. Keys such as "5" and
// "05" both parse to 5, so the later value wins in the earlier place.
void qiyamPutMark(QiyamMarks& marks, int ayah, int rakaa)
{
    const auto same = std::find_if(marks.begin(), marks.end(), [ayah](const auto& m) { return m.first == ayah; });
    if (same != marks.end())
        same->second = rakaa;
    else
        marks.emplace_back(ayah, rakaa);
}

// Keys that are not a whole ayah number and values whose whole part is not a
// rak'ah number are dropped without a word.
QiyamMarks qiyamMarksOf(const Json& section)
{
    QiyamMarks marks;
    const auto it = section.find("rakaat");
    if (it == section.end() || !it->is_object())
        return marks;
    for (const auto& [key, value] : it->items()) {
        bool ok = false;
        const int ayah = QString::fromStdString(key).toInt(&ok);
        if (!ok || ayah < 1 || ayah > QiyamStore::kLastAyah || !value.is_number())
            continue;
        // Cutting before the range check lets 99.5 through as 99 and drops 0.9 as 0. The cast to
        // int follows the check, so a value like 1e30 is gone by then.
        const double whole = std::trunc(value.get<double>());
        if (whole < 1 || whole > QiyamStore::kMaxRakaa)
            continue;
        qiyamPutMark(marks, ayah, static_cast<int>(whole));
    }
    return marks;
}

Json qiyamMarksJson(const QiyamMarks& marks)
{
    Json object = Json::object();
    for (const auto& [ayah, rakaa] : marks)
        object[std::to_string(ayah)] = rakaa;
    return object;
}

QCoro::Task<> qiyamUpdate(ProfileToolData& profiles, ProfileToolData::Transform change)
{
    // The id is taken once, so the change stays with this profile even if another becomes active
    // while the write is under way.
    const std::optional<QString> id = profiles.activeId();
    if (!id)
        co_return;
    QCoro::Task<> writing = profiles.updateToolData(*id, QiyamStore::kSection, std::move(change));
    co_await std::move(writing);
}

// One key of the section set to one value, every other key left as it was.
QCoro::Task<> qiyamWriteKey(ProfileToolData& profiles, const char* key, Json value)
{
    // The lambda keeps the bare key pointer, so the key has to outlive the write; the callers here
    // pass string literals.
    ProfileToolData::Transform change = [key, value](Json section) {
        section[key] = value;
        return section;
    };
    QCoro::Task<> writing = qiyamUpdate(profiles, std::move(change));
    co_await std::move(writing);
}

} // namespace

QCoro::Task<QiyamRecord> QiyamStore::read()
{
    QiyamRecord record;
    const std::optional<QString> id = m_profiles.activeId();
    if (!id)
        co_return record;
    QCoro::Task<Json> reading = m_profiles.readToolData(*id, kSection);
    const Json section = co_await std::move(reading);
    if (const std::optional<int> ayah = jsonSaturated<int>(section, "ayah", JsonWhole::Truncate))
        record.ayah = std::clamp(*ayah, 1, kLastAyah);
    if (const std::optional<double> size = qiyamNumber(section, "fontSize"))
        record.fontSize = std::clamp(*size, kMinFont, kMaxFont);
    if (const std::optional<double> speed = qiyamNumber(section, "scrollSpeed"))
        record.scrollSpeed = std::clamp(*speed, kMinSpeed, kMaxSpeed);
    record.rakaat = qiyamMarksOf(section);
    const auto intro = section.find("introSeen");
    record.introSeen = intro != section.end() && intro->is_boolean() && intro->get<bool>();
    const auto stop = section.find("stopAtRakaa");
    // The two flags fall back in opposite directions: introSeen needs a real true, while here
    // nothing but a real false switches stopping off, so "no" or 0 leaves it on.
    record.stopAtRakaa = !(stop != section.end() && stop->is_boolean() && !stop->get<bool>());
    co_return record;
}

QCoro::Task<> QiyamStore::recordAyah(int ayah)
{
    return qiyamWriteKey(m_profiles, "ayah", std::clamp(ayah, 1, kLastAyah));
}

QCoro::Task<> QiyamStore::recordFontSize(double size)
{
    return qiyamWriteKey(m_profiles, "fontSize", std::clamp(size, kMinFont, kMaxFont));
}

QCoro::Task<> QiyamStore::recordScrollSpeed(double speed)
{
    return qiyamWriteKey(m_profiles, "scrollSpeed", std::clamp(speed, kMinSpeed, kMaxSpeed));
}

QCoro::Task<QiyamMarks> QiyamStore::setRakaa(int ayah, std::optional<int> rakaa)
{
    // Shared with the transform, which fills it when it runs. Without an active profile the
    // transform is not run and the caller gets an empty list.
    auto result = std::make_shared<QiyamMarks>();
    ProfileToolData::Transform change = [ayah, rakaa, result](Json section) {
        // The stored marks are the base, not whatever the caller last saw.
        QiyamMarks marks = qiyamMarksOf(section);
        if (!rakaa) {
            std::erase_if(marks, [ayah](const auto& m) { return m.first == ayah; });
        } else {
            qiyamPutMark(marks, std::clamp(ayah, 1, kLastAyah), std::clamp(*rakaa, 1, kMaxRakaa));
        }
        section["rakaat"] = qiyamMarksJson(marks);
        *result = std::move(marks);
        return section;
    };
    QCoro::Task<> writing = qiyamUpdate(m_profiles, std::move(change));
    co_await std::move(writing);
    QiyamMarks marks = *result;
    co_return marks;
}

QCoro::Task<> QiyamStore::clearRakaat()
{
    return qiyamWriteKey(m_profiles, "rakaat", Json::object());
}

QCoro::Task<> QiyamStore::setStopAtRakaa(bool on)
{
    return qiyamWriteKey(m_profiles, "stopAtRakaa", on);
}

QCoro::Task<> QiyamStore::markIntroSeen()
{
    return qiyamWriteKey(m_profiles, "introSeen", true);
}

// Marks come in stored order, not by ayah, so the whole list is scanned: with ends at 25 and 10,
// ayah 11 gives 25, ayah 10 gives 10 and ayah 26 none.
std::optional<int> QiyamStore::rakaaEndFor(const QiyamMarks& marks, int ayah)
{
    std::optional<int> end;
    for (const auto& [at, rakaa] : marks)
        if (at >= ayah && (!end || at < *end))
            end = at;
    return end;
}

// Goes by the highest number, not by gaps or the count of marks: 3 and 1 give 4, and 99 stays 99.
int QiyamStore::nextRakaaFor(const QiyamMarks& marks)
{
    if (marks.empty())
        return 1;
    int highest = 0;
    for (const auto& [at, rakaa] : marks)
        highest = std::max(highest, rakaa);
    return std::clamp(highest + 1, 1, kMaxRakaa);
}

QiyamPace QiyamStore::paceOf(double speed)
{
    const double s = std::clamp(speed, kMinSpeed, kMaxSpeed);
    // Counts steps from the default on a logarithmic scale, so the paces are equal in ratio, not
    // in difference. The clamp above keeps the argument greater than zero. For 0.45 this is ln 1.5
    // / ln 2.05, about 0.57, which is fast.
    const double steps = std::log(s / kDefaultSpeed) / std::log(qiyamPaceRatio());
    if (steps < -1.5)
        return QiyamPace::verySlow;
    if (steps < -0.5)
        return QiyamPace::slow;
    if (steps < 0.5)
        return QiyamPace::medium;
    if (steps < 1.5)
        return QiyamPace::fast;
    return QiyamPace::veryFast;
}

QMap<int, int> QiyamStore::asMap(const QiyamMarks& marks)
{
    QMap<int, int> map;
    for (const auto& [at, rakaa] : marks)
        map.insert(at, rakaa);
    return map;
}

} // namespace zorva
