#pragma once
// The courses board: the items of the "manabir" feed (completed courses, live
// lessons, course announcements, each hosted elsewhere) and the three shelves
// the board sorts them onto.

#include "utils/json.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace zorva {

enum class ManabirKind { course, live, notice };
enum class ManabirLinkKind { register_, details, host };

struct ManabirItem {
    static constexpr double kMinAspect = 0.25;
    static constexpr double kMaxAspect = 4.0;

    QString id;
    ManabirKind kind = ManabirKind::course;
    QString title;
    QUrl url;
    std::optional<QString> body; // never on a course
    std::optional<QString> presenter;
    ManabirLinkKind linkKind = ManabirLinkKind::details;
    std::optional<QDateTime> startsAt; // UTC
    std::optional<QDateTime> expiresAt; // UTC
    std::optional<QString> picture; // a thumbnail name
    std::optional<double> pictureAspect;
    bool operator==(const ManabirItem&) const = default;

    static std::optional<ManabirItem> fromJson(const Json& object);
};

// The items of one shelf at `now`, expired ones left out; notices sorted by
// expiry, then start, then feed order.
std::vector<ManabirItem> manabirShelf(const std::vector<ManabirItem>& items, ManabirKind kind, const QDateTime& now);
// The shelf shown: the chosen one, else the first that is not empty, else courses.
ManabirKind manabirShownShelf(const std::vector<ManabirItem>& items, std::optional<ManabirKind> chosen,
                              const QDateTime& now);
// The address's host without "www.", or nothing for a video on YouTube.
std::optional<QString> manabirHostLabel(const QUrl& url);

} // namespace zorva
