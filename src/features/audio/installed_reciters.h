#pragma once
// The reciter recitations on this computer and the space each takes: loose ayah
// reciter folders in the machine-wide content folder, and installed packs whose
// manifest provides a reciter's folder. For the downloads screen and the voice
// choice of the ayah video maker.

#include "content/content_json.h"

#include "mushafcore/reader_info.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace zorva {

class ContentRoot;
struct PackManifest;

struct InstalledReciter {
    mushafcore::ReciterKind kind = mushafcore::ReciterKind::ayah;
    QString folder;
    // The active catalogue entry of that kind with this folder, if any.
    std::optional<mushafcore::ReaderInfo> reader;
    // A pack's manifest names; for a loose folder "ar" -> the reciter's name (or the folder).
    LanguageTexts names;
    qint64 bytes = 0;
    std::optional<QString> packId;
    // Only packs in this user's own pack folder can be removed.
    bool removable = false;

    // The catalogue's name for the reciter, else the name in that language, else
    // the Arabic name, else the folder.
    QString nameFor(const QString& language) const;
    bool operator==(const InstalledReciter&) const = default;
};

class InstalledReciters {
public:
    struct PackReciter {
        QString folder;
        mushafcore::ReciterKind kind = mushafcore::ReciterKind::ayah;
        bool operator==(const PackReciter&) const = default;
    };

    // Loose folders first, in listing order, then packs in the registry's order.
    // The folders are measured in parallel workers; one that cannot be measured
    // fails the scan with its error.
    static QCoro::Task<QList<InstalledReciter>> scan(const ContentRoot& root);
    // The reciter a pack provides: the first provided prefix one folder or more
    // below "audio/reciter" or "audio/surah" names it.
    static std::optional<PackReciter> reciterOf(const PackManifest& manifest);
    // The last non-empty segment of a path split at "/" and "\".
    static QString basename(const QString& path);
};

} // namespace zorva
