#include "content/live/account_fields.h"

#include "content/live/account_journal_bridge.h"
#include "features/khatmah/khair_daily.h"
#include "features/mushaf/reading_log.h"
#include "features/profile/profile_stats.h"
#include "utils/day_key.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace zorva {
namespace AccountFields {

namespace {

// A value of an object, or nothing when absent or the value is no object.
std::optional<Json> fieldAt(const Json& object, const std::string& key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    return *it;
}

Json fieldOverlay(Json under, const Json& over)
{
    if (!under.is_object())
        under = Json::object();
    if (over.is_object()) {
        for (const auto& [key, value] : over.items())
            under[key] = value;
    }
    return under;
}

void fieldErase(Json& section, const std::string& key)
{
    if (section.is_object())
        section.erase(key);
}

// A number cut toward zero, or nothing when it is no number or past qint64.
std::optional<qint64> fieldWhole(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    return jsonIntegral<qint64>(value, JsonWhole::Truncate);
}

Json fieldTextValue(const Json& value) { return Json(toStd(text(value))); }

} // namespace

std::optional<Json> decoded(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        return value;
    const std::string& raw = value.get_ref<const std::string&>();
    if (raw.empty())
        return std::nullopt;
    auto parsed = tryParseJson(QByteArray::fromStdString(raw));
    if (!parsed || parsed->is_null())
        return std::nullopt;
    return parsed;
}

Json maps(const Json& value)
{
    Json result = Json::array();
    const auto items = decoded(value);
    if (items && items->is_array()) {
        for (const Json& item : *items) {
            if (item.is_object())
                result.push_back(item);
        }
    }
    return result;
}

Json list(const Json& value)
{
    const auto items = decoded(value);
    return items && items->is_array() ? *items : Json::array();
}

Json map(const Json& value)
{
    const auto object = decoded(value);
    return object && object->is_object() ? *object : Json::object();
}

bool sameAccountValue(const Json& a, const Json& b)
{
    if (a.is_number() && b.is_number()) {
        if (!a.is_number_float() && !b.is_number_float()) {
            if (a.is_number_unsigned() || b.is_number_unsigned()) {
                const auto ua = jsonIntegral<quint64>(a);
                const auto ub = jsonIntegral<quint64>(b);
                return ua && ub && *ua == *ub;
            }
            return a.get<qint64>() == b.get<qint64>();
        }
        return a.get<double>() == b.get<double>();
    }
    return jsonBytes(a) == jsonBytes(b);
}

QString text(const Json& value) { return jsonText(value); }

QString overlayItems(const Json& items, const Json& baseValue, const ItemKeep& keep, const ItemMerge& merge)
{
    const Json baseItems = maps(baseValue);
    std::map<std::string, Json> byId;
    for (const Json& item : baseItems) {
        if (const auto id = fieldAt(item, "id"))
            byId[jsonBytes(*id).toStdString()] = item;
    }
    Json output = Json::array();
    for (const Json& item : items) {
        std::optional<Json> base;
        if (const auto id = fieldAt(item, "id")) {
            const auto it = byId.find(jsonBytes(*id).toStdString());
            if (it != byId.end())
                base = it->second;
        }
        if (merge)
            output.push_back(merge(item, base));
        else
            output.push_back(fieldOverlay(base.value_or(Json::object()), item));
    }
    if (keep) {
        for (const Json& item : baseItems) {
            if (!keep(item))
                output.push_back(item);
        }
    }
    return text(output);
}

bool madinahKhatmah(const Json& item)
{
    const auto mushaf = fieldAt(item, "mushaf");
    if (!mushaf || mushaf->is_null())
        return true;
    return *mushaf == "madinah" || *mushaf == "qiyam";
}

Json mergeEvent(const Json& item, const std::optional<Json>& base)
{
    Json result = fieldOverlay(base.value_or(Json::object()), item);
    result.erase("editedAt");
    const auto repeat = fieldAt(item, "repeat");
    const bool yearly = repeat && *repeat == "yearly";
    const Json lead = fieldAt(item, "lead").value_or(Json(nullptr));
    if (base && jsonBytes(fieldAt(*base, "lead").value_or(Json(nullptr))) == jsonBytes(lead)) {
        result["yearly"] = yearly;
        return result;
    }
    result["leadDays"] = lead == "dayBefore" ? 1 : 0;
    result["leadHours"] = lead == "hourBefore" ? 1 : 0;
    result["yearly"] = yearly;
    return result;
}

std::optional<Json> uniteItems(const Json& local, const Json& remote, const std::string& id)
{
    Json result = maps(remote);
    QSet<QByteArray> remoteIds;
    for (const Json& item : result)
        remoteIds.insert(jsonBytes(fieldAt(item, id).value_or(Json(nullptr))));
    bool added = false;
    for (const Json& item : maps(local)) {
        if (!remoteIds.contains(jsonBytes(fieldAt(item, id).value_or(Json(nullptr))))) {
            result.push_back(item);
            added = true;
        }
    }
    if (!added)
        return std::nullopt;
    return fieldTextValue(result);
}

std::optional<Json> uniteValues(const Json& local, const Json& remote, bool sorted)
{
    Json result = list(remote);
    const Json remoteValues = result;
    bool added = false;
    for (const Json& value : list(local)) {
        const bool known = std::any_of(remoteValues.begin(), remoteValues.end(),
                                       [&](const Json& other) { return sameAccountValue(value, other); });
        if (!known) {
            result.push_back(value);
            added = true;
        }
    }
    if (!added)
        return std::nullopt;
    if (sorted) {
        std::vector<Json> values(result.begin(), result.end());
        std::stable_sort(values.begin(), values.end(),
                         [](const Json& a, const Json& b) { return jsonTextForm(a) < jsonTextForm(b); });
        result = Json(values);
    }
    return fieldTextValue(result);
}

std::optional<Json> uniteBookmarks(const Json& local, const Json& remote)
{
    const auto marks = [](const Json& value) {
        Json result = Json::array();
        for (const Json& item : list(value)) {
            const auto mark = decoded(item);
            if (mark && mark->is_object())
                result.push_back(*mark);
        }
        return result;
    };
    const Json remoteMarks = marks(remote);
    qint64 next = 0;
    QSet<QByteArray> ayahs;
    for (const Json& mark : remoteMarks) {
        if (const auto id = fieldAt(mark, "id")) {
            if (const auto whole = jsonIntegral<qint64>(*id))
                next = std::max(next, *whole);
        }
        ayahs.insert(jsonBytes(fieldAt(mark, "ayahId").value_or(Json(nullptr))));
    }
    Json all = remoteMarks;
    bool added = false;
    for (Json mark : marks(local)) {
        if (ayahs.contains(jsonBytes(fieldAt(mark, "ayahId").value_or(Json(nullptr)))))
            continue;
        next += 1;
        mark["id"] = next;
        all.push_back(mark);
        added = true;
    }
    if (!added)
        return std::nullopt;
    Json texts = Json::array();
    for (const Json& mark : all)
        texts.push_back(toStd(text(mark)));
    return fieldTextValue(texts);
}

namespace {
// A field whose local value is stored as it arrives when `holds` accepts it.
Field fieldOfKind(const QString& key, const std::string& local, bool (*holds)(const Json&), Unite unite)
{
    return Field{key,
                 [local, holds](const Json& section, const std::optional<Json>&,
                                const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (value && holds(*value))
                         return value;
                     return std::nullopt;
                 },
                 [local, holds](Json& section, const Json& incoming, const AccountContext&) {
                     if (holds(incoming))
                         section[local] = incoming;
                     else
                         fieldErase(section, local);
                 },
                 std::move(unite)};
}
} // namespace

Field boolField(const QString& key, const std::string& local)
{
    return fieldOfKind(key, local, [](const Json& value) { return value.is_boolean(); }, {});
}

Field intField(const QString& key, const std::string& local)
{
    return Field{key,
                 [local](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value)
                         return std::nullopt;
                     if (const auto whole = fieldWhole(*value))
                         return Json(*whole);
                     return std::nullopt;
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     if (!incoming.is_number()) {
                         fieldErase(section, local);
                         return;
                     }
                     // A number past any integer is damage, not a value: the local one stays.
                     if (const auto whole = fieldWhole(incoming))
                         section[local] = *whole;
                 },
                 {}};
}

