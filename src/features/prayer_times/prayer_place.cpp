/*
 * Writes a place as a JSON object, reads one back with checks, and picks the name to show for a
 * language.
 */
#include "features/prayer_times/prayer_place.h"
#include "utils/json.h"

#include <cmath>

namespace zorva {

Json PrayerPlace::toJson() const
{
    Json json = Json::object();
    json["name"] = name;
    json["country"] = country;
    json["lat"] = lat;
    json["lng"] = lng;
    json["localizedName"] = localizedName ? Json(*localizedName) : Json(nullptr);
    json["localizedLanguage"] = localizedLanguage ? Json(*localizedLanguage) : Json(nullptr);
    return json;
}

std::optional<PrayerPlace> PrayerPlace::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto name = jsonString(json, "name");
    const auto country = jsonString(json, "country");
    const auto lat = jsonNumber(json, "lat");
    const auto lng = jsonNumber(json, "lng");
    // The comparisons are negated so that NaN, which compares false with everything, is refused as
    // well.
    if (!name || !country || !lat || !lng || !(std::fabs(*lat) <= 90) || !(std::fabs(*lng) <= 180))
        return std::nullopt;
    // The localized fields are optional: one that is not a text is left empty and the place is
    // still accepted.
    return PrayerPlace{*name, *country, *lat, *lng, jsonString(json, "localizedName"),
                       jsonString(json, "localizedLanguage")};
}

QString PrayerPlace::displayName(const QString& languageCode) const
{
    // A localized name without its language is not used, because nothing tells which language it
    // is in.
    if (localizedName && localizedLanguage && *localizedLanguage == languageCode)
        return *localizedName;
    return name;
}

} // namespace zorva
