#pragma once
// The application's side of the reader's reciter hosts: the content registry's
// changes, a download button per reciter pack and the misfiled surahs
// (ReciterPacksBinding); the recitation stream source with its clip cache, the
// notices of stream failures and the feed refresh (ReciterStreamsBinding); and
// the word-audio stream with its cache and offline notice (WordAudioStreamBinding).
// Each is attached once at start-up and lives for the process.

#include "content/stream/clip_cache.h"

#include "mushafcore/reader_info.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "mushafcore/word_audio_service.h"


namespace zorva {

class AppLocalizations;
class ContentRegistry;
class NoticeHost;
class RecitationStream;
class ReciterShelf;
class WordAudioStream;

// The application's message area, when there is one on screen.
using Messenger = std::function<NoticeHost*()>;

class ReciterPacksBinding {
public:
    static ReciterPacksBinding& instance();
    // "reciter.ayah.<folder>" or "reciter.surah.<folder>".
    static QString packIdOf(mushafcore::ReciterKind kind, const mushafcore::ReaderInfo& reader);

    void attach(ContentRegistry& registry);
    // Empties the reader's slots only where they still hold this binding's functions.
    void detach();
    // Where misfiled surahs are looked up: the built-in shelf unless a test gives another.
    void setShelf(const ReciterShelf* shelf) { m_shelf = shelf; }
    // Some installed pack holds an ayah or surah reciter; false while detached.
    bool anyInstalled() const;

private:
    QPointer<ContentRegistry> m_registry;
    QMetaObject::Connection m_listener;
    const ReciterShelf* m_shelf = nullptr;
};

// Where the stream bindings keep their clip caches and fetch from; the system's
// temporary folder, the build's hosts and a default client unless a test says otherwise.
struct StreamBindingOptions {
    QString tempRoot;
    // Optional; empty: the clip cache's plain client.
    ClipCache::ClientFactory client;
    const ReciterShelf* shelf = nullptr;
    QString wordHost;
    // Whether any reciter is installed here; the packs binding's answer when empty.
    std::function<bool()> anyReciterInstalled;
};

class ReciterStreamsBinding {
public:
    static constexpr const char* kCacheFolder = "zorva_recitation_stream";
    static constexpr qint64 kCacheBytes = 536870912; // 512 MiB
    static constexpr int kParallelDownloads = 4;

    static ReciterStreamsBinding& instance();
    explicit ReciterStreamsBinding(StreamBindingOptions options = {});
    ~ReciterStreamsBinding();

    // Fills the reader's stream host; a second attach keeps the first source and cache.
    // `openReciters` opens where a reciter pack is installed; the notices that only a
    // reciter pack can answer offer it.
    void attach(Messenger messenger, std::function<void()> openReciters = {});
    RecitationStream* source() const { return m_source.get(); }
    ClipCache* cache() const { return m_cache.get(); }

    // With no reciter installed at all, going offline says how to install one from a file.
    static QString noticeText(mushafcore::ReciterStreamNotice notice, const AppLocalizations& l10n,
                              bool reciterInstalled = true);

private:
    void show(mushafcore::ReciterStreamNotice notice);

    StreamBindingOptions m_options;
    Messenger m_messenger;
    std::function<void()> m_openReciters;
    std::unique_ptr<ClipCache> m_cache;
    std::unique_ptr<RecitationStream> m_source;
};

class WordAudioStreamBinding {
public:
    static constexpr const char* kCacheFolder = "zorva_word_stream";
    static constexpr qint64 kCacheBytes = 67108864; // 64 MiB
    static constexpr int kParallelDownloads = 6;

    static WordAudioStreamBinding& instance();
    explicit WordAudioStreamBinding(StreamBindingOptions options = {});
    ~WordAudioStreamBinding();

    // Plugs the word stream and the offline notice into the reader's word audio
    // (the process's service unless a test gives another).
    void attach(Messenger messenger, mushafcore::WordAudioService* service = nullptr);
    WordAudioStream* stream() const { return m_stream.get(); }
    ClipCache* cache() const { return m_cache.get(); }

private:
    void showOffline();

    StreamBindingOptions m_options;
    Messenger m_messenger;
    QPointer<mushafcore::WordAudioService> m_service;
    std::unique_ptr<ClipCache> m_cache;
    std::unique_ptr<WordAudioStream> m_stream;
};

} // namespace zorva
