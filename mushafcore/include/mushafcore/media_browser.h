#pragma once
// The media browser's tree: the entries a remote browsing surface lists and
// starts, by id. "root" holds the resume entry (when there is a last surah), the
// ayah-by-ayah folder "ayahroot", then either the one surah reciter's surahs or one
// folder a reciter ("reciter/<r>"); "ayahroot" holds the same reciters'
// ayah-by-ayah entries ("ayahreciter/<r>"). Playable leaves are "surah/<r>/<n>",
// "ayahsurah/<r>/<n>" and "resume"; r is a position in the active surah reciter
// list, n a surah number. A tree is a snapshot of the reader's surahs, reciters,
// language and artwork at the moment it is made.

#include "mushafcore/media_session.h"
#include "mushafcore/quran_models.h"
#include "mushafcore/reader_info.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>
#include <vector>

namespace mushafcore {

// The last listened surah, when the surah list holds it.
struct MediaBrowserResume {
    bool available = false;
    int surahNumber = 0;
    QString surahName;
    bool operator==(const MediaBrowserResume&) const = default;
};

// What starting an id plays.
struct PlayResume {
    bool operator==(const PlayResume&) const = default;
};
struct PlaySurah {
    int reciter = 0;
    int surah = 1; // 1..114
    bool operator==(const PlaySurah&) const = default;
};
struct PlayAyahSurah {
    int reciter = 0;
    int surah = 1; // 1..114
    bool operator==(const PlayAyahSurah&) const = default;
};
using MediaBrowserPlay = std::variant<PlayResume, PlaySurah, PlayAyahSurah>;

class MediaBrowser {
public:
    static constexpr const char* kRoot = "root";
    static constexpr const char* kResume = "resume";
    static constexpr const char* kAyahRoot = "ayahroot";

    // `surahs` must outlive the tree.
    MediaBrowser(const std::vector<SurahModel>& surahs, QList<ReaderInfo> surahReciters, QString language,
                 std::optional<QUrl> cachedArt, MediaBrowserResume resume);

    // The entry of a playable id; none for folders and for unknown or malformed ids.
    std::optional<MediaItem> item(const QString& id) const;
    // The entries in a folder; empty for anything else.
    QList<MediaItem> children(const QString& parentId) const;
    // What an id starts; none for ids that start nothing.
    static std::optional<MediaBrowserPlay> playRequest(const QString& id);

    MediaItem surahItem(int reciter, int surah) const;
    MediaItem ayahSurahItem(int reciter, int surah) const;

private:
    // r and n of "<prefix><r>/<n>"; none unless the rest splits into exactly two parts.
    static std::optional<std::pair<int, int>> reciterAndSurah(const QString& id, const QString& prefix);
    const SurahModel* surahRecord(int surah) const;
    std::optional<ReaderInfo> reciterAt(int reciter) const;
    std::optional<QUrl> reciterArt(const QString& name) const;
    MediaItem leaf(const QString& id, int reciter, int surah) const;
    MediaItem reciterEntry(const QString& prefix, const ReaderInfo& reciter) const;
    QList<MediaItem> surahItemsOf(int reciter, bool ayahByAyah) const;

    const std::vector<SurahModel>& m_surahs;
    QList<ReaderInfo> m_reciters;
    QString m_language;
    std::optional<QUrl> m_cachedArt;
    MediaBrowserResume m_resume;
};

} // namespace mushafcore