Field doubleField(const QString& key, const std::string& local)
{
    return Field{key,
                 [local](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (value && value->is_number())
                         return Json(value->get<double>());
                     return std::nullopt;
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     if (incoming.is_number())
                         section[local] = incoming.get<double>();
                     else
                         fieldErase(section, local);
                 },
                 {}};
}

Field stringField(const QString& key, const std::string& local, Unite unite)
{
    return fieldOfKind(key, local, [](const Json& value) { return value.is_string(); }, std::move(unite));
}

Field jsonTextField(const QString& key, const std::string& local, Unite unite)
{
    return Field{key,
                 [local](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || value->is_null())
                         return std::nullopt;
                     return fieldTextValue(*value);
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     if (const auto value = decoded(incoming))
                         section[local] = *value;
                     else
                         fieldErase(section, local);
                 },
                 std::move(unite)};
}

Field objectField(const QString& key, const std::string& local)
{
    return Field{key,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_object())
                         return std::nullopt;
                     return fieldTextValue(fieldOverlay(map(base.value_or(Json(nullptr))), *value));
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     const auto value = decoded(incoming);
                     if (!value || !value->is_object()) {
                         fieldErase(section, local);
                         return;
                     }
                     section[local] = fieldOverlay(fieldAt(section, local).value_or(Json::object()), *value);
                 },
                 {}};
}

