/*
 * Keeps the chosen surah and ayah reciter indexes on reciters that can play. Loading and content
 * changes both pass an index through availableReaderIndex and write the result to the two reader
 * values the constructor receives by reference, so those must outlive this object. Corrections
 * stay in memory: the box keeps what was stored. One instance at a time can be registered for
 * lookup.
 */
#include "mushafcore/surah_audio_storage.h"

#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/reader_box.h"

#include <algorithm>

namespace mushafcore {

namespace {

SurahAudioStorage*& registeredStorage()
{
    static SurahAudioStorage* storage = nullptr;
    return storage;
}

} // namespace

SurahAudioStorage::SurahAudioStorage(ReaderValue<int>& surahReaderIndex, ReaderValue<int>& ayahReaderIndex,
                                     QObject* parent)
    : QObject(parent), m_surahReaderIndex(surahReaderIndex), m_ayahReaderIndex(ayahReaderIndex)
{
}

SurahAudioStorage::~SurahAudioStorage()
{
    // An instance that has been replaced leaves its successor registered.
    if (registeredStorage() == this)
        registeredStorage() = nullptr;
}

SurahAudioStorage* SurahAudioStorage::registered()
{
    return registeredStorage();
}

void SurahAudioStorage::registerAsController()
{
    registeredStorage() = this;
}

void SurahAudioStorage::loadReaderIndex()
{
    m_surahReaderIndex.set(availableReaderIndex(ReciterKind::surah, readerBoxInt(kSurahReaderIndexKey).value_or(0)));
    m_ayahReaderIndex.set(availableReaderIndex(
        ReciterKind::ayah, readerBoxInt(kAyahReaderIndexKey).value_or(ReadersConstants::kDefaultAyahReaderIndex)));
}

void SurahAudioStorage::reciterContentChanged()
{
    // Both indexes are corrected first, so the refresh and the listeners of the rebuild signal
    // read the new values.
    m_ayahReaderIndex.set(availableReaderIndex(ReciterKind::ayah, m_ayahReaderIndex.get()));
    m_surahReaderIndex.set(availableReaderIndex(ReciterKind::surah, m_surahReaderIndex.get()));
    if (refreshDownloadStatus)
        refreshDownloadStatus();
    emit rebuildRequested(kRebuildIds);
}

int SurahAudioStorage::availableReaderIndex(ReciterKind kind, int index)
{
    const QList<ReaderInfo> readers = ReadersConstants::active(kind);
    if (readers.isEmpty())
        return 0;
    if (index >= 0 && index < readers.size() && ReciterStreams::instance().playable(kind, readers.at(index)))
        return index;
    // Any installed reciter is better than a selection that cannot play; a
    // stream-only one is never chosen in its place.
    for (int position = 0; position < readers.size(); ++position) {
        if (ReciterPacks::isInstalled(kind, readers.at(position)))
            return position;
    }
    // Nothing is installed, so an in-range index stays although it cannot play. With 65 reciters,
    // 70 becomes 64 and -3 becomes 0.
    return std::clamp(index, 0, int(readers.size()) - 1);
}

ReaderInfo SurahAudioStorage::ayahReaderForSurahReciter(std::optional<int> surahPosition) const
{
    const QList<ReaderInfo> ayahReaders = ReadersConstants::activeAyah();
    const QList<ReaderInfo> surahReaders = ReadersConstants::activeSurah();
    if (surahPosition && *surahPosition >= 0 && *surahPosition < surahReaders.size()) {
        const QString& name = surahReaders.at(*surahPosition).name;
        for (const ReaderInfo& reader : ayahReaders) {
            if (reader.name == name)
                return reader;
        }
    }
    // No reciter of the same name, or no usable position, means the selected ayah reciter.
    // Clamping turns an index of 99 among 22 into 21.
    return ayahReaders.at(std::clamp(m_ayahReaderIndex.get(), 0, int(ayahReaders.size()) - 1));
}

} // namespace mushafcore
