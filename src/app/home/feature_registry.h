#pragma once
// The feature registry: the ordered list of everything the home screen can open.
// It holds no state; every call builds fresh entries from what is available now.
// The home screen calls it every second, so it only asks a few cheap questions.

#include "app/home/app_feature.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zorva {

class AppLocalizations;

// What decides which features are listed.
struct FeatureAvailability {
    // Whether installed or packaged content provides a prefix ("quran", "library",
    // "hadith"), or, without the library, one file a library feature needs
    // ("library/hijri_calendar.json"). Asked once per prefix and call.
    std::function<bool(const QString& prefix)> providesPrefix;
    // The tadabbur service offers its feature until it says otherwise.
    bool tadabburEnabled = true;
    // The negation of the "readTeacher.offOnMachine" switch.
    bool readTeacherOn = true;
};

// Which availability question keeps a feature out of the list.
enum class FeatureCondition { always, quran, quranAndLibrary, quranAndTadabbur, readTeacher, hadith, library };

// A feature whose id has an entry in `openers` opens with it; the others tell
// the user they are not available in this version.
std::vector<AppFeature> availableFeatures(const FeatureAvailability& availability,
                                          const AppLocalizations& localizations,
                                          const QHash<QString, FeatureOpener>& openers = {});

// The condition of a registry id, for the search and the tests; nothing for an unknown id.
std::optional<FeatureCondition> featureCondition(const QString& id);

} // namespace zorva
