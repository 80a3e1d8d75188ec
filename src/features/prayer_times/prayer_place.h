#pragma once
// The place whose prayer times are shown, and its stored JSON form.

#include "utils/json_fwd.h"

#include <QString>

#include <optional>

namespace zorva {

struct PrayerPlace {
    QString name{};
    QString country{}; // ISO 3166-1 alpha-2, used to suggest a method
    double lat = 0;
    double lng = 0;
    std::optional<QString> localizedName{};
    std::optional<QString> localizedLanguage{};

    // All six keys; the two localized ones are null when absent.
    Json toJson() const;
    // Nothing unless "name" and "country" are texts and "lat"/"lng" numbers within range.
    static std::optional<PrayerPlace> fromJson(const Json& json);
    // The localized name when the language matches it, else the stored name.
    QString displayName(const QString& languageCode) const;

    bool operator==(const PrayerPlace&) const = default;
};

} // namespace zorva