Field objectsField(const QString& key, const std::string& local)
{
    return Field{key,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_object())
                         return std::nullopt;
                     const Json baseEntries = map(base.value_or(Json(nullptr)));
                     Json result = Json::object();
                     for (const auto& [id, entry] : value->items()) {
                         const auto baseEntry = fieldAt(baseEntries, id);
                         if (entry.is_object() && baseEntry && baseEntry->is_object())
                             result[id] = fieldOverlay(*baseEntry, entry);
                         else
                             result[id] = entry;
                     }
                     return fieldTextValue(result);
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) { section[local] = map(incoming); },
                 {}};
}

Field itemsField(const QString& key, const std::string& local, ItemKeep keep, ItemMerge merge)
{
    return Field{key,
                 [local, keep, merge](const Json& section, const std::optional<Json>& base,
                                      const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_array())
                         return std::nullopt;
                     return Json(toStd(overlayItems(maps(*value), base.value_or(Json(nullptr)), keep, merge)));
                 },
                 [local, keep](Json& section, const Json& incoming, const AccountContext&) {
                     Json kept = Json::array();
                     for (const Json& item : maps(incoming)) {
                         if (!keep || keep(item))
                             kept.push_back(item);
                     }
                     section[local] = kept;
                 },
                 [](const Json& local, const Json& remote) { return uniteItems(local, remote); }};
}

Field khairDailyField()
{
    const std::string local = "khairDaily";
    return Field{u"pref_khair_daily_v1"_qs,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_object())
                         return std::nullopt;
                     return fieldTextValue(
                         KhairDaily::merge(*value, decoded(base.value_or(Json(nullptr))).value_or(Json(nullptr))));
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     section[local] = KhairDaily::merge(fieldAt(section, local).value_or(Json(nullptr)),
                                                        decoded(incoming).value_or(Json(nullptr)));
                 },
                 [](const Json& localValue, const Json& remote) -> std::optional<Json> {
                     const Json remoteValue = decoded(remote).value_or(Json(nullptr));
                     const QString united = text(KhairDaily::merge(decoded(localValue).value_or(Json(nullptr)), remoteValue));
                     if (united == text(KhairDaily::read(remoteValue)))
                         return std::nullopt;
                     return Json(toStd(united));
                 }};
}

namespace {
// Halves away from zero, like std::round; nothing past qint64.
std::optional<qint64> fieldRounded(const Json& value)
{
    if (!value.is_number())
        return std::nullopt;
    return jsonIntegral<qint64>(Json(std::round(value.get<double>())), JsonWhole::Whole);
}
} // namespace

Field qiyamFontSizeField()
{
    const std::string local = "fontSize";
    return Field{u"pref_quran_qiyam_font_size_v1"_qs,
                 [local](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value)
                         return std::nullopt;
                     if (const auto rounded = fieldRounded(*value))
                         return Json(*rounded);
                     return std::nullopt;
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     if (!incoming.is_number()) {
                         fieldErase(section, local);
                         return;
                     }
                     const auto current = fieldAt(section, local);
                     if (current && current->is_number() && fieldRounded(*current) == fieldRounded(incoming))
                         return;
                     section[local] = incoming.get<double>();
                 },
                 {}};
}

