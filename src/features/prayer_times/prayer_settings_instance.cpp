// TEMPORARY until the settings store lands: replaced before commit.
#include "features/prayer_times/prayer_settings.h"
namespace zorva {
PrayerSettings& PrayerSettings::instance() { throw std::logic_error("no settings store yet"); }
}
