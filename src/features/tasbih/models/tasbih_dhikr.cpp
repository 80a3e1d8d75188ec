/*
 * Looks up the traits of each built-in dhikr in one constant table and turns the stored JSON of
 * custom dhikrs and tallies into values within range. The enum value is the row index, so name,
 * target, flags and label all come from the same row. TasbihEntry asks custom() first in its
 * getters and falls back to that table when it gets null. Decoding is lenient: a bad number
 * becomes a default or a bound, while a custom dhikr without a usable id or text is dropped.
 */
#include "features/tasbih/models/tasbih_dhikr.h"

#include "l10n/app_localizations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace zorva {

namespace {

// The label is a pointer to a member function, so the text is fetched from the localizations
// passed in at each call and no translated string is kept here.
struct DhikrRow {
    const char* name;
    int target;
    bool open;
    bool chain;
    QString (AppLocalizations::*label)() const;
};

// Rows must stand in the order of the enum, since row() indexes by enum value and
// tasbihDhikrFromName() casts the index back. The names are the stored keys, so a changed name no
// longer matches data saved under the old one. "tahlilOnly" and "lailahaillallah" share a label
// but differ in target, 100 against 1.
const DhikrRow kDhikrs[kTasbihDhikrCount] = {
    {"free", 0, true, false, &AppLocalizations::tasbihDhikrFree},
    {"subhanallah", 33, false, true, &AppLocalizations::tasbihDhikrSubhanallah},
    {"alhamdulillah", 33, false, true, &AppLocalizations::tasbihDhikrAlhamdulillah},
    {"allahuakbar", 33, false, true, &AppLocalizations::tasbihDhikrAllahuakbar},
    {"lailahaillallah", 1, false, true, &AppLocalizations::tasbihDhikrLailahaillallah},
    {"astaghfirullah", 33, false, true, &AppLocalizations::tasbihDhikrAstaghfirullah},
    {"subhanallahWaBihamdih", 100, false, false, &AppLocalizations::tasbihDhikrSubhanallahWaBihamdih},
    {"subhanallahWalHamd", 33, false, false, &AppLocalizations::tasbihDhikrSubhanallahWalHamd},
    {"subhanallahAzeemWaBihamdih", 100, false, false, &AppLocalizations::tasbihDhikrSubhanallahAzeemWaBihamdih},
    {"kalimatan", 100, false, false, &AppLocalizations::tasbihDhikrKalimatan},
    {"hawqala", 100, false, false, &AppLocalizations::tasbihDhikrHawqala},
    {"alhamdulillahRabbAlalameen", 33, false, false, &AppLocalizations::tasbihDhikrAlhamdulillahRabbAlalameen},
    {"salatAlanabi", 100, false, false, &AppLocalizations::tasbihDhikrSalatAlanabi},
    {"baqiyat", 100, false, false, &AppLocalizations::tasbihDhikrBaqiyat},
    {"tahlilOnly", 100, false, false, &AppLocalizations::tasbihDhikrLailahaillallah},
    {"baqiyatWithDua", 33, false, false, &AppLocalizations::tasbihDhikrBaqiyatWithDua},
    {"hamdanKatheera", 33, false, false, &AppLocalizations::tasbihDhikrHamdanKatheera},
    {"takbeerKabeera", 33, false, false, &AppLocalizations::tasbihDhikrTakbeerKabeera},
    {"salatTashahhud", 10, false, false, &AppLocalizations::tasbihDhikrSalatTashahhud},
};

const DhikrRow& row(TasbihDhikr dhikr) { return kDhikrs[int(dhikr)]; }

// A number truncated to an integer; nothing for anything else.
std::optional<double> number(const Json& map, const char* key)
{
    if (!map.is_object())
        return std::nullopt;
    const auto it = map.find(key);
    if (it == map.end() || !it->is_number())
        return std::nullopt;
    const double value = it->get<double>();
    if (!std::isfinite(value))
        return std::nullopt;
    // Truncation goes toward zero: 33.9 gives 33 and 0.5 gives 0.
    return std::trunc(value);
}

qint64 wholeNotBelowZero(const Json& map, const char* key)
{
    const std::optional<qint64> value = jsonSaturated<qint64>(map, key, JsonWhole::Truncate);
    if (!value || *value < 0)
        return 0;
    // Stopping at half the range leaves room to add to a loaded counter without overflowing
    // qint64.
    return std::min(*value, std::numeric_limits<qint64>::max() / 2);
}

} // namespace

QString toName(TasbihDhikr dhikr) { return QString::fromLatin1(row(dhikr).name); }

// Inverse of toName(). The match is exact and case-sensitive, and a key that belongs to no
// built-in dhikr gives nullopt.
std::optional<TasbihDhikr> tasbihDhikrFromName(QStringView name)
{
    for (int i = 0; i < kTasbihDhikrCount; ++i)
        if (name == QLatin1String(kDhikrs[i].name))
            return TasbihDhikr(i);
    return std::nullopt;
}

int tasbihDefaultTarget(TasbihDhikr dhikr) { return row(dhikr).target; }
bool tasbihIsOpen(TasbihDhikr dhikr) { return row(dhikr).open; }
bool tasbihIsChained(TasbihDhikr dhikr) { return row(dhikr).chain; }

QString tasbihLabel(TasbihDhikr dhikr, const AppLocalizations& l10n) { return (l10n.*row(dhikr).label)(); }

