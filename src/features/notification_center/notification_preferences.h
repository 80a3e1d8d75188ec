#pragma once
// Translation between the device's notification, prayer-alert and prayer-time
// settings and the account's flat preferences document, plus the comparison and
// combination of such documents. Pure functions: no input, output or state.
//
// A local map is settings key to stored value (a bool or a text; JSON structures
// as compact JSON text; null asks for removal). A wire document is wire key to
// value; the per-prayer alert configs and per-event switches travel as compact
// JSON text inside one wire key each. Equality everywhere is equality of compact
// JSON text, so 1 and 1.0 differ and so does the same object in another order.
// section() hands them to notification sync, which the root builds with it.

#include "utils/json.h"

#include <QString>
#include <QStringList>

namespace zorva {
class NotificationSection;
}

namespace zorva::NotificationPreferences {

inline const QString kConfigsWireKey = QStringLiteral("pref_prayer_alert_configs");
inline const QString kSwitchesWireKey = QStringLiteral("pref_prayer_alerts");

// The 17 settings keys, in table order.
const QStringList& localKeys();
// The device defaults (11 entries).
Json defaults();
Json encode(const Json& local);
// The settings to change (null removes), from a wire document laid over `base`,
// the device's current local map for the same keys.
Json decode(const Json& wire, const Json& base);
Json merge(const Json& base, const Json& overlay);
Json difference(const Json& oldDocument, const Json& newDocument);
// An object read from any value: a text is parsed; anything not an object is {}.
Json object(const Json& value);
// The wire keys that belong to one settings key (for filtering a difference).
QStringList wireKeysOf(const QString& settingsKey);

// These functions as notification sync's section.
const NotificationSection& section();

} // namespace zorva::NotificationPreferences
