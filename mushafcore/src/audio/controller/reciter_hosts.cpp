/*
 * Tells whether a reciter's audio is installed, can be streamed, or both, and passes changes on to
 * whatever depends on them. ReciterPacks asks the content source for the reciter's path prefix;
 * ReciterStreams asks its stream source for a shelf entry and combines the two answers. When
 * content, source or readers change, the registered SurahAudioStorage is refreshed, if there is
 * one. The hooks may stay unset, and each then has a plain default.
 */
#include "mushafcore/reciter_hosts.h"

#include "audio/audio_log.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/surah_audio_storage.h"
#include "mushafcore/stitched_clip_cache.h"
#include "mushafcore/quran_content.h"

namespace mushafcore {

namespace {

// The stitched cache is cleared in the background; a failure is only logged.
QCoro::Task<> clearStitched(StitchedClipCache* cache)
{
    // contentChanged() does not await this task, so a failure has to be caught here to be noticed.
    try {
        co_await cache->clear();
    } catch (const std::exception& error) {
        audioLog(QStringLiteral("AudioController"),
                 QStringLiteral("Stitched cache could not be cleared: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace

ReciterPacks& ReciterPacks::instance()
{
    static ReciterPacks packs;
    return packs;
}

QString ReciterPacks::prefixOf(ReciterKind kind, const ReaderInfo& reader)
{
    return (kind == ReciterKind::ayah ? QStringLiteral("audio/reciter/") : QStringLiteral("audio/surah/"))
           + reader.readerNamePath;
}

bool ReciterPacks::isInstalled(ReciterKind kind, const ReaderInfo& reader)
{
    // The source is asked only if a real one is set; otherwise nothing counts as installed.
    return QuranContent::hasRealSource() && QuranContent::source().providesPrefix(prefixOf(kind, reader));
}

bool ReciterPacks::isListed(ReciterKind kind, const ReaderInfo& reader) const
{
    // With a download control a reciter who is not installed can still be fetched, so everyone is
    // listed.
    return downloadControl ? true : isInstalled(kind, reader);
}

bool ReciterPacks::isMisfiled(const ReaderInfo& reader, int surah) const
{
    return misfiledSurah ? misfiledSurah(reader, surah) : false;
}

void ReciterPacks::contentChanged()
{
    // Only ayah reciters are collected, because the stitched clips are joined from their files.
    QSet<QString> installed;
    if (QuranContent::hasRealSource()) {
        for (const ReaderInfo& reader : ReadersConstants::activeAyah()) {
            if (QuranContent::source().providesPrefix(prefixOf(ReciterKind::ayah, reader)))
                installed.insert(reader.readerNamePath);
        }
    }
    // The first call has nothing to compare with and only takes stock. Later, going from {A} to
    // {A, B} or back counts as a change, while {A} again does not. The comparison must come before
    // the set is moved away.
    const bool changed = m_installedAyah && *m_installedAyah != installed;
    m_installedAyah = std::move(installed);
    // Stitched clips may have been joined from files that are gone or replaced.
    if (changed)
        clearStitched(stitchedCache ? stitchedCache : &StitchedClipCache::instance());
    // This runs even when the ayah set is unchanged, since a surah pack may have come or gone.
    if (SurahAudioStorage* controller = SurahAudioStorage::registered())
        controller->reciterContentChanged();
}

ReciterStreams& ReciterStreams::instance()
{
    static ReciterStreams streams;
    return streams;
}

void ReciterStreams::setSource(RecitationStreamSource* source)
{
    // Setting the same source again causes no refresh. The source is not owned and must stay alive
    // until it is replaced; null switches streaming off.
    if (source == m_source)
        return;
    m_source = source;
    // Called once the new source is in place, so a listener that asks streams() during the refresh
    // gets the new answer.
    readersChanged();
}

bool ReciterStreams::streams(ReciterKind kind, const ReaderInfo& reader) const
{
    return m_source && m_source->hasShelfEntry(kind, reader);
}

bool ReciterStreams::playable(ReciterKind kind, const ReaderInfo& reader) const
{
    return ReciterPacks::isInstalled(kind, reader) || streams(kind, reader);
}

bool ReciterStreams::streamsOnly(ReciterKind kind, const ReaderInfo& reader) const
{
    // Installed audio takes precedence: a reciter who has both is playable but does not depend on
    // the stream.
    return !ReciterPacks::isInstalled(kind, reader) && streams(kind, reader);
}

void ReciterStreams::readersChanged()
{
    if (SurahAudioStorage* controller = SurahAudioStorage::registered()) {
        // The reader index is reloaded first, so the refresh that follows already works with it.
        controller->loadReaderIndex();
        controller->reciterContentChanged();
    }
}

void ReciterStreams::notify(ReciterStreamNotice notice)
{
    if (onNotice)
        onNotice(notice);
}

} // namespace mushafcore
