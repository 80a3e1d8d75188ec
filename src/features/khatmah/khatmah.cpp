/*
 * Turns khatmahs and the record that holds them into JSON and back, and gives the small value
 * operations on that record. Reading is mostly strict about types and lenient about ranges: a
 * wrongly typed value throws KhatmahFormatError, while a number beyond its bounds is pulled back
 * to the nearest one. KhatmahRecord::fromJson reads its khatmahs through Khatmah::fromJson, which
 * reads their rounds in turn, so one such throw ends the whole read. The record's changing
 * operations are const and return a changed copy.
 */
#include "features/khatmah/khatmah.h"

#include "features/khatmah/khair_daily.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorva {

namespace {

// Indexed by the enum's integer value, so the order must follow KhatmahPlan. The words are also
// what toJson stores: a word changed here would make stored plans read back as even.
constexpr const char* kPlanNames[] = {"even", "sahaba", "surahs", "parts"};
constexpr const char* kUnitNames[] = {"juz", "hizb", "quarter"};

[[noreturn]] void wrongType(const char* key)
{
    throw KhatmahFormatError(std::string("khatmah \"") + key + "\" has the wrong type");
}

// The value of a key when present and not null.
const Json* present(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// A number cut toward zero; a number out of a qint64's range is as bad as a
// missing one and gives the fallback.
qint64 numberOr(const Json& object, const char* key, qint64 fallback)
{
    const Json* value = present(object, key);
    if (!value)
        return fallback;
    if (!value->is_number())
        wrongType(key);
    return jsonIntegral<qint64>(*value, JsonWhole::Truncate).value_or(fallback);
}

QString textOr(const Json& object, const char* key)
{
    const Json* value = present(object, key);
    if (!value)
        return {};
    if (!value->is_string())
        wrongType(key);
    return fromStd(value->get<std::string>());
}

// Clamps while the value is still 64 bits wide, so the narrowing cannot wrap: 5000000000 held to
// 1..604 gives 604.
int clampedInt(qint64 value, int low, int high) { return int(std::clamp<qint64>(value, low, high)); }

} // namespace

QString toName(KhatmahPlan plan) { return QString::fromLatin1(kPlanNames[int(plan)]); }
QString toName(KhatmahUnit unit) { return QString::fromLatin1(kUnitNames[int(unit)]); }

std::optional<KhatmahPlan> khatmahPlanFromName(QStringView name)
{
    // The bound is the length of kPlanNames and has to grow with it, or the name of an added plan
    // would not be recognised.
    for (int i = 0; i < 4; ++i)
        if (name == QLatin1String(kPlanNames[i]))
            return KhatmahPlan(i);
    return std::nullopt;
}

std::optional<KhatmahUnit> khatmahUnitFromName(QStringView name)
{
    for (int i = 0; i < 3; ++i)
        if (name == QLatin1String(kUnitNames[i]))
            return KhatmahUnit(i);
    return std::nullopt;
}

int khatmahUnitQuarters(KhatmahUnit unit)
{
    switch (unit) {
    case KhatmahUnit::juz: return 8;
    case KhatmahUnit::hizb: return 4;
    case KhatmahUnit::quarter: return 1;
    }
    return 8;
}

int khatmahUnitCount(KhatmahUnit unit) { return 240 / khatmahUnitQuarters(unit); }

Json KhatmahRound::toJson() const { return Json{{"start", start}, {"done", done}}; }

KhatmahRound KhatmahRound::fromJson(const Json& object)
{
    KhatmahRound round;
    // A negative time becomes 0, the same value a missing one gets.
    round.start = std::max<qint64>(0, numberOr(object, "start", 0));
    round.done = std::max<qint64>(0, numberOr(object, "done", 0));
    return round;
}

QString KhatmahRun::toString() const
{
    return QStringLiteral("KhatmahRun(%1…%2)").arg(firstPage).arg(lastPage);
}

Json Khatmah::toJson() const
{
    Json surahList = Json::array();
    for (int surah : surahs)
        surahList.push_back(surah);
    Json roundList = Json::array();
    for (const KhatmahRound& round : rounds)
        roundList.push_back(round.toJson());
    // These keys are the ones fromJson looks up. A key renamed on one side only would raise no
    // error and simply read back as its default.
    return Json{{"id", toStd(id)},
                {"name", toStd(name)},
                {"targetDays", targetDays},
                {"startMillis", startMillis},
                {"currentPage", currentPage},
                {"todayKey", toStd(todayKey)},
                {"dayStartPage", dayStartPage},
                {"done", done},
                {"startPage", startPage},
                {"reminderMinutes", reminderMinutes},
                {"plan", toStd(toName(plan))},
                {"surahs", surahList},
                {"ayahUq", ayahUq},
                {"completions", completions},
                {"openedMillis", openedMillis},
                {"unit", toStd(toName(unit))},
                {"doneMillis", doneMillis},
                {"rounds", roundList}};
}

Khatmah Khatmah::fromJson(const Json& object)
{
    Khatmah k;
    k.id = textOr(object, "id");
    k.name = textOr(object, "name");
    // A missing count gives 30 days, a stored 0 or negative one gives 1.
    k.targetDays = int(std::clamp<qint64>(numberOr(object, "targetDays", 30), 1, std::numeric_limits<int>::max()));
    k.startMillis = std::max<qint64>(0, numberOr(object, "startMillis", 0));
    k.currentPage = clampedInt(numberOr(object, "currentPage", 1), 1, kKhatmahPages);
    k.todayKey = textOr(object, "todayKey");
    // Zero is allowed here, while currentPage starts at 1, since no page need have been reached
    // before the day began.
    k.dayStartPage = clampedInt(numberOr(object, "dayStartPage", 0), 0, kKhatmahPages);
    if (const Json* done = present(object, "done")) {
        if (!done->is_boolean())
            wrongType("done");
        k.done = done->get<bool>();
    }
    k.startPage = clampedInt(numberOr(object, "startPage", 1), 1, kKhatmahPages);
    const qint64 minutes = numberOr(object, "reminderMinutes", 1200);
    // Every negative value collapses to -1, no reminder. 1439 is the last minute of a day, so 1500
    // becomes 1439.
    k.reminderMinutes = minutes < 0 ? -1 : clampedInt(minutes, 0, 1439);
    // A plan of the wrong type or with an unknown name falls back to even instead of throwing; the
    // unit below falls back to juz in the same way.
    if (const Json* plan = present(object, "plan"))
        k.plan = plan->is_string() ? khatmahPlanFromName(fromStd(plan->get<std::string>())).value_or(KhatmahPlan::even)
                                   : KhatmahPlan::even;
    if (const Json* list = present(object, "surahs")) {
        if (!list->is_array())
            wrongType("surahs");
        // An element that yields no int, or one outside the surah numbers 1 to 114, is dropped
        // without failing the read. Duplicates are kept.
        for (const Json& element : *list)
            if (const auto surah = jsonIntegral<int>(element, JsonWhole::Truncate); surah && *surah >= 1 && *surah <= 114)
                k.surahs.push_back(*surah);
        // Equality compares this list element by element, so sorting makes the same surahs stored
        // in another order compare equal.
        std::sort(k.surahs.begin(), k.surahs.end());
    }
    k.ayahUq = int(std::clamp<qint64>(numberOr(object, "ayahUq", 0), 0, std::numeric_limits<int>::max()));
    k.completions = int(std::clamp<qint64>(numberOr(object, "completions", 0), 0, std::numeric_limits<int>::max()));
    k.openedMillis = std::max<qint64>(0, numberOr(object, "openedMillis", 0));
    if (const Json* unit = present(object, "unit"))
        k.unit = unit->is_string() ? khatmahUnitFromName(fromStd(unit->get<std::string>())).value_or(KhatmahUnit::juz)
                                   : KhatmahUnit::juz;
    k.doneMillis = std::max<qint64>(0, numberOr(object, "doneMillis", 0));
    if (const Json* list = present(object, "rounds")) {
        if (!list->is_array())
            wrongType("rounds");
        // Elements that are not objects are skipped, but a wrongly typed value inside an object
        // still throws.
        for (const Json& element : *list)
            if (element.is_object())
                k.rounds.push_back(KhatmahRound::fromJson(element));
    }
    return k;
}

qint64 KhatmahRecord::completedCount() const
{
    // With 5 archived rounds and one khatmah that is done after 2 completions, the count is 5 + 2
    // + 1 = 8.
    qint64 count = archivedRounds;
    for (const Khatmah& k : khatmahs)
        count += k.completions + (k.done ? 1 : 0);
    return count;
}

// Leaving `archived` empty keeps the present count; the daily record is carried over unchanged
// either way.
KhatmahRecord KhatmahRecord::withKhatmahs(std::vector<Khatmah> list, std::optional<qint64> archived) const
{
    KhatmahRecord record = *this;
    record.khatmahs = std::move(list);
    if (archived)
        record.archivedRounds = *archived;
    return record;
}

// With no khatmah of this id the result equals the original. The id is whatever `change` returns,
// so it must copy the id over for later calls to find the khatmah.
KhatmahRecord KhatmahRecord::replacing(const QString& id, const std::function<Khatmah(const Khatmah&)>& change) const
{
    KhatmahRecord record = *this;
    for (Khatmah& k : record.khatmahs)
        if (k.id == id)
            k = change(k);
    return record;
}

// The daily record is stamped against the khatmahs this record holds now, so change the list first
// and stamp the result.
KhatmahRecord KhatmahRecord::stamped(const QDateTime& time) const
{
    KhatmahRecord record = *this;
    record.khairDaily = KhairDaily::stamped(khairDaily, khatmahs, time);
    return record;
}

Json KhatmahRecord::toJson() const
{
    Json list = Json::array();
    for (const Khatmah& k : khatmahs)
        list.push_back(k.toJson());
    Json section{{"khatmahs", list}, {"archivedRounds", archivedRounds}};
    // An empty daily record is left out; fromJson then keeps the default empty object, so the
    // record still reads back equal.
    if (khairDaily.is_object() && !khairDaily.empty())
        section["khairDaily"] = khairDaily;
    return section;
}

KhatmahRecord KhatmahRecord::fromJson(const Json& section)
{
    KhatmahRecord record;
    // Anything but an object, null included, reads as an empty record and not as an error.
    if (!section.is_object())
        return record;
    if (const auto list = section.find("khatmahs"); list != section.end() && list->is_array())
        for (const Json& element : *list)
            if (element.is_object())
                record.khatmahs.push_back(Khatmah::fromJson(element));
    if (const auto archived = jsonInt(section, "archivedRounds"); archived && *archived >= 1)
        record.archivedRounds = *archived;
    if (const auto daily = section.find("khairDaily"); daily != section.end() && daily->is_object())
        record.khairDaily = KhairDaily::read(*daily);
    return record;
}

} // namespace zorva
