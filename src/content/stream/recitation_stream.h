#pragma once
// The two stream sources of the reader: RecitationStream gives the recitation
// the address of a whole surah and downloads ayah clips into the recitation
// clip cache; WordAudioStream downloads word clips into the word clip cache.
// Every lookup answers none or false rather than failing.

#include "content/stream/reciter_shelf.h"

#include "mushafcore/reciter_hosts.h"
#include "mushafcore/word_audio_service.h"

#include <QRegularExpression>

#include <optional>

namespace zorva {

class ClipCache;
class PublishedReciters;

// Checks that a downloaded clip is MP3 audio before the cache keeps it, so a
// page of a captive portal or a cut-off file never poisons the cache.
bool looksLikeMp3Clip(const QString& path);

class RecitationStream final : public mushafcore::RecitationStreamSource {
public:
    // The cache, shelf and feed must outlive the source.
    explicit RecitationStream(ClipCache& cache, const ReciterShelf& shelf = ReciterShelf::builtIn(),
                              const PublishedReciters* feed = nullptr);

    ClipCache& cache() const { return m_cache; }

    // The built-in shelf entry for the reciter's folder path, else the feed's.
    std::optional<ShelfReciter> reciterOf(mushafcore::ReciterKind kind, const mushafcore::ReaderInfo& reader) const;
    // "ayah/<folder>/<SSSAAA.mp3>".
    static QString clipName(const mushafcore::ReaderInfo& reader, int surah, int ayah);

    bool hasShelfEntry(mushafcore::ReciterKind kind, const mushafcore::ReaderInfo& reader) const override;
    std::optional<QUrl> surahUrl(const mushafcore::ReaderInfo& reader, int surah) const override;
    std::optional<QString> cachedAyahClip(const mushafcore::ReaderInfo& reader, int surah, int ayah) const override;
    QCoro::Task<std::optional<QString>> fetchAyahClip(mushafcore::ReaderInfo reader, int surah, int ayah) override;
    QCoro::Task<bool> reachable(mushafcore::ReciterKind kind, mushafcore::ReaderInfo reader) override;
    void cancelPending() override;

private:
    const PublishedReciters& feed() const;

    ClipCache& m_cache;
    const ReciterShelf& m_shelf;
    const PublishedReciters* m_feed;
};

class WordAudioStream final : public mushafcore::WordAudioStreamSource {
public:
    // `wordHost` ends with "/"; clips are fetched from <wordHost>wbw/<name>.
    WordAudioStream(ClipCache& cache, QString wordHost);

    // "001_001_001.mp3": three-digit surah, ayah and word.
    static bool isClipName(const QString& name);
    ClipCache& cache() const { return m_cache; }

    std::optional<QString> cachedWordClip(const QString& name) override;
    QCoro::Task<std::optional<QString>> fetchWordClip(QString name) override;
    void cancelPending() override;

private:
    ClipCache& m_cache;
    QString m_wordHost;
};

} // namespace zorva
