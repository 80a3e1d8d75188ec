#pragma once
// The Braem path's words and colours: rank labels and colours, badge names and
// icons, and the one reward toast that a step shows.

#include "features/braem/braem_child.h"

#include <QColor>
#include <QString>

#include <optional>

namespace zorva {

inline const QColor kBraemStarColor{0xF4, 0xB7, 0x40};

struct BraemToast {
    QString icon; // a Material icon name
    QColor color;
    QString title;
    std::optional<QString> subtitle;
    bool big = false;
    bool operator==(const BraemToast&) const = default;
};

struct BraemBadgeInfo {
    QString icon;
    QString label;
};

struct BraemTrackInfo {
    QString title;
    QString description;
};

QColor braemAccent(bool darkTheme);
BraemTrackInfo braemTrackInfo(bool english, BraemTrack track);
QColor braemRankColor(int tier);
QString braemRankLabel(bool english, int tier, BraemGender gender);
BraemBadgeInfo braemBadgeInfo(bool english, BraemBadge badge);
// The first that applies of: khatmah, finished track, new rank, new badge, stars; none without any.
std::optional<BraemToast> braemToastFor(bool english, bool darkTheme, const BraemProgress& progress);

} // namespace zorva
