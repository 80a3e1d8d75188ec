/*
 * Turns a reader and a surah, ayah or word into audio. Each recitation lookup first resolves the
 * reader to a shelf entry, the built-in shelf before the feed, and gives up without one; a surah
 * then yields only an address, while ayah and word clips go through the ClipCache. The name under
 * which a clip is fetched is also the one under which it is looked up later, so both sides must
 * build it the same way.
 */
#include "content/stream/recitation_stream.h"

#include "content/stream/clip_cache.h"
#include "content/stream/published_reciters.h"

#include "mushafcore/mp3_frames.h"
#include "mushafcore/surah_ayah_counts.h"

#include <QFile>

namespace zorva {

using mushafcore::ReaderInfo;
using mushafcore::ReciterKind;

bool looksLikeMp3Clip(const QString& path)
{
    return mushafcore::Mp3Frames::scanFile(path).has_value();
}

RecitationStream::RecitationStream(ClipCache& cache, const ReciterShelf& shelf, const PublishedReciters* feed)
    : m_cache(cache), m_shelf(shelf), m_feed(feed)
{
}

// Chosen on each call, so slots that the app-wide feed fills after construction still count.
const PublishedReciters& RecitationStream::feed() const
{
    return m_feed ? *m_feed : PublishedReciters::app();
}

std::optional<ShelfReciter> RecitationStream::reciterOf(ReciterKind kind, const ReaderInfo& reader) const
{
    if (kind == ReciterKind::surah) {
        if (const ShelfReciter* entry = m_shelf.surahById(reader.readerNamePath))
            return *entry;
        return feed().shelfEntry(ShelfKind::surah, reader.readerNamePath);
    }
    // The paired recitation needs two clips per ayah, which one cache entry cannot
    // hold: it is not streamed.
    if (const ShelfReciter* entry = m_shelf.ayahById(reader.readerNamePath);
        entry && !std::holds_alternative<PairedAyah>(entry->source))
        return *entry;
    // Reached also when the built-in entry is a paired one, so the feed may still supply an entry
    // of its own.
    return feed().shelfEntry(ShelfKind::ayah, reader.readerNamePath);
}

QString RecitationStream::clipName(const ReaderInfo& reader, int surah, int ayah)
{
    return QStringLiteral("ayah/") + reader.readerNamePath + QLatin1Char('/') + ayahClipName(surah, ayah);
}

bool RecitationStream::hasShelfEntry(ReciterKind kind, const ReaderInfo& reader) const
{
    return reciterOf(kind, reader).has_value();
}

std::optional<QUrl> RecitationStream::surahUrl(const ReaderInfo& reader, int surah) const
{
    const std::optional<ShelfReciter> entry = reciterOf(ReciterKind::surah, reader);
    if (!entry || surah < 1 || surah > mushafcore::kSurahCount)
        return std::nullopt;
    // Comes before the feed is asked, so a surah listed there is still refused when the entry
    // marks it as misfiled.
    if (entry->misfiledSurahs.contains(surah))
        return std::nullopt;
    // The feed's list binds only reciters it publishes; for them an unfilled hasSurah slot means
    // no surah at all.
    if (feed().publishes(reader.readerNamePath) && !feed().publishesSurah(reader.readerNamePath, surah))
        return std::nullopt;
    const auto* folder = std::get_if<SurahFolder>(&entry->source);
    if (!folder)
        return std::nullopt;
    return QUrl(folder->urlFor(surah));
}

std::optional<QString> RecitationStream::cachedAyahClip(const ReaderInfo& reader, int surah, int ayah) const
{
    if (!reciterOf(ReciterKind::ayah, reader))
        return std::nullopt;
    return m_cache.cached(clipName(reader, surah, ayah));
}

QCoro::Task<std::optional<QString>> RecitationStream::fetchAyahClip(ReaderInfo reader, int surah, int ayah)
{
    const std::optional<ShelfReciter> entry = reciterOf(ReciterKind::ayah, reader);
    // The upper bound depends on the surah: 1:7 passes, 1:8 is refused before an address is built.
    if (!entry || ayah < 1 || ayah > mushafcore::surahAyahCount(surah))
        co_return std::nullopt;
    const QStringList addresses = m_shelf.ayahClipUrl(*entry, surah, ayah);
    if (addresses.size() != 1)
        co_return std::nullopt;
    co_return co_await m_cache.fetch(QUrl(addresses.first()), clipName(reader, surah, ayah));
}

QCoro::Task<bool> RecitationStream::reachable(ReciterKind kind, ReaderInfo reader)
{
    const std::optional<ShelfReciter> entry = reciterOf(kind, reader);
    if (!entry)
        co_return false;
    QString probe;
    if (kind == ReciterKind::surah) {
        const auto* folder = std::get_if<SurahFolder>(&entry->source);
        if (!folder)
            co_return false;
        // Asks the folder directly instead of surahUrl(): the probe is about the host, so the
        // surahs a reciter lacks play no part.
        probe = folder->urlFor(1);
    } else {
        probe = m_shelf.ayahClipUrl(*entry, 1, 1).value(0);
    }
    co_return co_await m_cache.answers(QUrl(probe));
}

void RecitationStream::cancelPending()
{
    m_cache.cancelPending();
}

WordAudioStream::WordAudioStream(ClipCache& cache, QString wordHost) : m_cache(cache), m_wordHost(std::move(wordHost)) {}

bool WordAudioStream::isClipName(const QString& name)
{
    // Anchored at both ends, so "../001_001_001.mp3" does not match by its tail. Only the shape
    // counts: 999_999_999.mp3 passes.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\d{3}_\\d{3}_\\d{3}\\.mp3")));
    return pattern.match(name).hasMatch();
}

std::optional<QString> WordAudioStream::cachedWordClip(const QString& name)
{
    if (!isClipName(name))
        return std::nullopt;
    return m_cache.cached(name);
}

QCoro::Task<std::optional<QString>> WordAudioStream::fetchWordClip(QString name)
{
    // The name becomes part of both the address and the cache path, so it is checked before either
    // is built.
    if (!isClipName(name))
        co_return std::nullopt;
    co_return co_await m_cache.fetch(QUrl(m_wordHost + QStringLiteral("wbw/") + name), name);
}

void WordAudioStream::cancelPending()
{
    m_cache.cancelPending();
}

} // namespace zorva