QString tasbihDisplay(TasbihDhikr dhikr, const AppLocalizations& l10n)
{
    // The free dhikr has no phrase to show, so TasbihEntry::shown() uses the label for it instead.
    if (dhikr == TasbihDhikr::free)
        return {};
    if (dhikr == TasbihDhikr::lailahaillallah)
        return l10n.tasbihDhikrLailahaillallahFull();
    return tasbihLabel(dhikr, l10n);
}

std::optional<TasbihCustomDhikr> TasbihCustomDhikr::fromJson(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto id = value.find("id");
    const auto text = value.find("text");
    if (id == value.end() || !id->is_string() || id->get<std::string>().empty())
        return std::nullopt;
    if (text == value.end() || !text->is_string())
        return std::nullopt;
    // Text made only of white space is rejected like missing text; the id is kept untrimmed.
    const QString trimmed = fromStd(text->get<std::string>()).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::optional<double> target = number(value, "target");
    const double wanted = target.value_or(33);
    // Clamping happens on the double because converting one outside the int range is undefined. A
    // missing target gives 33, 0 gives 1 and 250000 gives 99999.
    return TasbihCustomDhikr{fromStd(id->get<std::string>()), trimmed,
                             int(std::clamp(wanted, 1.0, double(kTasbihMaxTarget)))};
}

Json TasbihCustomDhikr::toJson() const { return Json{{"id", toStd(id)}, {"text", toStd(text)}, {"target", target}}; }

std::vector<TasbihCustomDhikr> TasbihCustomDhikr::decodeList(const Json& value)
{
    std::vector<TasbihCustomDhikr> list;
    if (!value.is_array())
        return list;
    std::set<QString> seen;
    // The first element with a given id wins and the order is kept. Testing custom before the
    // insert keeps a rejected element from being dereferenced.
    for (const Json& element : value)
        if (std::optional<TasbihCustomDhikr> custom = fromJson(element); custom && seen.insert(custom->id).second)
            list.push_back(std::move(*custom));
    return list;
}

QString TasbihCustomDhikr::newId(qint64 nowMicros)
{
    static qint64 last = 0;
    // Two calls in the same microsecond, or a clock set back, still get different ids: after 1000,
    // a call with 1000 gives 1001 and one with 500 gives 1002.
    last = nowMicros > last ? nowMicros : last + 1;
    return QStringLiteral("c:") + QString::number(last);
}

// The id is kept, so the copy has the same key as the original. New values are taken as given,
// without the trimming and clamping that fromJson() does.
TasbihCustomDhikr TasbihCustomDhikr::copyWith(std::optional<int> newTarget, std::optional<QString> newText) const
{
    TasbihCustomDhikr copy = *this;
    if (newTarget)
        copy.target = *newTarget;
    if (newText)
        copy.text = *newText;
    return copy;
}

QString TasbihEntry::key() const
{
    if (const TasbihCustomDhikr* c = custom())
        return c->id;
    return toName(std::get<TasbihDhikr>(m_value));
}

std::optional<TasbihDhikr> TasbihEntry::builtIn() const
{
    if (const TasbihDhikr* dhikr = std::get_if<TasbihDhikr>(&m_value))
        return *dhikr;
    return std::nullopt;
}

int TasbihEntry::defaultTarget() const
{
    if (const TasbihCustomDhikr* c = custom())
        return c->target;
    return tasbihDefaultTarget(std::get<TasbihDhikr>(m_value));
}

// The isCustom() test must come first, because std::get throws when the variant holds a custom
// dhikr.
bool TasbihEntry::isOpen() const { return !isCustom() && tasbihIsOpen(std::get<TasbihDhikr>(m_value)); }

QString TasbihEntry::label(const AppLocalizations& l10n) const
{
    if (const TasbihCustomDhikr* c = custom())
        return c->text;
    return tasbihLabel(std::get<TasbihDhikr>(m_value), l10n);
}

QString TasbihEntry::display(const AppLocalizations& l10n) const
{
    if (const TasbihCustomDhikr* c = custom())
        return c->text;
    return tasbihDisplay(std::get<TasbihDhikr>(m_value), l10n);
}

QString TasbihEntry::shown(const AppLocalizations& l10n) const { return isOpen() ? label(l10n) : display(l10n); }

TasbihTally TasbihTally::fromJson(const Json& map, int defaultTarget)
{
    TasbihTally tally;
    // The counter is narrowed while still a qint64, so a huge stored value becomes the largest int
    // instead of wrapping.
    tally.count = int(std::min<qint64>(wholeNotBelowZero(map, "count"), std::numeric_limits<int>::max()));
    tally.rounds = int(std::min<qint64>(wholeNotBelowZero(map, "rounds"), std::numeric_limits<int>::max()));
    tally.total = wholeNotBelowZero(map, "total");
    const std::optional<double> target = number(map, "target");
    const auto raw = map.is_object() ? map.find("target") : map.end();
    const bool atLeastOne = raw != map.end() && raw->is_number() && raw->get<double>() >= 1;
    // A target below 1, missing or not a number falls back to defaultTarget, which is used
    // unclamped: a free tally saved with target 0 comes back with the 0 of its table row. 40.7
    // gives 40 and 250000 gives 99999.
    tally.target = atLeastOne && target ? int(std::min(*target, double(kTasbihMaxTarget))) : defaultTarget;
    return tally;
}

// The field names must match those read by fromJson(), or a saved counter would load as 0.
Json TasbihTally::toJson() const
{
    return Json{{"count", count}, {"rounds", rounds}, {"total", total}, {"target", target}};
}

} // namespace zorva