Field setDaysField()
{
    const std::string local = "adhkarSets";
    return Field{u"pref_adhkar_completed_days"_qs,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_object())
                         return std::nullopt;
                     return fieldTextValue(ProfileStats::mergeSetDays(*value, base.value_or(Json(nullptr))));
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     section[local] = ProfileStats::mergeSetDays(fieldAt(section, local).value_or(Json(nullptr)), incoming);
                 },
                 [](const Json& localValue, const Json& remote) -> std::optional<Json> {
                     const QString united = text(ProfileStats::mergeSetDays(localValue, remote));
                     if (united == text(ProfileStats::mergeSetDays(remote, Json(nullptr))))
                         return std::nullopt;
                     return Json(toStd(united));
                 }};
}

Field readingRecordField()
{
    return Field{u"pref_quran_stats_v1"_qs,
                 [](const Json& section, const std::optional<Json>& base, const AccountContext&) -> std::optional<Json> {
                     const auto encoded = QuranStatsRecordFormat::encode(section, base.value_or(Json(nullptr)));
                     if (!encoded)
                         return std::nullopt;
                     return Json(toStd(*encoded));
                 },
                 [](Json& section, const Json& incoming, const AccountContext&) {
                     const Json record = QuranStatsRecordFormat::decode(incoming);
                     QuranStatsRecordFormat::keepPhone(section, record.empty() ? std::nullopt : std::optional<Json>(record));
                 },
                 [](const Json& localValue, const Json& remote) -> std::optional<Json> {
                     return Json(toStd(QuranStatsRecordFormat::unite(localValue, remote)));
                 }};
}

namespace {
std::optional<QDate> fieldIsoDay(const QString& value)
{
    const QDate date = QDate::fromString(value, Qt::ISODate);
    if (date.isValid())
        return date;
    const QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (time.isValid())
        return time.toLocalTime().date();
    return std::nullopt;
}

// Milliseconds the local calendar can show: ±100,000 years of them.
constexpr qint64 kFieldMillisBound = 3'155'760'000'000'000LL;

std::optional<QDate> fieldLocalDayOf(const Json& millis)
{
    const auto whole = fieldWhole(millis);
    if (!whole || *whole > kFieldMillisBound || *whole < -kFieldMillisBound)
        return std::nullopt;
    const QDate date = QDateTime::fromMSecsSinceEpoch(*whole).toLocalTime().date();
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}
} // namespace

Field paidDayField()
{
    const std::string local = "lastPaid";
    return Field{u"pref_zakat_last_paid_millis"_qs,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_string())
                         return std::nullopt;
                     const auto day = fieldIsoDay(fromStd(value->get<std::string>()));
                     if (!day)
                         return std::nullopt;
                     if (base && base->is_number()) {
                         if (const auto baseDay = fieldLocalDayOf(*base); baseDay && *baseDay == *day)
                             return *base;
                     }
                     return Json(QDateTime(*day, QTime(0, 0)).toMSecsSinceEpoch());
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) {
                     if (!incoming.is_number()) {
                         fieldErase(section, local);
                         return;
                     }
                     // A time no calendar shows is damage: the local day stays.
                     if (const auto day = fieldLocalDayOf(incoming))
                         section[local] = toStd(dayKey(*day));
                 },
                 {}};
}

Field worshipLogField()
{
    const std::string local = "log";
    return Field{u"pref_worship_tracker_log_v1"_qs,
                 [local](const Json& section, const std::optional<Json>& base,
                         const AccountContext&) -> std::optional<Json> {
                     const auto value = fieldAt(section, local);
                     if (!value || !value->is_object())
                         return std::nullopt;
                     const Json baseLog = map(base.value_or(Json(nullptr)));
                     Json result = Json::object();
                     for (const auto& [day, items] : value->items()) {
                         Json copied = Json::object();
                         if (items.is_object()) {
                             const Json baseItems = fieldAt(baseLog, day).value_or(Json::object());
                             for (const auto& [item, count] : items.items()) {
                                 const auto baseCount = fieldAt(baseItems, item);
                                 const bool positive = count.is_number() && count.get<double>() > 0;
                                 if (positive && baseCount && baseCount->is_number() && baseCount->get<double>() > 0)
                                     copied[item] = *baseCount;
                                 else
                                     copied[item] = count;
                             }
                         }
                         result[day] = copied;
                     }
                     return fieldTextValue(result);
                 },
                 [local](Json& section, const Json& incoming, const AccountContext&) { section[local] = map(incoming); },
                 {}};
}

