/*
 * Keeps the reciter lists in use for the whole process and derives the lists to show from them.
 * The state starts as a copy of the built-in catalogue, and setDashboardReaders() rebuilds it from
 * that catalogue plus the extras. Hiding a reciter leaves the active lists and their positions
 * alone; the listed methods filter on each call and put translations last.
 */
#include "mushafcore/readers_constants.h"

#include "audio/constants/reciter_catalogue_data.h"

namespace mushafcore {

namespace {

struct ActiveReaders {
    QList<ReaderInfo> ayah = reciter_data::builtInAyahReaders();
    QList<ReaderInfo> surah = reciter_data::builtInSurahReaders();
    QSet<QString> unlistedAyah;
    QSet<QString> unlistedSurah;
};

ActiveReaders& activeReaders()
{
    // Built on first use, then shared by the methods that read or replace the lists.
    static ActiveReaders readers;
    return readers;
}

} // namespace

const QList<ReaderInfo>& ReadersConstants::builtInAyahReaders()
{
    return reciter_data::builtInAyahReaders();
}

const QList<ReaderInfo>& ReadersConstants::builtInSurahReaders()
{
    return reciter_data::builtInSurahReaders();
}

QList<ReaderInfo> ReadersConstants::activeAyah()
{
    return activeReaders().ayah;
}

QList<ReaderInfo> ReadersConstants::activeSurah()
{
    return activeReaders().surah;
}

QList<ReaderInfo> ReadersConstants::active(ReciterKind kind)
{
    return kind == ReciterKind::ayah ? activeAyah() : activeSurah();
}

QSet<QString> ReadersConstants::unlistedAyah()
{
    return activeReaders().unlistedAyah;
}

QSet<QString> ReadersConstants::unlistedSurah()
{
    return activeReaders().unlistedSurah;
}

void ReadersConstants::setDashboardReaders(const QList<ReaderInfo>& ayahExtras, const QList<ReaderInfo>& surahExtras,
                                           const QSet<QString>& hiddenAyah, const QSet<QString>& hiddenSurah)
{
    ActiveReaders& readers = activeReaders();
    // Starting from the built-ins keeps repeated calls from piling up extras: 22 built-in and 2
    // extra entries give 24 each time.
    readers.ayah = builtInAyahReaders() + ayahExtras;
    readers.surah = builtInSurahReaders() + surahExtras;
    readers.unlistedAyah = hiddenAyah;
    readers.unlistedSurah = hiddenSurah;
}

QList<ReaderInfo> ReadersConstants::listedSurahReaders()
{
    const ActiveReaders& readers = activeReaders();
    QList<ReaderInfo> plain;
    QList<ReaderInfo> translations;
    for (const ReaderInfo& reader : readers.surah) {
        if (readers.unlistedSurah.contains(reader.readerNamePath))
            continue;
        (reader.translation ? translations : plain).append(reader);
    }
    return plain + translations;
}

QList<ReadersConstants::ListedAyahReader> ReadersConstants::listedAyahReaders()
{
    const ActiveReaders& readers = activeReaders();
    QList<ListedAyahReader> plain;
    QList<ListedAyahReader> translations;
    QSet<QString> taken;
    for (int position = 0; position < readers.ayah.size(); ++position) {
        const ReaderInfo& reader = readers.ayah.at(position);
        if (readers.unlistedAyah.contains(reader.readerNamePath) || taken.contains(reader.readerNamePath))
            continue;
        // The first entry with a folder wins. Its position is the one in the active list, so it
        // still leads to the same entry after the reordering.
        taken.insert(reader.readerNamePath);
        (reader.translation ? translations : plain).append({reader, position});
    }
    return plain + translations;
}

QString ReadersConstants::surahFileName(int surah)
{
    // Zero-padded to three digits: 7 gives 007.mp3 and 114 gives 114.mp3.
    return QStringLiteral("%1.mp3").arg(surah, 3, 10, QLatin1Char('0'));
}

} // namespace mushafcore
