#pragma once
// The items of the catalogue feeds the dashboard stores are built on: published
// alert and adhan sounds (with withdrawals and renames of packaged sounds) and
// background videos. Readers answer nothing for an item that breaks a rule, so
// one bad item never hides the rest of a feed.

#include "utils/json.h"

#include <QSet>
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

// A reciter the makers publish after release; listed after the built-in ones.
struct DashboardReciter {
    QString id; // "r_" and twelve of a-z, 0-9
    qint64 seq = 0; // place among the published reciters
    QString nameAr; // also the key of its name and picture overrides
    QString nameEn; // may be empty
    std::optional<QString> surahServer; // folder of whole-surah files
    std::optional<QString> surahStream; // folder surahs stream from; set whenever surahServer is
    std::optional<QString> ayahFolder;  // folder on the per-ayah archive
    std::optional<QSet<int>> surahs;    // none: every surah
    bool hidden = false; // published but not listed
    std::optional<QString> picture;
    bool operator==(const DashboardReciter&) const = default;

    bool hasSurah(int surah) const;
};
// New names, a new picture or hiding for every built-in reciter of one Arabic name.
struct DashboardReciterEdit {
    QString id; // "b_" and one to four digits
    QString name;
    QString nameAr; // empty: no replacement
    QString nameEn;
    bool hidden = false;
    std::optional<QString> picture;
    bool operator==(const DashboardReciterEdit&) const = default;
};
using DashboardReciterEntry = std::variant<DashboardReciter, DashboardReciterEdit>;

std::optional<DashboardReciterEntry> dashboardReciterEntryFromJson(const Json& object);
// The address unchanged when it is a folder on the recitation archive's numbered
// servers or under "/audio/" on its delivery host; otherwise none.
std::optional<QString> dashboardSurahServer(const Json& value);

} // namespace zorva