namespace {
std::optional<std::string> fieldGender(const Json& section)
{
    const auto gender = fieldAt(section, "gender");
    if (gender && (*gender == "male" || *gender == "female"))
        return gender->get<std::string>();
    return std::nullopt;
}
} // namespace

Field genderField()
{
    return Field{u"pref_user_gender_v1"_qs,
                 [](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     if (const auto gender = fieldGender(section))
                         return Json(*gender);
                     return std::nullopt;
                 },
                 [](Json& section, const Json& incoming, const AccountContext&) {
                     if (incoming == "male" || incoming == "female")
                         section["gender"] = incoming;
                 },
                 {}};
}

Field roleField()
{
    return Field{u"pref_read_teacher_role_v1"_qs,
                 [](const Json& section, const std::optional<Json>& base, const AccountContext&) -> std::optional<Json> {
                     const auto gender = fieldGender(section);
                     if (!gender)
                         return std::nullopt;
                     const std::string prefix = *gender + "_";
                     if (base && base->is_string() && base->get_ref<const std::string&>().starts_with(prefix))
                         return *base;
                     return Json(prefix + "student");
                 },
                 [](Json& section, const Json& incoming, const AccountContext&) {
                     if (!incoming.is_string())
                         return;
                     const std::string& role = incoming.get_ref<const std::string&>();
                     const std::string gender = role.substr(0, role.find('_'));
                     if (gender == "male" || gender == "female")
                         section["gender"] = gender;
                 },
                 {}};
}

namespace {
std::optional<qint64> fieldDesktopScope(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString scope = fromStd(value.get<std::string>());
    if (scope == u"amma"_qs)
        return 0;
    if (scope == u"all"_qs)
        return -1;
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,2}$"));
    if (!decimal.match(scope).hasMatch())
        return std::nullopt;
    const int number = scope.toInt();
    if (number < 1 || number > 30)
        return std::nullopt;
    return number;
}
} // namespace

Field quizScopeField()
{
    return Field{u"pref_quran_quiz_scope_v2"_qs,
                 [](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                     const auto scope = fieldAt(section, "scope");
                     if (!scope)
                         return std::nullopt;
                     const auto current = jsonIntegral<qint64>(*scope);
                     if (!current)
                         return std::nullopt;
                     const auto phone = fieldAt(section, "phoneScope");
                     const auto phoneFor = fieldAt(section, "phoneScopeFor");
                     if (phone && phone->is_string() && phoneFor && jsonIntegral<qint64>(*phoneFor) == current)
                         return *phone;
                     if (*current == 0)
                         return Json("amma");
                     if (*current == -1)
                         return Json("all");
                     return Json(std::to_string(*current));
                 },
                 [](Json& section, const Json& incoming, const AccountContext&) {
                     if (const auto scope = fieldDesktopScope(incoming)) {
                         section["scope"] = *scope;
                         fieldErase(section, "phoneScope");
                         fieldErase(section, "phoneScopeFor");
                         return;
                     }
                     if (!incoming.is_string() || incoming.get_ref<const std::string&>().empty())
                         return;
                     section["phoneScope"] = incoming;
                     const auto current = jsonIntegral<qint64>(fieldAt(section, "scope").value_or(Json(nullptr)));
                     section["phoneScopeFor"] = current.value_or(0);
                 },
                 {}};
}

