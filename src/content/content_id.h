#pragma once
// Content ids: the relative slash paths that name every piece of offline
// content, the same inside a pack, under the machine content folder and in the
// packaged assets. A valid id is pure ASCII and can never leave its base folder.

#include <QString>

namespace zorva {

class ContentId {
public:
    ContentId() = delete;

    static constexpr int kMaxLength = 400;
    static constexpr int kMaxSegments = 12;
    static constexpr int kMaxSegmentLength = 100;

    static bool isValid(const QString& id);
    // True when id equals prefix or lies below it ("quran/data/x" under "quran").
    // Neither argument is validated.
    static bool isUnder(const QString& id, const QString& prefix);
    // The file (or folder) of a valid id inside a base folder.
    static QString pathIn(const QString& baseFolder, const QString& id);
};

} // namespace zorva
