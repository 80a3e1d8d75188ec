#pragma once
// Which reciters exist and in which order they are offered: the built-in ayah
// and surah reciters followed by those published in the reciters feed, the
// reciters that are never listed, and the lists that pickers show. The lists
// are replaced whole, never changed in place, so a caller iterating a list it
// took keeps the list it began with. UI thread only.

#include "mushafcore/reader_info.h"

#include <QList>
#include <QSet>
#include <QString>

namespace mushafcore {

class ReadersConstants {
public:
    static constexpr int kBuiltInAyahCount = 22;
    static constexpr int kBuiltInSurahCount = 65;
    // Position of the default ayah reciter in the built-in ayah list.
    static constexpr int kDefaultAyahReaderIndex = 2;

    static const QList<ReaderInfo>& builtInAyahReaders();
    static const QList<ReaderInfo>& builtInSurahReaders();

    // The active lists: built-ins, then the feed's reciters; `index` equals the position.
    static QList<ReaderInfo> activeAyah();
    static QList<ReaderInfo> activeSurah();
    static QList<ReaderInfo> active(ReciterKind kind);
    static QSet<QString> unlistedAyah();
    static QSet<QString> unlistedSurah();

    // Starts again from the built-in lists: the extras (indexes already set, 22 + n
    // and 65 + n) are appended, and the hidden folder paths replace the unlisted sets.
    static void setDashboardReaders(const QList<ReaderInfo>& ayahExtras, const QList<ReaderInfo>& surahExtras,
                                    const QSet<QString>& hiddenAyah, const QSet<QString>& hiddenSurah);

    // Active surah reciters not unlisted: those without a translation first, then
    // those with one, each group in list order.
    static QList<ReaderInfo> listedSurahReaders();

    struct ListedAyahReader {
        ReaderInfo info;
        int position = 0;
        bool operator==(const ListedAyahReader&) const = default;
    };
    // Active ayah reciters not unlisted, each folder once (the first occurrence
    // wins), with their positions; translations last.
    static QList<ListedAyahReader> listedAyahReaders();

    // "007.mp3".
    static QString surahFileName(int surah);
};

} // namespace mushafcore