std::vector<Field> editionFields()
{
    struct Edition {
        const char* id;
        const char* version;
    };
    static constexpr Edition editions[] = {{"warsh", "v2"}, {"qaloon", "v2"}, {"indopak", "v2"}, {"shamarly", "v1"}};
    const auto edition = [](const Json& section, const std::string& id) {
        const auto value = fieldAt(section, id);
        return value && value->is_object() ? *value : Json::object();
    };
    std::vector<Field> fields;
    for (const Edition& entry : editions) {
        const std::string id = entry.id;
        const QString prefix = u"pref_"_qs + QString::fromLatin1(entry.id);
        const QString version = QString::fromLatin1(entry.version);
        fields.push_back(Field{
            prefix + u"_last_page_"_qs + version,
            [id, edition](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                const auto last = fieldAt(edition(section, id), "last");
                if (!last)
                    return std::nullopt;
                if (const auto page = jsonIntegral<qint64>(*last))
                    return Json(*page);
                return std::nullopt;
            },
            [id, edition](Json& section, const Json& incoming, const AccountContext&) {
                Json copy = edition(section, id);
                if (!incoming.is_number())
                    copy.erase("last");
                else if (const auto whole = fieldWhole(incoming))
                    copy["last"] = *whole;
                section[id] = copy;
            },
            {}});
        fields.push_back(Field{
            prefix + u"_bookmarks_"_qs + version,
            [id, edition](const Json& section, const std::optional<Json>&, const AccountContext&) -> std::optional<Json> {
                const auto marks = fieldAt(edition(section, id), "bookmarks");
                if (!marks || !marks->is_array())
                    return std::nullopt;
                return fieldTextValue(*marks);
            },
            [id, edition](Json& section, const Json& incoming, const AccountContext&) {
                Json copy = edition(section, id);
                Json pages = Json::array();
                for (const Json& value : list(incoming)) {
                    if (const auto whole = fieldWhole(value))
                        pages.push_back(*whole);
                }
                copy["bookmarks"] = pages;
                section[id] = copy;
            },
            [](const Json& local, const Json& remote) { return uniteValues(local, remote, true); }});
        fields.push_back(Field{
            prefix + u"_khatmah_"_qs + version,
            [id, edition](const Json& section, const std::optional<Json>& base,
                          const AccountContext&) -> std::optional<Json> {
                const auto khatmah = fieldAt(edition(section, id), "khatmah");
                if (!khatmah || !khatmah->is_object())
                    return std::nullopt;
                return fieldTextValue(fieldOverlay(map(base.value_or(Json(nullptr))), *khatmah));
            },
            [id, edition](Json& section, const Json& incoming, const AccountContext&) {
                Json copy = edition(section, id);
                const Json khatmah = map(incoming);
                if (khatmah.empty())
                    copy.erase("khatmah");
                else
                    copy["khatmah"] = khatmah;
                section[id] = copy;
            },
            {}});
    }
    return fields;
}

namespace {
struct LibraryEntry {
    Json entry;
    std::string key;
    std::string part;
};

std::vector<LibraryEntry> fieldLibraryEntries(const Json& section)
{
    std::vector<LibraryEntry> entries;
    if (!section.is_object())
        return entries;
    for (const auto& [key, value] : section.items()) {
        const auto slash = key.find('/');
        if (slash == std::string::npos || slash == 0 || slash + 1 == key.size() || !value.is_object())
            continue;
        entries.push_back({value, key, key.substr(slash + 1)});
    }
    return entries;
}

std::optional<std::string> fieldLibraryKey(const Json& section, const std::string& part, const AccountContext& context)
{
    for (const auto& [key, value] : section.items()) {
        const auto slash = key.find('/');
        if (slash != std::string::npos && key.substr(slash + 1) == part)
            return key;
    }
    const auto book = context.libraryParts.constFind(fromStd(part));
    if (book == context.libraryParts.constEnd())
        return std::nullopt;
    return toStd(*book) + "/" + part;
}
} // namespace

Field libraryPagesField()
{
    return Field{u"pref_library_book_pages_v1"_qs,
                 [](const Json& section, const std::optional<Json>& base, const AccountContext&) -> std::optional<Json> {
                     const auto entries = fieldLibraryEntries(section);
                     if (entries.empty())
                         return std::nullopt;
                     Json result = map(base.value_or(Json(nullptr)));
                     for (const LibraryEntry& entry : entries) {
                         const auto page = fieldAt(entry.entry, "page");
                         if (page && page->is_number_integer())
                             result[entry.part] = *page;
                     }
                     return fieldTextValue(result);
                 },
                 [](Json& section, const Json& incoming, const AccountContext& context) {
                     const Json pages = map(incoming);
                     for (const auto& [part, value] : pages.items()) {
                         const auto key = fieldLibraryKey(section, part, context);
                         const auto whole = fieldWhole(value);
                         if (!key || !whole)
                             continue;
                         Json entry = fieldAt(section, *key).value_or(Json::object());
                         if (!entry.is_object())
                             entry = Json::object();
                         entry["page"] = *whole;
                         section[*key] = entry;
                     }
                 },
                 {}};
}

