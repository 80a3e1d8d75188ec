#pragma once
// The prayer feed the application writes for the desktop widget: "prayer.json"
// in the "Widgets" folder of the folder the application and the widget share.
// The widget reads it and nothing else; a file it cannot read whole, of another
// version or with any required key missing or mistyped counts as no feed at all.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zorva::widget {

// Instants are milliseconds since 1970-01-01T00:00:00 UTC; the feed may carry
// fractions of a millisecond, so they stay fractional.
using Instant = double;

struct PrayerFeed {
    struct Strings {
        QString title; // headline of the empty state
        QString next;  // heading over the next prayer
        QString open;  // prompt to open the application
        bool operator==(const Strings&) const = default;
    };
    struct Time {
        QString name; // short name
        QString full; // full name
        QString time; // clock text, shown as it is
        Instant at = 0;
        bool prayer = true; // false for sunrise
        bool operator==(const Time&) const = default;
    };
    struct Day {
        QString date; // YYYY-MM-DD, the writer's local day
        QList<Time> times;
        bool operator==(const Day&) const = default;
    };

    QString language;
    bool rtl = false;
    Strings strings;
    QList<Day> days;
    bool operator==(const PrayerFeed&) const = default;
};

inline constexpr int kFeedVersion = 1;

// The feed in these bytes, or nothing.
std::optional<PrayerFeed> decodeFeed(const QByteArray& bytes);

// The feed file's path: the shared folder, then "Widgets/prayer.json".
QString feedPath();
// The shared folder, below the user's data folder. The host program answers the
// same folder to the application, which writes the feed there.
inline constexpr const char* kAppGroupFolder = "Zorva/Zorva Duvirirar/group";

// Reads and decodes the whole file; nothing on any failure.
std::optional<PrayerFeed> loadFeed(const QString& path);

} // namespace zorva::widget
