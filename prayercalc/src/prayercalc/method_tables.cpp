#include "prayercalc/method_tables.h"

#include <QFile>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace prayercalc {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void fail(const std::string& what)
{
    throw MethodTablesError("method tables: " + what);
}

PrayerCalcMethod methodNamed(const std::string& name)
{
    const auto method = prayerCalcMethodFromName(QString::fromStdString(name));
    if (!method)
        fail("unknown method \"" + name + "\"");
    return *method;
}

double number(const Json& value, const std::string& where)
{
    if (!value.is_number())
        fail(where + " is not a number");
    return value.get<double>();
}

int wholeNumber(const Json& value, const std::string& where)
{
    if (!value.is_number_integer())
        fail(where + " is not a whole number");
    return value.get<int>();
}

PrayerStationTable stationTableOf(const Json& entry, const std::string& name)
{
    if (!entry.is_object())
        fail(name + " is not an object");
    const double radius = number(entry.value("radiusKm", Json()), name + ".radiusKm");
    std::vector<PrayerStation> stations;
    const Json& rows = entry.value("stations", Json::array());
    if (!rows.is_array())
        fail(name + ".stations is not a list");
    for (const Json& row : rows) {
        if (!row.is_array() || row.size() != 8)
            fail(name + ": a station has latitude, longitude and six offsets");
        PrayerStation station;
        station.latitude = number(row[0], name + " station latitude");
        station.longitude = number(row[1], name + " station longitude");
        for (std::size_t i = 0; i < 6; ++i)
            station.offsets[i] = wholeNumber(row[i + 2], name + " station offset");
        stations.push_back(station);
    }
    std::vector<PrayerStationTable::SeasonalRow> seasonal;
    const Json& terms = entry.value("seasonal", Json::array());
    if (!terms.is_array() || (!terms.empty() && terms.size() != 6))
        fail(name + ".seasonal has zero or six rows");
    for (const Json& row : terms) {
        if (!row.is_array() || row.size() != 4)
            fail(name + ": a seasonal row has four terms");
        seasonal.push_back({number(row[0], name), number(row[1], name), number(row[2], name), number(row[3], name)});
    }
    return PrayerStationTable(std::move(stations), radius, std::move(seasonal));
}

PrayerDayTable dayTableOf(const Json& entry, const std::string& name)
{
    static const QRegularExpression datePattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    if (!entry.is_object())
        fail(name + " day table is not an object");
    std::map<int, PrayerDayTable::Minutes> minutes;
    for (const auto& [key, value] : entry.items()) {
        const auto match = datePattern.match(QString::fromStdString(key));
        const QDate date = match.hasMatch()
            ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
            : QDate();
        if (!date.isValid())
            fail(name + ": \"" + key + "\" is not a date");
        if (!value.is_array() || value.size() != 6)
            fail(name + ": a day has six values");
        PrayerDayTable::Minutes day{};
        for (std::size_t i = 0; i < 6; ++i)
            day[i] = wholeNumber(value[i], name + " " + key);
        minutes[PrayerDayTable::keyOf(date)] = day;
    }
    return PrayerDayTable(std::move(minutes));
}

} // namespace

MethodTables MethodTables::fromJson(const QByteArray& text)
{
    const Json root = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        fail("not a JSON object");
    if (root.value("version", Json()) != 1)
        fail("unknown version");
    MethodTables tables;
    const Json& stationTables = root.value("stationTables", Json::object());
    if (!stationTables.is_object())
        fail("stationTables is not an object");
    for (const auto& [name, entry] : stationTables.items())
        tables.m_stations[methodNamed(name)] = stationTableOf(entry, name);
    const Json& dayTables = root.value("dayTables", Json::object());
    if (!dayTables.is_object())
        fail("dayTables is not an object");
    for (const auto& [name, entry] : dayTables.items())
        tables.m_dayTables[methodNamed(name)] = dayTableOf(entry, name);
    return tables;
}

const MethodTables& MethodTables::builtIn()
{
    static const MethodTables tables = [] {
        QFile file(QStringLiteral(":/prayercalc/method_tables.json"));
        if (!file.open(QIODevice::ReadOnly))
            fail("the packaged data file is missing");
        return fromJson(file.readAll());
    }();
    return tables;
}

const PrayerStationTable& MethodTables::stations(PrayerCalcMethod method) const
{
    static const PrayerStationTable empty;
    const auto it = m_stations.find(method);
    return it == m_stations.end() ? empty : it->second;
}

const PrayerDayTable& MethodTables::dayTable(PrayerCalcMethod method) const
{
    static const PrayerDayTable empty;
    const auto it = m_dayTables.find(method);
    return it == m_dayTables.end() ? empty : it->second;
}

} // namespace prayercalc