Field libraryNotesField()
{
    return Field{u"pref_library_book_notes_v1"_qs,
                 [](const Json& section, const std::optional<Json>& base, const AccountContext&) -> std::optional<Json> {
                     const auto entries = fieldLibraryEntries(section);
                     if (entries.empty())
                         return std::nullopt;
                     Json result = map(base.value_or(Json(nullptr)));
                     for (const LibraryEntry& entry : entries) {
                         const auto notes = fieldAt(entry.entry, "notes");
                         if (notes && notes->is_object() && !notes->empty())
                             result[entry.part] = *notes;
                         else
                             result.erase(entry.part);
                     }
                     return fieldTextValue(result);
                 },
                 [](Json& section, const Json& incoming, const AccountContext& context) {
                     const Json notes = map(incoming);
                     for (const LibraryEntry& entry : fieldLibraryEntries(section)) {
                         if (notes.contains(entry.part) || !entry.entry.contains("notes"))
                             continue;
                         Json copy = entry.entry;
                         copy.erase("notes");
                         section[entry.key] = copy;
                     }
                     for (const auto& [part, value] : notes.items()) {
                         const auto key = fieldLibraryKey(section, part, context);
                         if (!key || !value.is_object())
                             continue;
                         Json entry = fieldAt(section, *key).value_or(Json::object());
                         if (!entry.is_object())
                             entry = Json::object();
                         entry["notes"] = value;
                         section[*key] = entry;
                     }
                 },
                 {}};
}

FieldBridge::FieldBridge(QString section, std::vector<Field> fields)
    : m_section(std::move(section)), m_fields(std::move(fields))
{
}

QStringList FieldBridge::keys() const
{
    QStringList names;
    for (const Field& field : m_fields)
        names << field.key;
    return names;
}

Json FieldBridge::encode(const Json& section, const Json& base, const AccountContext& context) const
{
    Json values = Json::object();
    for (const Field& field : m_fields) {
        const std::string key = toStd(field.key);
        if (auto value = field.read(section, fieldAt(base, key), context))
            values[key] = std::move(*value);
    }
    return values;
}

Json FieldBridge::decode(Json section, const Json& incoming, const AccountContext& context) const
{
    if (!section.is_object())
        section = Json::object();
    for (const Field& field : m_fields) {
        if (const auto value = fieldAt(incoming, toStd(field.key)))
            field.write(section, *value, context);
    }
    return section;
}

