#pragma once
// The items of the catalogue feeds the dashboard stores are built on: published
// alert and adhan sounds (with withdrawals and renames of packaged sounds) and
// background videos. Readers answer nothing for an item that breaks a rule, so
// one bad item never hides the rest of a feed.

#include "utils/json.h"

#include <QString>

#include <optional>
#include <variant>

namespace zorva {

// The trimmed text of a JSON string, else the empty text.
QString feedName(const Json& object, const char* key);

enum class VideoBackgroundTone { dark, light };
std::optional<VideoBackgroundTone> videoBackgroundToneFromName(const QString& name);

struct VideoBackground {
    static constexpr qint64 kMaxBytes = 31457280;
    static constexpr qint64 kMaxThumbBytes = 2097152;

    QString id; // "v_" and twelve of a-z, 0-9; also the kept files' names
    VideoBackgroundTone tone = VideoBackgroundTone::dark;
    QString nameAr;
    QString nameEn; // may be empty
    qint64 bytes = 0;      // exact size of the MP4
    qint64 thumbBytes = 0; // exact size of the JPEG thumbnail
    std::optional<int> color; // 0xRRGGBB
    qint64 order = 0;
    bool operator==(const VideoBackground&) const = default;

    static bool isId(const QString& id);
    static std::optional<VideoBackground> fromJson(const Json& object);
};

enum class DashboardSoundKind { adhan, alert, both };
std::optional<DashboardSoundKind> dashboardSoundKindFromName(const QString& name);

// An uploaded sound that can be downloaded and chosen.
struct DashboardSound {
    static constexpr qint64 kMaxBytes = 12582912;
    QString id; // "u_" and twelve of a-z, 0-9
    DashboardSoundKind kind = DashboardSoundKind::alert;
    QString nameAr;
    QString nameEn; // may be empty
    bool hidden = false; // offered only while it is the user's choice
    qint64 bytes = 0;    // exact size of the MP3
    bool operator==(const DashboardSound&) const = default;
};
// An uploaded sound taken down: its kept file goes, choices of it are forgotten.
struct WithdrawnDashboardSound {
    QString id;
    bool operator==(const WithdrawnDashboardSound&) const = default;
};
// New display names for a packaged sound; an empty name replaces nothing.
struct DashboardSoundRename {
    QString id;
    QString nameAr;
    QString nameEn;
    bool operator==(const DashboardSoundRename&) const = default;
};
using DashboardSoundEntry = std::variant<DashboardSound, WithdrawnDashboardSound, DashboardSoundRename>;

bool isUploadedSoundId(const QString& id);
std::optional<DashboardSoundEntry> dashboardSoundEntryFromJson(const Json& object);

} // namespace zorva