std::optional<Json> FieldBridge::unite(const QString& key, const Json& local, const Json& remote) const
{
    for (const Field& field : m_fields) {
        if (field.key == key)
            return field.unite ? field.unite(local, remote) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace AccountFields

namespace {

using namespace AccountFields;

std::unique_ptr<SectionBridge> fieldBridge(const char* section, std::vector<Field> fields)
{
    return std::make_unique<FieldBridge>(QString::fromLatin1(section), std::move(fields));
}

std::vector<std::unique_ptr<SectionBridge>> buildAccountSections()
{
    const Unite values = [](const Json& l, const Json& r) { return uniteValues(l, r); };
    const Unite sortedValues = [](const Json& l, const Json& r) { return uniteValues(l, r, true); };
    std::vector<std::unique_ptr<SectionBridge>> bridges;
    bridges.push_back(fieldBridge("reader", {intField(u"pref_quran_normal_page_v1"_qs, "lastPage"),
                                             stringField(u"pref_quran_reader_bookmarks_v1"_qs, "bookmarks",
                                                         [](const Json& l, const Json& r) { return uniteBookmarks(l, r); }),
                                             stringField(u"pref_quran_stopped_ayahs_v1"_qs, "stoppedAyahs", values)}));
    bridges.push_back(fieldBridge("ayahNotes", {itemsField(u"pref_quran_ayah_notes_v1"_qs, "notes")}));
    bridges.push_back(fieldBridge("khatmahs", {itemsField(u"pref_khatmahs_v1"_qs, "khatmahs", madinahKhatmah),
                                               intField(u"pref_khatmahs_completed_archived_v1"_qs, "archivedRounds"),
                                               khairDailyField()}));
    bridges.push_back(fieldBridge("mushafEditions", editionFields()));
    bridges.push_back(fieldBridge("prayer_mushaf", {intField(u"pref_prayer_mushaf_ayah_v1"_qs, "ayah"),
                                                    doubleField(u"pref_prayer_mushaf_font_size_v1"_qs, "fontSize"),
                                                    boolField(u"pref_prayer_mushaf_light_v1"_qs, "light")}));
    bridges.push_back(fieldBridge("qiyamMushaf", {intField(u"pref_quran_qiyam_ayah_v1"_qs, "ayah"), qiyamFontSizeField(),
                                                  doubleField(u"pref_quran_qiyam_scroll_speed_v1"_qs, "scrollSpeed"),
                                                  jsonTextField(u"pref_quran_qiyam_rakaat_v1"_qs, "rakaat")}));
    bridges.push_back(fieldBridge("stats", {intField(u"pref_stats_adhkar_said_v1"_qs, "adhkarSaid"), setDaysField()}));
    bridges.push_back(fieldBridge("readingLog", {readingRecordField()}));
    bridges.push_back(fieldBridge("tasbih", {objectsField(u"pref_tasbih_state"_qs, "tallies"),
                                             stringField(u"pref_tasbih_last_dhikr"_qs, "last"),
                                             itemsField(u"pref_tasbih_custom_dhikr"_qs, "customs"),
                                             objectField(u"pref_tasbih_history_v1"_qs, "history"),
                                             intField(u"pref_stats_tasbih_total_v1"_qs, "lifetime")}));
    bridges.push_back(std::make_unique<JournalBridge>());
    bridges.push_back(fieldBridge("calendarEvents",
                                  {itemsField(u"pref_calendar_events_v1"_qs, "events", {}, mergeEvent)}));
    bridges.push_back(fieldBridge("challenges", {itemsField(u"pref_challenges_custom_v1"_qs, "custom"),
                                                 objectsField(u"pref_challenge_progress_v1"_qs, "progress"),
                                                 intField(u"pref_challenge_points_v1"_qs, "points")}));
    bridges.push_back(fieldBridge("worshipTracker", {objectField(u"pref_worship_tracker_settings_v1"_qs, "settings"),
                                                     itemsField(u"pref_worship_tracker_custom_v1"_qs, "custom"),
                                                     worshipLogField()}));
    bridges.push_back(fieldBridge("ramadanQada", {jsonTextField(u"pref_ramadan_qada_records_v1"_qs, "years")}));
    bridges.push_back(fieldBridge("zakat", {paidDayField()}));
    bridges.push_back(
        fieldBridge("propheticMedicine", {jsonTextField(u"pref_prophetic_medicine_saved_v1"_qs, "saved", values)}));
    bridges.push_back(fieldBridge("tadabbur", {jsonTextField(u"tadabbur_favorites_v1"_qs, "favorites", sortedValues)}));
    bridges.push_back(fieldBridge("readTeacher", {stringField(u"pref_read_teacher_name_v1"_qs, "name"), genderField(),
                                                  roleField()}));
    bridges.push_back(fieldBridge("contests", {boolField(u"pref_contest_show_me"_qs, "showMe")}));
    bridges.push_back(fieldBridge("zorvaLibrary", {libraryPagesField(), libraryNotesField()}));
    bridges.push_back(fieldBridge("hifzSchedule", {itemsField(u"pref_memorization_plan_v1"_qs, "plans")}));
    bridges.push_back(fieldBridge("braem", {itemsField(u"pref_braem_children_v1"_qs, "children")}));
    bridges.push_back(fieldBridge("quiz", {intField(u"pref_quran_quiz_best_streak_v1"_qs, "bestStreak"),
                                           intField(u"pref_quran_quiz_points_v1"_qs, "points"),
                                           intField(u"pref_quran_quiz_daily_streak_v1"_qs, "dailyStreak"),
                                           stringField(u"pref_quran_quiz_daily_last_date_v1"_qs, "dailyLastDate"),
                                           quizScopeField()}));
    bridges.push_back(fieldBridge("tasmee", {intField(u"pref_quran_tasmee_page_v1"_qs, "page"),
                                             intField(u"pref_tasmee_timer_seconds_v1"_qs, "timerSeconds"),
                                             boolField(u"pref_tasmee_auto_next_page_v1"_qs, "autoNextPage")}));
    return bridges;
}

} // namespace

const std::vector<std::unique_ptr<SectionBridge>>& accountSections()
{
    static const std::vector<std::unique_ptr<SectionBridge>> bridges = buildAccountSections();
    return bridges;
}

const SectionBridge* accountSection(const QString& section)
{
    for (const auto& bridge : accountSections()) {
        if (bridge->section() == section)
            return bridge.get();
    }
    return nullptr;
}

} // namespace zorva
